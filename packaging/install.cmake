# Where `cmake --install` puts bbneat, and the packages CPack makes of it:
# a Debian package on Linux, a .zip for the Windows build.
include(GNUInstallDirs)

set(BBNEAT_MANUAL ${PROJECT_BINARY_DIR}/bbneat.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbneat.1.in ${BBNEAT_MANUAL} @ONLY)

if(WIN32)
  # A Windows sysop unpacks one folder and finds the program beside its README.
  install(TARGETS bbneat RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
else()
  install(TARGETS bbneat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
