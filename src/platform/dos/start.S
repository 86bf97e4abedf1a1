/*
 * Start-up of a DOS .COM program built with g++ -m16. DOS loads the image
 * at offset 100h of one segment that CS, DS, ES and SS all hold, with the
 * program segment prefix below it, and jumps to its first byte. Code built
 * for 32-bit registers needs a 386, their upper halves clear (ESP's above
 * all, since every stack access goes through it), a zeroed .bss and no
 * run-time constructors (the linker script refuses any).
 *
 * The first part runs on any 8086 (.arch i8086 holds the assembler to it):
 * on an older CPU the first 32-bit instruction would hang the PC or worse.
 */
#undef i386  /* the preprocessor's, not the assembler's name */
        .code16
        .arch   i8086
        .section .start, "ax"
        .globl  _start
_start:
        cld
        /* DOS gives a .COM program all the memory it can, which may be
           less than the 64 KB segment when little is free: PSP offset 2
           holds the segment where the program's memory ends. Some DOSes
           (DOSBox) still start it with SP at the top of the segment, in
           another program's memory: the stack goes to the top of the
           program's own block before anything is pushed. */
        movw    2, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $0x0FFF, %ax
        jb      1f
        movw    $0x0FFF, %ax
1:      movw    %ax, %bp                /* the paragraphs the program has */
        movb    $4, %cl
        shlw    %cl, %ax
        movw    %ax, %sp
        /* DOS 2 has no TRUENAME and no CREATE NEW, and fails other calls in
           ways the run cannot tell. Its version is asked with break checking
           off, as FreeDOS hands a waiting break key to the shell's handler
           at that call; only function 33h is never checked. */
        movw    $0x3300, %ax
        int     $0x21
        movb    %dl, %dh                /* the setting found */
        movw    $0x3301, %ax
        xorb    %dl, %dl
        int     $0x21
        movw    $0x3000, %ax            /* AL: the major version, 0 on DOS 1 */
        int     $0x21
        movw    %ax, %si                /* kept for the ending */
        movw    $0x3301, %ax
        movb    %dh, %dl
        int     $0x21
        /* A 386: FLAGS bits 12 to 15 are always set on an 8086 and 80186,
           always clear on a 286 in real mode, and can be changed only on
           a 386 or later. */
        pushf
        popw    %bx                     /* the flags as found */
        movw    %bx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      2f
        orw     $0xF000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %bx
        popf
        testw   $0xF000, %ax
        jnz     3f
2:      pushw   %bx
        popf
        movw    $needs_386, %dx
        movw    $needs_dos3 - needs_386, %cx
        jmp     4f
3:      movw    %si, %ax
        cmpb    $__oldest_dos_major, %al
        jae     bbneat_runs_on_386
        movw    $needs_dos3, %dx
        movw    $needs_end - needs_dos3, %cx
        /* One line on standard output, where the event batch catches it,
           and the run ends with ERRORLEVEL 5; DOS 1, which has neither
           handles nor ERRORLEVEL, returns from 40h and 4Ch as from any
           function it lacks, and INT 20h ends the program there. */
4:      movw    $1, %bx
        movb    $0x40, %ah
        int     $0x21
        movw    %si, %ax
        cmpb    $2, %al                 /* DOS 1 names no parent */
        jb      5f
        call    give_back_transfer_area
5:      movw    $0x4C05, %ax
        int     $0x21
        int     $0x20

/* Points DOS's disk transfer area at the parent's own again, offset 80h
   of its program segment prefix (whose segment this program's PSP holds
   at 16h): EXEC moved it to this program's, which is freed as it ends.
   For the endings here, before the program's own code runs (runtime.cc's
   bbneat_exit does the same for the rest); AX and DX are lost. */
give_back_transfer_area:
        pushw   %ds
        movw    0x16, %ds
        movw    $0x80, %dx
        movb    $0x1A, %ah
        int     $0x21
        popw    %ds
        ret

needs_386:
        .ascii  "bbneat needs a 386 or later\r\n"
