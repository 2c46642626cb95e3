/*
 * Turns a command line into one run of the program and an exit status. run_cli sets up a CLI11
 * parser whose options write straight into one CliOptions, parses, fills in the paths left open
 * and hands over to the function of the chosen subcommand. The ones that play build HostOptions
 * from it, attach a recorder when asked and drive a Host. Startup problems travel as exceptions to
 * each command's own handler, where failure_status makes a status of them, and `worse` merges
 * statuses when several things go wrong. A recorder has to outlive the Host, which reaches it
 * through a plain pointer, and is closed at the end.
 */
#include "host/Cli.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/OutsideFiles.hpp"
#include "engine/Printable.hpp"
#include "engine/Settings.hpp"
#include "engine/FrameProfile.hpp"

#include "host/Autoplay.hpp"
#include "host/Check.hpp"
#include "host/Plot.hpp"
#include "host/PlotText.hpp"
#include "host/Console.hpp"
#include "host/Format.hpp"
#include "host/Names.hpp"
#include "host/FrontEnd.hpp"
#include "host/Host.hpp"
#include "host/Interrupt.hpp"
#include "host/Manual.hpp"
#include "host/Output.hpp"
#include "host/PrefsCommand.hpp"
#include "host/Recording.hpp"
#include "host/ReplaySession.hpp"
#include "host/Script.hpp"
#include "host/TempDir.hpp"
#include "host/Version.hpp"

namespace steppe::host {

namespace {

namespace fs = std::filesystem;

// One struct serves all subcommands. The parser keeps references to its fields, so the object has
// to stay in place until parsing is over; functions that fill in more of it, such as the save
// path, work on a copy.
struct CliOptions {
    fs::path content;
    fs::path save;
    fs::path settings;
    std::string scene;
    std::uint64_t seed = 0;
    bool json = false;
    std::vector<std::string> devices;       // --device KEY=VALUE, in order
    std::vector<std::string> settings_set;  // play, run, replay: --setting KEY=VALUE, in order
    std::vector<fs::path> scripts;
    bool hash = false;
    // 0 means not asked for: the option itself accepts nothing below 1.
    std::int64_t hash_every = 0;
    fs::path dump_state;
    PrefsRequest prefs;
    bool window = false;      // play, replay: --window
    bool console = false;     // play: --console
    bool fullscreen = false;  // play: --fullscreen
    fs::path record;          // play, run: --record FILE
    std::int64_t record_every = 1;
    fs::path recording;                  // replay: FILE
    bool verbose = false;                // replay: --verbose
    // Optional, so that a given frame 0 differs from no --until at all.
    std::optional<std::uint64_t> until;  // replay: --until N
    fs::path profile;                    // run: --profile FILE (CSV)
    fs::path profile_plot;               // run: --plot PNG
    // Kept as text here; parse_levels turns it into the two numbers when autoplay starts.
    std::string levels = "1-20";         // autoplay: --levels A-B
    AutoplayOptions autoplay;            // autoplay: the rest of its options
};

// The worse of two exit statuses: usage errors, then failed saves, then failed expects.
int worse(int a, int b) {
    // The order comes from this table and not from the numeric values of the statuses. A failed
    // save beside a failed expect gives the failed save; a status not listed ranks with success,
    // and on a tie `a` is kept.
    const auto rank = [](int s) {
        return s == status_usage ? 3 : s == status_save_failed ? 2 : s == status_expect_failed ? 1 : 0;
    };
    return rank(a) >= rank(b) ? a : b;
}

// The content beside the program, else where an install puts it, else the source tree's.
fs::path default_content() {
    std::error_code error;
    // On Linux this link leads to the running program's file, so the result does not depend on the
    // working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error && fs::is_directory(exe.parent_path() / "content", error)) return exe.parent_path() / "content";
    if (!error && fs::is_directory(exe.parent_path() / STEPPE_INSTALLED_CONTENT, error))
        return (exe.parent_path() / STEPPE_INSTALLED_CONTENT).lexically_normal();
    // A path fixed when the program was built; it is also the answer when the link above cannot be
    // read.
    return fs::path(STEPPE_SOURCE_DIR) / "content";
}

// The player's save: $XDG_DATA_HOME/steppe/save.db, or ~/.local/share/steppe/save.db.
std::optional<fs::path> user_data_dir() {
    // A relative or empty value is passed over, as the XDG base directory rules ask, and HOME
    // decides instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "steppe";
    // An empty HOME counts as unset; it would otherwise make a path relative to the working
    // directory.
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "steppe";
    return std::nullopt;
}

// Built navigation meshes: $XDG_CACHE_HOME/steppe/nav, or ~/.cache/steppe/nav; empty without either.
fs::path user_nav_cache_dir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "steppe" / "nav";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "steppe" / "nav";
    return {};
}

}  // namespace

// The console's history is the user's state, not the game's data: it stays beside no save.
std::filesystem::path console_history_file() {
    // The same rule as for the save and the mesh cache: only an absolute XDG path counts, then
    // HOME. Without either the path is empty.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "steppe" / "history";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "state" / "steppe" / "history";
    return {};
}

