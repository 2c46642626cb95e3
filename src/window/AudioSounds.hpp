// The window's sounds: what each clip name sounds like, and the samples, made in code at start
// (no sample files). A clip is heard as one of a few kinds, found by the first word of
// clip_words that its name holds (among the shipped clips: "ButtonClick" a click, "SwordSwing" a
// blow, "SoldierHit" a hit, "ArrowLoose" an arrow, "SoldierDeath" a death, "CoinPickup" a coin,
// "WaterSplash" water, "MenuMusic" the music); a name that holds none sounds as a click. Each kind is one
// buffer of mono samples at sound_rate; the music is a loop that joins its end to its start
// without a seam.
#pragma once

#include <string_view>
#include <vector>

namespace steppe::window {

enum class SoundKind { Click, Blow, Hit, Arrow, Death, Coin, Water, Music };
inline constexpr int sound_kinds = 8;
inline constexpr int sound_rate = 48000;  // samples a second

struct ClipWord {
    std::string_view word;  // found anywhere in the clip's name, case as written
    SoundKind kind;
};
// In order: the first word a name holds decides.
inline constexpr ClipWord clip_words[] = {
    {"Click", SoundKind::Click}, {"Button", SoundKind::Click}, {"Swing", SoundKind::Blow},
    {"Sword", SoundKind::Blow},  {"Attack", SoundKind::Blow},  {"Blow", SoundKind::Blow},
    {"Hit", SoundKind::Hit},     {"Hurt", SoundKind::Hit},     {"Arrow", SoundKind::Arrow},
    {"Bow", SoundKind::Arrow},   {"Death", SoundKind::Death},  {"Die", SoundKind::Death},
    {"Coin", SoundKind::Coin},   {"Money", SoundKind::Coin},   {"Silver", SoundKind::Coin},
    {"Water", SoundKind::Water}, {"Splash", SoundKind::Water}, {"Fish", SoundKind::Water},
    {"Music", SoundKind::Music}, {"Song", SoundKind::Music},
};

// The kind a clip of this name sounds as (a click when no word is found); `matched` (when
// given) tells whether a word of clip_words was found.
SoundKind sound_kind(std::string_view clip, bool* matched = nullptr);

// The samples of one kind, -1..1, at sound_rate. The same kind gives the same samples every time.
std::vector<float> make_sound(SoundKind kind);

}  // namespace steppe::window
