// ReplaySession: a recording held open, to be played to any of its frames, forward or back,
// headless. What `replay --until` and the window's timeline stand on.
//
// Frames are counted over the whole recording, its launches back to back: position 0 is before
// the first frame of the first launch, length() after the last frame of the last; a position
// inside launch K (from 1) is that launch's start plus its own frame number, and the end of one
// launch is the same position as the start of the next (the session shows the ended launch there).
//
// Going forward plays on from where the session is. Going back re-simulates: a fresh host starts
// the launch the frame lies in, on the save, the settings file and (for a recording with reloads,
// which plays on a private copy of the content) the files its reloads rewrite, as they were when
// that launch first started (copies kept then, never the player's save or folder), with the recorded seed,
// settings and setup, and the recorded commands and input go in before their frames, as replay()
// feeds them. There are no in-memory checkpoints of a game's state: the runtime has no exact copy
// of itself, so every jump back starts at its launch's start (bench/replay_bench.cpp measures the
// frames a second this plays).
//
// Every recorded hash is compared as replay() compares it; the first difference met is kept with
// its position and report (a difference found again after a jump back is the same one), and the
// host's banner says DIVERGED from there on. The session keeps playing past a difference.
//
// The host is re-made in place by a jump back: host() is the same object for the session's life
// (a front end keeps its reference), but the runtime and everything in it are new; generation()
// counts the re-makings, so a front end knows to drop what it held of the old one.
//
// go_live() ends the replaying: no more records are applied or compared, and the host plays on
// from its state as any host does (the console or the window drives it). With
// ReplayOptions::record set, the session records from the first launch on into a new recording:
// what it replays and, after go_live(), what the person does; close_recording() closes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "host/Recording.hpp"

namespace steppe::host {

class ReplaySession {
public:
    struct Difference {
        std::uint64_t position = 0;  // the frame whose hash differed
        std::string report;          // as replay() prints it: launch, frame, parts, first slot
    };

    // Reads and checks the recording and starts its first launch at position 0. Throws
    // RecordingError for a file that is no whole recording, OutsideFileError for one that cannot
    // be read, StartupError for a recording of another content (naming the files) or a start that
    // fails. `output` takes the notes (a recording by another build), `game_output` the game's log
    // and the replayed commands' results.
    ReplaySession(const ReplayOptions& options, Output& output, Output& game_output);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    std::uint64_t length() const;    // the recording's frames, all launches
    std::uint64_t position() const;  // frames played so far
    int launch() const;              // the launch being shown, from 1
    std::size_t launch_count() const;
    // Plays (or re-simulates) to `frame`, at most length(); a difference met on the way is kept.
    void seek(std::uint64_t frame);
    // seek(position() + frames), never before 0.
    void step(std::int64_t frames);
    // The first difference: plays on to the end when none is known yet, and comes back to where
    // it was; nullopt when every hash is equal.
    std::optional<Difference> first_difference();
    const std::optional<Difference>& difference() const { return difference_; }
    int hashes_compared() const;

    Host& host();
    std::uint64_t generation() const { return generation_; }
    // Called just before a jump back re-makes the host, while the old one is still whole (a front
    // end lets go of what holds on to its runtime); null: nothing.
    void set_before_remake(std::function<void()> call) { before_remake_ = std::move(call); }
    // Whether the recording closes with the ended host (the last frame of the last launch).
    bool at_end() const { return position() >= length(); }

    // Stops replaying; the host is the person's from here.
    Host& go_live();
    bool live() const { return live_; }
    // Ends the new recording (ReplayOptions::record); true when there is none or it was written.
    bool close_recording(std::string& error);

private:
    struct State;
    void start_launch(std::size_t index);
    void finish_launch();
    bool play_frame();
    void keep(const Difference& d);

    std::unique_ptr<State> state_;
    std::optional<Difference> difference_;
    std::uint64_t generation_ = 0;
    bool live_ = false;
    std::function<void()> before_remake_;
};

// `replay FILE --until N`: replays to position N (checking the hashes; a difference on the way is
// reported), then hands the host to the console, which plays on live from that state (recording
// into ReplayOptions::record when set). N past the end is a usage error naming the recording's
// length. Returns the console's status, or status_expect_failed when it was fine but the replay
// differed, or status_usage.
int replay_until(const ReplayOptions& options, std::uint64_t until, std::istream& in, std::ostream& out,
                 std::ostream& err, bool json, bool interactive, const std::filesystem::path& history);

}  // namespace steppe::host
