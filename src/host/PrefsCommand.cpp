#include "host/PrefsCommand.hpp"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "flow/prefs/Keys.hpp"
#include "host/Format.hpp"
#include "host/Host.hpp"
#include "host/Output.hpp"

namespace steppe::host {

namespace {

const char* const command_name = "prefs";

nlohmann::json entry_json(const engine::StoredEntry& entry) {
    const nlohmann::json value =
        entry.kind == engine::StoredEntry::Kind::Float ? nlohmann::json(entry.f) : nlohmann::json(entry.i);
    return {{"key", entry.key}, {"value", value}, {"guarded", entry.guarded}};
}

std::string entry_value_text(const engine::StoredEntry& entry) {
    const std::string value =
        entry.kind == engine::StoredEntry::Kind::Float ? format_float_value(entry.f) : std::to_string(entry.i);
    return value + (entry.guarded ? " (guarded)" : "");
}

std::optional<std::int32_t> whole_number(const std::string& text) {
    const auto value = parse_integer(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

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
        return status_usage;
    }

private:
    int list() {
        nlohmann::json entries = nlohmann::json::array();
        std::string text;
        for (const engine::StoredEntry& entry : listing(storage_)) {
            entries.push_back(entry_json(entry));
            text += entry.key + " = " + entry_value_text(entry) + "\n";
        }
        output_.result({}, 0, "prefs list", entries, text);
        return status_ok;
    }

    int get() {
        bool found = false;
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
        const bool guarded = request_.guarded ||
                             std::find(keys::guarded_keys.begin(), keys::guarded_keys.end(), request_.key) != keys::guarded_keys.end() ||
                             (storage_.guarded_has_key(request_.key) && !storage_.has_key(request_.key));
        const std::string& text = request_.value;
        if (guarded) {
            const auto value = whole_number(text);
            if (!value) return usage("the guarded store holds whole numbers from -2147483648 to 2147483647, got '" + text + "'");
            storage_.guarded_set_int(request_.key, *value);
        } else if (text.find('.') != std::string::npos) {
            const auto value = parse_number(text);
            if (!value) return usage("expected a number, got '" + text + "'");
            storage_.set_float(request_.key, static_cast<float>(*value));
        } else {
            const auto value = whole_number(text);
            if (!value)
                return usage("expected a whole number from -2147483648 to 2147483647 or a number with a decimal point, got '" +
                             text + "'");
            storage_.set_int(request_.key, *value);
        }
        return save();
    }

    int erase() {
        if (storage_.has_key(request_.key)) {
            storage_.delete_key(request_.key);
            return save();
        }
        if (storage_.guarded_has_key(request_.key))
            return usage(request_.key + " is a guarded key, and the guarded store has no delete (set it instead)");
        output_.error(request_.key + ": not in the save");
        return status_expect_failed;
    }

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
    if (!settings_file.empty()) {
        try {
            settings = engine::Settings::from_file(settings_file);
        } catch (const engine::SettingsError& e) {
            output.error(e.what());
            return status_usage;
        }
    }
    std::error_code error;
    if (request.action != PrefsRequest::Action::Set && !std::filesystem::exists(save, error)) {
        output.error("'" + save.string() + "': no such save");
        return status_usage;
    }
    engine::StorageOptions options;
    options.key_file = guarded_key_file(settings, save);
    options.error_sink = [&output](const std::string& message) { output.error(message); };
    std::unique_ptr<engine::Storage> storage;
    try {
        storage = engine::Storage::open_file(save, options);
    } catch (const engine::StorageError& e) {
        output.error(e.what());
        return status_usage;
    }
    return PrefsRun(request, *storage, output).run();
}

}  // namespace steppe::host
