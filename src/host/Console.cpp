#include "host/Console.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <istream>
#include <sstream>

#include <editline/readline.h>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/Storage.hpp"
#include "host/Host.hpp"
#include "host/Interrupt.hpp"
#include "host/Names.hpp"
#include "host/Output.hpp"
#include "host/Script.hpp"

namespace steppe::host {

namespace {

const std::string console_file = "console";

std::vector<std::string> split_plain(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<const engine::TypeInfo*> types_of_target(Host& host, const std::string& target) {
    std::vector<const engine::TypeInfo*> types;
    const engine::Registry& registry = engine::Registry::instance();
    if (target.starts_with('@')) {
        if (const auto* type = registry.find(target.substr(1))) types.push_back(type);
    } else if (auto hash = target.rfind('#'); hash != std::string::npos) {
        if (const auto* type = registry.find(target.substr(hash + 1))) types.push_back(type);
    } else {
        for (const std::string& name : host.component_types(target))
            if (const auto* type = registry.find(name)) types.push_back(type);
    }
    return types;
}

std::vector<std::string> members_of(Host& host, const std::string& target, bool ops) {
    std::vector<std::string> names;
    for (const engine::TypeInfo* type : types_of_target(host, target))
        for (std::string& name : ops ? op_names(*type) : field_names(*type)) names.push_back(std::move(name));
    if (!ops) names.emplace_back(enabled_field);
    return names;
}

std::vector<std::string> targets(Host& host, const std::string& word) {
    std::vector<std::string> out;
    if (word.starts_with('@')) {
        for (const engine::TypeInfo* type : engine::Registry::instance().all()) out.push_back("@" + type->name);
    } else if (auto hash = word.rfind('#'); hash != std::string::npos) {
        const std::string path = word.substr(0, hash);
        for (const std::string& type : host.component_types(path)) out.push_back(path + "#" + type);
    } else {
        out = host.object_paths();
    }
    return out;
}

std::vector<std::string> store_keys(Host& host, bool guarded) {
    std::vector<std::string> keys;
    for (const engine::StoredEntry& entry : host.runtime().storage().entries())
        if (entry.guarded == guarded) keys.push_back(entry.key);
    return keys;
}

// The words that may stand at one argument of a form; `words` are the line's words before it,
// `first` the index of the form's first argument among them.
std::vector<std::string> arg_candidates(Host& host, const Form& form, std::size_t index,
                                        const std::vector<std::string>& words, std::size_t first,
                                        const std::string& word) {
    const ArgSpec& spec = form.args[index];
    // The word of the TARGET before a FIELD or an operation.
    const auto target_word = [&]() -> std::string {
        for (std::size_t i = index; i-- > 0;)
            if (form.args[i].kind == ArgKind::Target && first + i < words.size()) return words[first + i];
        return {};
    };
    switch (spec.completes) {
        case Completes::PlainKeys: return store_keys(host, false);
        case Completes::GuardedKeys: return store_keys(host, true);
        case Completes::CommandWords: return command_words();
        case Completes::Nothing: break;
    }
    switch (spec.kind) {
        case ArgKind::Target: return targets(host, word);
        case ArgKind::Path: return host.object_paths();
        case ArgKind::Field: return members_of(host, target_word(), false);
        case ArgKind::Operation: return members_of(host, target_word(), true);
        case ArgKind::Choice: return spec.words;
        case ArgKind::Language: return engine::language_names();
        case ArgKind::Compare:
            return spec.words.empty() ? std::vector<std::string>{"==", "!=", "<", "<=", ">", ">="} : spec.words;
        default: return {};
    }
}

// What the command table offers for the word being typed after `words`.
std::vector<std::string> candidates(Host& host, const std::vector<std::string>& words, const std::string& word) {
    if (words.empty()) return command_words();
    const CommandSpec* spec = find_command(words[0]);
    if (!spec) return {};
    const Form* form = spec->form_without_word();
    std::size_t first = 1;  // the index of the form's first argument among the words
    if (words.size() > 1) {
        for (const Form& f : spec->forms)
            if (!f.word.empty() && words[1] == f.word) form = &f, first = 2;
    } else if (!spec->sub_words().empty()) {
        std::vector<std::string> out = spec->sub_words();
        if (form && !form->args.empty())
            for (std::string& option : arg_candidates(host, *form, 0, words, first, word))
                out.push_back(std::move(option));
        return out;
    }
    if (!form) return {};
    // Walk the arguments to the one being typed: an argument after its keyword takes two words.
    std::size_t at = first;
    for (std::size_t i = 0; i < form->args.size(); ++i) {
        const ArgSpec& arg = form->args[i];
        if (!arg.keyword.empty()) {
            if (at == words.size()) return {std::string(arg.keyword)};
            if (words[at] != arg.keyword) continue;
            if (++at == words.size()) return {};
        }
        if (at == words.size()) return arg_candidates(host, *form, i, words, first, word);
        ++at;
    }
    return {};
}

// --- libedit glue: the completion callbacks reach the console's host through these. --------------
Host* completing_host = nullptr;
std::vector<std::string> pending_matches;
std::size_t next_match_index = 0;
char word_breaks[] = " \t";

char* next_match(const char*, int state) {
    if (state == 0) next_match_index = 0;
    if (next_match_index >= pending_matches.size()) return nullptr;
    return strdup(pending_matches[next_match_index++].c_str());
}

char** attempt_completion(const char* text, int start, int) {
    rl_attempted_completion_over = 1;  // never fall back to file names
    if (!completing_host) return nullptr;
    pending_matches = completions(*completing_host, std::string(rl_line_buffer, static_cast<std::size_t>(start)), text);
    if (pending_matches.empty()) return nullptr;
    return rl_completion_matches(text, next_match);
}

// Runs one console line; false when it ends the console.
bool handle_line(Host& host, Output& output, const std::string& line, int line_no) {
    host.poll_content();  // a change that settled while the line was typed goes first
    try {
        auto command = parse_line(line, console_file, line_no);
        return !command || host.execute(*command, console_file);
    } catch (const ScriptError& e) {
        output.error(e.file(), e.line(), e.message());
        return true;
    }
}

// --- Ctrl-C at the prompt: the console reads the keys itself, so a noted interrupt ends the read.
bool typed_at_prompt = false;  // a key came since the prompt was shown

// A content change that settles while the prompt waits is reloaded at once; its outcome is printed
// on a line of its own and the prompt, with what was typed, shown again below it.
void reload_at_prompt() {
    if (!completing_host || !completing_host->content_due()) return;
    std::fputs("\n", stdout);
    std::fflush(stdout);
    completing_host->poll_content();
    rl_forced_update_display();
}

int read_key(FILE*) {
    for (;;) {
        // A Ctrl-C that came just before the read began is seen within a tenth of a second.
        if (interrupt_signal() != 0) return EOF;
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {  // nothing yet, or a signal: look again
            reload_at_prompt();
            continue;
        }
        unsigned char key = 0;
        const ssize_t n = ::read(STDIN_FILENO, &key, 1);
        if (n == 1) {
            typed_at_prompt = true;
            return key;
        }
        if (n < 0 && errno == EINTR && interrupt_signal() == 0) continue;  // another signal (a resize)
        return EOF;  // the end of input, or an interrupt: readline returns no line
    }
}

// How a prompt that returned no line ends: true when the console ends (Ctrl-D, SIGTERM, or a
// second Ctrl-C at an empty prompt), false when it shows a fresh prompt. A SIGTERM is noted in
// `terminated`.
bool ends_console(Output& output, bool& armed, bool& terminated) {
    const int signal = take_interrupt();
    terminated = signal == SIGTERM;
    if (signal != SIGINT) return true;
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (typed_at_prompt) {  // the line being typed is dropped
        armed = false;
        return false;
    }
    if (armed) return true;
    armed = true;
    output.note("steppe: Ctrl-C again, Ctrl-D or 'quit' saves and ends");
    return false;
}

// Returns true when SIGTERM ended it.
bool read_interactive(Host& host, Output& output, const std::filesystem::path& history_file) {
    completing_host = &host;
    rl_catch_signals = 0;  // the console's own handler notes Ctrl-C (host/Interrupt.hpp)
    rl_getc_function = read_key;
    catch_interrupts(true);
    rl_readline_name = "steppe";
    rl_attempted_completion_function = attempt_completion;
    rl_basic_word_break_characters = word_breaks;
    rl_completer_word_break_characters = word_breaks;
    using_history();
    stifle_history(1000);
    if (!history_file.empty()) read_history(history_file.c_str());

    output.note("steppe: scene '" + host.runtime().scenes().active_scene() + "', save " +
                (host.save_file().empty() ? std::string("in memory") : "'" + host.save_file().string() + "'") +
                "; 'help' lists the commands, Tab completes, 'quit' saves and ends");
    int line_no = 0;
    bool armed = false;  // the last prompt ended with a Ctrl-C on an empty line
    bool terminated = false;
    for (;;) {
        typed_at_prompt = false;
        char* raw = readline("steppe> ");
        if (!raw) {
            if (ends_console(output, armed, terminated)) break;
            continue;
        }
        armed = false;
        const std::string line(raw);
        std::free(raw);
        ++line_no;
        if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
        const bool goes_on = handle_line(host, output, line, line_no);
        if (const int signal = take_interrupt(); signal == SIGTERM) {
            terminated = true;
            break;
        } else if (signal == SIGINT)
            output.note("steppe: interrupted at frame " + std::to_string(host.runtime().frame_count()));
        if (!goes_on) break;
    }
    if (!history_file.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(history_file.parent_path(), ignored);
        write_history(history_file.c_str());
    }
    completing_host = nullptr;
    return terminated;
}

}  // namespace

std::vector<std::string> completions(Host& host, const std::string& line_before, const std::string& word) {
    std::vector<std::string> out;
    for (std::string& option : candidates(host, split_plain(line_before), word))
        if (option.starts_with(word) && std::find(out.begin(), out.end(), option) == out.end())
            out.push_back(std::move(option));
    return out;
}

int run_console(Host& host, Output& output, std::istream& in, bool interactive,
                const std::filesystem::path& history_file) {
    int signal = 0;
    if (interactive) {
        if (read_interactive(host, output, history_file)) signal = SIGTERM;
    } else {
        // From a pipe, SIGINT and SIGTERM end the console as the end of input does, saved.
        if (&in == &std::cin) catch_interrupts(true);
        int line_no = 0;
        for (std::string line; interrupt_signal() == 0 && std::getline(in, line);)
            if (!handle_line(host, output, line, ++line_no)) break;
        signal = take_interrupt();
    }
    if (!host.finish()) return status_save_failed;
    if (signal != 0) return interrupted_status(signal);
    return host.failed_expects() > 0 ? status_expect_failed : status_ok;
}

}  // namespace steppe::host
