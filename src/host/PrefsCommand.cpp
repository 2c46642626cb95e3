/*
 * Carries out the prefs command on a save: lists its entries, shows one, sets one or deletes one,
 * and returns an exit status. The settings are read first because they help to choose the guarded
 * store's key file, then the storage is opened and a short-lived runner does the requested action.
 * A set picks between the plain and the guarded store and checks the text against that store's
 * number types before touching an entry. Set and delete finish by saving, and their status then
 * depends on that write.
 */
#include "host/PrefsCommand.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/Printable.hpp"
#include "engine/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/base/Keys.hpp"
#include "host/Format.hpp"
#include "host/Host.hpp"
#include "host/Output.hpp"

namespace steppe::host {

namespace {

const char* const command_name = "prefs";

nlohmann::json entry_json(const engine::StoredEntry& entry) {
    // Both branches are wrapped in json; a bare conditional would bring the two numbers to one
    // arithmetic type and turn whole numbers into floats.
    const nlohmann::json value =
        entry.kind == engine::StoredEntry::Kind::Float ? nlohmann::json(entry.f) : nlohmann::json(entry.i);
    return {{"key", entry.key}, {"value", value}, {"guarded", entry.guarded}};
}

std::string entry_value_text(const engine::StoredEntry& entry) {
    const std::string value =
        entry.kind == engine::StoredEntry::Kind::Float ? format_float_value(entry.f) : std::to_string(entry.i);
    return value + (entry.guarded ? " (guarded)" : "");
}

// The range is checked before the cast, so 2147483648, one past the top, gives nothing and does
// not wrap to a negative number.
std::optional<std::int32_t> whole_number(const std::string& text) {
    const auto value = parse_integer(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

const std::string int_range = "a whole number from -2147483648 to 2147483647";

}  // namespace

std::optional<StoreKind> store_kind_flag(std::string_view word) {
    if (word == "--int") return StoreKind::Int;
    if (word == "--float") return StoreKind::Float;
    if (word == "--text") return StoreKind::Text;
    return std::nullopt;
}

// A key can be in both stores, so guarded entries are skipped: their kind must not decide how a
// plain value is read.
std::optional<engine::StoredEntry::Kind> plain_kind(const engine::Storage& storage, std::string_view key) {
    if (!storage.has_key(key)) return std::nullopt;
    for (const engine::StoredEntry& entry : storage.entries())
        if (!entry.guarded && entry.key == key) return entry.kind;
    return std::nullopt;
}

// The string alternative is not a whole message but the words for what was wanted; `set` puts them
// after "expected".
std::variant<PlainValue, std::string> read_plain_value(std::string_view text, StoreKind kind,
                                                       std::optional<engine::StoredEntry::Kind> stored) {
    if (kind == StoreKind::Text) return std::string("a whole number or a float (the store holds no texts)");
    std::string hint;  // why this kind, when the user did not say it
    // Without a kind from the user, the kind already stored wins, so "3" written to a float key
    // stays a float.
    if (kind == StoreKind::Keep && stored) {
        const bool is_float = *stored == engine::StoredEntry::Kind::Float;
        kind = is_float ? StoreKind::Float : StoreKind::Int;
        hint = std::string(" (the key holds ") + (is_float ? "a float" : "a whole number") +
               "; --int or --float changes it)";
    } else if (kind == StoreKind::Keep) {
        // A new key goes by its spelling: "3.0" becomes a float, "3" a whole number.
        kind = text.find('.') != std::string_view::npos ? StoreKind::Float : StoreKind::Int;
        hint = " or a number with a decimal point";
    }
    PlainValue value;
    if (kind == StoreKind::Float) {
        const auto number = parse_number(text);
        // Checked while still wide, because converting a value beyond float's range is undefined.
        // The hint is added only for a stored key; the one for new keys offers a decimal point,
        // which this text already has.
        if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
            return "a number from -3.4e38 to 3.4e38" + (stored ? hint : std::string());
        value.is_float = true;
        value.f = static_cast<float>(*number);
        return value;
    }
    const auto whole = whole_number(std::string(text));
    if (!whole) return int_range + hint;
    value.i = *whole;
    return value;
}

namespace {

// Holds references only, so the request, storage and output must outlive it; `prefs_command`
// builds and runs it in a single expression.
class PrefsRun {
public:
    PrefsRun(const PrefsRequest& request, engine::Storage& storage, Output& output)
        : request_(request), storage_(storage), output_(output) {}

    int run() {
        switch (request_.action) {
            case PrefsRequest::Action::List: return list();
            case PrefsRequest::Action::Get: return get();
            case PrefsRequest::Action::Set: return set();
            case PrefsRequest::Action::Delete: return erase();
        }
        // Reached only by a value outside the enumerators.
        return status_usage;
    }

private:
    int list() {
        nlohmann::json entries = nlohmann::json::array();
        std::string text;
        // The same entries are gathered twice, as JSON and as text lines, and handed over in one
        // result.
        for (const engine::StoredEntry& entry : listing(storage_)) {
            entries.push_back(entry_json(entry));
            text += entry.key + " = " + entry_value_text(entry) + "\n";
        }
        output_.result({}, 0, "prefs list", entries, text);
        return status_ok;
    }

    int get() {
        bool found = false;
        // Does not stop at the first match: a key held by both stores gives two results, told
        // apart by the guarded mark.
        for (const engine::StoredEntry& entry : storage_.entries()) {
            if (entry.key != request_.key) continue;
            found = true;
            output_.result({}, 0, "prefs get", entry_json(entry), entry_value_text(entry));
        }
        if (found) return status_ok;
        output_.error(request_.key + ": not in the save");
        return status_expect_failed;
    }

    int set() {
        // Guarded when the user asks for it, when the key is on the game's list, or when only the
        // guarded store has it. A key in both stores that is neither asked for nor listed goes to
        // the plain one.
        const bool guarded =
            request_.guarded ||
            std::find(keys::guarded_keys.begin(), keys::guarded_keys.end(), request_.key) != keys::guarded_keys.end() ||
            (storage_.guarded_has_key(request_.key) && !storage_.has_key(request_.key));
        const std::string& text = request_.value;
        if (guarded) {
            // The requested kind is not consulted here, since this store takes whole numbers only.
            const auto value = whole_number(text);
            if (!value)
                return usage("the guarded store holds whole numbers from -2147483648 to 2147483647, got '" +
                             engine::printable(text) + "'");
            storage_.guarded_set_int(request_.key, *value);
        } else {
            const auto read = read_plain_value(text, request_.kind, plain_kind(storage_, request_.key));
            // A refused value returns before anything is set or saved.
            if (const auto* wanted = std::get_if<std::string>(&read))
                return usage(request_.key + ": expected " + *wanted + ", got '" + engine::printable(text) + "'");
            const PlainValue& value = std::get<PlainValue>(read);
            if (value.is_float) storage_.set_float(request_.key, value.f);
            else storage_.set_int(request_.key, value.i);
        }
        return save();
    }

    int erase() {
        // The plain store is tried first, so for a key in both stores the plain entry is deleted
        // and the guarded one stays.
        if (storage_.has_key(request_.key)) {
            storage_.delete_key(request_.key);
            return save();
        }
        if (storage_.guarded_has_key(request_.key))
            return usage(request_.key + " is a guarded key, and the guarded store has no delete (set it instead)");
        output_.error(request_.key + ": not in the save");
        return status_expect_failed;
    }

    // The last step of both set and delete; a failed write has a status of its own, apart from a
    // bad request or a missing key.
    int save() {
        if (storage_.save()) return status_ok;
        output_.error("the save '" + storage_.path().string() + "' could not be written; nothing was changed in it");
        return status_save_failed;
    }

    int usage(const std::string& message) {
        output_.error(std::string(command_name) + ": " + message);
        return status_usage;
    }

    const PrefsRequest& request_;
    engine::Storage& storage_;
    Output& output_;
};

}  // namespace

int prefs_command(const PrefsRequest& request, const std::filesystem::path& save,
                  const std::filesystem::path& settings_file, Output& output) {
    engine::Settings settings;
    // An empty path means no settings file, and the defaults stand.
    if (!settings_file.empty()) {
        try {
            settings = engine::Settings::from_file(settings_file);
        } catch (...) {
            // Called inside the handler, while the exception is still the current one. Nothing
            // thrown by the load leaves this function.
            return failure_status(output);
        }
    }
    std::error_code error;
    // Only a set may go on without an existing file. With the error_code overload, a path that
    // cannot be examined counts as absent and does not throw.
    if (request.action != PrefsRequest::Action::Set && !std::filesystem::exists(save, error)) {
        output.error("'" + save.string() + "': no such save");
        return status_usage;
    }
    engine::StorageOptions options;
    options.key_file = guarded_key_file(settings, save);
    // The sink refers to the caller's output, which outlives the storage: that is destroyed when
    // this function returns.
    options.error_sink = [&output](const std::string& message) { output.error(message); };
    std::unique_ptr<engine::Storage> storage;
    try {
        storage = engine::Storage::open_file(save, options);
    } catch (...) {
        return failure_status(output);
    }
    return PrefsRun(request, *storage, output).run();
}

}  // namespace steppe::host
