# Run by cpack after it packs (CPACK_POST_BUILD_SCRIPTS): each zip packed
# again by packaging/reproducible_zip.sh, so that its bytes depend on the
# version's files alone, not on when or in which time zone it was packed.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND "${CPACK_BBNEAT_SOURCE_DIR}/packaging/reproducible_zip.sh" "${package}"
            "${CPACK_BBNEAT_SOURCE_DIR}/NEWS"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "packaging/reproducible_zip.sh ${package} failed")
  endif()
endforeach()
