// game/base/Prefs.hpp — the game's two persistent stores: Prefs (plain) and GuardedPrefs.
//
// Both are static facades over the current runtime's store (engine::active_storage()), so a test's
// fresh runtime has a fresh store. Rules the game relies on:
// - No caller passes a default: a missing integer reads 0 and a missing float 0.0. A component that
//   needs another starting value tests has_key (or a first-run flag) and writes it itself.
// - A write is seen by later reads at once; it becomes durable only by a save of EITHER store,
//   which commits every pending write of both.
// - Nothing here throws or returns an error: a failed save is reported to the error log and its
//   writes stay pending for the next save.
// Key names live in game/base/Keys.hpp.
#pragma once

#include <string_view>

class Prefs {
public:
    Prefs() = delete;

    static int get_int(std::string_view key);  // 0 when missing (or stored as a float)
    static void set_int(std::string_view key, int value);
    static float get_float(std::string_view key);  // 0.0 when missing (or stored as an int)
    static void set_float(std::string_view key, float value);
    static bool has_key(std::string_view key);     // true whatever the value, 0 included
    static void delete_key(std::string_view key);  // later reads give the missing default
    static void save();                            // makes the pending writes of both stores durable
};

// Integers only; the keys "CurrentMoney", "CurrentSilver" and "CurrentArrow" live here.
class GuardedPrefs {
public:
    GuardedPrefs() = delete;

    static int get_int(std::string_view key);  // 0 when missing or when its stored value failed its check
    static void set_int(std::string_view key, int value);
    static bool has_key(std::string_view key);
    static void save();  // the same save as Prefs::save()
};
