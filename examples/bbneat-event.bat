@echo off
rem bbneat-event.bat: refreshes a board's statistics bulletin from Task
rem Scheduler or the board's own nightly event, and tells the scheduler when
rem that failed. Change the three paths below to your board's (full paths,
rem no quotes), then schedule it after the board has closed the day, for
rem example a few minutes after the board's own nightly maintenance; the
rem schtasks command for Task Scheduler is in README.TXT beside it.
rem
rem bbneat ends with errorlevel 0 even when it fails, so this batch looks at
rem what it printed instead. It prints nothing when bbneat printed "Done...".
rem Otherwise it prints what bbneat printed (the usage screen) and ends with
rem errorlevel 1, which Task Scheduler shows as the task's last result (0x1).
rem It ends with errorlevel 2, without running bbneat, when bbneat.exe or the
rem data directory or its history.dat is not found.
setlocal
if not defined BBNEAT set "BBNEAT=C:\BBNEAT\bbneat.exe"
if not defined BBNEAT_DATA set "BBNEAT_DATA=C:\BOARD\DATA"
if not defined BBNEAT_SCREEN set "BBNEAT_SCREEN=C:\BOARD\MISC\NEAT.ANS"
rem A name of its own for each run, so that two boards on one machine do not
rem share it.
set "BBNEAT_OUTPUT=%TEMP%\bbneat-event-%RANDOM%.txt"

if not exist "%BBNEAT%" goto no_program
pushd "%BBNEAT_DATA%" 2>nul
if errorlevel 1 goto no_data
rem bbneat creates an empty history.dat where there is none, and then empties
rem the screen file: a run in the wrong directory would blank the bulletin.
if not exist history.dat goto no_history

"%BBNEAT%" "%BBNEAT_SCREEN%" <nul >"%BBNEAT_OUTPUT%" 2>&1
find "Done..." "%BBNEAT_OUTPUT%" >nul
if errorlevel 1 goto failed
del "%BBNEAT_OUTPUT%"
exit /b 0

:failed
echo bbneat-event: bbneat did not finish with Done...; it printed:
type "%BBNEAT_OUTPUT%"
del "%BBNEAT_OUTPUT%"
exit /b 1

:no_program
echo bbneat-event: no program at %BBNEAT%
exit /b 2

:no_data
echo bbneat-event: no data directory %BBNEAT_DATA%
exit /b 2

:no_history
echo bbneat-event: no history.dat in %BBNEAT_DATA%: set BBNEAT_DATA to the board's data directory
exit /b 2
