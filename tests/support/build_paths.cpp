#include "support/build_paths.h"

namespace test_support {

// Constants, so they are set before any test file's own globals are made from them.
extern const char* const kBuildGameDir = QUELLMAR_BUILD_GAME_DIR;
extern const char* const kBuildGameBinary = QUELLMAR_BUILD_GAME_BINARY;
extern const char* const kBuildFolder = QUELLMAR_BUILD_FOLDER;

}  // namespace test_support
