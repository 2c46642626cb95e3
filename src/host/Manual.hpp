// The host's manual page and bash completion, both generated: the command line's subcommands and
// options from the parser the host runs with (CLI11), the script and console commands from the
// command table (Script.hpp). `steppe help --man` and `steppe help --bash-completion` print them.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace steppe::host {

// A manual page in roff (man(7)): NAME, SYNOPSIS, every subcommand with its options, the script
// commands with their help, exit status and files.
std::string manual_page(const CLI::App& app);

// A bash completion script: subcommands, their options and sub-subcommands; files for options and
// arguments that take one; the table's command words after `steppe help`.
std::string bash_completion(const CLI::App& app);

}  // namespace steppe::host
