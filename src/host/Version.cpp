/*
 * Builds the version text with a line each for program, build, compiler and libraries. Some
 * library versions are asked of the linked library by a call, others are macros fixed when this
 * file was compiled, so those name the headers it was built with.
 */
#include "host/Version.hpp"

#include <sodium.h>
#include <spng.h>
#include <sqlite3.h>
#include <xxhash.h>

#include <CLI/Version.hpp>
#include <editline/readline.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "host/Recording.hpp"

namespace steppe::host {

namespace {

std::string dotted(unsigned major, unsigned minor, unsigned patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

std::string version_text() {
    // One number packs all three parts: 802 gives 802 / 10000 = 0, 802 / 100 % 100 = 8 and 802 %
    // 100 = 2, printed as 0.8.2.
    const unsigned xxh = XXH_versionNumber();
    std::string text = "steppe " STEPPE_VERSION "\n";
    text += "build " + build_id() + "\n";
    text += "compiler " + compiler_id() + "\n";
    text += "libraries: SQLite " + std::string(sqlite3_libversion()) + ", libsodium " + sodium_version_string() +
            ", libspng " + spng_version_string() + ", xxHash " + dotted(xxh / 10000, xxh / 100 % 100, xxh % 100) +
            ", nlohmann/json " +
            dotted(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH) + ", glm " +
            dotted(GLM_VERSION_MAJOR, GLM_VERSION_MINOR, GLM_VERSION_PATCH) + ", CLI11 " CLI11_VERSION + ", " +
            (rl_library_version ? rl_library_version : "libedit") + ", Recast/Detour (no version of its own)\n";
    return text;
}

}  // namespace steppe::host
