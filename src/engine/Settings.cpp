/*
 * Checks configured values against one process-wide table of declarations and answers lookups from
 * what was set, else from the declared default. declare() fills the table; from_json() and set()
 * look each name up there, so a declaration must run before a value for it is read. Values are
 * checked on the way in, and a Settings object stores just the overrides, so its getters do not
 * repeat the range check.
 */
#include "engine/Settings.hpp"

#include <cassert>
#include <cstdio>
#include <limits>

#include "engine/OutsideFiles.hpp"
#include "engine/scene/JsonReader.hpp"

namespace engine {

namespace {
// Built on first use, so static initialisers in other source files can declare settings in
// whatever order they run.
std::map<std::string, Settings::Declaration, std::less<>>& registry() {
    static std::map<std::string, Settings::Declaration, std::less<>> map;
    return map;
}

// A range's end as a setting's value is written: whole numbers without a decimal point.
std::string end_text(double v) {
    char text[64];
    // Ten significant digits hold an int's limits in full, and %g drops trailing zeros: 3600.0
    // gives "3600", 0.5 gives "0.5".
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// What a declared setting takes, for messages: "a whole number from 1 to 10000000".
std::string expected(const Settings::Declaration& d) {
    switch (d.type) {
        case Settings::Type::Text: return "a text of at most " + std::to_string(Settings::max_text_bytes) + " bytes";
        case Settings::Type::Number: return "a number from " + end_text(d.min) + " to " + end_text(d.max);
        case Settings::Type::Integer: return "a whole number from " + end_text(d.min) + " to " + end_text(d.max);
        case Settings::Type::Bool: return "true or false";
    }
    return "a value";
}

bool fits(const Settings::Declaration& d, const nlohmann::json& v) {
    switch (d.type) {
        case Settings::Type::Text:
            return v.is_string() && v.get_ref<const std::string&>().size() <= Settings::max_text_bytes;
        case Settings::Type::Number: {
            if (!v.is_number()) return false;
            // A JSON whole number passes here too, and NaN fails, since both comparisons with it
            // are false.
            const double x = v.get<double>();
            return x >= d.min && x <= d.max;
        }
        case Settings::Type::Integer:
            // Compared as whole numbers, never through a conversion that could wrap.
            if (v.is_number_unsigned()) {
                const std::uint64_t u = v.get<std::uint64_t>();
                // d.max is tested first because converting a negative double to unsigned is
                // undefined. For a range of 1 to 10, 11 fails the middle test and 0 the last.
                return d.max >= 0 && u <= static_cast<std::uint64_t>(d.max) && static_cast<double>(u) >= d.min;
            }
            // Signed integers, such as -1, end here. A value held as floating point is refused
            // even when whole, so 3.0 does not pass.
            return v.is_number_integer() && static_cast<double>(v.get<std::int64_t>()) >= d.min &&
                   static_cast<double>(v.get<std::int64_t>()) <= d.max;
        case Settings::Type::Bool: return v.is_boolean();
    }
    return false;
}

// A value as a message shows it: its JSON, cut short when long.
std::string shown(const nlohmann::json& v) {
    std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

[[maybe_unused]] bool numeric(Settings::Type type) {
    return type == Settings::Type::Number || type == Settings::Type::Integer;
}

bool store(std::string name, Settings::Declaration d) {
    assert(fits(d, d.default_value) && "a setting's default lies in its range");
    // A second declaration of a name replaces the first. The constant result gives a declaration
    // at namespace scope something to initialise.
    registry()[std::move(name)] = std::move(d);
    return true;
}
}  // namespace

bool Settings::declare(std::string name, Type type, nlohmann::json default_value, std::string description) {
    assert(!numeric(type) && "a number setting states its range");
    return store(std::move(name), Declaration{type, std::move(default_value), std::move(description)});
}

bool Settings::declare(std::string name, Type type, nlohmann::json default_value, double min, double max,
                       std::string description) {
    assert(numeric(type) && min <= max);
    // A whole number's range must fit an int, as integer() returns it.
    assert(type != Type::Integer || (min >= std::numeric_limits<int>::min() && max <= std::numeric_limits<int>::max()));
    return store(std::move(name), Declaration{type, std::move(default_value), std::move(description), min, max});
}

const std::map<std::string, Settings::Declaration, std::less<>>& Settings::declarations() { return registry(); }

Settings Settings::from_file(const std::filesystem::path& file) {
    nlohmann::json j;
    // Both kinds of failure, reading and parsing, leave as one exception type with their message
    // kept.
    try {
        j = JsonReader::parse(read_whole_file(file, max_file_bytes, "a settings file"), file.string());
    } catch (const OutsideFileError& e) {
        throw SettingsError(e.what());
    } catch (const SceneDataError& e) {
        throw SettingsError(e.what());
    }
    return from_json(j, file.string());
}

Settings Settings::from_json(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) throw SettingsError(source + ": expected an object of settings");
    Settings s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Accepted with whatever value it has, and not stored.
        if (it.key() == "format") continue;
        auto decl = registry().find(it.key());
        if (decl == registry().end()) throw SettingsError(source + " /" + it.key() + ": unknown setting");
        // One bad entry throws, so no partly filled Settings reaches the caller.
        if (!fits(decl->second, it.value()))
            throw SettingsError(source + " /" + it.key() + ": expected " + expected(decl->second) + ", got " +
                                shown(it.value()));
        s.values_[it.key()] = it.value();
    }
    return s;
}

void Settings::set(std::string_view name, nlohmann::json value) {
    auto decl = registry().find(name);
    if (decl == registry().end()) throw SettingsError(std::string(name) + ": unknown setting");
    // Checked before the assignment, so a refused value leaves the earlier one in place.
    if (!fits(decl->second, value))
        throw SettingsError(std::string(name) + ": expected " + expected(decl->second) + ", got " + shown(value));
    values_[std::string(name)] = std::move(value);
}

const nlohmann::json& Settings::value(std::string_view name, Type type) const {
    auto own = values_.find(name);
    // An own value is returned without comparing types, which is why each getter tests the JSON
    // type before converting. The reference points into the map, so a later set() of the same name
    // changes what it shows.
    if (own != values_.end()) return own->second;
    auto decl = registry().find(name);
    if (decl == registry().end() || decl->second.type != type) {
        // Static, because the returned reference must outlive the call.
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
    // For an Integer setting the narrowing keeps the value, as declare() asserts a range within
    // int.
    return v.is_number_integer() ? v.get<int>() : 0;
}
bool Settings::flag(std::string_view name) const {
    const auto& v = value(name, Type::Bool);
    return v.is_boolean() && v.get<bool>();
}

}  // namespace engine
