/*
 * Start-up of a DOS .COM program built with g++ -m16. DOS loads the image
 * at offset 100h of one segment that CS, DS, ES and SS all hold, with the
 * program segment prefix below it, and jumps to its first byte. Code built
 * for 32-bit registers needs their upper halves clear (ESP's above all,
 * since every stack access goes through it), a zeroed .bss and no run-time
 * constructors (the linker script refuses any).
 */
        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld
        movw    %cs, bbneat_program_segment
        /* DOS gives a .COM program all the memory it can, which may be
           less than the 64 KB segment when little is free: PSP offset 2
           holds the segment where the program's memory ends. Too little
           for the stack, and the program says so on DOS's own stack. */
        movw    2, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $__program_paragraphs, %ax
        jae     1f
        movzwl  %sp, %esp
        calll   bbneat_too_little_memory  /* does not return */
1:      movl    $__stack_top, %esp
        xorl    %eax, %eax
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
