// The device and application state the game reads: language, network, memory, graphics.
//
// Everything here is plain state, set by tests and the host (`device ...`, `net on|off`) and
// read by the game. Links the game opens are recorded (and printed by the host), never passed
// to a shell or a browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The platform's system languages. Unknown is what a device reports for a language the
// platform has no entry for.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown
};

const char* language_name(SystemLanguage language);
std::optional<SystemLanguage> language_from_name(std::string_view name);  // exact names, "Unknown" too
std::vector<std::string> language_names();

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

struct Device {
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability network = NetworkReachability::ViaLocalArea;
    int memory_mb = 4096;
    int shader_level = 50;  // graphics shader capability, e.g. 45, 50
    int screen_width = 1920;
    int screen_height = 1080;
    float dpi = 400.0f;

    int quality_level = 2;          // 0 (lowest) to 5 (highest)
    float resolution_scale = 1.0f;  // share of the pixel density rendered at; 1 = full
    static constexpr int quality_level_count = 6;
    void set_quality_level(int level);  // clamps to 0..5

    std::vector<std::string> opened_links;  // every link the game asked to open, in order

    float aspect() const { return screen_height > 0 ? float(screen_width) / float(screen_height) : 1.0f; }
    void set_aspect(float ratio);  // keeps the height, sets the width
    bool online() const { return network != NetworkReachability::NotReachable; }
};

}  // namespace engine
