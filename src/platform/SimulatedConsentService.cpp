/*
 * Plays the consent flow of update, load_form and show_form without a real provider. Update and
 * load settle their outcome at once and queue a completion for frame to run; a shown form instead
 * keeps its callback until dismiss or answer queues it. Failures set in advance are used up by the
 * step they name.
 */
#include "platform/SimulatedConsentService.hpp"

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"

namespace platform {

const SimulatedConsentService& SimulatedConsentService::of(const engine::Runtime& runtime) {
    return runtime.system<SimulatedConsentService>();
}

SimulatedConsentService& SimulatedConsentService::of(engine::Runtime& runtime) {
    return runtime.system<SimulatedConsentService>();
}

void SimulatedConsentService::note(const std::string& what) { runtime_.log("consent: " + engine::printable(what)); }

void SimulatedConsentService::fail_next(Step step, std::string error) {
    failures_[static_cast<int>(step)] = std::move(error);
}

ConsentError SimulatedConsentService::take_failure(Step step) {
    ConsentError error = std::move(failures_[static_cast<int>(step)]);
    // A moved-from optional still holds a value, so without the reset later steps of this kind
    // would fail too.
    failures_[static_cast<int>(step)].reset();
    return error;
}

void SimulatedConsentService::update(const ConsentRequestParameters& parameters,
                                     std::function<void(ConsentError)> done) {
    ++updates_;
    parameters_ = parameters;
    ConsentError error = take_failure(Step::Update);
    // A failed update keeps the old status. On success status() changes now, before done runs.
    if (!error) status_ = learnt_status;
    note(std::string("information updated, status ") + consent_status_name(status_));
    pending_.push_back([done = std::move(done), error] {
        if (done) done(error);
    });
}

void SimulatedConsentService::load_form(std::function<void(ConsentForm, ConsentError)> done) {
    ++loads_;
    ConsentError error = take_failure(Step::Load);
    // A preset failure wins over a missing form, and is used up either way.
    if (!error && !form_available) error = "no consent form is available";
    const ConsentForm form = error ? ConsentForm{} : ConsentForm{next_form_++};
    note(error ? "form load failed: " + *error : "form loaded");
    pending_.push_back([done = std::move(done), form, error] {
        if (done) done(form, error);
    });
}

void SimulatedConsentService::show_form(ConsentForm form, std::function<void(ConsentError)> dismissed) {
    // An ignored call counts no show and leaves a preset Show failure for a later one.
    if (!form || showing_) return;
    ++shows_;
    if (ConsentError error = take_failure(Step::Show)) {
        note("form could not show: " + *error);
        pending_.push_back([dismissed = std::move(dismissed), error] {
            if (dismissed) dismissed(error);
        });
        return;
    }
    showing_ = form;
    on_dismiss_ = std::move(dismissed);
    note("form shown");
}

bool SimulatedConsentService::dismiss() {
    if (!showing_) return false;
    showing_ = {};
    note("form dismissed");
    pending_.push_back([dismissed = std::move(on_dismiss_)] {
        if (dismissed) dismissed(std::nullopt);
    });
    // A moved-from function has an unspecified value, so it is emptied explicitly.
    on_dismiss_ = nullptr;
    return true;
}

bool SimulatedConsentService::answer() {
    if (!showing_) return false;
    status_ = ConsentStatus::Obtained;
    // Later updates must learn this too; otherwise the next one could take the consent back.
    learnt_status = ConsentStatus::Obtained;
    return dismiss();
}

// Runs the completions asked for before this frame; those they ask for wait for the next one.
void SimulatedConsentService::frame(double) {
    running_.swap(pending_);
    for (auto& completion : running_) completion();
    // Emptied so that the next swap hands pending_ an empty list and nothing runs twice.
    running_.clear();
}

STEPPE_WORLD_SYSTEM(SimulatedConsentService, 41)

}  // namespace platform
