#pragma once
// Where this build keeps the game. Every test file sees these names through the compiler's
// -include, and only build_paths.cpp is compiled with the real paths, so the compiler cache serves
// every other test file to any clone of the repository.
namespace test_support {

extern const char* const kBuildGameDir;     // the build's game folder (program, Graphics/, data/)
extern const char* const kBuildGameBinary;  // the build's game program
extern const char* const kBuildFolder;      // the build folder itself

}  // namespace test_support

#define QUELLMAR_GAME_DIR (::test_support::kBuildGameDir)
#define QUELLMAR_GAME_BINARY (::test_support::kBuildGameBinary)
#define QUELLMAR_BUILD_DIR (::test_support::kBuildFolder)
