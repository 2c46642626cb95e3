/*
 * Builds two texts by walking the parser's tree of subcommands and the table of script commands.
 * The manual goes through the tree depth first, each command before those below it, and then adds
 * the script commands and fixed sections. The completion script gets one `case` arm per command
 * path, and its shell functions look these arms up with the path they work out from the words
 * typed so far. Both outputs share the helpers that list options and subcommands, so an option
 * declared in the parser reaches both.
 */
#include "host/Manual.hpp"

#include <CLI/CLI.hpp>

#include "host/Script.hpp"

namespace steppe::host {

namespace {

// Text for roff: backslashes and dashes escaped, a line never starting with a control character.
std::string roff(std::string_view text) {
    // For example "--json" becomes "\-\-json", and ".5" becomes "\&.5", where \& prints nothing
    // but keeps roff from taking the line as a request.
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

std::vector<const CLI::App*> subcommands(const CLI::App& app) {
    // The filter that accepts everything matters: called without one, CLI11 returns only the
    // subcommands met while parsing, not all those declared.
    return app.get_subcommands([](const CLI::App*) { return true; });
}

std::vector<const CLI::Option*> options(const CLI::App& app) {
    // CLI11 gives each command its own --help, which would repeat throughout the manual;
    // completion_case() adds it back by hand.
    return app.get_options([](const CLI::Option* o) { return o->get_name() != "--help"; });
}

// A plain flag expects no value, so its maximum is 0.
bool takes_value(const CLI::Option& o) { return o.get_expected_max() > 0; }

// "--content DIR", "SCRIPT...", "--json"
std::string option_usage(const CLI::Option& o) {
    // An option that is not positional must have a long name, since front() is taken without a
    // check.
    std::string name = o.get_positional() ? o.get_name() : "--" + o.get_lnames().front();
    if (o.get_positional()) return o.get_items_expected_max() > 1 ? name + "..." : name;
    if (!takes_value(o)) return name;
    const std::string description = o.get_description();
    // A description "FILE: where to write" has its colon at 4 and no space before it, so the usage
    // ends in "FILE". A colon further on, or one after several words, is ordinary prose and is
    // ignored.
    const std::size_t colon = description.find(':');
    // An option whose help starts "FILE: ..." names its value so, else its type's name when it has
    // one of its own (DIR), else VALUE.
    if (colon != std::string::npos && colon < 10 && description.substr(0, colon).find(' ') == std::string::npos)
        return name + " " + description.substr(0, colon);
    // A checked option's type name carries its check ("N:INT in [1 - 10]"): the name is what names it.
    const std::string full_type = o.get_type_name();
    // "N:INT in [1 - 10]" is cut to "N", which is shown; "INT:INT in [1 - 10]" is cut to "INT",
    // which says nothing about the value and becomes VALUE. Without a colon the whole name is
    // kept.
    const std::string type = full_type.substr(0, full_type.find(':'));
    const bool generic = type.empty() || type == "TEXT" || type == "INT" || type == "UINT" || type == "FLOAT";
    return name + " " + (generic ? std::string("VALUE") : type);
}

void manual_options(const CLI::App& app, std::string& out) {
    // After .TP, roff takes the next line as the tag and what follows as its indented text, so
    // usage and description must stay on separate lines.
    for (const CLI::Option* o : options(app))
        out += ".TP\n.B " + roff(option_usage(*o)) + "\n" + roff(o->get_description()) + "\n";
}

void manual_subcommand(const CLI::App& app, const std::string& prefix, std::string& out) {
    // The prefix brings its own trailing space, so names grow from "steppe prefs" to "steppe prefs
    // set" as the recursion goes down.
    const std::string name = prefix + app.get_name();
    out += ".SS " + roff(name) + "\n" + roff(app.get_description()) + "\n";
    manual_options(app, out);
    for (const CLI::App* sub : subcommands(app)) manual_subcommand(*sub, name + " ", out);
}

std::string words(const std::vector<std::string>& list) {
    std::string out;
    // The shell splits these lists at spaces again, so no word in them may hold a space itself.
    for (const std::string& w : list) out += (out.empty() ? "" : " ") + w;
    return out;
}

// One `case` arm of the completion function: the words and value-taking options of a subcommand
// (with the options of the commands above it, which reach it too).
void completion_case(const CLI::App& app, const std::string& path, std::vector<std::string> flags,
                     std::vector<std::string> valued, std::string& out) {
    // The two lists of options arrive by value: each command adds its own to a copy and hands that
    // down, so options reach the commands below but never a sibling.
    std::vector<std::string> subs;
    bool files = false;
    for (const CLI::Option* o : options(app)) {
        if (o->get_positional()) files = true;
        else (takes_value(*o) ? valued : flags).push_back("--" + o->get_lnames().front());
    }
    for (const CLI::App* sub : subcommands(app)) subs.push_back(sub->get_name());
    if (path == "help") {  // the script commands, one of whose help lines it prints
        subs = command_words();
        files = false;
    }
    // Options that take a value are offered like flags, and are also listed apart because the
    // script checks the previous word against them to switch to file names.
    std::vector<std::string> all = flags;
    all.insert(all.end(), valued.begin(), valued.end());
    out += "        \"" + path + "\")\n";
    out += "            opts=\"" + words(all) + " --help\"\n";
    out += "            valued=\"" + words(valued) + "\"\n";
    out += "            subs=\"" + words(subs) + "\"\n";
    out += std::string("            files=") + (files ? "1" : "0") + " ;;\n";
    for (const CLI::App* sub : subcommands(app))
        completion_case(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), flags, valued, out);
}

}  // namespace

std::string manual_page(const CLI::App& app) {
    std::string out = ".TH STEPPE 1 \"\" \"steppe\" \"User Commands\"\n";
    // NAME uses the part of the description after its first colon and the space behind it:
    // "steppe: runs a game" gives "runs a game".
    out += ".SH NAME\nsteppe \\- " + roff(app.get_description().substr(app.get_description().find(':') + 2)) + "\n";
    out += ".SH SYNOPSIS\n";
    for (const CLI::App* sub : subcommands(app))
        out += ".B steppe " + roff(sub->get_name()) + "\n[\\fIoptions\\fR]\n.br\n";
    out += ".SH OPTIONS\nThese go before or after the subcommand.\n";
    manual_options(app, out);
    out += ".SH SUBCOMMANDS\n";
    for (const CLI::App* sub : subcommands(app)) manual_subcommand(*sub, "steppe ", out);
    // The fixed sections are already roff and skip roff(), so their escapes are written by hand;
    // passing them through it would print the font changes as text.
    out +=
        ".SH COMMANDS\nScripts (\\fBsteppe run\\fR) and the console (\\fBsteppe play\\fR) take one command a line; "
        "# starts a comment, \"quoted text\" may hold spaces.\n";
    for (const CommandSpec& spec : command_table())
        for (const HelpLine& line : spec.help) {
            // A help line without a usage continues the entry above: its text is added without a
            // new .TP.
            if (!line.usage.empty()) out += ".TP\n.B " + roff(line.usage) + "\n";
            if (!line.what.empty()) out += roff(line.what) + "\n";
        }
    out +=
        ".PP\nTARGET: an object's path from the scene root (Canvas/Panel/Button), PATH#Type (a component on it) "
        "or @Type (the first component of that type among the loaded objects).\n";
    out +=
        ".SH EXIT STATUS\n"
        ".TP\n.B 0\nevery expectation held (replay: every hash equal)\n"
        ".TP\n.B 1\nan expectation failed (replay: a difference, reported)\n"
        ".TP\n.B 2\na usage, script, settings or save\\-file error, or a recording that cannot be replayed here\n"
        ".TP\n.B 3\na save of the store failed\n";
    out +=
        ".SH FILES\n"
        ".TP\n.I $XDG_DATA_HOME/steppe/save.db\nthe player's save (else ~/.local/share/steppe/save.db)\n"
        ".TP\n.I $XDG_STATE_HOME/steppe/history\nthe console's history (else ~/.local/state/steppe/history)\n";
    return out;
}

std::string bash_completion(const CLI::App& app) {
    std::string out = "# bash completion for steppe (generated by `steppe help --bash-completion`)\n";
    // For `steppe prefs set x` the loop starts with an empty path, finds "prefs" among the top
    // subcommands and then "set" among those of "prefs". A word that is no subcommand at that
    // point, such as an option or its value, leaves the path as it is.
    out +=
        "_steppe() {\n"
        "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "    local path=\"\" opts=\"\" valued=\"\" subs=\"\" files=0 i w\n"
        "    # The subcommands named so far, as a path: \"prefs set\".\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        w=\"${COMP_WORDS[i]}\"\n"
        "        case \" $(_steppe_subs \"$path\") \" in *\" $w \"*) path=\"${path:+$path }$w\" ;; esac\n"
        "    done\n"
        "    _steppe_words \"$path\"\n"
        "    case \" $valued \" in *\" $prev \"*) COMPREPLY=($(compgen -f -- \"$cur\")); return ;; esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
        "    else\n"
        "        COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\"))\n"
        "        if [[ $files == 1 ]]; then COMPREPLY+=($(compgen -f -- \"$cur\")); fi\n"
        "    fi\n"
        "}\n";
    // _steppe_words sets the variables of whichever function called it, as bash scopes them
    // dynamically. The locals here catch them, so that looking up subcommands leaves those of
    // _steppe alone.
    out += "_steppe_subs() {\n    local opts valued subs files\n    _steppe_words \"$1\"\n    echo \"$subs\"\n}\n";
    out += "_steppe_words() {\n    case \"$1\" in\n";
    // The walk starts with the empty path, whose arm serves the words right after `steppe`.
    completion_case(app, "", {}, {}, out);
    out += "    esac\n}\n";
    // With `-o filenames` readline treats the results as file names, for example adding a slash to
    // a directory.
    out += "complete -o filenames -F _steppe steppe\n";
    return out;
}

}  // namespace steppe::host
