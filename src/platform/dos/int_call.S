/*
 * bbneat_int_call: the one place where the DOS build issues an interrupt,
 * but for the critical-error handler's own call below, made inside DOS.
 * Called from code compiled with -m16 -mregparm=3: the return address
 * takes four bytes on the stack and the arguments come in registers:
 *   bbneat_int_call(uint8_t vector [AL], const Registers* in [EDX],
 *                   Registers* out [ECX])
 * Registers holds ax, bx, cx, dx, si, di, bp, ds, es, flags, 16 bits each.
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
        pushl   %ecx                    /* out, for after the interrupt */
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
        movl    6(%esp), %esi           /* out, under what was just pushed */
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
        popl    %ecx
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

/*
 * bbneat_brief_int: the common call, for a service that takes AX to DX and
 * needs DS and ES to be the program's segment, as they always are here:
 *   Brief bbneat_brief_int(uint16_t ax [EAX], uint16_t bx [EDX],
 *                          uint16_t cx [ECX], uint16_t dx, uint8_t vector)
 * the last two on the stack (taken off by this function, -mrtd). Brief
 * comes back in EDX:EAX: AX and CX in EAX, DX and the flags in EDX. Only
 * INT 21h and INT 10h are asked for; ES is put back (the BIOS's font
 * information gives back ES:BP).
 */
        .globl  bbneat_brief_int, bbneat_wide_int
        .type   bbneat_brief_int, @function
bbneat_brief_int:
        clc
        jmp     1f
/* bbneat_wide_int: the same, for a service that gives back BX or ES and
   reports no failure in the carry flag: AX and BX come back in EAX, CX and
   ES in EDX. The carry flag tells the two apart until the service runs. */
bbneat_wide_int:
        stc
1:      pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %ebp
        pushw   %es                     /* some services give back ES:BP */
        pushfw                          /* which of the two was called */
        movl    %edx, %ebx
        movw    24(%esp), %dx
        cmpb    $0x10, 28(%esp)
        je      2f
        int     $0x21
        jmp     3f
2:      int     $0x10
3:      pushfw
        popw    %si                     /* the flags the service gave back */
        popw    %di
        shrw    $1, %di                 /* CF: the wide one */
        jnc     4f
        movw    %cx, %dx                /* CX where DX goes, */
        movw    %bx, %cx                /* BX where CX goes, */
        movw    %es, %si                /* ES where the flags go */
4:      movzwl  %ax, %eax
        shll    $16, %ecx
        orl     %ecx, %eax
        movzwl  %dx, %edx
        shll    $16, %esi
        orl     %esi, %edx
        popw    %es
        popl    %ebp
        popl    %edi
        popl    %esi
        popl    %ebx
        cld
        retl    $8
        .size   bbneat_brief_int, . - bbneat_brief_int

/* bbneat_room_on_disk: the bytes a write at the file's position can store
   before its disk is full: the rest of the clusters the file holds, and the
   disk's free ones. No limit (FFFFFFFFh) for a device, a drive that tells
   no free space (AX FFFFh), or room that does not fit in 32 bits (DOSBox
   tells of clusters of up to 8 MB, 65535 of them). The position is left
   where it was.
     uint32_t bbneat_room_on_disk(uint16_t handle [AX]) */
        .globl  bbneat_room_on_disk
        .type   bbneat_room_on_disk, @function
bbneat_room_on_disk:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %ebp
        movw    %ax, %bp                /* the handle */
        movw    %ax, %bx
        movw    $0x4400, %ax
        int     $0x21
        jc      9f
        testb   $0x80, %dl              /* a device */
        jnz     9f
        andb    $0x3F, %dl              /* its drive, 0 for A: */
        incb    %dl
        movb    $0x36, %ah
        int     $0x21
        cmpw    $0xFFFF, %ax
        je      9f
        movzwl  %bx, %edi               /* EDI: the free clusters */
        mulw    %cx
        movw    %dx, %si
        shll    $16, %esi
        movw    %ax, %si                /* ESI: the bytes of a cluster */
        testl   %esi, %esi
        jz      9f
        movw    %bp, %bx
        movw    $0x4201, %ax            /* the position */
        xorw    %cx, %cx
        xorw    %dx, %dx
        int     $0x21
        jc      9f
        pushw   %dx
        pushw   %ax
        movw    $0x4202, %ax            /* the end */
        xorw    %cx, %cx
        xorw    %dx, %dx
        int     $0x21
        popl    %ecx                    /* ECX: the position */
        jc      9f
        shll    $16, %edx
        movw    %ax, %dx
        pushl   %edx                    /* the end */
        pushl   %ecx
        movw    %bp, %bx
        movw    %cx, %dx
        shrl    $16, %ecx
        movw    $0x4200, %ax            /* back to the position */
        int     $0x21
        popl    %ecx
        popl    %ebx                    /* EBX: the end */
        jc      9f
        movl    %ebx, %eax
        xorl    %edx, %edx
        divl    %esi
        movl    %esi, %eax
        subl    %edx, %eax
        xorl    %edx, %edx
        divl    %esi                    /* EDX: what the last cluster has left */
        subl    %ecx, %ebx
        addl    %edx, %ebx              /* EBX: the file's own room */
        movl    $0xFFFFFFFF, %eax
        subl    %ebx, %eax
        xorl    %edx, %edx
        divl    %esi
        cmpl    %eax, %edi              /* more free clusters than 32 bits hold */
        ja      9f
        movl    %edi, %eax
        mull    %esi
        addl    %ebx, %eax
        jmp     8f
9:      movl    $0xFFFFFFFF, %eax
8:      popl    %ebp
        popl    %edi
        popl    %esi
        popl    %ebx
        retl
        .size   bbneat_room_on_disk, . - bbneat_room_on_disk

/* bbneat_truename: DOS's canonical name of a path (TRUENAME, 60h):
     uint32_t bbneat_truename(const char* path [EAX], char* name [EDX])
   gives back AX, and the carry flag in bit 16: set, AX is DOS's error. */
        .globl  bbneat_truename
        .type   bbneat_truename, @function
bbneat_truename:
        pushl   %esi
        pushl   %edi
        movl    %eax, %esi
        movl    %edx, %edi
        movb    $0x60, %ah
        int     $0x21
        sbbl    %edx, %edx
        andl    $0x10000, %edx
        movzwl  %ax, %eax
        orl     %edx, %eax
        popl    %edi
        popl    %esi
        cld
        retl
        .size   bbneat_truename, . - bbneat_truename

/* bbneat_set_vector: SET VECTOR (25h) to a handler in any segment:
     bbneat_set_vector(uint8_t number [AL], uint16_t segment [DX],
                       uint16_t offset [CX]) */
        .globl  bbneat_set_vector
        .type   bbneat_set_vector, @function
bbneat_set_vector:
        pushw   %ds
        movw    %dx, %ds
        movw    %cx, %dx
        movb    $0x25, %ah
        int     $0x21
        popw    %ds
        retl
        .size   bbneat_set_vector, . - bbneat_set_vector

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
