// The `steppe` command line: play, run SCRIPT..., replay, autoplay, prefs, check.
//
//   steppe play  [options]                 the interactive console on the player's save
//   steppe run   SCRIPT... [options]       play scripts; exit 0 only when every expect held
//   steppe prefs [options] list | get KEY | set KEY VALUE [--guarded|--int|--float] | delete KEY
//   steppe help  [COMMAND] [--markdown|--man|--bash-completion]   the commands of scripts and the
//                                          console; a manual page; a bash completion script
//   steppe check [--content DIR]           every content file read without playing (Check.hpp)
//   steppe --version                       version, build id, compiler, library versions
//
// An unknown command is named with the nearest one ("steppe: unknown command 'pley' (did you mean
// 'play'?)"); every diagnostic on standard error starts with "steppe: ".
//
// Options (before or after the subcommand):
//   --content DIR    scenes/, templates/ and settings.json; default: the content/ folder beside
//                    the executable when there is one, else an install's share/steppe/content,
//                    else the source tree's content/
//   --save FILE      play and prefs: default $XDG_DATA_HOME/steppe/save.db (or
//                    ~/.local/share/steppe/save.db); run: a fresh temporary save, removed after
//   --scene NAME     the start scene; default: the first of the catalogue (the splash)
//   --seed N         the runtime's random seed; default 0
//   --settings FILE  default: CONTENT/settings.json when it exists, else every default
//   --json           one JSON object per line on standard output (see Output.hpp)
//   --device K=V     repeatable: `device K V` before the start scene loads (shader=45, ram=512)
//   --setting K=V    play, run, replay; repeatable: one setting over the settings file's
//   run --hash       each script's state hash at its end, before its save ("hash end FRAME HEX")
//   run --hash-every N   the state hash after every N-th frame ("hash frame FRAME HEX")
//   run --dump-state FILE   each script's end state appended to FILE as text (emptied first)
//
// The console's history is kept in console_history_file(), never beside the save.
//
// `run` parses every script before anything runs. Each script is one launch of the game: a
// fresh runtime from the start scene with the same seed, on the same save, which the normal end
// of the script (its end or `quit`) saves. The script's leading device, net, prefs and guarded
// commands apply before the start scene loads (see play_script in Host.hpp). A failed expect is reported and the script goes on.
// A bad line anywhere stops everything before anything runs. A command that cannot run (an
// unknown target, say) ends the run there as a normal end does, saving what the script wrote
// before it, and exits 2; the scripts after it do not run. A folder, or a script holding no
// command, is an error (exit 2): a run that runs nothing would pass having checked nothing.
//
// Exit status, worst first: 2 usage, script, settings or save-file error (a corrupt save is left
// untouched); 3 a save of the store failed; 1 an expect failed (or `prefs get` of a missing
// key); 0 otherwise. A run or piped console that SIGINT or SIGTERM ended (saved first): 130 or
// 143 (host/Interrupt.hpp).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace steppe::host {

// The program: `args` without the program's name. Reads the console from `in`.
int run_cli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int main(int argc, char** argv);

// Where the interactive console keeps its history: $XDG_STATE_HOME/steppe/history (an absolute
// XDG_STATE_HOME only), else ~/.local/state/steppe/history; empty (no history) without either.
std::filesystem::path console_history_file();

}  // namespace steppe::host
