@ECHO OFF
REM BBEVENT.BAT: refreshes the statistics bulletin in the nightly event.
REM Set the paths below to your board's: its data directory, the screen
REM file, and where BBNEAT.LOG and this batch's scratch files go. BBNEAT
REM runs with /E /K /R: ERRORLEVEL 0 the bulletin was written, 1 to 4 what
REM failed, 5 BBNEAT did not run or refused to; a failed history keeps the
REM old bulletin. Each night adds a dated line and what BBNEAT printed to
REM BBNEAT.LOG, and shows a failure. It ends with the ERRORLEVEL, on the
REM drive and in the directory it was called from. Needs no FIND, DATE /T.
SET BBDATA=C:\RG\DATA
SET BBSCREEN=C:\RG\MISC\NEAT.ANS
SET BBWORK=C:\RG
REM The date: DATE, fed an empty line, shows it; DOSBox's shell has no DATE
REM command, and its DIR shows the date of the file just written instead.
ECHO.> %BBWORK%\BBNIGHT.TXT
IF "%COMSPEC%"=="Z:\COMMAND.COM" GOTO DIRDATE
DATE < %BBWORK%\BBNIGHT.TXT >> %BBWORK%\BBNEAT.LOG
ECHO.>> %BBWORK%\BBNEAT.LOG
GOTO NOTE
:DIRDATE
DIR %BBWORK%\BBNIGHT.TXT >> %BBWORK%\BBNEAT.LOG
:NOTE
REM CD changes no drive, and a batch cannot note where it is: BBGO.COM goes
REM to a path's drive and directory, and without one writes the drive and
REM "CD " (ERRORLEVEL 6; 7 if it could not) for CD to complete: BBBACK.BAT,
REM run last to come back. It and ERRLEV5.COM are 8086 programs in plain
REM text (source: tools/batch_com in BBNEAT's), made when missing or not
REM working, so that a full or read-only BBWORK keeps an earlier night's.
IF EXIST %BBWORK%\BBGO.COM %BBWORK%\BBGO.COM> %BBWORK%\BBBACK.BAT
IF ERRORLEVEL 6 IF NOT ERRORLEVEL 8 GOTO NOTED
ECHO X5D!5z#P_5!!5_#0E00E70EE0EG0EI0EO0ER0EU0E_0Ec0Ef0EgP> %BBWORK%\BBGO.COM
ECHO QX0Ei0Em0En0Ep0Eq0Et0Ez5!!5-#P_5!!5-#0Eo-F!5z_0E$P>> %BBWORK%\BBGO.COM
ECHO QX0E20E40E60E:0E?0EC0EF0EH0EK0EL0EN0EP0ER0ET0EZ-A!P>> %BBWORK%\BBGO.COM
ECHO QX5vbP_-O!5za0E_0Ed0Eg0Eh0Ej0Em0En0Et5@!0E$-!$-YzP_P>> %BBWORK%\BBGO.COM
ECHO QX5@!-F!0E)0E00E50E70ED0EF0EH5A!-!z0E2-@)-zzP_-F!P>> %BBWORK%\BBGO.COM
ECHO QX0E!-Bf5$yP_-J!0E20Ep5@!0E90E@-@!0E=0EEu9>> %BBWORK%\BBGO.COM
ECHO BBGO.COM.from.BBEVENT.BAT.changes.drive.and.directory>> %BBWORK%\BBGO.COM
ECHO NB@Ir8tNtflL@wKHt?4KM!0ErRkB>> %BBWORK%\BBGO.COM
ECHO ISJW@b_J4NM!(@4LM!4YM!kB>> %BBWORK%\BBGO.COM
ECHO @FAB4@KA@9G@:ABM!)H8FLtA@M!>> %BBWORK%\BBGO.COM
ECHO A:>> %BBWORK%\BBGO.COM
ECHO CD@>> %BBWORK%\BBGO.COM
%BBWORK%\BBGO.COM> %BBWORK%\BBBACK.BAT
IF ERRORLEVEL 6 IF NOT ERRORLEVEL 8 GOTO NOTED
GOTO NOPROGRAM
:NOTED
IF ERRORLEVEL 7 DEL %BBWORK%\BBBACK.BAT
IF ERRORLEVEL 7 GOTO TODATA
CD>> %BBWORK%\BBBACK.BAT
ECHO SET BBWORK=>> %BBWORK%\BBBACK.BAT
:TODATA
%BBWORK%\BBGO.COM %BBDATA%
IF ERRORLEVEL 1 GOTO NODATA
REM A shell that cannot find or start a program leaves the ERRORLEVEL as
REM it was (0): ERRLEV5.COM sets 5, so that only BBNEAT can set 0; without
REM it, BBNEAT given no path below gives 1, if it runs at all.
IF EXIST %BBWORK%\ERRLEV5.COM %BBWORK%\ERRLEV5.COM
IF ERRORLEVEL 5 IF NOT ERRORLEVEL 6 GOTO RUN
ECHO X5C$-!#P_5b!0E.-F!5zz0E-0E0u2> %BBWORK%\ERRLEV5.COM
ECHO ERRLEV5.COM.from.BBEVENT.BAT.sets.ERRORLEVEL.5>> %BBWORK%\ERRLEV5.COM
ECHO 8ELM!>> %BBWORK%\ERRLEV5.COM
%BBWORK%\ERRLEV5.COM
IF ERRORLEVEL 5 IF NOT ERRORLEVEL 6 GOTO RUN
GOTO NOPROGRAM
:RUN
REM A line first: BBNEAT cannot tell an empty file from an empty HISTORY.DAT.
ECHO BBNEAT %BBSCREEN%> %BBWORK%\BBNEAT.OUT
SET BBNEAT=/E /K /R
BBNEAT %BBSCREEN%>> %BBWORK%\BBNEAT.OUT
SET BBNEAT=
TYPE %BBWORK%\BBNEAT.OUT >> %BBWORK%\BBNEAT.LOG
IF NOT ERRORLEVEL 1 GOTO BACK
TYPE %BBWORK%\BBNEAT.OUT
IF ERRORLEVEL 5 GOTO NOTRUN
IF ERRORLEVEL 4 GOTO FULL
ECHO BBNEAT did not write %BBSCREEN%; see above.
GOTO BACK
:FULL
ECHO BBNEAT could not write to %BBWORK%\BBNEAT.OUT: is that disk full?
GOTO BACK
:NOTRUN
ECHO BBNEAT did not run or refused to; see above.
ECHO BBNEAT did not run or refused to; see above.>> %BBWORK%\BBNEAT.LOG
GOTO BACK
:NODATA
ECHO BBEVENT.BAT cannot change to %BBDATA%.
ECHO BBEVENT.BAT cannot change to %BBDATA%.>> %BBWORK%\BBNEAT.LOG
GOTO BACK
:NOPROGRAM
ECHO BBEVENT.BAT cannot write its programs to %BBWORK%: is it full?
IF EXIST %BBWORK%\BBBACK.BAT DEL %BBWORK%\BBBACK.BAT
SET BBNEAT=/E /K
BBNEAT> NUL
SET BBNEAT=
:BACK
SET BBDATA=
SET BBSCREEN=
REM Last, as it does not come back: the drive and directory, and BBWORK.
IF EXIST %BBWORK%\BBBACK.BAT %BBWORK%\BBBACK.BAT
SET BBWORK=
