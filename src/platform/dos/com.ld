/* A DOS .COM image: one segment, loaded at offset 100h above the program
   segment prefix, code first so that the start-up code is the entry point.
   The stack sits above .bss: at the top of the program's memory (at most
   the segment's), or, when __stack_size is given (a program that starts
   other programs and so gives back the memory it does not use), right
   above .bss. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    *(.start)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* Static objects must need no code to construct them: nothing runs it. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "a static object needs a run-time constructor")
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  __stack_top = DEFINED(__stack_size) ? ALIGN(__bss_end + __stack_size, 16) : 0xFFFC;
  ASSERT(__stack_top <= 0xFFFC, "the program does not fit in one 64 KB segment")
  /* The oldest DOS the program starts on: 3.0, but for a test tool that
     must start on DOS 2 to see the program refuse it there. */
  PROVIDE(__oldest_dos_major = 3);
  /* The memory the program needs, in 16-byte paragraphs from the PSP: up
     to its stack's top, when it has a stack of its own size; else the
     free memory that MEM shows (its "largest executable program size"),
     __memory_kilobytes (from cmake/dos.cmake), less what DOS may take of
     it for the copy of the environment it gives the program: up to 1 KB,
     in a block of its own with a 16-byte header. So a free block of
     __memory_kilobytes runs the program with any environment of up to
     1 KB, as its READMEs state. What is left holds code, data and a stack
     of at least 4 KB, well over what the deepest path through the program
     takes (some 3 KB, interrupts and DOS included). */
  __program_paragraphs = DEFINED(__stack_size) ? (__stack_top + 15) / 16
                                               : __memory_kilobytes * 64 - 65;
  ASSERT(DEFINED(__stack_size) || ALIGN(__bss_end, 16) + 0x1000 <= __program_paragraphs * 16,
         "the program needs more than __memory_kilobytes: raise it, and the need its READMEs state")
  /* In the program segment prefix, below the image: the command tail, the
     segment of the program's environment block, its parent's program
     segment prefix, and the size of its handle table and the far pointer
     to it. */
  bbneat_command_tail = 0x80;
  bbneat_environment_segment = 0x2C;
  bbneat_parent_segment = 0x16;
  bbneat_handle_count = 0x32;
  bbneat_handle_table = 0x34;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}
