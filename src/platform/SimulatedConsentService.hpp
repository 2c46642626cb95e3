// SimulatedConsentService: the stand-in consent service of every runtime (ConsentService::of).
//
// Set by a test or the host: the status an information update learns (default: not required),
// whether a form is available (default: yes), and a failure for the next update, load or show
// (each used once). The player on a showing form is simulated by dismiss() (leaves it; the status
// stays as it was) and answer() (gives consent: the status becomes obtained, then leaves it).
// Completions run in the service's frame step after the call. Every step is written to the log as "consent: ...".
#pragma once

#include <string>
#include <vector>

#include "engine/WorldSystem.hpp"
#include "platform/ConsentService.hpp"

namespace platform {

class SimulatedConsentService final : public ConsentService, public engine::WorldSystem {
public:
    enum class Step : std::uint8_t { Update, Load, Show };

    explicit SimulatedConsentService(engine::Runtime& runtime) : runtime_(runtime) {}
    static SimulatedConsentService& of(engine::Runtime& runtime);
    static const SimulatedConsentService& of(const engine::Runtime& runtime);

    ConsentStatus learnt_status = ConsentStatus::NotRequired;  // what the next update learns
    bool form_available = true;
    void fail_next(Step step, std::string error);

    bool form_showing() const { return bool(showing_); }
    bool dismiss();  // false when no form shows
    bool answer();
    int updates() const { return updates_; }
    int loads() const { return loads_; }
    int shows() const { return shows_; }
    const ConsentRequestParameters& last_parameters() const { return parameters_; }

    void update(const ConsentRequestParameters& parameters, std::function<void(ConsentError)> done) override;
    bool is_form_available() const override { return form_available; }
    void load_form(std::function<void(ConsentForm, ConsentError)> done) override;
    ConsentStatus status() const override { return status_; }
    void show_form(ConsentForm form, std::function<void(ConsentError)> dismissed) override;

    void frame(double dt) override;

private:
    ConsentError take_failure(Step step);
    void note(const std::string& what);

    engine::Runtime& runtime_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    ConsentRequestParameters parameters_;
    ConsentError failures_[3];
    std::vector<std::function<void()>> pending_, running_;  // completions for the next frame
    std::function<void(ConsentError)> on_dismiss_;
    ConsentForm showing_;
    std::uint32_t next_form_ = 1;
    int updates_ = 0, loads_ = 0, shows_ = 0;
};

}  // namespace platform
