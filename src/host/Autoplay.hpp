// Autoplay: a bot that plays the game with a player's inputs only, level after level.
//
// What it may use is what a person has: the joystick axes ("Horizontal", "Vertical"), the virtual
// buttons ("RB" weak attack, "RT" strong attack, "Sprint"), taps on widgets that are shown and
// interactable, and what the screen shows (the world's positions, the widgets' texts and bars).
// It plans its way on the navigation mesh. It never calls an operation or sets a field: every
// input goes through the host as a command line (axis, button, tap, frames), so a recording of an
// autoplay run is a recording of a player's session and replays as one.
//
// The road, from a fresh save: the splash, the menu, then for each level of the range: the
// equipment shop when it can afford something on its list (the best sword, shield and armor it
// can pay for; arrows when fewer than 10 are left), the level's button on the level select,
// the fight (walk to the nearest living enemy along the mesh, strike with the strong and the weak
// attack in turn, heal below a third of the bar while heals are left), and at the level-complete
// menu "Next" (or "Menu" when the shop has something it can now afford). At the game-over menu it
// takes "Restart", up to `max_deaths` times a level.
//
// With `openworld`, after the levels it plays the open world's mission chain, led by the map's
// objective markers (Shops/Objectives: the one shown is the current objective's place): it walks
// there, fights enemies that come near, hunts deer in the meadow, taps a fishing spot's start
// button, stands in a capture zone until it is taken; the chain is done when no objective is marked.
//
// Progress is watched (in the game's real seconds, which run on while a menu stops its time): when
// for `stall_seconds` no enemy was hurt, no level moved on
// and the player did not move, the bot stops and says where and why (the scene, the position, the
// widgets shown, its last inputs); with --record the session so far is kept, and `dump` names a
// file for the state at the stop.
//
// The report: one row per level played (completed or not, game time, deaths, health lost, heals
// and arrows used, money and silver earned, what was bought, why it stopped), as CSV to
// `report_file` and a summary on the console; `plot_file` draws game time and health lost per level
// as a PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Output.hpp"

namespace steppe::host {

class TextFace;

class Host;

struct AutoplayOptions {
    int first_level = 1;
    int last_level = 20;
    double stall_seconds = 30.0;        // game time without progress before the bot gives a level up
    int max_deaths = 3;                 // restarts of one level before the bot gives it up
    double level_seconds = 600.0;       // game time one level may take at most
    bool openworld = false;             // after the levels, the open world's mission chain
    double world_seconds = 1800.0;      // game time the mission chain may take at most
    std::filesystem::path report_file;  // CSV; empty: none
    std::filesystem::path plot_file;    // PNG; empty: none
};

struct LevelResult {
    int level = 0;  // 0: the open world
    bool completed = false;
    double game_seconds = 0.0;
    int deaths = 0;
    double health_lost = 0.0;
    int heals_used = 0;
    int arrows_used = 0;
    int money_earned = 0;
    int silver_earned = 0;
    std::string bought;   // the shop rows bought before the level, space-separated; in the open
                          // world, the objectives done, in order
    std::string stopped;  // empty when completed: why the bot gave the level up
};

// Plays `options`' levels on `host`, which stands at its start scene. Returns the rows, one per
// level played, in order; the bot stops at the first level it cannot complete.
std::vector<LevelResult> autoplay(Host& host, const AutoplayOptions& options, Output& output);

// The report as CSV (a header, then one line per level).
std::string report_csv(const std::vector<LevelResult>& results);

// The difficulty curve: game time and health lost per level, as a PNG, its words in `face` (none
// when null). False (with `error`) when it cannot be written.
bool write_difficulty_plot(const std::vector<LevelResult>& results, const std::filesystem::path& file,
                           const TextFace* face, std::string& error);

}  // namespace steppe::host
