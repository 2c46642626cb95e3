// The layers of src/ as the build enforces them, checked from the sources themselves: every
// quoted #include of src/ resolves to a file of the same layer or of one below it (engine,
// platform, game base, game, host, window), and the game's areas (src/game/<area>) include each
// other in no loop. A finding names the file and line; the tree has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct IncludeEdge {
    std::string from;  // the including file, relative to the root
    int line = 0;
    std::string to;  // the included file, relative to the root
};

// The layer's rank (higher may include lower) and its name; -1 for a file of no layer.
int layer_rank(const std::string& path) {
    static const std::vector<std::pair<std::string, int>> prefixes = {
        {"engine/", 0}, {"platform/", 1}, {"game/base/", 2}, {"game/", 3}, {"host/", 4}, {"window/", 5}};
    for (const auto& [prefix, rank] : prefixes)
        if (path.rfind(prefix, 0) == 0) return rank;
    return -1;
}

const char* layer_name(int rank) {
    static const char* names[] = {"engine", "platform", "game base", "game", "host", "window"};
    return rank >= 0 && rank < 6 ? names[rank] : "no layer";
}

// The game area of a file below game/ (its first folder there), or "" for base and non-game files.
std::string game_area(const std::string& path) {
    if (path.rfind("game/", 0) != 0 || path.rfind("game/base/", 0) == 0) return "";
    const auto slash = path.find('/', 5);
    return slash == std::string::npos ? "" : path.substr(5, slash - 5);
}

// Every quoted include below root that names a file of the tree (beside the includer, or from the
// root as the layers' include folders resolve it).
std::vector<IncludeEdge> read_includes(const fs::path& root) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<IncludeEdge> edges;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".hpp" && ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (!std::regex_search(text, m, include_line)) continue;
            fs::path target = entry.path().parent_path() / m[1].str();
            if (!fs::exists(target)) target = root / m[1].str();
            if (!fs::exists(target)) continue;  // not ours (a library's header)
            edges.push_back({fs::relative(entry.path(), root).generic_string(), line,
                             fs::relative(fs::weakly_canonical(target), fs::weakly_canonical(root)).generic_string()});
        }
    }
    return edges;
}

// Every include that climbs a layer, and every include between game areas that lies on a loop.
std::vector<std::string> layer_findings(const fs::path& root) {
    std::vector<std::string> findings;
    const auto edges = read_includes(root);
    std::map<std::string, std::set<std::string>> area_graph;
    for (const auto& e : edges) {
        const int from = layer_rank(e.from), to = layer_rank(e.to);
        if (from >= 0 && to > from)
            findings.push_back(e.from + ":" + std::to_string(e.line) + ": the " + layer_name(from) +
                               " layer includes " + e.to + " of the " + layer_name(to) + " layer above it");
        const auto a = game_area(e.from), b = game_area(e.to);
        if (!a.empty() && !b.empty() && a != b) area_graph[a].insert(b);
    }
    const auto reaches = [&](const std::string& start, const std::string& goal) {
        std::set<std::string> seen;
        std::vector<std::string> todo{start};
        while (!todo.empty()) {
            const auto here = todo.back();
            todo.pop_back();
            if (here == goal) return true;
            if (!seen.insert(here).second) continue;
            for (const auto& next : area_graph[here]) todo.push_back(next);
        }
        return false;
    };
    for (const auto& e : edges) {
        const auto a = game_area(e.from), b = game_area(e.to);
        if (!a.empty() && !b.empty() && a != b && reaches(b, a))
            findings.push_back(e.from + ":" + std::to_string(e.line) + ": the game area " + a + " includes " + e.to +
                               " of the area " + b + ", which includes " + a +
                               " back (a loop between game areas; what both need belongs in game/base)");
    }
    return findings;
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(Layers, NoIncludeClimbsALayerAndNoGameAreasLoop) {
    const auto findings = layer_findings(fs::path(STEPPE_SOURCE_DIR) / "src");
    std::string all;
    for (const auto& f : findings) all += "src/" + f + "\n";
    EXPECT_TRUE(findings.empty()) << all;
}

TEST(Layers, AClimbingIncludeAndAnAreaLoopAreNamedByFileAndLine) {
    const fs::path root = fs::temp_directory_path() / ("steppe-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write_file(root / "engine/Clock.hpp", "#pragma once\n#include \"game/player/Money.hpp\"\n");
    write_file(root / "game/base/Keys.hpp", "#pragma once\n#include \"engine/Clock.hpp\"\n");
    write_file(root / "game/player/Money.hpp", "#pragma once\n#include \"game/base/Keys.hpp\"\n");
    write_file(root / "game/player/Money.cpp", "#include \"Money.hpp\"\n\n#include \"../ads/Offer.hpp\"\n");
    write_file(root / "game/ads/Offer.hpp", "#pragma once\n#include \"game/player/Money.hpp\"\n");
    write_file(root / "game/shops/Shop.cpp", "#include \"game/player/Money.hpp\"\n");
    const auto findings = layer_findings(root);
    fs::remove_all(root);
    const std::set<std::string> got(findings.begin(), findings.end());
    const std::set<std::string> expected = {
        "engine/Clock.hpp:2: the engine layer includes game/player/Money.hpp of the game layer above it",
        "game/player/Money.cpp:3: the game area player includes game/ads/Offer.hpp of the area ads, "
        "which includes player back (a loop between game areas; what both need belongs in game/base)",
        "game/ads/Offer.hpp:2: the game area ads includes game/player/Money.hpp of the area player, "
        "which includes ads back (a loop between game areas; what both need belongs in game/base)",
    };
    EXPECT_EQ(got, expected);
}

}  // namespace