namespace {


// --device KEY=VALUE as the command `device KEY VALUE`, applied before the start scene loads.
// Throws StartupError naming the option for one that does not parse.
std::vector<Command> device_commands(const std::vector<std::string>& devices) {
    std::vector<Command> out;
    for (const std::string& option : devices) {
        // The split is at the first '=', so a value may hold more of them. Without any, the whole
        // option becomes the key and is refused below.
        const std::size_t eq = option.find('=');
        const std::string key = option.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
        try {
            // The key and value go into a command line unquoted, so blanks, quotes and # are
            // refused: they could change how the script parser reads the line. "language=en"
            // becomes "device language en".
            const bool plain = eq != std::string::npos && key.find_first_of(" \t\"#") == std::string::npos &&
                               value.find_first_of(" \t\"#") == std::string::npos;
            if (!plain) throw ScriptError("--device", 0, "expected KEY=VALUE (language, ram, shader or aspect)");
            out.push_back(*parse_line("device " + key + " " + value, "--device", 0));
        } catch (const ScriptError& e) {
            // The script error's file and line mean nothing for an option, so only its message is
            // kept, behind the option as it was typed.
            throw StartupError("--device " + option + ": " + e.message());
        }
    }
    return out;
}

// --setting KEY=VALUE, each as its declared kind (a text as written), over the settings file's.
// Throws StartupError naming the option for an unknown setting or a value of the wrong kind.
nlohmann::json setting_overrides(const std::vector<std::string>& options) {
    nlohmann::json out = nlohmann::json::object();
    for (const std::string& option : options) {
        const std::size_t eq = option.find('=');
        const std::string key = option.substr(0, eq);
        const std::string text = eq == std::string::npos ? std::string() : option.substr(eq + 1);
        const auto& declared = engine::Settings::declarations();
        const auto it = declared.find(key);
        if (eq == std::string::npos || key.empty()) throw StartupError("--setting " + option + ": expected KEY=VALUE");
        if (it == declared.end()) {
            // The declared names are gathered only for the suggestion in the message.
            std::vector<std::string> names;
            for (const auto& [name, declaration] : declared) names.push_back(name);
            throw StartupError("--setting " + option + ": unknown setting '" + key + "'" + did_you_mean(key, names));
        }
        nlohmann::json value = text;  // a number or flag that does not read as one is refused as this text
        using Type = engine::Settings::Type;
        if (it->second.type == Type::Number) {
            if (const auto n = parse_number(text)) value = *n;
        } else if (it->second.type == Type::Integer) {
            if (const auto n = parse_integer(text)) value = *n;
        } else if (it->second.type == Type::Bool && (text == "true" || text == "false")) {
            value = text == "true";
        }
        try {
            // A throwaway Settings object, used only for the check its `set` makes. The value that
            // counts is the one put into `out`.
            engine::Settings().set(key, value);
        } catch (const engine::SettingsError& e) {
            throw StartupError("--setting " + option + ": " + e.what());
        }
        // When a key is given twice, the later value replaces the earlier one.
        out[key] = value;
    }
    return out;
}

// Holds what the playing commands have in common; each caller then adds its own, such as how the
// save is kept. It throws StartupError for a bad --device or --setting, so it has to be called
// inside the command's try block.
HostOptions host_options(const CliOptions& o) {
    HostOptions h;
    h.setting_overrides = setting_overrides(o.settings_set);
    h.setup = device_commands(o.devices);
    h.setup_file = "--device";
    h.content_dir = o.content;
    h.save_file = o.save;
    h.settings_file = o.settings;
    h.scene = o.scene;
    h.seed = o.seed;
    h.hash_final = o.hash;
    h.hash_every = o.hash_every;
    h.dump_state = o.dump_state;
    return h;
}

// The recorder --record asks for, watching every launch of `options`; none without --record.
std::unique_ptr<Recorder> recorder_for(const CliOptions& o, HostOptions& options) {
    if (o.record.empty()) return nullptr;
    RecordingOptions r;
    r.file = o.record;
    r.content_dir = o.content;
    r.settings_file = o.settings;
    // Taken from the host's options, so the recording holds the same overrides the session runs
    // with. This function therefore has to be called after host_options.
    r.setting_overrides = options.setting_overrides;
    r.seed = o.seed;
    r.every = o.record_every;
    auto recorder = std::make_unique<Recorder>(r);
    // A plain pointer into the returned recorder: the caller has to hold on to that for as long as
    // a Host uses these options.
    options.observer = recorder.get();
    return recorder;
}

// Closes a recording; a failure to finish it is reported and makes the status a usage error.
int close_recording(Recorder* recorder, int status, Output& output) {
    // Null means that nothing is recorded, so callers need not ask before they call.
    if (!recorder) return status;
    std::string error;
    if (recorder->close(error)) return status;
    output.error("--record: " + error);
    // A usage error ranks highest, so a failed close decides the status whatever the run itself
    // came to.
    return worse(status, status_usage);
}

void complete_defaults(CliOptions& o) {
    // The content folder has to be settled first, because the default settings file is looked for
    // inside it. When there is none, `settings` stays empty.
    if (o.content.empty()) o.content = default_content();
    std::error_code error;
    if (o.settings.empty() && fs::is_regular_file(o.content / "settings.json", error))
        o.settings = o.content / "settings.json";
}

// The player's save unless --save gave one; false (reported) when there is no data folder.
bool use_user_save(CliOptions& o, Output& output) {
    if (!o.save.empty()) return true;
    const auto dir = user_data_dir();
    if (!dir) {
        output.error("no user data folder (neither XDG_DATA_HOME nor HOME is set): give --save FILE");
        return false;
    }
    o.save = *dir / "save.db";
    return true;
}

// Far above any script a person writes; what is larger is no script (or /dev/zero).
constexpr std::uint64_t max_script_bytes = std::uint64_t{64} << 20;

// Writes `text` to `file`, refusing a name that stands for no regular file (engine/OutsideFiles).
bool write_text_file(const fs::path& file, const std::string& text, std::string& error) {
    try {
        // Asked before the stream is opened, since opening truncates: a refused file keeps what it
        // holds.
        engine::check_replaceable(file);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The flush brings out errors that buffering hides; on a full disk the << alone can still
    // succeed.
    if (!(out << text) || !out.flush()) {
        error = "cannot be written";
        return false;
    }
    return true;
}

// The face a picture's words are drawn in; without one the picture is drawn without words, and a
// note says why.
const TextFace* plot_face(Output& output, const fs::path& picture) {
    std::string why;
    const TextFace* face = TextFace::system(&why);
    if (!face) output.note("--plot " + picture.string() + ": drawn without words (" + why + ")");
    return face;
}

// --profile FILE: the run's frames as CSV, a summary for a person, and with --plot the frame times
// as a picture. A file that cannot be written is a usage error, said.
int write_profile(const CliOptions& o, const engine::FrameProfile& profile, Output& output) {
    // The CSV and the picture are independent: when the first cannot be written, the summary is
    // still printed and the picture still tried.
    int status = status_ok;
    std::string error;
    if (!write_text_file(o.profile, engine::profile_csv(profile), error)) {
        output.error("--profile " + o.profile.string() + ": " + error);
        status = status_usage;
    }
    output.result("", 0, "profile", {{"frames", profile.frames().size()}}, engine::profile_summary(profile));
    // The arguments are evaluated only when a picture was asked for, so plot_face gives no note
    // about missing words without --plot.
    if (!o.profile_plot.empty() && !write_profile_plot(profile, o.scene.empty() ? "the start scene" : o.scene,
                                                       o.profile_plot, plot_face(output, o.profile_plot), error)) {
        output.error("--plot " + o.profile_plot.string() + ": " + error);
        status = status_usage;
    }
    return status;
}

int run_scripts(CliOptions o, Output& output) {
    // All scripts are read and parsed before the first one plays, and a fault in one does not end
    // the loop. One call thus tells the errors of all files, and nothing has been played or saved
    // when there are any.
    std::vector<Script> scripts;
    bool bad = false;
    for (const fs::path& file : o.scripts) {
        // A folder opens as an empty file: running it would pass having checked nothing.
        std::error_code error;
        if (fs::is_directory(file, error)) {
            output.error(file.string() + ": is a folder, not a script (name the script files in it)");
            bad = true;
            continue;
        }
        std::string text;
        try {
            text = engine::read_whole_file(file, max_script_bytes, "a script");
        } catch (const engine::OutsideFileError& e) {
            // An unreadable file is told in the program's own words; for other kinds, such as a
            // file above the size limit, the exception's text is used.
            output.error(e.kind() == engine::OutsideFileError::Kind::Unreadable ? file.string() + ": cannot be read"
                                                                                : e.what());
            bad = true;
            continue;
        }
        scripts.push_back(parse_script(text, file.string()));
        for (const ScriptError& e : scripts.back().errors) output.error(e.file(), e.line(), e.message());
        bad = bad || !scripts.back().errors.empty();
        if (scripts.back().errors.empty() && scripts.back().commands.empty()) {
            output.error(file.string() + ": holds no command: a run of it would check nothing");
            bad = true;
        }
    }
    // Said only for an empty list; in the other case the reasons have been printed already.
    if (scripts.empty() && !bad) output.error("no script to run");
    if (bad || scripts.empty()) return status_usage;

    // Both are declared outside the try block, so that they outlive the host options, which refer
    // to them, and the recorder can still be closed after an exception.
    std::optional<TempDir> temp;
    std::unique_ptr<Recorder> recorder;
    int status = status_ok;
    try {
        if (o.save.empty()) {
            temp.emplace("steppe-run", TempDir::Later{});  // made by the first save that has writes
            o.save = temp->path() / "save.db";
        }
        // Opening the file now finds a bad path before a long run instead of after it. It also
        // empties what an earlier run left there.
        if (!o.dump_state.empty() && !std::ofstream(o.dump_state, std::ios::trunc))
            throw StartupError("--dump-state " + o.dump_state.string() + ": cannot be written");
        HostOptions options = host_options(o);
        options.durable_save = !temp;                        // a throwaway save need not survive a power cut
        options.save_made_by_first_save = temp.has_value();  // nor exist while nothing is saved into it
        // The folder is made through this callback, so a run that saves nothing leaves none
        // behind. The capture is by reference, which holds because `temp` outlives `options`.
        if (temp) options.make_save_folder = [&temp] { temp->make(); };
        recorder = recorder_for(o, options);
        engine::FrameProfile profile;
        // One profile for the whole run: the scripts share `options`, so their frames gather in it
        // and are written once, after the loop.
        if (!o.profile.empty()) options.profile = &profile;
        catch_interrupts(true);  // SIGINT and SIGTERM end the run as its normal end does
        for (const Script& script : scripts) {
            // A failed script does not keep the next from playing; the worst status so far is
            // carried along. The scripts share one save file, so a later one starts from what an
            // earlier one saved.
            status = worse(status, play_script(options, output, script));
            if (interrupt_signal() != 0) break;  // the scripts after it do not run
        }
        if (!o.profile.empty()) status = worse(status, write_profile(o, profile, output));
    } catch (...) {
        // failure_status is handed no exception, so it has to be called inside the handler, while
        // the current one is still at hand.
        status = failure_status(output);
    }
    // Outside the try block, so the recording is finished after a failure as well.
    status = close_recording(recorder.get(), status, output);
    // The signal is taken in any case. It replaces success or a failed expect as the result, but a
    // usage error or a failed save is still told as such.
    if (const int signal = take_interrupt(); signal != 0 && status != status_usage && status != status_save_failed)
        return interrupted_status(signal);
    return status;
}

// Declared ahead because `play` calls it before its definition.
int play_on(const CliOptions& o, const HostOptions& options, std::istream& in, Output& output, bool interactive,
            bool windowed);

// --levels A-B as two level numbers from 1 to 110, A <= B; false when it does not read so.
bool parse_levels(const std::string& text, AutoplayOptions& into) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    std::istringstream in(text);
    if (!(in >> a)) return false;
    // A single number stands for itself: "5" plays level 5 only, and "3-7" plays 3 to 7. "5-"
    // fails at the second number, and "1-20x" because a character is left over.
    if (!(in >> dash)) b = a;
    else if (dash != '-' || !(in >> b) || (in >> extra)) return false;
    if (a < 1 || b > 110 || a > b) return false;
    // Written only after all checks, so a refused text leaves the options as they were.
    into.first_level = a;
    into.last_level = b;
    return true;
}

int autoplay_run(CliOptions o, Output& output) {
    // Checked before the save, the recorder or the host exist, so a bad range costs nothing.
    if (!parse_levels(o.levels, o.autoplay)) {
        output.error("--levels " + o.levels + ": expected A-B, two level numbers from 1 to 110 with A <= B");
        return status_usage;
    }
    std::optional<TempDir> temp;
    std::unique_ptr<Recorder> recorder;
    try {
        if (o.save.empty()) {
            temp.emplace("steppe-autoplay", TempDir::Later{});  // made by the first save that has writes
            o.save = temp->path() / "save.db";
        }
        // As in run_scripts, the path is tried before the long part of the work and an old dump is
        // emptied.
        if (!o.dump_state.empty() && !std::ofstream(o.dump_state, std::ios::trunc))
            throw StartupError("--dump-state " + o.dump_state.string() + ": cannot be written");
        HostOptions options = host_options(o);
        options.durable_save = !temp;
        options.save_made_by_first_save = temp.has_value();
        if (temp) options.make_save_folder = [&temp] { temp->make(); };
        recorder = recorder_for(o, options);
        // Built after the recorder has been put into `options`, so that the recording can begin
        // with the host's first launch.
        Host host(options, output);
        const std::vector<LevelResult> results = autoplay(host, o.autoplay, output);
        // Where the bot stopped, readable, for a look beside the recording's replay.
        const bool stopped = results.empty() || !results.back().completed;
        if (stopped && !o.dump_state.empty() && !host.report_end_state("autoplay")) return status_usage;
        // The result is kept and weighed further down, so the summary and the report are still
        // written after a failed save.
        const bool saved = host.finish();
        int completed = 0;
        // A bool adds 0 or 1.
        for (const LevelResult& r : results) completed += r.completed;
        // Levels 1 to 20 make 20 - 1 + 1 = 20, or 21 with the open world, which has a row of its
        // own.
        const int wanted = o.autoplay.last_level - o.autoplay.first_level + 1 + (o.autoplay.openworld ? 1 : 0);
        output.result("", 0, "autoplay", {{"completed", completed}, {"levels", wanted}},
                      "autoplay: " + std::to_string(completed) + " of " + std::to_string(wanted) +
                          (o.autoplay.openworld ? " levels and the open world completed" : " levels completed"));
        // Compared with what was asked for and not with the rows returned, since levels after the
        // stop have no row.
        int status = completed == wanted ? status_ok : status_expect_failed;
        if (!saved) status = worse(status, status_save_failed);
        std::string error;
        // The report is written whether or not the bot got through; a run that stopped still shows
        // how far it came.
        if (!o.autoplay.report_file.empty() && !write_text_file(o.autoplay.report_file, report_csv(results), error)) {
            output.error("--report " + o.autoplay.report_file.string() + ": " + error);
            status = worse(status, status_usage);
        }
        if (!o.autoplay.plot_file.empty() &&
            !write_difficulty_plot(results, o.autoplay.plot_file, plot_face(output, o.autoplay.plot_file), error)) {
            output.error("--plot " + o.autoplay.plot_file.string() + ": " + error);
            status = worse(status, status_usage);
        }
        return close_recording(recorder.get(), status, output);
    } catch (...) {
        // The failure is reported while the arguments are evaluated, thus before the recording is
        // closed.
        return close_recording(recorder.get(), failure_status(output), output);
    }
}

int play(CliOptions o, std::istream& in, Output& output) {
    if (!use_user_save(o, output)) return status_usage;
    // isatty looks at the process's own input, which says nothing about `in` unless that is
    // std::cin; a caller may pass another stream.
    const bool interactive = &in == &std::cin && isatty(STDIN_FILENO);
    // The window when asked, or by default for a person at a terminal with a display.
    const bool windowed = o.window || (!o.console && interactive && front_end_available());
    // Set before play_on, which is where the window is opened.
    set_front_end_fullscreen(o.fullscreen);
    std::unique_ptr<Recorder> recorder;
    try {
        HostOptions options = host_options(o);
        options.nav_cache_folder = user_nav_cache_dir();  // the player's game keeps its meshes
        options.watch_content = true;                     // an edited file is read again as it is saved
        recorder = recorder_for(o, options);
        // play_on runs as an argument, and its Host is gone when it returns; the recording is
        // closed only after that.
        return close_recording(recorder.get(), play_on(o, options, in, output, interactive, windowed), output);
    } catch (...) {
        return close_recording(recorder.get(), failure_status(output), output);
    }
}

int play_on(const CliOptions& o, const HostOptions& options, std::istream& in, Output& output, bool interactive,
            bool windowed) {
    // One host serves both ways of playing, so the console can take over the same game when the
    // window does not come up.
    Host host(options, output);
    if (windowed) {
        try {
            const FrontEnd* window = front_end();
            // Thrown as the error a failing window gives, so that both cases take the one path
            // below.
            if (!window) throw FrontEndError("this build has no window");
            return window->play(host);
        } catch (const FrontEndError& e) {
            // A window that was asked for is an error when it fails; one that was only the default
            // gives way to the console.
            if (o.window) {
                output.error(std::string("--window: ") + e.what());
                // Its result is not looked at: the usage error returned next ranks above a failed
                // save in any case.
                host.finish();
                return status_usage;
            }
            output.error(std::string(e.what()) + "; playing in the console");
        }
    }
    // Piped or redirected input gets an empty path, so such lines are not handed a history file.
    const fs::path history = interactive ? console_history_file() : fs::path();
    return run_console(host, output, in, interactive, history);
}

int prefs(CliOptions o, Output& output) {
    if (!use_user_save(o, output)) return status_usage;
    return prefs_command(o.prefs, o.save, o.settings, output);
}

// The first word of `args` that is neither an option nor an option's value, when it names no
// subcommand of `app` (a mistyped command); nothing otherwise.
std::optional<std::string> unknown_command(const CLI::App& app, const std::vector<std::string>& args) {
    // Looks at the words before CLI11 does, so that a mistyped command can be answered with a
    // suggestion. For `--seed 5 plya` it passes over the option and its value and returns "plya".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // What follows "--" is no option, so the question is left to the parser.
        if (arg == "--") return std::nullopt;
        if (arg.starts_with('-')) {
            const std::size_t eq = arg.find('=');
            const CLI::Option* option = app.get_option_no_throw(arg.substr(0, eq));
            // "--seed 5" takes two words and "--seed=5" one, so the next word is skipped only
            // without an '='. Flags expect no value and skip nothing.
            if (option && option->get_items_expected_min() > 0 && eq == std::string::npos) ++i;  // its value follows
            continue;
        }
        // The filter that accepts all is needed: called without one, CLI11 returns the subcommands
        // already parsed, and nothing is parsed yet.
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
            if (sub->check_name(arg)) return std::nullopt;
        return arg;
    }
    return std::nullopt;
}

