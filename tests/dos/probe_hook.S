/*
 * CPROBE.COM's hook in front of DOS (INT 21h) for the time the program it
 * starts runs, and its stand-in for the shell's Ctrl-C handler.
 *
 * Break keys are pressed at the program's first DOS call, so that the
 * program meets them from its first instruction on and the probe's own
 * EXEC call does not take them first (a DOS with break checking on looks
 * for Ctrl-C and Ctrl-Break at each call). A key is pressed as the BIOS
 * keyboard handler does it:
 *   'C' Ctrl-C: 2E03h into the keyboard buffer (INT 16h AH=05h);
 *   'B' Ctrl-Break: the break bit of the BIOS data area (0040:0071, bit 7)
 *       set, 0000h into the keyboard buffer, then INT 1Bh.
 * The stand-in handler (INT 23h), which the program inherits, notes the DOS
 * function that DOS was in when it called it, up to the program's own exit
 * call (4Ch), and lets the call go on: the shell's would stop the program.
 *
 * Every write of one byte or more to a handle that DOS marks as the clock
 * device (IOCTL 4400h: bits 7 and 3) is counted, and so is every close
 * (3Eh) the program makes. From the program's n-th
 * close (3Eh) on, when asked, each close fails as DOS fails one whose
 * directory entry it cannot write out: carry set, AX 5 (access denied),
 * the file left open (DOS closes it as the program ends), and GET
 * EXTENDED ERROR (59h) right after it tells that error.
 */
        .code16
        .text

        .globl  probe_dos_hook
probe_dos_hook:
        movb    %ah, %cs:probe_function
        cmpb    $0x4c, %ah
        jne     1f
        movb    $0, %cs:probe_noting    /* the program is ending */
1:      cmpb    $0x3e, %ah
        jne     1f
        cmpb    $0, %cs:probe_noting
        je      1f
        incb    %cs:probe_closes
        cmpb    $0, %cs:probe_failing_closes_from
        je      1f
        pushw   %ax
        movb    %cs:probe_closes, %al
        cmpb    %cs:probe_failing_closes_from, %al
        popw    %ax
        jb      1f
        /* Fails it as DOS fails a close, leaving the file open: carry set
           in the flags the program gets back, AX access denied. */
        movb    $1, %cs:probe_close_failed
        pushw   %bp
        movw    %sp, %bp
        orw     $1, 6(%bp)
        popw    %bp
        movw    $5, %ax
        iret
        /* GET EXTENDED ERROR right after: that failure, as DOS tells it
           (access denied: class 3, action "abort", locus unknown). */
1:      cmpb    $0x59, %ah
        jne     1f
        cmpb    $0, %cs:probe_close_failed
        je      1f
        movb    $0, %cs:probe_close_failed
        movw    $5, %ax
        movw    $0x0304, %bx
        movb    $1, %ch
        iret
1:      cmpb    $0, %cs:probe_close_failed
        je      1f
        movb    $0, %cs:probe_close_failed  /* any other call: DOS's own again */
1:      cmpb    $0x40, %ah
        jne     2f
        jcxz    2f
        pushw   %ax
        pushw   %dx
        movw    $0x4400, %ax
        pushfw                          /* DOS itself, not this hook again */
        lcall   *%cs:probe_previous_dos
        jc      3f
        andb    $0x88, %dl
        cmpb    $0x88, %dl
        jne     3f
        incb    %cs:probe_clock_writes
3:      popw    %dx
        popw    %ax
2:      cmpb    $0, %cs:probe_stage
        je      9f
        cmpb    $0x4b, %ah
        jne     4f
        movb    $2, %cs:probe_stage     /* EXEC: the next call is the program's */
        jmp     9f
4:      cmpb    $2, %cs:probe_stage
        jne     9f
        movb    $0, %cs:probe_stage
        pushw   %ax
        pushw   %cx
        pushw   %si
        movw    $probe_keys, %si
5:      movb    %cs:(%si), %al
        incw    %si
        cmpb    $'C', %al
        je      6f
        cmpb    $'B', %al
        je      7f
        popw    %si
        popw    %cx
        popw    %ax
        jmp     9f
6:      movw    $0x2e03, %cx
        movb    $0x05, %ah
        int     $0x16
        jmp     5b
7:      pushw   %ds
        pushw   $0x40
        popw    %ds
        orb     $0x80, 0x71
        popw    %ds
        xorw    %cx, %cx
        movb    $0x05, %ah
        int     $0x16
        int     $0x1b
        jmp     5b
9:      ljmp    *%cs:probe_previous_dos

        .globl  probe_note_break
probe_note_break:
        cmpb    $0, %cs:probe_noting
        je      1f
        cmpb    $0, %cs:probe_break_function
        jne     1f
        pushw   %ax
        movb    %cs:probe_function, %al
        movb    %al, %cs:probe_break_function
        popw    %ax
1:      iret

/* Clears the break bit of the BIOS data area; gives whether it was set. */
        .globl  probe_take_break_bit
probe_take_break_bit:
        pushw   %ds
        pushw   $0x40
        popw    %ds
        movzbl  0x71, %eax
        andb    $0x7f, 0x71
        popw    %ds
        shrb    $7, %al
        retl

/* Fills DX paragraphs at segment AX with the pattern; and counts the
   bytes there that no longer hold it (EAX). */
        .globl  probe_fill_far, probe_far_changed
probe_fill_far:
        pushw   %es
        pushl   %edi
        movw    %ax, %es
        movw    %dx, %cx
        shlw    $4, %cx
        xorw    %di, %di
        movb    $0xA5, %al
        rep stosb
        popl    %edi
        popw    %es
        retl
probe_far_changed:
        pushw   %es
        pushl   %edi
        movw    %ax, %es
        movw    %dx, %cx
        shlw    $4, %cx
        xorw    %di, %di
        xorl    %eax, %eax
1:      cmpb    $0xA5, %es:(%di)
        je      2f
        incl    %eax
2:      incw    %di
        loopw   1b
        popl    %edi
        popw    %es
        retl

        .data
        .globl  probe_previous_dos, probe_keys, probe_stage, probe_noting
        .globl  probe_break_function, probe_clock_writes, probe_failing_closes_from, probe_closes
probe_previous_dos:
        .long   0
probe_keys:                             /* up to 7 keys, then a NUL */
        .fill   8, 1, 0
probe_stage:                            /* 1: keys to press once EXEC starts */
        .byte   0
probe_noting:
        .byte   0
probe_function:
        .byte   0
probe_break_function:                   /* the DOS function a break came in */
        .byte   0
probe_clock_writes:
        .byte   0
probe_failing_closes_from:              /* 0: no close fails */
        .byte   0
probe_closes:
        .byte   0
probe_close_failed:                     /* the last call was a close failed so */
        .byte   0

        .section .note.GNU-stack, "", @progbits
