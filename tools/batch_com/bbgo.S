/*
 * BBGO.COM, which examples/BBEVENT.BAT writes in plain text (see
 * printable_com.py). DOS's CD changes a drive's directory but not the
 * current drive, and a batch file cannot take a path apart or note where
 * it is; this program does both.
 *   BBGO.COM D:\RG\DATA  changes to that directory and its drive: ends
 *                        with ERRORLEVEL 0, or 5 when DOS refuses the
 *                        directory (then nothing is changed).
 *   BBGO.COM             writes the current drive ("C:"), a line end and
 *                        "CD ", with no line end after it, for CD's own
 *                        output to complete: lines a batch can run last
 *                        to go back. Ends with ERRORLEVEL 6, or 7 when
 *                        they could not all be written (a full disk),
 *                        which an empty or broken copy would not give.
 * The line ends in the code (EB 02 jumps over them) are where the ECHO
 * lines that write it end.
 */
        .code16
        .arch   i8086
        .text
        movw    $0x82, %si              /* the command tail, past its blank */
        movw    %si, %dx
        cmpb    %dh, -2(%si)            /* its length, at 80h */
        je      where
1:      lodsb                           /* the path ends at the CR or a blank */
        cmpb    $0x20, %al
        ja      1b
        movb    %dh, -1(%si)
        movb    $0x3B, %ah              /* CHDIR: the drive's directory */
        int     $0x21
        movb    $5, %al
        jc      2f
        .byte   0xEB, 0x02, 0x0D, 0x0A
        movw    %dx, %bx
        movb    (%bx), %dl              /* the drive's letter */
        andb    $0x1F, %dl
        decw    %dx
        movb    $0x0E, %ah              /* SELECT DISK */
        int     $0x21
        subb    %al, %al
2:      movb    $0x4C, %ah
        int     $0x21
where:
        movb    $0x19, %ah              /* the current drive, 0 for A: */
        int     $0x21
        .byte   0xEB, 0x02, 0x0D, 0x0A
        addb    %al, drive
        movb    $0x40, %ah              /* to standard output */
        movw    $1, %bx
        movw    $end - text, %cx
        movw    $text, %dx
        int     $0x21
        subw    %cx, %ax                /* 0: all of it written */
        movw    $0x4C06, %ax
        jz      3f
        incw    %ax
3:      int     $0x21
        .byte   0x0D, 0x0A
text:
drive:  .ascii  "A:\r\n"
        .ascii  "CD "
end:
