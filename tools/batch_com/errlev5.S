/*
 * ERRLEV5.COM, which examples/BBEVENT.BAT writes in plain text (see
 * printable_com.py): ends with ERRORLEVEL 5. The batch runs it before
 * BBNEAT, so that a BBNEAT that the shell cannot find or start leaves 5,
 * and only BBNEAT itself can set 0.
 */
        .code16
        .arch   i8086
        movw    $0x4C05, %ax
        int     $0x21
