// Settings: the few values configured outside scene data (content/settings.json, or --settings).
//
// Each setting is declared once, with its type and default, by the code that reads it:
//   STEPPE_SETTING(load_seconds, "loadSeconds", Number, 0.5, "simulated scene load time, seconds");
// A settings file holds a JSON object of declared names; an unknown name, a wrong type or a file
// that is not such an object is a SettingsError naming the file, the key and what was expected.
#pragma once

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
    };

    static bool declare(std::string name, Type type, nlohmann::json default_value, std::string description);
    static const std::map<std::string, Declaration, std::less<>>& declarations();

    Settings() = default;  // every setting at its default
    static Settings from_file(const std::filesystem::path& file);  // throws SettingsError
    static Settings from_json(const nlohmann::json& j, const std::string& source);

    std::string text(std::string_view name) const;
    double number(std::string_view name) const;
    int integer(std::string_view name) const;
    bool flag(std::string_view name) const;
    void set(std::string_view name, nlohmann::json value);  // throws SettingsError when ill-typed

private:
    const nlohmann::json& value(std::string_view name, Type type) const;
    std::map<std::string, nlohmann::json, std::less<>> values_;
};

}  // namespace engine

#define STEPPE_SETTING(id, name, type, default_value, description)                       \
    [[maybe_unused]] static const bool steppe_setting_##id =                             \
        ::engine::Settings::declare(name, ::engine::Settings::Type::type, default_value, description)
