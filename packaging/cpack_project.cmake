# Read by cpack as it starts packing (CPACK_PROJECT_CONFIG_FILE): unless it
# is set, SOURCE_DATE_EPOCH becomes the time of the latest release in NEWS
# (packaging/news.sh), for the tools that cpack runs: strip writes it
# into a Windows program's header where it would write the time of packing,
# and packaging/reproducible_zip.sh gives it to every entry of the zip.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND "${CPACK_BBNEAT_SOURCE_DIR}/packaging/news.sh" --epoch "${CPACK_BBNEAT_SOURCE_DIR}/NEWS"
    OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "packaging/news.sh cannot read the time of NEWS's latest release")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
