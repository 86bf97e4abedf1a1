# The release, `cmake --workflow --preset release`: a build directory of its
# own whose target `release` runs packaging/release.sh, which configures,
# builds, tests, packs and checks every system in the build directories of
# their presets and puts the packages in dist/; its test checks dist/ as a
# whole.
set(BBNEAT_DIST ${PROJECT_SOURCE_DIR}/dist)
add_custom_target(release
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/release.sh ${PROJECT_VERSION} ${BBNEAT_DIST}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  USES_TERMINAL
  VERBATIM)
enable_testing()
add_test(NAME Release.ChecksumsAndNotesCoverEveryFile
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/check_dist.sh ${BBNEAT_DIST} ${PROJECT_VERSION}
          ${PROJECT_SOURCE_DIR})