void add_common_options(CLI::App& app, CliOptions& o) {
    app.add_option("--content", o.content, "folder with scenes/, templates/ and settings.json")->type_name("DIR");
    app.add_option("--save", o.save, "the save file (play, prefs: the player's; run: a temporary one)")
        ->type_name("FILE");
    app.add_option("--scene", o.scene, "the start scene (default: the first of the catalogue)")->type_name("NAME");
    app.add_option("--seed", o.seed, "the random seed (default 0)")->type_name("N");
    app.add_option("--settings", o.settings, "the settings file (default: CONTENT/settings.json)")->type_name("FILE");
    app.add_flag("--json", o.json, "one JSON object per line on standard output");
    // A CLI11 option bound to a vector would go on taking the words after it. With extra arguments
    // off, each --device takes one value and the command's name after it stays a command.
    app.add_option("--device", o.devices, "language, ram, shader or aspect, set before the start scene loads")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
}

// The recording options of play and run.
void add_record_options(CLI::App* sub, CliOptions& o) {
    sub->add_option("--record", o.record, "record the session in FILE (what came from outside, and the state hashes)")
        ->type_name("FILE");
    // The smallest step is 1, every frame; the upper bound is 2^40, or 1099511627776.
    sub->add_option("--record-every", o.record_every,
                    "keep the state hash of every N-th frame in the recording (default 1)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40))
        ->type_name("N");
}

void add_setting_option(CLI::App* sub, CliOptions& o) {
    // One value for each --setting, for the same reason as --device: in `run`, the script names
    // that follow would be taken as settings.
    sub->add_option("--setting", o.settings_set, "one setting, over those of --settings FILE (repeatable)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
}

CLI::App* add_play_command(CLI::App& app, CliOptions& o) {
    CLI::App* play_cmd =
        app.add_subcommand("play", "the game in a window (with a display) or the console, on the player's save");
    CLI::Option* window_flag =
        play_cmd->add_flag("--window", o.window, "play in a window (an error without a display)");
    // An exclusion works in both directions in CLI11, whichever of the two options comes first on
    // the command line.
    CLI::Option* console_flag =
        play_cmd->add_flag("--console", o.console, "play in the text console")->excludes(window_flag);
    play_cmd->add_flag("--fullscreen", o.fullscreen, "the window fills the display")->excludes(console_flag);
    add_record_options(play_cmd, o);
    add_setting_option(play_cmd, o);
    // Passes options this subcommand does not know up to the main app, so `steppe play --seed 3`
    // works as well as `steppe --seed 3 play`.
    play_cmd->fallthrough();
    return play_cmd;
}

CLI::App* add_run_command(CLI::App& app, CliOptions& o) {
    CLI::App* run_cmd = app.add_subcommand("run", "play scripts; exit 0 only when every expect held");
    run_cmd->add_option("SCRIPT", o.scripts, "script files, run one after another on one save")
        ->required()
        ->type_name("FILE");
    run_cmd->add_flag("--hash", o.hash, "print each script's state hash at its end (before its save)");
    run_cmd->add_option("--hash-every", o.hash_every, "print the state hash after every N-th frame")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40))
        ->type_name("N");
    run_cmd->add_option("--dump-state", o.dump_state, "write each script's end state to FILE, readable, for diffing")
        ->type_name("FILE");
    CLI::Option* profile_option =
        run_cmd
            ->add_option("--profile", o.profile,
                         "write every frame's time by phase, world system and hook to FILE, as CSV")
            ->type_name("FILE");
    // Given without --profile, this is a parse error, so write_profile is the only place that has
    // to deal with it.
    run_cmd->add_option("--plot", o.profile_plot, "with --profile, draw the frame times in PNG")
        ->needs(profile_option)
        ->type_name("PNG");
    add_record_options(run_cmd, o);
    add_setting_option(run_cmd, o);
    run_cmd->fallthrough();
    return run_cmd;
}

