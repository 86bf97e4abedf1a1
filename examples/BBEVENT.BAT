@ECHO OFF
REM BBEVENT.BAT: refreshes the statistics bulletin in the nightly event.
REM Set the three paths below to your board's: its data directory, the
REM screen file, and where BBNEAT.LOG and this batch's scratch files go.
REM BBNEAT=/E /K /R for the run: the ERRORLEVEL tells the outcome (0 the
REM bulletin was written, 1 to 4 what failed, 5 BBNEAT did not run), a
REM failure at the history leaves yesterday's bulletin, and a Reason: line
REM says what failed. Each night adds a dated line and what BBNEAT printed
REM to BBNEAT.LOG; a failure is also shown, and the batch ends with the
REM ERRORLEVEL. Needs no FIND and no DATE /T.
SET BBDATA=C:\RG\DATA
SET BBSCREEN=C:\RG\MISC\NEAT.ANS
SET BBWORK=C:\RG
REM The date: DATE, fed an empty line, shows it; DOSBox's shell has no DATE
REM command, and its DIR shows the date of the file just written instead.
ECHO.> %BBWORK%\BBNIGHT.TXT
IF "%COMSPEC%"=="Z:\COMMAND.COM" GOTO DIRDATE
DATE < %BBWORK%\BBNIGHT.TXT >> %BBWORK%\BBNEAT.LOG
ECHO.>> %BBWORK%\BBNEAT.LOG
GOTO RUN
:DIRDATE
DIR %BBWORK%\BBNIGHT.TXT >> %BBWORK%\BBNEAT.LOG
:RUN
REM A shell that cannot find or start a program leaves the ERRORLEVEL as it
REM was: ERRLEV5.COM, written here from its 60 bytes of machine code in
REM plain text, sets it to 5 first, so that only BBNEAT itself can set 0.
ECHO h@@X5AAP_hTTX(E9h0xX554u!.BBEVENT.BAT.> %BBWORK%\ERRLEV5.COM
ECHO sets.ERRORLEVEL.5.!!>> %BBWORK%\ERRLEV5.COM
%BBWORK%\ERRLEV5.COM
CD %BBDATA%
SET BBNEAT=/E /K /R
BBNEAT %BBSCREEN%> %BBWORK%\BBNEAT.OUT
IF ERRORLEVEL 1 GOTO FAILED
SET BBNEAT=
TYPE %BBWORK%\BBNEAT.OUT >> %BBWORK%\BBNEAT.LOG
GOTO END
:FAILED
SET BBNEAT=
TYPE %BBWORK%\BBNEAT.OUT >> %BBWORK%\BBNEAT.LOG
TYPE %BBWORK%\BBNEAT.OUT
IF ERRORLEVEL 5 GOTO NOTRUN
ECHO BBNEAT did not write %BBSCREEN%; see above.
GOTO END
:NOTRUN
ECHO BBNEAT.COM did not run: is it on the PATH?
ECHO BBNEAT.COM did not run: is it on the PATH?>> %BBWORK%\BBNEAT.LOG
:END
SET BBDATA=
SET BBSCREEN=
SET BBWORK=
