// Settings: the few values configured outside scene data (content/settings.json, or --settings).
//
// Each setting is declared once, with its type, default and range, by the code that reads it:
//   STEPPE_SETTING(rate_link, "rateLink", Text, "market://...", "the rating page");
//   STEPPE_SETTING_RANGE(load_seconds, "loadSeconds", Number, 0.5, 0, 3600, "simulated load time, seconds");
// A number or whole number has a range (both ends included; a whole number also fits an int), a
// text at most max_text_bytes bytes. A settings file holds a JSON object of declared names, at most
// max_file_bytes long and nested at most 128 deep; an unknown name, a wrong type, a value out of
// its range or a file that is not such an object is a SettingsError naming the file, the key and
// what was expected ("settings.json /loadSeconds: expected a number from 0 to 3600, got -1").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    enum class Type { Text, Number, Integer, Bool };
    struct Declaration {
        Type type;
        nlohmann::json default_value;
        std::string description;
        double min = 0, max = 0;  // Number and Integer: the range, both ends included
    };
    static constexpr std::size_t max_text_bytes = 4096;
    static constexpr std::uint64_t max_file_bytes = 1 << 20;

    // A text or a flag.
    static bool declare(std::string name, Type type, nlohmann::json default_value, std::string description);
    // A number or a whole number, from `min` to `max`.
    static bool declare(std::string name, Type type, nlohmann::json default_value, double min, double max,
                        std::string description);
    static const std::map<std::string, Declaration, std::less<>>& declarations();

    Settings() = default;                                          // every setting at its default
    static Settings from_file(const std::filesystem::path& file);  // throws SettingsError
    static Settings from_json(const nlohmann::json& j, const std::string& source);

    std::string text(std::string_view name) const;
    double number(std::string_view name) const;
    int integer(std::string_view name) const;
    bool flag(std::string_view name) const;
    void set(std::string_view name, nlohmann::json value);  // throws SettingsError when ill-typed or out of range

private:
    const nlohmann::json& value(std::string_view name, Type type) const;
    std::map<std::string, nlohmann::json, std::less<>> values_;
};

}  // namespace engine

#define STEPPE_SETTING(id, name, type, default_value, description) \
    [[maybe_unused]] static const bool steppe_setting_##id =       \
        ::engine::Settings::declare(name, ::engine::Settings::Type::type, default_value, description)

#define STEPPE_SETTING_RANGE(id, name, type, default_value, min, max, description) \
    [[maybe_unused]] static const bool steppe_setting_##id =                       \
        ::engine::Settings::declare(name, ::engine::Settings::Type::type, default_value, min, max, description)
