# bbneat.com, the DOS build: the same core as every other build with the DOS
# platform layer under it, compiled by the host's g++ for 16-bit real mode
# (-m16: 32-bit code with operand-size prefixes, run by any 386 or later) and
# linked by GNU ld into one 64 KB .COM segment. No C or C++ library is linked:
# dos/runtime.cc gives what the compiler's code calls for. The end-to-end
# tests run the program under DOSBox, labelled "dos", and on the FreeDOS
# kernel in qemu, labelled "freedos", when BBNEAT_FREEDOS_IMAGE names a
# FreeDOS boot floppy (which the project does not carry).
enable_language(ASM)

set(BBNEAT_FREEDOS_IMAGE "" CACHE FILEPATH
  "A FreeDOS boot floppy image (KERNEL.SYS and COMMAND.COM) for the freedos tests; empty skips them")

find_program(BBNEAT_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY} REQUIRED)

# -Oz, not -Os: the program must fit in 24 KB, and the bytes it saves cost
# no time a sysop could notice.
set(BBNEAT_DOS_OPTIONS
  -m16 -march=i386 -Oz
  # No run-time library stands behind the code: no exceptions, no RTTI, no
  # guard for static locals, no stack protector, no unwind tables.
  -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-stack-protector -fno-asynchronous-unwind-tables -fno-pic
  # Smaller code: arguments in registers, a 4-byte stack alignment (no SSE
  # in real mode), whole-program optimisation and unused code dropped.
  -mregparm=3 -mpreferred-stack-boundary=2 -flto -ffunction-sections -fdata-sections
  # Small results (a string_view, a failure, a DOS result) come back in
  # registers, and a function takes its own arguments off the stack: in
  # memory, every such result had its caller realign its stack frame, and
  # every address in the frame grew. Everything of the program is built
  # alike, and its assembly takes and gives registers only.
  -freg-struct-return -mrtd
  # No frame pointer: for -m16 the compiler keeps one unless told, at a cost
  # of some 400 bytes here; nothing walks the stack.
  -fomit-frame-pointer
  # Inlining that grows a frame much is left out: the whole program is one
  # translation unit (-flto), where the run's steps inlined into one another
  # each brought their own buffers and copies along; this keeps some 500
  # bytes of code and part of the stack.
  -fconserve-stack --param=large-stack-frame=128 --param=large-stack-frame-growth=100
  # The loops of memset and memcpy must not be turned into calls to themselves.
  -fno-tree-loop-distribute-patterns
  # Tables and texts aligned only as the ABI asks: the wider alignment that
  # GCC gives arrays of 32 bytes and more is for vector loads, which real
  # mode has none of, and cost bytes of padding between them.
  -malign-data=abi
  # DOS's own limit on a path (TRUENAME gives at most 128 characters), its
  # files' limit, below 4 GB, and its characters, a byte each.
  -DBBNEAT_LONGEST_PATH=128 -DBBNEAT_FILES_UNDER_4_GB -DBBNEAT_BYTES_PER_CHARACTER=1)

# What both DOS programs stand on: start-up, the one interrupt call, the
# handle services and the runtime support.
add_library(bbneat_dos_base OBJECT
  src/platform/dos/start.S
  src/platform/dos/int_call.S
  src/platform/dos/interrupt.cc
  src/platform/dos/handle.cc
  src/platform/dos/runtime.cc
)
# Functions the compiler itself calls (memcpy and the like) must still exist
# when the link-time optimiser is done, so they are compiled to plain code.
set_source_files_properties(src/platform/dos/runtime.cc PROPERTIES COMPILE_OPTIONS -fno-lto)

add_library(bbneat_dos_program OBJECT
  ${BBNEAT_CORE_SOURCES}
  src/main/main.cc
  src/platform/dos/console.cc
  src/platform/dos/file_system.cc
  src/platform/dos/file_table.cc
  src/platform/dos/system.cc
)
target_include_directories(bbneat_dos_program PRIVATE ${BBNEAT_GENERATED_INCLUDE_DIR})
foreach(target bbneat_dos_base bbneat_dos_program)
  target_include_directories(${target} PRIVATE src)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${BBNEAT_DOS_OPTIONS}>
                                           $<$<COMPILE_LANGUAGE:ASM>:-m16>)
endforeach()

# The link compiles the whole program (-flto), so it warns as the compiler does.
set(BBNEAT_DOS_LINK_WARNINGS -Wall -Wextra -Wpedantic)
if(BBNEAT_WERROR)
  list(APPEND BBNEAT_DOS_LINK_WARNINGS -Werror)
endif()

set(BBNEAT_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/src/platform/dos/com.ld)
# The free memory bbneat.com needs, as MEM shows it, in kilobytes: what
# README.md and README.TXT state, and what the program refuses less than
# (com.ld), 1 KB of it left for the copy of the environment.
set(BBNEAT_DOS_MEMORY_KB 31)

# Links the object libraries into NAME.elf, target NAME_com, and copies its
# image out into NAME.com in the build directory after each link.
# STACK_SIZE gives the program a stack of its own size above .bss instead of
# the rest of the segment (for one that starts other programs); OLDEST_DOS,
# the oldest major DOS version it starts on (3 unless given).
function(bbneat_dos_com name)
  cmake_parse_arguments(PARSE_ARGV 1 COM "" "STACK_SIZE;OLDEST_DOS" "OBJECTS")
  set(target ${name}_com)
  set(objects)
  foreach(library IN LISTS COM_OBJECTS)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_executable(${target} ${objects})
  # The link options of the hosted builds (the sanitizers', MinGW's) are
  # not for a program with no library beneath it: it is linked with the
  # DOS options alone, in the one segment that com.ld lays out.
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name}
    SUFFIX .elf
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    LINKER_LANGUAGE CXX
    LINK_OPTIONS ""
    LINK_DEPENDS ${BBNEAT_DOS_LINKER_SCRIPT})
  # The symbols are defined before com.ld is read, which gives them their
  # defaults where they are not.
  set(symbols LINKER:--defsym=__memory_kilobytes=${BBNEAT_DOS_MEMORY_KB})
  if(COM_STACK_SIZE)
    list(APPEND symbols LINKER:--defsym=__stack_size=${COM_STACK_SIZE})
  endif()
  if(COM_OLDEST_DOS)
    list(APPEND symbols LINKER:--defsym=__oldest_dos_major=${COM_OLDEST_DOS})
  endif()
  target_link_options(${target} PRIVATE ${BBNEAT_DOS_OPTIONS} ${BBNEAT_DOS_LINK_WARNINGS}
    -nostdlib -static
    LINKER:--build-id=none LINKER:--no-warn-rwx-segments LINKER:--gc-sections
    ${symbols} LINKER:-T,${BBNEAT_DOS_LINKER_SCRIPT})
  set(com ${CMAKE_CURRENT_BINARY_DIR}/${name}.com)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${BBNEAT_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${com}
    BYPRODUCTS ${com}
    COMMENT "Making ${name}.com"
    VERBATIM)
endfunction()

bbneat_dos_com(bbneat OBJECTS bbneat_dos_program bbneat_dos_base)
set(BBNEAT_COM ${CMAKE_CURRENT_BINARY_DIR}/bbneat.com)

include(${PROJECT_SOURCE_DIR}/packaging/dos.cmake)
# Its tests (tests/dos) are added from tests/, beside GoogleTest.
