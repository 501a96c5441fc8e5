# Writes the version the program prints (--version): the release number, and the git commit the
# build was made from when the sources are a git checkout. Run at every build; the file is only
# rewritten when the text changes, so an unchanged version recompiles nothing.
# cmake -DSOURCE_DIR=... -DRELEASE=... -DOUT=... -P version.cmake
set(text "${RELEASE}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --tags --always --dirty
    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND NOT described STREQUAL "")
    set(text "${RELEASE} (git ${described})")
  endif()
endif()
set(content "// Made by tools/version.cmake at build time.\n#include \"app/version.h\"\n\nnamespace app {\n\nconst char* VersionText() { return \"${text}\"; }\n\n}  // namespace app\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUT} "${content}")
endif()