CLI::App* add_replay_command(CLI::App& app, CliOptions& o) {
    CLI::App* replay_cmd = app.add_subcommand("replay",
                                              "replay a recording headless; exit 0 when every hash is equal, 1 at a "
                                              "difference, 2 for another content or format");
    replay_cmd->add_option("FILE", o.recording, "the recording")->required()->type_name("FILE");
    replay_cmd->add_flag("--window", o.window, "watch it in the window");
    replay_cmd->add_flag("--verbose", o.verbose, "print the game's log and the commands' results");
    replay_cmd->add_option("--dump-state", o.dump_state, "at a difference, write the replay's state to FILE, readable")
        ->type_name("FILE");
    // The exclusion is looked up by name, so --window has to be added before this option; CLI11
    // throws for a name it does not know.
    replay_cmd
        ->add_option("--until", o.until, "replay to frame N, then open the console there, playing on live from it")
        ->type_name("N")
        ->excludes("--window");
    // The parser does not enforce the need for --until; replay_command does. There is no
    // --record-every here, so the new recording keeps the default of 1.
    replay_cmd
        ->add_option("--record", o.record, "with --until, record the replay and what the console does after it in FILE")
        ->type_name("FILE");
    add_setting_option(replay_cmd, o);
    replay_cmd->fallthrough();
    return replay_cmd;
}

