/*
 * Plays an advertising network on a real-time clock, with adverts kept in reusable slots that
 * handles address by index and generation. Loading, or showing a full-screen advert, only sets a
 * state and a due time; frame later finds the slots whose time has come, settles loads and lets
 * the simulated viewer end an advert through finish, as watch and close do at once. Handlers may
 * create or destroy adverts, so no slot reference may be used after a handler call. Steps go
 * through note to the log and the history.
 */
#include "platform/SimulatedAdService.hpp"

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"

namespace platform {

const SimulatedAdService& SimulatedAdService::of(const engine::Runtime& runtime) {
    return runtime.system<SimulatedAdService>();
}

SimulatedAdService& SimulatedAdService::of(engine::Runtime& runtime) { return runtime.system<SimulatedAdService>(); }

const char* SimulatedAdService::state_name(State state) {
    switch (state) {
        case State::None: return "none";
        case State::Created: return "created";
        case State::Requested: return "requested";
        case State::Loaded: return "loaded";
        case State::Shown: return "shown";
        case State::Closed: return "closed";
        case State::Failed: return "failed";
    }
    return "none";
}

SimulatedAdService::Ad* SimulatedAdService::find(AdHandle ad) {
    if (!ad || ad.index >= ads_.size()) return nullptr;
    Ad& a = ads_[ad.index];
    // A destroyed advert's slot may hold a newer one; the generation tells them apart. Handle {0,
    // 1} finds nothing once slot 0 has moved on to generation 2.
    return a.live && a.generation == ad.generation ? &a : nullptr;
}

const SimulatedAdService::Ad* SimulatedAdService::find(AdHandle ad) const {
    return const_cast<SimulatedAdService*>(this)->find(ad);
}

void SimulatedAdService::note(AdKind kind, std::string what) {
    // Logged before the text is moved away below; the history keeps it raw, without printable.
    runtime_.log(std::string("ads: ") + ad_kind_name(kind) + " " +
                 engine::printable(what));  // units and errors come from outside
    history_.push_back(Record{runtime_.real_time(), kind, std::move(what)});
}

void SimulatedAdService::initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    init_done_ = std::move(done);
    initialized_ = false;
}

AdHandle SimulatedAdService::make(AdKind kind, std::string unit) {
    std::uint32_t slot = 0;
    while (slot < ads_.size() && ads_[slot].live) ++slot;
    if (slot == ads_.size()) ads_.emplace_back();
    Ad& a = ads_[slot];
    // The reset below would put the generation back to 1 and could make old handles to this slot
    // valid again, so it is carried over.
    const std::uint32_t generation = a.generation;
    a = Ad{};
    a.generation = generation;
    a.kind = kind;
    a.unit = std::move(unit);
    a.state = State::Created;
    a.live = true;
    return AdHandle{slot, generation};
}

AdHandle SimulatedAdService::create_banner(std::string unit, AdSize size, AdPosition position) {
    const AdHandle handle = make(AdKind::Banner, std::move(unit));
    Ad& a = ads_[handle.index];
    a.size = size;
    a.position = position;
    return handle;
}

AdHandle SimulatedAdService::create(AdKind kind, std::string unit) {
    if (kind == AdKind::Banner) return {};
    return make(kind, std::move(unit));
}

void SimulatedAdService::set_events(AdHandle ad, AdEvents events) {
    if (Ad* a = find(ad)) a->events = std::move(events);
}

void SimulatedAdService::load(AdHandle ad, const AdRequest&) {
    Ad* a = find(ad);
    if (!a || a->state == State::Shown) return;
    // Copied, so a later set_answer does not touch a load under way. With the default 0.5 s, a
    // load at 2.0 is due at 2.5.
    a->answer = answers_[index(a->kind)];
    a->state = State::Requested;
    a->due = runtime_.real_time() + a->answer.seconds;
    note(a->kind, "requested on " + a->unit);
}

bool SimulatedAdService::is_loaded(AdHandle ad) const {
    const Ad* a = find(ad);
    return a && a->state == State::Loaded;
}

void SimulatedAdService::show(AdHandle ad) {
    Ad* a = find(ad);
    if (a && a->kind == AdKind::Banner) {
        // A banner's stored state stays Loaded; only hidden changes. Before it has loaded, show
        // and hide just choose whether it will appear, and nothing is noted.
        if (a->hidden && a->state == State::Loaded) note(a->kind, "shown");
        a->hidden = false;
        return;
    }
    // One full-screen advert at a time: watch, close and full_screen_showing rely on it, as they
    // stop at the first Shown slot.
    if (!a || a->state != State::Loaded || full_screen_showing()) return;
    a->state = State::Shown;
    a->act = viewer_.action;
    a->due = runtime_.real_time() + viewer_.seconds;
    note(a->kind, "shown");
}

void SimulatedAdService::hide(AdHandle ad) {
    Ad* a = find(ad);
    if (!a || a->kind != AdKind::Banner || a->hidden) return;
    a->hidden = true;
    if (a->state == State::Loaded) note(a->kind, "hidden");
}

