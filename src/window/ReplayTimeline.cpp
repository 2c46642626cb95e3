// The timeline of a watched replay, and its interactive loop.
#include "window/ReplayTimeline.hpp"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "host/FrontEnd.hpp"
#include "host/Host.hpp"
#include "window/SystemFont.hpp"
#include "window/WindowEvents.hpp"

namespace steppe::window {

namespace {

std::string hex(std::uint64_t value) {
    // Sixteen digits and the terminator need 17 characters. Zero padding keeps the width constant:
    // 255 ends in ff after fourteen zeros.
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

bool pressed(const FrameInput& input, const char* key) {
    return std::find(input.keys_pressed.begin(), input.keys_pressed.end(), key) != input.keys_pressed.end();
}

}  // namespace

ReplayTimeline::ReplayTimeline(host::ReplaySession& session, GameWindow& window)
    : session_(session), window_(window), seen_generation_(session.generation()) {
    // Both callbacks capture `this`, so the destructor must remove them while the session and
    // window still exist. The second warns the window before a remake; moved() later completes the
    // pair with host_replaced().
    window_.set_bottom_strip(height, [this] { draw(); });
    session_.set_before_remake([this] { window_.host_replacing(); });
}

ReplayTimeline::~ReplayTimeline() {
    session_.set_before_remake(nullptr);
    window_.set_bottom_strip(0.0f, nullptr);
}

void ReplayTimeline::handle(const FrameInput& input) {
    if (pressed(input, "space")) window_.set_paused(!window_.paused());
    // Acts on each entry, so two "right" presses in one frame step twice, whereas pressed()
    // answers once however often a key occurs.
    for (const std::string& key : input.keys_pressed) {
        if (key == "left") step_back();
        if (key == "right") step_forward();
    }
    if (pressed(input, "home")) seek(0);
    if (pressed(input, "end")) seek(session_.length());
}

void ReplayTimeline::advance(int steps) {
    if (steps > 0 && !session_.at_end()) {
        session_.step(steps);
        moved();
    }
    // Checked even with zero steps, so unpausing at the end of the replay is undone on the next
    // call.
    if (session_.at_end()) window_.set_paused(true);
}

// One pass in the same order as watch_window's loop, but with a fixed frame time in place of the
// clock and no sleep.
void ReplayTimeline::frame(const FrameInput& input) {
    handle(input);
    window_.handle(input);
    advance(window_.steps_due(host::Host::frame_seconds));
    window_.draw();
    apply_pending();
}

void ReplayTimeline::seek(std::uint64_t frame) {
    window_.set_paused(true);
    session_.seek(frame);
    moved();
}

void ReplayTimeline::step_back() {
    // The position is unsigned: 0 - 1 would wrap to a huge frame number, so at the start this only
    // pauses.
    if (session_.position() > 0) seek(session_.position() - 1);
    else window_.set_paused(true);
}

void ReplayTimeline::step_forward() { seek(session_.position() + 1); }

bool ReplayTimeline::to_first_difference() {
    window_.set_paused(true);
    const std::optional<host::ReplaySession::Difference> d = session_.first_difference();
    if (!d) {
        // The window is told even when nothing was found, since the search itself may have moved
        // the session or remade its host.
        moved();
        note_ = "no difference: every recorded hash is equal";
        return false;
    }
    seek(d->position);
    note_ = "the first difference, at frame " + std::to_string(d->position);
    return true;
}

// Must follow whatever moves the session. A changed generation means a new host: if 1 was seen and
// a seek leaves 2, host_replaced() runs once, and later moves within 2 take the frames_ran() path.
void ReplayTimeline::moved() {
    if (session_.generation() != seen_generation_) {
        seen_generation_ = session_.generation();
        window_.host_replaced();
    } else {
        window_.frames_ran();
    }
}

std::uint64_t ReplayTimeline::hash() {
    // draw() asks for the hash each frame, so it is recomputed only when the key changes. The
    // generation belongs to the key because a remade host can stand at the same position.
    if (hashed_at_ != session_.position() || hashed_generation_ != session_.generation()) {
        hash_ = session_.host().state_hash().total;
        hashed_at_ = session_.position();
        hashed_generation_ = session_.generation();
    }
    return hash_;
}

// Inside the window's UI frame. What the buttons and the slider ask is done after the frame is
// drawn (the world was drawn from the host as it is now).
void ReplayTimeline::draw() {
    const float w = static_cast<float>(window_.width()), h = static_cast<float>(window_.height());
    ImGui::SetNextWindowPos({0.0f, h - height}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({w, height}, ImGuiCond_Always);
    ImGui::Begin("Timeline", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse);
    // There is one slot for a waiting action, so a later assignment before apply_pending()
    // replaces an earlier one. Pausing, below, skips the slot because it does not move the
    // session.
    if (ImGui::Button("|<")) pending_ = [this] { seek(0); };
    ImGui::SameLine();
    if (ImGui::Button("<")) pending_ = [this] { step_back(); };
    ImGui::SameLine();
    if (ImGui::Button(window_.paused() ? "Play " : "Pause")) window_.set_paused(!window_.paused());
    ImGui::SameLine();
    if (ImGui::Button(">")) pending_ = [this] { step_forward(); };
    ImGui::SameLine();
    if (ImGui::Button(">|")) pending_ = [this] { seek(session_.length()); };
    ImGui::SameLine();
    if (ImGui::Button("first difference")) pending_ = [this] { to_first_difference(); };
    ImGui::SameLine();
    const std::string launch = session_.launch_count() > 1 ? "launch " + std::to_string(session_.launch()) + "/" +
                                                                 std::to_string(session_.launch_count()) + "  "
                                                           : "";
    ImGui::Text("%shash %s", launch.c_str(), hex(hash()).c_str());
    ImGui::SameLine();
    if (const auto& d = session_.difference())
        ImGui::TextColored({1.0f, 0.4f, 0.4f, 1.0f}, "differs from frame %" PRIu64, d->position);
    else ImGui::Text("%d hashes equal", session_.hashes_compared());
    if (!note_.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(note_.c_str());
    }

    // During a drag the session stays put, so the slider must show the dragged value or it would
    // jump back each frame.
    std::uint64_t value = dragging_ ? dragged_ : session_.position();
    const std::uint64_t first = 0, last = session_.length();
    // This is a printf format: the slider fills in the current frame, while the length is already
    // written out, as in "/ 900".
    const std::string label = "frame %" PRIu64 " / " + std::to_string(last);
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderScalar("##frame", ImGuiDataType_U64, &value, &first, &last, label.c_str());
    slider_ = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
               {ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y}};
    if (ImGui::IsItemActive()) {
        dragging_ = true;
        dragged_ = value;
    }
    // Only the release seeks: dragging from 100 through 250 to 400 costs one seek, to 400. The
    // value is the one stored on the last active frame.
    if (ImGui::IsItemDeactivated() && dragging_) {
        dragging_ = false;
        const std::uint64_t to = dragged_;
        pending_ = [this, to] { seek(to); };
    }
    ImGui::End();
}

void ReplayTimeline::apply_pending() {
    if (!pending_) return;
    // The slot is emptied before the call, so an action may queue another without it being wiped.
    // The explicit nullptr is needed because a moved-from std::function has an unspecified state.
    const std::function<void()> act = std::move(pending_);
    pending_ = nullptr;
    act();
}

void watch_window(host::ReplaySession& session, const WindowOptions& options) {
    GameWindow window(session.host(), options);
    // Declared after the window, so it is destroyed first and can still detach its strip.
    ReplayTimeline timeline(session, window);
    SDL_StartTextInput();
    EventReader events(window);
    auto last = std::chrono::steady_clock::now();
    while (!events.quit()) {
        const FrameInput input = events.poll();
        timeline.handle(input);
        window.handle(input);
        const auto now = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        timeline.advance(window.steps_due(real));
        window.draw();
        // Runs after draw(), so a seek that remakes the host cannot happen in the middle of a UI
        // frame.
        timeline.apply_pending();
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
        if (spent < host::Host::frame_seconds)
            SDL_Delay(static_cast<Uint32>((host::Host::frame_seconds - spent) * 1000.0));
    }
    SDL_StopTextInput();
}

}  // namespace steppe::window
