/*
 * bbneat_far_byte: a byte from outside the program's own segment, for what
 * DOS keeps elsewhere (the environment block, whose segment the program
 * segment prefix gives). Called from code compiled with -m16 -mregparm=3:
 *   uint8_t bbneat_far_byte(uint16_t segment [AX], uint16_t offset [DX])
 */
        .code16
        .text
        .globl  bbneat_far_byte
        .type   bbneat_far_byte, @function
bbneat_far_byte:
        pushw   %es
        movw    %ax, %es
        movzwl  %dx, %edx
        movzbl  %es:(%edx), %eax
        popw    %es
        retl
        .size   bbneat_far_byte, . - bbneat_far_byte

        .section .note.GNU-stack, "", @progbits
