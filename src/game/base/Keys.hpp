// game/base/Keys.hpp — every key the game keeps in Prefs and GuardedPrefs, in one place.
//
// Constants are named after their key wherever the key is a valid name ("10GoldEarned" is
// TenGoldEarned). Keys built at run time come from the functions below: plain concatenation of
// text and decimal digits, no separator ("Level" + 7 + "quest" is "Level7quest"); the functions do
// not check ranges, a caller's number is used as given. Flags hold 0 or 1 and count as set only
// when they read exactly 1. All keys are in Prefs except the three in guarded_keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace keys {

// prefix + n + suffix. Built by appending: GCC 12 warns falsely (-Wrestrict) on "text" + string&&.
inline std::string numbered(std::string_view prefix, int n, std::string_view suffix = {}) {
    std::string key(prefix);
    key.append(std::to_string(n)).append(suffix);
    return key;
}

// Language flags: exactly one is 1 once the language has been chosen.
inline constexpr std::string_view Turkce = "Turkce";
inline constexpr std::string_view English = "English";
inline constexpr std::string_view Rusca = "Rusca";
inline constexpr std::string_view Arapca = "Arapca";
inline constexpr std::string_view Spanish = "Spanish";
inline constexpr std::string_view Urduca = "Urduca";
inline constexpr std::string_view German = "German";
inline constexpr std::string_view Swedish = "Swedish";

// All eight, in this order: Turkish, English, Russian, Arabic, Spanish, Urdu, German, Swedish.
inline constexpr std::array<std::string_view, 8> language_flags = {Turkce,  English, Rusca,  Arapca,
                                                                   Spanish, Urduca,  German, Swedish};
// The order in which readers other than the language set-up test the flags: the first that reads 1
// is the language, and Turkish when none does ("Turkce" itself is never tested).
inline constexpr std::array<std::string_view, 7> language_read_order = {English, Rusca,   Spanish, Arapca,
                                                                        Urduca,  Swedish, German};

// First start and options.
inline constexpr std::string_view DahaOnceAcildi = "DahaOnceAcildi";          // 1 = first-start set-up has run
inline constexpr std::string_view DinamikJoystikAcik = "DinamikJoystikAcik";  // 1 = dynamic movement joystick
inline constexpr std::string_view Volume = "Volume";                          // float, music volume 0..1
inline constexpr std::string_view QualityLevel = "QualityLevel";              // 0 = never chosen, else level + 1
inline constexpr std::string_view CameraSensitivity = "CameraSensitivity";    // float
inline constexpr std::string_view SensitivityOpened = "SensitivityOpened";    // 1 = sensitivity default written

// Chosen hero: exactly one is 1 once a hero has been confirmed (none reads as Harkelan).
inline constexpr std::string_view Harkelan = "Harkelan";
inline constexpr std::string_view Dravo = "Dravo";
inline constexpr std::string_view Belkar = "Belkar";

// Story levels "Level0" to "Level110"; daily quest markers "Level<N>quest".
inline constexpr int level_count = 110;
inline std::string level(int n) { return numbered("Level", n); }
inline std::string level_quest(int n) { return numbered("Level", n, "quest"); }

// Daily quest slots: the story level number each slot holds.
inline constexpr std::string_view quest1 = "quest1";
inline constexpr std::string_view quest2 = "quest2";
inline constexpr std::string_view quest3 = "quest3";
inline std::string quest(int slot) { return numbered("quest", slot); }

// Equipped items ("Kilic1".."Kilic8", "Kalkan1".."Kalkan7", "Yay1".."Yay3", "Armor1".."Armor3") and
// their ownership ("Kilic1Acik", ...).
inline constexpr int kilic_count = 8;
inline constexpr int kalkan_count = 7;
inline constexpr int yay_count = 3;
inline constexpr int armor_count = 3;
inline std::string kilic(int n) { return numbered("Kilic", n); }
inline std::string kalkan(int n) { return numbered("Kalkan", n); }
inline std::string yay(int n) { return numbered("Yay", n); }
inline std::string armor(int n) { return numbered("Armor", n); }
inline std::string kilic_acik(int n) { return numbered("Kilic", n, "Acik"); }
inline std::string kalkan_acik(int n) { return numbered("Kalkan", n, "Acik"); }
inline std::string yay_acik(int n) { return numbered("Yay", n, "Acik"); }
inline std::string armor_acik(int n) { return numbered("Armor", n, "Acik"); }

// Wolf companion: chosen (at most one is 1) and owned.
inline constexpr std::string_view Bozkurt = "Bozkurt";
inline constexpr std::string_view Bozkurt2 = "Bozkurt2";
inline constexpr std::string_view BozkurtAcik = "BozkurtAcik";
inline constexpr std::string_view Bozkurt2Acik = "Bozkurt2Acik";

// Counters. The three guarded ones are in GuardedPrefs.
inline constexpr std::string_view CurrentHeal = "CurrentHeal";
inline constexpr std::string_view CurrentMoney = "CurrentMoney";
inline constexpr std::string_view CurrentSilver = "CurrentSilver";
inline constexpr std::string_view CurrentArrow = "CurrentArrow";
inline constexpr std::array<std::string_view, 3> guarded_keys = {CurrentMoney, CurrentSilver, CurrentArrow};
inline constexpr std::string_view TenGoldEarned = "10GoldEarned";  // 1 = one-time gold pick-up taken

// Boats: "Boat<N>Opened" = boat N owned; the selected boat's index.
inline std::string boat_opened(int n) { return numbered("Boat", n, "Opened"); }
inline constexpr std::string_view selectedBoatID = "selectedBoatID";

// Shopkeepers' items: the item's name (1 = owned) and that name + "isused" (present = used).
inline std::string item_used(std::string_view item_name) { return std::string(item_name).append("isused"); }
inline constexpr std::string_view BuffAttack = "BuffAttack";  // total attack bonus of used items

// Adverts, offers and rating.
inline constexpr std::string_view NoAds = "NoAds";          // 1 = no-adverts purchase made
inline constexpr std::string_view PlayCount = "PlayCount";  // +1 each time the counter component starts
inline constexpr std::string_view Rate = "Rate";            // 1 = rating panel answered

}  // namespace keys