CLI::App* add_autoplay_command(CLI::App& app, CliOptions& o) {
    CLI::App* autoplay_cmd = app.add_subcommand(
        "autoplay", "a bot plays the story levels with a player's inputs; exit 0 when it completes them all");
    autoplay_cmd->add_option("--levels", o.levels, "the levels to play, in turn (default 1-20)")->type_name("A-B");
    autoplay_cmd->add_flag("--openworld", o.autoplay.openworld,
                           "after the levels, play the open world's mission chain");
    autoplay_cmd->add_option("--report", o.autoplay.report_file, "one CSV row per level played in FILE")
        ->type_name("FILE");
    autoplay_cmd
        ->add_option("--plot", o.autoplay.plot_file, "game time and health lost per level, as a PNG picture in FILE")
        ->type_name("FILE");
    autoplay_cmd->add_option("--record", o.record, "record the session in FILE, to replay it")->type_name("FILE");
    autoplay_cmd->add_option("--dump-state", o.dump_state, "where the bot stopped, the game's state, readable, in FILE")
        ->type_name("FILE");
    // Writes into the bot's options directly. The limits on deaths, level time and open world time
    // have no option and keep the defaults of AutoplayOptions.
    autoplay_cmd
        ->add_option("--stall", o.autoplay.stall_seconds,
                     "game seconds without progress before it gives a level up (default 30)")
        ->check(CLI::Range(1.0, 3600.0))
        ->type_name("S");
    autoplay_cmd->fallthrough();
    return autoplay_cmd;
}

