@echo off
rem bbneat-event.bat: refreshes a board's statistics bulletin from Task
rem Scheduler or the board's own nightly event, and tells the scheduler when
rem that failed. Change the three paths below to your board's (full paths,
rem no quotes), then schedule it after the board has closed the day, for
rem example a few minutes after the board's own nightly maintenance; the
rem schtasks command for Task Scheduler is in README.TXT beside it. From
rem another batch file, start it with CALL, so that the other goes on after.
rem
rem It runs bbneat with BBNEAT=/E /K /R: the errorlevel tells the outcome (0
rem written, 1 to 4 what failed), a failure at the history leaves yesterday's
rem bulletin (and creates no history.dat), and a "Reason: " line says what
rem failed. It adds one line a run to bbneat-event.log beside this batch
rem (BBNEAT_LOG names another): the date, the time and "ok", or bbneat's
rem errorlevel and its reason. It prints nothing when bbneat wrote the
rem bulletin. Otherwise it prints what bbneat printed (the usage screen and
rem the reason) and ends with errorlevel 1, which Task Scheduler shows as the
rem task's last result (0x1). It ends with errorlevel 2, without running
rem bbneat, when bbneat.exe or the data directory is not found.
setlocal
rem A variable named ERRORLEVEL, left by the board's own batch ("set
rem ERRORLEVEL=0"), would stand for the errorlevel that bbneat leaves.
set ERRORLEVEL=
if not defined BBNEAT_PROGRAM set "BBNEAT_PROGRAM=C:\BBNEAT\bbneat.exe"
if not defined BBNEAT_DATA set "BBNEAT_DATA=C:\BOARD\DATA"
if not defined BBNEAT_SCREEN set "BBNEAT_SCREEN=C:\BOARD\MISC\NEAT.ANS"
if not defined BBNEAT_LOG set "BBNEAT_LOG=%~dp0bbneat-event.log"
rem What bbneat printed, beside the log: each board has its own. A name made
rem of %RANDOM% is the same for every cmd started in the same second, and the
rem file of the run before, deleted while Windows still held it, could not be
rem opened again; this one is overwritten each night and never deleted. Its
rem first line is the night's date and time: bbneat keeps its text out of an
rem empty file when the history is empty too, as nothing tells such a file
rem from a view of that history, and its reason would be lost.
set "BBNEAT_OUTPUT=%BBNEAT_LOG%.out"
set "BBNEAT_WHEN=%DATE% %TIME%"

if not exist "%BBNEAT_PROGRAM%" goto no_program
pushd "%BBNEAT_DATA%" 2>nul
if errorlevel 1 goto no_data

set "BBNEAT=/E /K /R"
>"%BBNEAT_OUTPUT%" echo %BBNEAT_WHEN%
"%BBNEAT_PROGRAM%" "%BBNEAT_SCREEN%" <nul >>"%BBNEAT_OUTPUT%" 2>&1
rem Any errorlevel but 0 is a failure, a negative one (a crash) too.
set "BBNEAT_STATUS=%ERRORLEVEL%"
set BBNEAT=
popd
if not "%BBNEAT_STATUS%"=="0" goto failed
>>"%BBNEAT_LOG%" echo %BBNEAT_WHEN% ok
exit /b 0

:failed
rem bbneat's last line is the reason. It is logged with delayed expansion,
rem which leaves any & or ^ in a path as it is. The first line is the batch's.
for /f "usebackq skip=1 delims=" %%L in ("%BBNEAT_OUTPUT%") do set "BBNEAT_REASON=%%L"
setlocal enabledelayedexpansion
>>"!BBNEAT_LOG!" echo !BBNEAT_WHEN! status !BBNEAT_STATUS! !BBNEAT_REASON!
endlocal
echo bbneat-event: bbneat ended with status %BBNEAT_STATUS%; it printed:
for /f "usebackq skip=1 delims=" %%L in ("%BBNEAT_OUTPUT%") do echo %%L
exit /b 1

:no_program
set "BBNEAT_WHY=no program at %BBNEAT_PROGRAM%"
goto not_run

:no_data
set "BBNEAT_WHY=no data directory %BBNEAT_DATA%"

:not_run
echo bbneat-event: %BBNEAT_WHY%
>>"%BBNEAT_LOG%" echo %BBNEAT_WHEN% not run: %BBNEAT_WHY%
exit /b 2