void SimulatedAdService::destroy(AdHandle ad) {
    Ad* a = find(ad);
    if (!a) return;
    note(a->kind, "destroyed");
    a->live = false;
    a->events = {};
    // Handles to the destroyed advert go stale here; on overflow the count skips 0 and restarts at
    // 1.
    if (++a->generation == 0) a->generation = 1;
}

SimulatedAdService::State SimulatedAdService::state(AdHandle ad) const {
    const Ad* a = find(ad);
    if (!a) return State::None;
    // Shown is derived here for a banner; live_ads reports the stored Loaded instead, next to the
    // hidden flag.
    if (a->kind == AdKind::Banner && a->state == State::Loaded && !a->hidden) return State::Shown;
    return a->state;
}

const std::string& SimulatedAdService::unit(AdHandle ad) const {
    static const std::string none;
    const Ad* a = find(ad);
    return a ? a->unit : none;
}

std::vector<SimulatedAdService::LiveAd> SimulatedAdService::live_ads() const {
    std::vector<LiveAd> out;
    for (const Ad& a : ads_)
        if (a.live) out.push_back(LiveAd{a.kind, a.unit, a.size, a.position, a.state, a.hidden});
    return out;
}

int SimulatedAdService::requests(AdKind kind) const {
    int n = 0;
    // Counts by the text load writes, so changing that wording breaks this count. Adverts
    // destroyed since are included.
    for (const Record& r : history_)
        if (r.kind == kind && r.what.starts_with("requested")) ++n;
    return n;
}

bool SimulatedAdService::banner_on_screen() const {
    for (const Ad& a : ads_)
        if (a.live && a.kind == AdKind::Banner && a.state == State::Loaded && !a.hidden) return true;
    return false;
}

std::optional<AdKind> SimulatedAdService::full_screen_showing() const {
    for (const Ad& a : ads_)
        if (a.live && a.state == State::Shown) return a.kind;
    return std::nullopt;
}

void SimulatedAdService::finish(std::uint32_t slot, bool watched) {
    // Handlers may create adverts (moving the slots) or destroy this one: look it up each time.
    const AdHandle handle{slot, ads_[slot].generation};
    const AdKind kind = ads_[slot].kind;
    // Set before any handler runs, so a handler can already show another loaded advert.
    ads_[slot].state = State::Closed;
    if (watched && kind == AdKind::Rewarded) {
        note(kind, "rewarded");
        // Called through a copy: the handler may destroy this advert, which clears its events, or
        // move the slots.
        if (auto earned = ads_[slot].events.reward_earned) earned(reward);
    }
    // An advert destroyed by its reward handler gets no closed event.
    if (!find(handle)) return;
    note(kind, watched ? "closed at the end" : "closed early");
    if (auto closed = find(handle)->events.closed) closed();
}

bool SimulatedAdService::watch() {
    for (std::uint32_t i = 0; i < ads_.size(); ++i)
        if (ads_[i].live && ads_[i].state == State::Shown) {
            finish(i, true);
            return true;
        }
    return false;
}

bool SimulatedAdService::close() {
    for (std::uint32_t i = 0; i < ads_.size(); ++i)
        if (ads_[i].live && ads_[i].state == State::Shown) {
            finish(i, false);
            return true;
        }
    return false;
}

// Answers what is due: the initialisation, then each advert whose load or viewer's time came, in
// slot order. Handlers may create and destroy adverts: each one is looked up again by handle.
void SimulatedAdService::frame(double) {
    const double now = runtime_.real_time();
    if (init_done_ && !initialized_) {
        initialized_ = true;
        // Moved out first, so that done may call initialize again; that request is answered next
        // frame.
        auto done = std::move(init_done_);
        init_done_ = nullptr;
        done(adapters);
    }
    due_.clear();
    for (std::uint32_t i = 0; i < ads_.size(); ++i) {
        const Ad& a = ads_[i];
        // An advert with Never or Stay does not come due: it waits for another load, for watch or
        // close, or for destroy.
        const bool waiting = a.state == State::Requested && a.answer.outcome != LoadAnswer::Outcome::Never;
        const bool viewer = a.state == State::Shown && a.act != Viewer::Action::Stay;
        // The tolerance absorbs rounding in the clock: with due at 2.5, a time of 2.4999999999
        // counts.
        if (a.live && (waiting || viewer) && now >= a.due - 1e-9) due_.push_back(i);
    }
    for (const std::uint32_t slot : due_) {
        Ad& a = ads_[slot];
        const AdHandle handle{slot, a.generation};
        if (!find(handle)) continue;
        if (a.state == State::Shown) {
            finish(slot, a.act == Viewer::Action::Watch);
        } else if (a.answer.outcome == LoadAnswer::Outcome::Fill) {
            a.state = State::Loaded;
            note(a.kind, a.kind == AdKind::Banner && !a.hidden ? "loaded, on screen" : "loaded");
        } else {
            a.state = State::Failed;
            // Copied because the handler may move or destroy the slot that holds the text.
            const std::string error = a.answer.error;
            note(a.kind, "failed: " + error);
            if (auto failed = ads_[slot].events.failed_to_load) failed(error);
        }
    }
}

STEPPE_WORLD_SYSTEM(SimulatedAdService, 40)

}  // namespace platform
