// The console of `steppe play`: one command of the script grammar per line.
//
// On a terminal it edits lines with libedit: history (kept in `history_file` between sessions,
// when one is given), and Tab completion of command words, their sub-words, object paths,
// PATH#Type and @Type, and a target's operations and fields after call/get/set. From a pipe it
// reads plain lines. A line that does not parse or cannot run is reported and the console goes
// on. `quit` or the end of input is the normal end: the store is saved (Host::finish).
// Ctrl-C stops a running `wait` or `frames` at a frame boundary ("interrupted at frame N") and the
// console goes on; at the prompt it drops the line being typed, and a second Ctrl-C at an empty
// prompt ends the console as Ctrl-D and `quit` do. SIGTERM ends it, saved, with the status 143;
// from a pipe SIGINT too, with 130 (host/Interrupt.hpp).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace steppe::host {

class Host;
class Output;

// Returns the exit status: status_save_failed, status_expect_failed or status_ok.
int run_console(Host& host, Output& output, std::istream& in, bool interactive,
                const std::filesystem::path& history_file);

// What Tab offers for the word being typed, given the line before it. Exposed for tests.
std::vector<std::string> completions(Host& host, const std::string& line_before, const std::string& word);

}  // namespace steppe::host
