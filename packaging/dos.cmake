# The DOS release, bbneat-<version>-dos.zip, as a board's file area carries
# it: BBNEAT.COM, README.TXT, FILE_ID.DIZ and LICENSE.TXT side by side at the top of the
# archive (where board software looks for the description), the texts in
# code page 437 with CR LF line ends. `cpack --preset dos` makes it from the
# files staged here, with a CPack configuration of its own, apart from the
# Debian package of the same build directory.
set(BBNEAT_DOS_STAGE ${PROJECT_BINARY_DIR}/dos-package)
set(staged ${BBNEAT_DOS_STAGE}/BBNEAT.COM)
add_custom_command(OUTPUT ${BBNEAT_DOS_STAGE}/BBNEAT.COM
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BBNEAT_DOS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${BBNEAT_COM} ${BBNEAT_DOS_STAGE}/BBNEAT.COM
  DEPENDS ${BBNEAT_COM}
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
add_custom_target(bbneat_dos_package_files ALL DEPENDS ${staged})

configure_file(${PROJECT_SOURCE_DIR}/packaging/CPackDosConfig.cmake.in
  ${PROJECT_BINARY_DIR}/CPackDosConfig.cmake @ONLY)
