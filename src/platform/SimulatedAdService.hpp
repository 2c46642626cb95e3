// SimulatedAdService: the stand-in advertising service of every runtime (AdService::of).
//
// What it answers is set per kind by a test or the host, and applies to every load begun after:
// - fill after S real seconds (default: fill after 0.5 s), fail after S seconds with a text, or
//   never answer;
// - the viewer of a full-screen advert: watches it to the end, closes it early, or stays on it,
//   S real seconds after it shows (default: watches, after 5 s); watch() and close() act at once.
// All timing is real time, so adverts load and close while the game's time scale is 0.
// Every request, load, show, hide, close, reward and destruction is recorded (history()) and
// written to the log as "ads: <kind> <what>".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/WorldSystem.hpp"
#include "platform/AdService.hpp"

namespace platform {

class SimulatedAdService final : public AdService, public engine::WorldSystem {
public:
    struct LoadAnswer {
        enum class Outcome : std::uint8_t { Fill, Fail, Never };
        Outcome outcome = Outcome::Fill;
        double seconds = 0.5;            // real seconds from the load to the answer
        std::string error = "No fill.";  // the failure's text
    };
    struct Viewer {
        enum class Action : std::uint8_t { Watch, Close, Stay };
        Action action = Action::Watch;
        double seconds = 5.0;  // real seconds the advert shows before the viewer acts
    };
    enum class State : std::uint8_t { None, Created, Requested, Loaded, Shown, Closed, Failed };
    struct Record {
        double real_time = 0;
        AdKind kind = AdKind::Banner;
        std::string what;  // "requested", "loaded", "failed", "shown", "hidden", "closed", "rewarded", "destroyed"
    };

    explicit SimulatedAdService(engine::Runtime& runtime) : runtime_(runtime) {}
    static SimulatedAdService& of(engine::Runtime& runtime);
    static const SimulatedAdService& of(const engine::Runtime& runtime);

    // --- Behaviour ------------------------------------------------------------------------------
    void set_answer(AdKind kind, LoadAnswer answer) { answers_[index(kind)] = std::move(answer); }
    const LoadAnswer& answer(AdKind kind) const { return answers_[index(kind)]; }
    void set_viewer(Viewer viewer) { viewer_ = viewer; }
    std::vector<AdapterStatus> adapters = {{"SimulatedNetwork", true}};
    AdReward reward{"coins", 1};  // what a rewarded video reports
    // The viewer acts on the full-screen advert showing now; false when none shows.
    bool watch();
    bool close();

    // --- What happened --------------------------------------------------------------------------
    State state(AdHandle ad) const;
    static const char* state_name(State state);  // "none", "requested", "loaded", "shown", ...
    const std::vector<Record>& history() const { return history_; }
    int requests(AdKind kind) const;  // loads begun
    bool banner_on_screen() const;
    std::optional<AdKind> full_screen_showing() const;
    bool initialized() const { return initialized_; }
    const RequestConfiguration& configuration() const { return configuration_; }
    const std::string& unit(AdHandle ad) const;  // empty for a gone handle
    struct LiveAd {
        AdKind kind = AdKind::Banner;
        std::string unit;
        AdSize size = AdSize::Standard;         // banners
        AdPosition position = AdPosition::Top;  // banners
        State state = State::None;
        bool hidden = false;
    };
    std::vector<LiveAd> live_ads() const;  // every advert not destroyed, oldest slot first

    // --- AdService ------------------------------------------------------------------------------
    void initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
    void set_request_configuration(RequestConfiguration configuration) override {
        configuration_ = std::move(configuration);
    }
    AdHandle create_banner(std::string unit, AdSize size, AdPosition position) override;
    AdHandle create(AdKind kind, std::string unit) override;
    void set_events(AdHandle ad, AdEvents events) override;
    void load(AdHandle ad, const AdRequest& request) override;
    bool is_loaded(AdHandle ad) const override;
    void show(AdHandle ad) override;
    void hide(AdHandle ad) override;
    void destroy(AdHandle ad) override;

    void frame(double dt) override;

private:
    struct Ad {
        AdKind kind = AdKind::Banner;
        std::string unit;
        AdSize size = AdSize::Standard;
        AdPosition position = AdPosition::Top;
        State state = State::None;
        bool hidden = false;
        bool live = false;
        std::uint32_t generation = 1;
        double due = 0;  // the load's answer (Requested) or the viewer's act (Shown)
        LoadAnswer answer;
        Viewer::Action act = Viewer::Action::Watch;
        AdEvents events;
    };
    static std::size_t index(AdKind kind) { return static_cast<std::size_t>(kind); }
    Ad* find(AdHandle ad);
    const Ad* find(AdHandle ad) const;
    AdHandle make(AdKind kind, std::string unit);
    void note(AdKind kind, std::string what);
    // Ends the showing advert: with `watched` a rewarded video pays first. Raises its events.
    void finish(std::uint32_t slot, bool watched);

    engine::Runtime& runtime_;
    std::vector<Ad> ads_;
    LoadAnswer answers_[3];
    Viewer viewer_;
    RequestConfiguration configuration_;
    std::vector<Record> history_;
    std::function<void(const std::vector<AdapterStatus>&)> init_done_;
    bool initialized_ = false;
    std::vector<std::uint32_t> due_;  // scratch: the slots whose time came this frame
};

}  // namespace platform
