// `steppe prefs`: reads and edits a save from the shell.
//
//   list            every key of both stores, sorted, plain before guarded: "KEY = VALUE", a
//                   guarded one shown decrypted and marked "(guarded)"; floats keep a decimal point
//   get KEY         the value in each store that holds KEY; a missing key is reported, exit 1
//   set KEY VALUE   writes and saves. The guarded store (whole numbers only) is written for the
//                   game's guarded keys (CurrentMoney, CurrentSilver, CurrentArrow), for a key the
//                   guarded store holds and the plain one does not, and for any key with --guarded;
//                   otherwise the plain store (see read_plain_value: a key keeps its kind; --int
//                   or --float say it).
//   delete KEY      removes KEY from the plain store and saves (the guarded store keeps its keys)
//
// list, get and delete never create a save: a missing file is an error (exit 2), as is a corrupt
// one, which is left untouched. A failed save exits 3.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/storage/Storage.hpp"

namespace steppe::host {

class Output;

// What a `prefs set` says about the kind to store: nothing, --int, --float (or --text, which the
// stores cannot hold and is refused).
enum class StoreKind { Keep, Int, Float, Text };

// A value for the plain store, as `prefs set` writes it.
struct PlainValue {
    bool is_float = false;
    std::int32_t i = 0;
    float f = 0;
};

// Reads `text` for the plain store. The kind is `kind` when given; else the kind of the key's
// stored value (`stored`, nullopt for a missing key), so `prefs set Volume 1` keeps Volume a
// float; else a float when `text` has a decimal point, a whole number otherwise. A float must be
// finite as a float (at most 3.4e38). Returns the value, or what was expected.
std::variant<PlainValue, std::string> read_plain_value(std::string_view text, StoreKind kind,
                                                       std::optional<engine::StoredEntry::Kind> stored);
// The kind of the plain store's value of `key`; nullopt when the plain store does not hold it.
std::optional<engine::StoredEntry::Kind> plain_kind(const engine::Storage& storage, std::string_view key);
// --int, --float, --text; nullopt for any other word.
std::optional<StoreKind> store_kind_flag(std::string_view word);

struct PrefsRequest {
    enum class Action { List, Get, Set, Delete };
    Action action = Action::List;
    std::string key;
    std::string value;
    bool guarded = false;              // set: write the guarded store
    StoreKind kind = StoreKind::Keep;  // set: --int, --float or --text
};

int prefs_command(const PrefsRequest& request, const std::filesystem::path& save,
                  const std::filesystem::path& settings_file, Output& output);

}  // namespace steppe::host
