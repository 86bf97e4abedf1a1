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

/*
 * bbneat_file_table_entry: where DOS keeps the open file that a handle of
 * the program stands for, in its system file table, whose entries are so
 * many bytes long: the segment in the upper half of EAX, the offset in the
 * lower; 0 for a closed handle.
 *   uint32_t bbneat_file_table_entry(uint16_t handle [AX], uint8_t size [DL])
 */
        .globl  bbneat_file_table_entry
        .type   bbneat_file_table_entry, @function
bbneat_file_table_entry:
        pushl   %ebx
        pushl   %esi
        pushw   %es
        movzbw  %dl, %si
        les     0x34, %bx               /* the handle table, from the PSP */
        addw    %ax, %bx
        movzbw  %es:(%bx), %cx          /* its entry's number */
        cmpb    $0xFF, %cl
        je      3f
        movb    $0x52, %ah
        int     $0x21                   /* ES:BX: DOS's list of lists */
        les     %es:4(%bx), %bx         /* the table's first block */
1:      cmpw    $0xFFFF, %bx
        je      3f
        movw    %es:4(%bx), %ax         /* the entries it holds */
        cmpw    %ax, %cx
        jb      2f
        subw    %ax, %cx
        les     %es:(%bx), %bx          /* the next block */
        jmp     1b
2:      movw    %cx, %ax
        mulw    %si
        addw    %bx, %ax
        addw    $6, %ax                 /* past the block's link and count */
        movw    %es, %dx
        shll    $16, %edx
        movw    %ax, %dx
        movl    %edx, %eax
        jmp     4f
3:      xorl    %eax, %eax
4:      popw    %es
        popl    %esi
        popl    %ebx
        retl
        .size   bbneat_file_table_entry, . - bbneat_file_table_entry

/*
 * bbneat_same_file_place: whether two entries of the system file table
 * (as bbneat_file_table_entry gives them) name one file by where its
 * directory entry lies: the drive (the low bits of the word at 5), and the
 * bytes from `from` to 2Ah (the directory's sector, the slot in it, the
 * name). 1: the same; 0: not; 2: the first entry holds no name (DOSBox
 * leaves the table empty).
 *   uint32_t bbneat_same_file_place(uint32_t a [EAX], uint32_t b [EDX],
 *                                   uint8_t from [CL])
 */
        .globl  bbneat_same_file_place
        .type   bbneat_same_file_place, @function
bbneat_same_file_place:
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    %ax, %si
        shrl    $16, %eax
        movw    %dx, %di
        shrl    $16, %edx
        movw    %dx, %es
        movw    %ax, %ds
        movl    $2, %eax
        cmpb    $' ', 0x20(%si)
        jbe     9f
        movb    5(%si), %al
        xorb    %es:5(%di), %al
        testb   $0x3F, %al
        jnz     8f
        movzbw  %cl, %cx
        addw    %cx, %si
        addw    %cx, %di
        negw    %cx
        addw    $0x2B, %cx
        repe cmpsb
        jne     8f
        movl    $1, %eax
        jmp     9f
8:      xorl    %eax, %eax
9:      popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        retl
        .size   bbneat_same_file_place, . - bbneat_same_file_place

        .section .note.GNU-stack, "", @progbits
