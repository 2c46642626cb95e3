// `steppe prefs`: reads and edits a save from the shell.
//
//   list            every key of both stores, sorted, plain before guarded: "KEY = VALUE", a
//                   guarded one shown decrypted and marked "(guarded)"; floats keep a decimal point
//   get KEY         the value in each store that holds KEY; a missing key is reported, exit 1
//   set KEY VALUE   writes and saves. The guarded store (whole numbers only) is written for the
//                   game's guarded keys (CurrentMoney, CurrentSilver, CurrentArrow), for a key the
//                   guarded store holds and the plain one does not, and for any key with --guarded;
//                   otherwise the plain store, which takes VALUE as a float when it has a decimal
//                   point, else as a whole number.
//   delete KEY      removes KEY from the plain store and saves (the guarded store keeps its keys)
//
// list, get and delete never create a save: a missing file is an error (exit 2), as is a corrupt
// one, which is left untouched. A failed save exits 3.
#pragma once

#include <filesystem>
#include <string>

namespace steppe::host {

class Output;

struct PrefsRequest {
    enum class Action { List, Get, Set, Delete };
    Action action = Action::List;
    std::string key;
    std::string value;
    bool guarded = false;  // set: write the guarded store
};

int prefs_command(const PrefsRequest& request, const std::filesystem::path& save,
                  const std::filesystem::path& settings_file, Output& output);

}  // namespace steppe::host