// What `help` was asked for.
struct HelpRequest {
    // At most one is set after parsing, since the options below exclude each other; with none, the
    // plain text for `topic` is printed.
    bool markdown = false, bash = false, man = false;
    std::string topic;
};

// Its answers go to their own struct, as they have no part in a run. There is no fallthrough, so
// the common options are not taken after `help`.
CLI::App* add_help_command(CLI::App& app, HelpRequest& h) {
    CLI::App* help_cmd = app.add_subcommand("help", "the script and console commands");
    help_cmd->add_option("COMMAND", h.topic, "one command's lines")->type_name("COMMAND");
    CLI::Option* markdown_flag =
        help_cmd->add_flag("--markdown", h.markdown, "as docs/host.md's command list holds it");
    CLI::Option* bash_flag = help_cmd->add_flag("--bash-completion", h.bash, "a bash completion script for steppe");
    help_cmd->add_flag("--man", h.man, "the manual page, in roff")->excludes(markdown_flag)->excludes(bash_flag);
    bash_flag->excludes(markdown_flag);
    return help_cmd;
}

// The prefs subcommands, and the kind `prefs set` was told to store.
struct PrefsCommands {
    // The app owns these subcommands; the pointers hold only while it lives.
    CLI::App* list = nullptr;
    CLI::App* get = nullptr;
    CLI::App* set = nullptr;
    CLI::App* remove = nullptr;
    bool as_int = false, as_float = false, as_text = false;
};

