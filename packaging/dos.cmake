# The DOS release, an 8.3 name made from the version (BBNEAT13.ZIP for
# 1.3.0), as a board's file area carries it: BBNEAT.COM, README.TXT,
# FILE_ID.DIZ, LICENSE.TXT and BBEVENT.BAT side by side at the top of the
# archive (where board software looks for the description), the texts in
# code page 437 with CR LF line ends, and the sample history to try it on
# in SAMPLE\HISTORY.DAT. `cpack --preset dos` makes it from the
# files staged here, with a CPack configuration of its own, apart from the
# Debian package of the same build directory.
if(PROJECT_VERSION_MAJOR GREATER 9 OR PROJECT_VERSION_MINOR GREATER 9)
  message(FATAL_ERROR "version ${PROJECT_VERSION}: the DOS zip's 8.3 name holds one digit "
                      "each of the major and minor version; packaging/dos.cmake needs another "
                      "name for it")
endif()
# The patch level is not in the name: a file area replaces the zip of the
# same minor version with the newer one.
set(BBNEAT_DOS_ZIP_NAME BBNEAT${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR})
set(BBNEAT_DOS_ZIP ${BBNEAT_DOS_ZIP_NAME}.ZIP CACHE INTERNAL "The DOS zip's name, for its check")
set(BBNEAT_DOS_STAGE ${PROJECT_BINARY_DIR}/dos-package)
set(staged ${BBNEAT_DOS_STAGE}/BBNEAT.COM)
add_custom_command(OUTPUT ${BBNEAT_DOS_STAGE}/BBNEAT.COM
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BBNEAT_DOS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${BBNEAT_COM} ${BBNEAT_DOS_STAGE}/BBNEAT.COM
  DEPENDS bbneat_com ${BBNEAT_COM}
  VERBATIM)
# A text of the project, staged as a DOS text under its name in the zip.
function(bbneat_stage_dos_text source name)
  add_custom_command(OUTPUT ${BBNEAT_DOS_STAGE}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${BBNEAT_DOS_STAGE}/${name}
            -DVERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/packaging/dos_text.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/packaging/dos_text.cmake
    VERBATIM)
  set(staged ${staged} ${BBNEAT_DOS_STAGE}/${name} PARENT_SCOPE)
endfunction()
bbneat_stage_dos_text(${PROJECT_SOURCE_DIR}/packaging/dos/README.TXT README.TXT)
bbneat_stage_dos_text(${PROJECT_SOURCE_DIR}/packaging/dos/FILE_ID.DIZ FILE_ID.DIZ)
bbneat_stage_dos_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.TXT)
bbneat_stage_dos_text(${PROJECT_SOURCE_DIR}/examples/BBEVENT.BAT BBEVENT.BAT)
add_custom_command(OUTPUT ${BBNEAT_DOS_STAGE}/SAMPLE/HISTORY.DAT
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BBNEAT_DOS_STAGE}/SAMPLE
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/sample/data/history.dat
          ${BBNEAT_DOS_STAGE}/SAMPLE/HISTORY.DAT
  DEPENDS ${PROJECT_SOURCE_DIR}/sample/data/history.dat
  VERBATIM)
list(APPEND staged ${BBNEAT_DOS_STAGE}/SAMPLE/HISTORY.DAT)
add_custom_target(bbneat_dos_package_files ALL DEPENDS ${staged})

# The names cpack must find staged, else it stops: run before the build, it
# would pack an empty zip.
set(BBNEAT_DOS_STAGED_FILES ${staged})
configure_file(${PROJECT_SOURCE_DIR}/packaging/CPackDosConfig.cmake.in
  ${PROJECT_BINARY_DIR}/CPackDosConfig.cmake @ONLY)
