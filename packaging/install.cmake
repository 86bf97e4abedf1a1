# Where `cmake --install` puts bbneat, and the .zip CPack makes of the
# Windows build. On Linux the Debian package is debian/'s, built by
# dpkg-buildpackage from what `cmake --install` puts in place: one way to
# make it, so one file of each name.
include(GNUInstallDirs)

set(BBNEAT_MANUAL ${PROJECT_BINARY_DIR}/bbneat.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbneat.1.in ${BBNEAT_MANUAL} @ONLY)


if(WIN32)
  # A Windows sysop unpacks one folder and finds the program beside a plain
  # text guide, the event batch, the licence and the sample history, all with the CR LF line
  # ends that Notepad and cmd.exe expect; cmd.exe misreads labels in a batch
  # file without them.
  set(BBNEAT_WINDOWS_README ${PROJECT_BINARY_DIR}/README.TXT)
  set(BBNEAT_EVENT_BATCH ${PROJECT_BINARY_DIR}/bbneat-event.bat)
  set(BBNEAT_WINDOWS_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(BBNEAT_WINDOWS_WIDTH 64-bit)
  else()
    set(BBNEAT_WINDOWS_WIDTH 32-bit)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT.in ${BBNEAT_WINDOWS_README}
    @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/examples/bbneat-event.bat ${BBNEAT_EVENT_BATCH}
    @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${BBNEAT_WINDOWS_LICENSE} @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS bbneat RUNTIME DESTINATION .)
  install(FILES ${BBNEAT_WINDOWS_README} ${BBNEAT_EVENT_BATCH} ${BBNEAT_WINDOWS_LICENSE}
    DESTINATION .)
  # The sample history, to try the program on first (README.TXT says how).
  install(FILES ${PROJECT_SOURCE_DIR}/sample/data/history.dat DESTINATION sample RENAME HISTORY.DAT)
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

  # The sample history, to try the program on before pointing it at a
  # board (copied into an empty directory and run there).
  install(FILES ${PROJECT_SOURCE_DIR}/sample/data/history.dat DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/sample)

  # The licence, and the release notes (NEWS) as the upstream changelog.
  # The Debian package has its own copyright file and installs NEWS itself
  # (debian/rules); nothing of debian/ is installed here.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(BBNEAT_CHANGELOG ${PROJECT_BINARY_DIR}/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/NEWS ${BBNEAT_CHANGELOG} COPYONLY)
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

if(WIN32)
  set(CPACK_PACKAGE_NAME bbneat)
  set(CPACK_PACKAGE_VENDOR "bbneat developers")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "statistics bulletin for Renegade bulletin-board systems")
  set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  # The same bytes from every packing of a version.
  set(CPACK_BBNEAT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_project.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/reproducible_zip.cmake)
  include(CPack)
endif()