void add_prefs_command(CLI::App& app, CliOptions& o, PrefsCommands& p) {
    CLI::App* prefs_cmd = app.add_subcommand("prefs", "read and edit a save");
    // `steppe prefs` alone is a parse error. With exactly one action to a call, the actions can
    // share the same key field.
    prefs_cmd->require_subcommand(1);
    p.list = prefs_cmd->add_subcommand("list", "every key of both stores");
    p.get = prefs_cmd->add_subcommand("get", "a key's value");
    p.get->add_option("KEY", o.prefs.key)->required()->type_name("KEY");
    p.set = prefs_cmd->add_subcommand("set", "write a key and save");
    p.set->add_option("KEY", o.prefs.key)->required()->type_name("KEY");
    p.set->add_option("VALUE", o.prefs.value)->required()->type_name("VALUE");
    p.set->add_flag("--guarded", o.prefs.guarded, "write the guarded store");
    CLI::Option* int_flag = p.set->add_flag("--int", p.as_int, "store a whole number (default: the key's kind)");
    CLI::Option* float_flag = p.set->add_flag("--float", p.as_float, "store a float (default: the key's kind)");
    // Known to the parser so that it does not end as an unknown option: it travels on as
    // StoreKind::Text for prefs_command to answer.
    p.set->add_flag("--text", p.as_text, "refused: the stores hold numbers only")
        ->excludes(int_flag)
        ->excludes(float_flag);
    int_flag->excludes(float_flag);
    p.remove = prefs_cmd->add_subcommand("delete", "remove a plain key and save");
    p.remove->add_option("KEY", o.prefs.key)->required()->type_name("KEY");
    // An option climbs one parent at a time, so both levels need this: `prefs set --save FILE`
    // goes from set to prefs and from there to the main app.
    for (CLI::App* sub : {prefs_cmd, p.list, p.get, p.set, p.remove}) sub->fallthrough();
}

void read_prefs_request(const PrefsCommands& p, PrefsRequest& request) {
    // A CLI11 app converts to true when it was named on the command line. Without a kind flag
    // `request.kind` keeps its initial value, which leaves the choice to the key.
    if (*p.list) request.action = PrefsRequest::Action::List;
    if (*p.get) request.action = PrefsRequest::Action::Get;
    if (*p.set) request.action = PrefsRequest::Action::Set;
    if (p.as_int) request.kind = StoreKind::Int;
    if (p.as_float) request.kind = StoreKind::Float;
    if (p.as_text) request.kind = StoreKind::Text;
    if (*p.remove) request.action = PrefsRequest::Action::Delete;
}

