@ECHO OFF
REM BBEVENT.BAT: refreshes the statistics bulletin in the nightly event.
REM Shows what BBNEAT said and ends with ERRORLEVEL 1 (from FIND) when it
REM did not finish with "Done...", so the event can tell; 0 when it did.
CD \RG\DATA
BBNEAT C:\RG\MISC\NEAT.ANS > C:\RG\BBNEAT.LOG
TYPE C:\RG\BBNEAT.LOG
FIND "Done..." C:\RG\BBNEAT.LOG > NUL
IF ERRORLEVEL 1 ECHO BBNEAT did not write C:\RG\MISC\NEAT.ANS; see above.