needs_dos3:
        .ascii  "bbneat needs DOS 3.0 or later\r\n"
needs_end:

        .arch   i386
        .globl  bbneat_runs_on_386
bbneat_runs_on_386:
        movw    %cs, bbneat_program_segment
        movzwl  %sp, %esp
        cmpw    $__program_paragraphs, %bp
        jb      too_little_memory
        /* A program that gives memory back for another has its stack right
           above .bss. */
        cmpl    $__stack_top, %esp
        jbe     1f
        movl    $__stack_top, %esp
1:      xorl    %eax, %eax
        xorl    %ebx, %ebx
        xorl    %ecx, %ecx
        xorl    %edx, %edx
        xorl    %esi, %esi
        xorl    %edi, %edi
        xorl    %ebp, %ebp
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        rep stosb
        /* Arguments in EAX, EDX (-mregparm=3): main(0, {NULL}), then
           bbneat_exit with what main returns, already in EAX. */
        xorl    %eax, %eax              /* argc: the list holds no word */
        movl    $no_arguments, %edx     /* argv */
        calll   main
        calll   bbneat_exit             /* does not return */

/* Too little memory for .bss and the stack: said without them, on the few
   bytes of stack at the top of the block (the image is all DOS loaded, and
   nothing of this code or text lies where the stack can reach). With /E
   or -E in BBNEAT (a switch runs up to the next blank or switch mark, as
   the run reads them), the event batch catches the line on standard
   output and the run ends with ERRORLEVEL 5; otherwise, as ever, on
   standard error with 0. */
too_little_memory:
        movw    0x2C, %es               /* the environment block */
        xorw    %di, %di
        xorw    %bx, %bx                /* the exit code */
        movw    $2, %bp                 /* the handle: standard error */
1:      cmpb    $0, %es:(%di)
        je      6f                      /* the end of the environment */
        movw    %di, %dx
        movw    $bbneat_variable, %si
        movw    $7, %cx
        repe cmpsb
        je      2f
        movw    %dx, %di
        xorb    %al, %al
        movw    $-1, %cx
        repne scasb                     /* past this string's NUL */
        jmp     1b
2:      movb    %es:(%di), %al          /* a switch's first character */
        testb   %al, %al
        je      6f
        incw    %di
        cmpb    $' ', %al
        je      2b
        cmpb    $'\t', %al
        je      2b
        movw    %di, %dx
        decw    %dx                     /* DX: where the switch begins */
3:      movb    %es:(%di), %al          /* it runs up to a blank or a mark */
        cmpb    $' ', %al
        je      4f
        cmpb    $'\t', %al
        je      4f
        cmpb    $'/', %al
        je      4f
        cmpb    $'-', %al
        je      4f
        testb   %al, %al
        je      4f
        incw    %di
        jmp     3b
4:      movw    %di, %si
        subw    %dx, %si
        cmpw    $2, %si
        jne     2b
        movw    %dx, %si
        movw    %es:(%si), %si          /* the switch's two characters */
        orw     $0x2000, %si            /* its letter in lower case */
        cmpw    $0x652F, %si            /* "/e" */
        je      7f
        cmpw    $0x652D, %si            /* "-e" */
        jne     2b
7:      movb    $5, %bl
        movw    $1, %bp
6:      pushw   %cs
        popw    %es
        movw    $0x4000, %ax
        xchgw   %bx, %bp
        movw    $not_enough_memory_end - not_enough_memory, %cx
        movw    $not_enough_memory, %dx
        int     $0x21
        call    give_back_transfer_area
        movw    %bp, %ax
        movb    $0x4C, %ah
        int     $0x21

bbneat_variable:
        .ascii  "BBNEAT="
not_enough_memory:
        .ascii  "bbneat: not enough memory\r\n"
not_enough_memory_end:

        .section .rodata
        .balign 4
no_arguments:
        .long   0

        .data
        .globl  bbneat_program_segment
        .balign 2
bbneat_program_segment:
        .word   0

        .section .note.GNU-stack, "", @progbits
