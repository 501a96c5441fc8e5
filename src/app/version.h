#pragma once
// The version --version prints.

namespace app {

// The release number, with the git commit the build was made from when there was one
// ("1.0.0 (git 8446bc3)"); written at build time (tools/version.cmake).
const char* VersionText();

}  // namespace app
