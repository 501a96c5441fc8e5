cmake_minimum_required(VERSION 3.20)
# Checks that every C++ file of the repository is formatted by its .clang-format (Debian's
# clang-format). Run by ctest (format_check) as:
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<program> -P tools/check-format.cmake
# To fix a file: clang-format -i FILE.
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found: make deps-test installs it")
endif()
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tests/*.h
     ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/fuzz/*.h
     ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
list(FILTER files EXCLUDE REGEX "/build[^/]*/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE result
                WORKING_DIRECTORY ${SOURCE_DIR})
list(LENGTH files count)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Files above are not formatted: run clang-format -i on them")
endif()
message(STATUS "${count} C++ files formatted as .clang-format says")
