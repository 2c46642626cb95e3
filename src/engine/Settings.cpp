#include "engine/Settings.hpp"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::map<std::string, Settings::Declaration, std::less<>>& registry() {
    static std::map<std::string, Settings::Declaration, std::less<>> map;
    return map;
}

const char* type_name(Settings::Type type) {
    switch (type) {
        case Settings::Type::Text: return "a text";
        case Settings::Type::Number: return "a number";
        case Settings::Type::Integer: return "a whole number";
        case Settings::Type::Bool: return "true or false";
    }
    return "a value";
}

bool fits(Settings::Type type, const nlohmann::json& v) {
    switch (type) {
        case Settings::Type::Text: return v.is_string();
        case Settings::Type::Number: return v.is_number();
        case Settings::Type::Integer: return v.is_number_integer();
        case Settings::Type::Bool: return v.is_boolean();
    }
    return false;
}
}  // namespace

bool Settings::declare(std::string name, Type type, nlohmann::json default_value, std::string description) {
    registry()[std::move(name)] = Declaration{type, std::move(default_value), std::move(description)};
    return true;
}

const std::map<std::string, Settings::Declaration, std::less<>>& Settings::declarations() { return registry(); }

Settings Settings::from_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw SettingsError(file.string() + ": not valid JSON (" + e.what() + ")");
    }
    return from_json(j, file.string());
}

Settings Settings::from_json(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) throw SettingsError(source + ": expected an object of settings");
    Settings s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "format") continue;
        auto decl = registry().find(it.key());
        if (decl == registry().end()) throw SettingsError(source + " /" + it.key() + ": unknown setting");
        if (!fits(decl->second.type, it.value()))
            throw SettingsError(source + " /" + it.key() + ": expected " + type_name(decl->second.type) + ", got " +
                                it.value().dump());
        s.values_[it.key()] = it.value();
    }
    return s;
}

void Settings::set(std::string_view name, nlohmann::json value) {
    auto decl = registry().find(name);
    if (decl == registry().end()) throw SettingsError(std::string(name) + ": unknown setting");
    if (!fits(decl->second.type, value))
        throw SettingsError(std::string(name) + ": expected " + type_name(decl->second.type) + ", got " + value.dump());
    values_[std::string(name)] = std::move(value);
}

const nlohmann::json& Settings::value(std::string_view name, Type type) const {
    auto own = values_.find(name);
    if (own != values_.end()) return own->second;
    auto decl = registry().find(name);
    if (decl == registry().end() || !fits(type, decl->second.default_value)) {
        static const nlohmann::json null_value;
        return null_value;  // an undeclared setting: callers get the type's zero
    }
    return decl->second.default_value;
}

std::string Settings::text(std::string_view name) const {
    const auto& v = value(name, Type::Text);
    return v.is_string() ? v.get<std::string>() : std::string();
}
double Settings::number(std::string_view name) const {
    const auto& v = value(name, Type::Number);
    return v.is_number() ? v.get<double>() : 0.0;
}
int Settings::integer(std::string_view name) const {
    const auto& v = value(name, Type::Integer);
    return v.is_number_integer() ? v.get<int>() : 0;
}
bool Settings::flag(std::string_view name) const {
    const auto& v = value(name, Type::Bool);
    return v.is_boolean() && v.get<bool>();
}

}  // namespace engine
