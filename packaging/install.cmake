# Where `cmake --install` puts bbneat, and the packages CPack makes of it:
# a Debian package on Linux, a .zip for the Windows build.
include(GNUInstallDirs)

set(BBNEAT_MANUAL ${PROJECT_BINARY_DIR}/bbneat.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbneat.1.in ${BBNEAT_MANUAL} @ONLY)

set(BBNEAT_PACKAGE_CONTACT "bbneat developers <bbneat@example.org>"
  CACHE STRING "Maintainer named in the packages")

# The licence, as every package carries it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE BBNEAT_LICENSE)
if(NOT BBNEAT_LICENSE MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the terms")
endif()
set(BBNEAT_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" BBNEAT_LICENSE_TERMS)

if(WIN32)
  # A Windows sysop unpacks one folder and finds the program beside its README
  # and its licence, the latter with the line ends Notepad wants.
  install(TARGETS bbneat RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  string(REPLACE "\n" "\r\n" license_crlf "${BBNEAT_LICENSE}")
  file(WRITE ${PROJECT_BINARY_DIR}/LICENSE.txt "${license_crlf}")
  install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  install(TARGETS bbneat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # Debian's machine-readable copyright file: the terms as one paragraph,
  # each line indented by a blank and each empty line a lone full stop.
  string(REPLACE "\n\n" "\n.\n" terms "${BBNEAT_LICENSE_TERMS}")
  string(REPLACE "\n" "\n " BBNEAT_COPYRIGHT_TERMS " ${terms}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
    ${PROJECT_BINARY_DIR}/copyright @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What lintian must be told about a program that needs no shared library.
  if(BBNEAT_STATIC_PIE)
    set(overrides lintian-overrides.static-pie)
  elseif(BBNEAT_LINKED_ALONE)
    set(overrides lintian-overrides.static)
  endif()
  if(overrides)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${overrides}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME bbneat)
  endif()

  set(BBNEAT_CHANGELOG ${PROJECT_BINARY_DIR}/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/changelog ${BBNEAT_CHANGELOG} COPYONLY)
  find_program(BBNEAT_GZIP gzip)
  if(BBNEAT_GZIP)
    # Installed compressed, as man reads manuals and as Debian's packages
    # ship them and their changelogs; -n keeps the name and time out, so
    # every build of one version gives the same bytes.
    foreach(document ${BBNEAT_MANUAL} ${BBNEAT_CHANGELOG})
      add_custom_command(OUTPUT ${document}.gz
        COMMAND ${BBNEAT_GZIP} -9 -n -k -f ${document}
        DEPENDS ${document}
        VERBATIM)
    endforeach()
    add_custom_target(bbneat_documents ALL DEPENDS ${BBNEAT_MANUAL}.gz ${BBNEAT_CHANGELOG}.gz)
    install(FILES ${BBNEAT_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${BBNEAT_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES ${BBNEAT_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${BBNEAT_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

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
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  # Debian's name for the architecture built for; natively, CPack asks dpkg.
  set(debian_architectures aarch64=arm64 armv7l=armhf x86_64=amd64 i686=i386)
  foreach(pair ${debian_architectures})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 processor)
    if(processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
      list(GET pair 1 CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    endif()
  endforeach()
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
