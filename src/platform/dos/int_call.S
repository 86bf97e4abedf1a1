/*
 * bbneat_int_call: the one place where the program's C++ issues an
 * interrupt (interrupt.h). Called from code compiled with -m16
 * -mregparm=3: the return address takes four bytes on the stack and the
 * arguments come in registers:
 *   bbneat_int_call(uint8_t vector [AL], Registers* registers [EDX])
 * Registers holds ax, bx, cx, dx, si, di, bp, ds, es, flags, 16 bits each:
 * they are loaded from it before the interrupt and stored into it after.
 *
 * Older DOS versions give back no register intact from some services
 * (EXEC among them), so the stack is kept in the code segment across the
 * interrupt rather than trusted to survive it.
 */
        .code16
        /* A section of its own, left out of a program that does not call it. */
        .section .text.bbneat_int_call, "ax"
        .globl  bbneat_int_call
        .type   bbneat_int_call, @function
bbneat_int_call:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        pushl   %edx                    /* the registers, for after the interrupt */
        movb    %al, %cs:int_vector
        jmp     1f                      /* no stale INT byte in the queue */
1:      movl    %esp, %cs:saved_esp
        movw    %ss, %cs:saved_ss
        movl    %edx, %esi
        movw    2(%si), %bx
        movw    4(%si), %cx
        movw    6(%si), %dx
        movw    10(%si), %di
        movw    12(%si), %bp
        movw    16(%si), %es
        movw    0(%si), %ax
        pushw   14(%si)
        movw    8(%si), %si
        popw    %ds
        .byte   0xcd                    /* INT imm8 */
int_vector:
        .byte   0
        movw    %cs:saved_ss, %ss       /* the next move is not interrupted */
        movl    %cs:saved_esp, %esp
        pushfw
        pushw   %ds
        pushw   %si
        pushw   %cs
        popw    %ds
        movl    6(%esp), %esi           /* the registers, under what was just pushed */
        movw    %ax, 0(%si)
        movw    %bx, 2(%si)
        movw    %cx, 4(%si)
        movw    %dx, 6(%si)
        popw    8(%si)
        movw    %di, 10(%si)
        movw    %bp, 12(%si)
        popw    14(%si)
        movw    %es, 16(%si)
        popw    18(%si)
        popl    %edx
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        cld
        retl
        .size   bbneat_int_call, . - bbneat_int_call

        .text

/* bbneat_far_copy: bytes from one segment to another, which C++ cannot
   reach (its pointers are offsets in DS): out of what DOS keeps elsewhere
   (the environment block, the system file table), and into it.
     bbneat_far_copy(uint32_t from [EAX], uint32_t to [EDX], uint16_t count [CX])
   each address a segment in its high word and an offset in its low one. */
        .globl  bbneat_far_copy
        .type   bbneat_far_copy, @function
bbneat_far_copy:
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        movw    %ax, %si
        shrl    $16, %eax
        movw    %dx, %di
        shrl    $16, %edx
        movw    %dx, %es                /* ES:DI: to */
        movw    %ax, %ds                /* DS:SI: from */
        cld
        rep movsb
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        retl
        .size   bbneat_far_copy, . - bbneat_far_copy

/* Ctrl-C and Ctrl-Break (INT 23h): returning with IRET tells DOS to go on
   with the call it was in, as if no key had been pressed. */
        .globl  bbneat_ignore_break
bbneat_ignore_break:
        iret

/* Critical errors (INT 24h): drive not ready, write-protected disk, read
   fault. The error is kept for the program, as DOS's extended error code
   (its low byte 13h and up; the upper byte of DI is DOS's, which no DOS is
   known to set). AL=3 answers "fail" where DOS allows it (AH bit 3): the DOS call
   in progress returns an error to the program and nobody is asked "Abort,
   Retry, Fail?". Elsewhere "abort" (AL=2) is the one answer that neither
   waits nor goes on past the error, and DOS ends the program at once,
   putting back the vectors it set but not the break-checking setting: so
   that is put back first. DOS answers function 33h on the caller's stack,
   apart from the rest of its services, so it may be called from here. */
        .globl  bbneat_fail_critical_error
bbneat_fail_critical_error:
        pushw   %di                     /* DI: the error, 0 to 0Ch */
        addw    $0x13, %di              /* as DOS's extended error code */
        movw    %di, %cs:bbneat_critical_error
        popw    %di
        movb    $3, %al
        testb   $0x08, %ah
        jnz     1f
        pushw   %dx
        movw    $0x3301, %ax
        movb    %cs:bbneat_break_checking_found, %dl
        int     $0x21
        popw    %dx
        movb    $2, %al
1:      iret

        /* Kept in the code segment, which a .COM program may write, so
           that they are found with nothing but CS known. */
        .balign 4
saved_esp:
        .long   0
saved_ss:
        .word   0
        .globl  bbneat_critical_error
bbneat_critical_error:
        .word   0
        .globl  bbneat_break_checking_found
bbneat_break_checking_found:
        .byte   0

        .section .note.GNU-stack, "", @progbits
