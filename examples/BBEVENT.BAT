@ECHO OFF
REM BBEVENT.BAT: refreshes the statistics bulletin in the nightly event.
REM BBNEAT=/E /K /R for the run: the ERRORLEVEL tells the outcome (0 the
REM bulletin was written, 1 to 4 what failed), a failure at the history
REM leaves yesterday's bulletin, and a Reason: line says what failed. What
REM BBNEAT printed is added to C:\RG\BBNEAT.LOG every night, and shown on a
REM failure; the batch then ends with BBNEAT's ERRORLEVEL. Needs no FIND.
CD \RG\DATA
SET BBNEAT=/E /K /R
BBNEAT C:\RG\MISC\NEAT.ANS > C:\RG\BBNEAT.OUT
IF ERRORLEVEL 1 GOTO FAILED
SET BBNEAT=
TYPE C:\RG\BBNEAT.OUT >> C:\RG\BBNEAT.LOG
GOTO END
:FAILED
SET BBNEAT=
TYPE C:\RG\BBNEAT.OUT >> C:\RG\BBNEAT.LOG
TYPE C:\RG\BBNEAT.OUT
ECHO BBNEAT did not write C:\RG\MISC\NEAT.ANS; see above.
:END
