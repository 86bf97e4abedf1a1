/*
 * QEXIT.COM: the last command of the FreeDOS runner's start-up batch
 * (cmake/run-under-freedos.sh). It writes to the port of qemu's
 * isa-debug-exit device, which ends the emulator at once with exit status
 * 2 * value + 1: the runner takes that status, and no other, as the batch
 * having got to its end. On a machine without the device the write goes
 * nowhere, and the program ends with ERRORLEVEL 1.
 */
        .code16
        .text
        .globl  main
main:
        movw    $0xf4, %dx              /* the device's iobase */
        movb    $0x2a, %al              /* qemu exits with 85 */
        outb    %al, %dx
        movl    $1, %eax
        retl

        .section .note.GNU-stack, "", @progbits
