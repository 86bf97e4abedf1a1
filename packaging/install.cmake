# Where `cmake --install` puts bbneat, and the packages CPack makes of it:
# a Debian package on Linux, a .zip for the Windows build.
include(GNUInstallDirs)

set(BBNEAT_MANUAL ${PROJECT_BINARY_DIR}/bbneat.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbneat.1.in ${BBNEAT_MANUAL} @ONLY)

if(WIN32)
  # A Windows sysop unpacks one folder and finds the program beside a plain
  # text guide and the event batch, both with the CR LF line ends that
  # Notepad and cmd.exe expect; cmd.exe misreads labels in a batch file
  # without them.
  set(BBNEAT_WINDOWS_README ${PROJECT_BINARY_DIR}/README.TXT)
  set(BBNEAT_EVENT_BATCH ${PROJECT_BINARY_DIR}/bbneat-event.bat)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT.in ${BBNEAT_WINDOWS_README}
    @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/examples/bbneat-event.bat ${BBNEAT_EVENT_BATCH}
    @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS bbneat RUNTIME DESTINATION .)
  install(FILES ${BBNEAT_WINDOWS_README} ${BBNEAT_EVENT_BATCH} DESTINATION .)
else()
  install(TARGETS bbneat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The installed README goes without the preview picture, which stays in
  # the source tree: the part between the picture's markers is left out.
  file(READ ${PROJECT_SOURCE_DIR}/README.md BBNEAT_README)
  string(REGEX REPLACE "<!-- picture[^>]*-->.*<!-- /picture -->\n\n" "" BBNEAT_README "${BBNEAT_README}")
  file(WRITE ${PROJECT_BINARY_DIR}/README.md "${BBNEAT_README}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
  install(FILES ${PROJECT_BINARY_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Examples, as Debian keeps them: not executable; a sysop copies the
  # script to /usr/local/bin and the units to /etc/systemd/system.
  install(FILES
    examples/bbneat-event
    examples/bbneat.service
    examples/bbneat.timer
    examples/crontab
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  find_program(BBNEAT_GZIP gzip)
  if(BBNEAT_GZIP)
    # Installed compressed, as man reads it and as Debian's packages ship
    # their manuals; -n keeps the name and time out, so every build of one
    # version gives the same bytes.
    add_custom_command(OUTPUT ${BBNEAT_MANUAL}.gz
      COMMAND ${BBNEAT_GZIP} -9 -n -k -f ${BBNEAT_MANUAL}
      DEPENDS ${BBNEAT_MANUAL}
      COMMENT "Compressing the manual page"
      VERBATIM)
    add_custom_target(bbneat_manual ALL DEPENDS ${BBNEAT_MANUAL}.gz)
    install(FILES ${BBNEAT_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${BBNEAT_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

set(BBNEAT_PACKAGE_CONTACT "bbneat developers <bbneat@example.org>"
  CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME bbneat)
set(CPACK_PACKAGE_VENDOR "bbneat developers")
set(CPACK_PACKAGE_CONTACT "${BBNEAT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "statistics bulletin for Renegade bulletin-board systems")
# Lines kept under 80 columns, as Debian's tools show the description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "bbneat reads a Renegade board's history.dat, takes the latest day and"
  "writes a nine-line ANSI-coloured statistics screen, an .ans bulletin that"
  "the board shows its callers: callers, new users, posts, e-mail, uploads"
  "and downloads with their totals in K, the days online and the day's"
  "activity in minutes.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(BBNEAT_LINKED_ALONE)
  # The program needs no shared library, and the example script only the
  # shell every Debian system has: the package depends on nothing.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
  set(CPACK_BBNEAT_DEPENDS_ON_NOTHING ON)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
