// What `steppe --version` prints: the program's version, the build id a recording carries
// (host/Recording.hpp), the compiler, and the versions of the libraries it runs on.
#pragma once

#include <string>

namespace steppe::host {

// "steppe 0.1.0\nbuild 0123abcd...\ncompiler g++ 12.2.0\nlibraries: SQLite 3.40.1, ...\n"
std::string version_text();

}  // namespace steppe::host