// Parses the arguments; nullopt when the command is to run, else the status to exit with (help
// and version printed, or the error told).
std::optional<int> parse_arguments(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
    // Has to come before the parse, which would report the same word without a suggestion.
    if (const auto unknown = unknown_command(app, args)) {
        std::vector<std::string> names;
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
            names.push_back(sub->get_name());
        // The word is passed through `printable` because it comes straight from the command line
        // and goes to a terminal.
        err << "steppe: unknown command '" << engine::printable(*unknown) << "'" << did_you_mean(*unknown, names)
            << '\n';
        return status_usage;
    }
    // The parser takes the first entry as the program's name and skips it. The other pointers
    // borrow from `args`, which outlives the parse.
    std::vector<const char*> argv = {"steppe"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers have
    // to stand before the general one; otherwise `--help` would end as a usage error.
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion&) {
        out << version_text();
        return status_ok;
    } catch (const CLI::ParseError& e) {
        err << "steppe: " << e.what() << " (steppe --help lists the commands and options)\n";
        return status_usage;
    }
    return std::nullopt;
}

}  // namespace

namespace {
// Declared ahead for run_cli. The unnamed namespaces of one source file are the same one, so this
// is the function defined further down.
int replay_command(const CliOptions& o, std::istream& in, std::ostream& out, std::ostream& err, Output& output);
}  // namespace

int run_cli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // Declared before the app, which keeps references into it.
    CliOptions o;
    CLI::App app{"steppe: the game's headless runtime: play it, run scripts against it, inspect saves", "steppe"};
    add_common_options(app, o);
    // Exactly one command, which is why the dispatch below can end with prefs as the only one
    // left.
    app.require_subcommand(1);

    CLI::App* play_cmd = add_play_command(app, o);
    CLI::App* run_cmd = add_run_command(app, o);
    CLI::App* replay_cmd = add_replay_command(app, o);
    CLI::App* check_cmd = app.add_subcommand("check",
                                             "read every scene, template, animator, item catalogue and "
                                             "settings file of the content without playing; exit 0 when "
                                             "clean, 1 with findings");
    check_cmd->fallthrough();
    CLI::App* autoplay_cmd = add_autoplay_command(app, o);
    HelpRequest help;
    CLI::App* help_cmd = add_help_command(app, help);
    PrefsCommands prefs_cmds;
    add_prefs_command(app, o, prefs_cmds);

    // Only when asked: the build id hashes the whole program.
    app.set_version_flag("--version", std::function<std::string()>(version_text),
                         "the version, the build id, the compiler and the libraries");

    // Help, version and parse errors end here, before any path is looked up.
    if (const std::optional<int> status = parse_arguments(app, args, out, err)) return *status;

    // Answered before the defaults are filled in: help needs neither a content folder nor an
    // Output.
    if (*help_cmd) {
        out << (help.bash       ? bash_completion(app)
                : help.man      ? manual_page(app)
                : help.markdown ? help_markdown()
                                : help_text(help.topic));
        return status_ok;
    }
    // Only after the parse, since it fills in just those paths the options left empty.
    complete_defaults(o);
    Output output(out, err, o.json);
    if (*play_cmd) return play(o, in, output);
    if (*run_cmd) return run_scripts(o, output);
    if (*check_cmd) return check_content(o.content, output);
    if (*autoplay_cmd) return autoplay_run(o, output);
    if (*replay_cmd) return replay_command(o, in, out, err, output);
    // The flags of the prefs subcommands are read only here, when prefs is the command that is
    // left.
    read_prefs_request(prefs_cmds, o.prefs);
    return prefs(o, output);
}

namespace {

int replay_command(const CliOptions& o, std::istream& in, std::ostream& out, std::ostream& err, Output& output) {
    // Checked before the recording is opened. Without --until the replay never goes live, so there
    // would be nothing new to record.
    if (!o.record.empty() && !o.until) {
        output.error("replay: --record needs --until N (the frame the new recording plays on live from)");
        return status_usage;
    }
    try {
        ReplayOptions r;
        r.file = o.recording;
        r.content_dir = o.content;
        r.window = o.window;
        r.verbose = o.verbose;
        r.dump_state = o.dump_state;
        // Inside the try block because a bad --setting throws StartupError.
        r.setting_overrides = setting_overrides(o.settings_set);
        r.record = o.record;
        r.record_every = o.record_every;
        if (o.until) {
            // The same test as in `play`: the terminal counts only when `in` is the process's own
            // input.
            const bool interactive = &in == &std::cin && isatty(STDIN_FILENO);
            const fs::path history = interactive ? console_history_file() : fs::path();
            // Takes the bare streams and the JSON flag instead of `output`; the plain replay below
            // reports through `output`.
            return replay_until(r, *o.until, in, out, err, o.json, interactive, history);
        }
        return replay(r, output);
    } catch (...) {
        return failure_status(output);
    }
}

}  // namespace

// Inside the namespace this is an ordinary function, not by itself the program's entry point.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return run_cli(args, std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // The last net, for exceptions thrown outside the commands' own handlers, such as while
        // the options are being set up.
        std::cerr << "steppe: " << e.what() << '\n';
        return status_usage;
    }
}

}  // namespace steppe::host
