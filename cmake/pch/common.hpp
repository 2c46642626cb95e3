// Precompiled for every target: the standard and third-party headers most of our sources
// include. Only headers whose meaning does not depend on our own macros belong here, so that a
// source compiles the same with or without this file (STEPPE_PCH=OFF); add a header here only
// when many sources include it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
