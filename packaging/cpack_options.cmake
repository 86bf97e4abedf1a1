# Read by cpack as it makes each package (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_BBNEAT_DEPENDS_ON_NOTHING)
  # The package depends on nothing, and says so; CPack reports an empty
  # Depends field as though it had been forgotten, which would teach readers
  # of the packaging log to skip its messages.
  function(message)
    if(NOT (ARGC EQUAL 2 AND ARGV1 MATCHES "^CPACK_DEBIAN_PACKAGE_DEPENDS not set"))
      _message(${ARGV})
    endif()
  endfunction()
endif()
