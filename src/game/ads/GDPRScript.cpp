/*
 * Runs the consent sequence as a chain of callbacks, each service call naming the method that
 * takes its answer. Every callback checks for an error first and stops the chain there. The loaded
 * form is kept in the component between loading and showing.
 */
#include "game/ads/GDPRScript.hpp"

#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/WhileAlive.hpp"

STEPPE_SETTING(consent_test_device, "consentTestDeviceId", Text, "",
               "the test device passed with every consent status request");

platform::ConsentService& GDPRScript::service() const { return platform::ConsentService::of(runtime()); }

// Returns true when there was an error, so callers can log and leave in one line; the error is
// read only after it tests as set.
bool GDPRScript::failed(const platform::ConsentError& error) const {
    if (!error) return false;
    log_error(describe() + ": consent: " + engine::printable(*error));
    return true;
}

void GDPRScript::start() {
    platform::ConsentRequestParameters parameters;
    parameters.tag_for_under_age_of_consent = false;
    parameters.debug.geography = platform::DebugGeography::EEA;
    parameters.debug.test_device_ids.push_back(runtime().settings().text("consentTestDeviceId"));
    service().update(parameters, engine::while_alive(this, &GDPRScript::OnConsentInfoUpdated));
}

void GDPRScript::OnConsentInfoUpdated(const platform::ConsentError& error) {
    if (failed(error)) return;
    // With no form available the sequence simply ends, with nothing logged.
    if (service().is_form_available()) LoadConsentForm();
}

// Also a registered operation, so a scene can enter the chain here without the update step.
void GDPRScript::LoadConsentForm() { service().load_form(engine::while_alive(this, &GDPRScript::OnLoadConsentForm)); }

void GDPRScript::OnLoadConsentForm(platform::ConsentForm form, const platform::ConsentError& error) {
    if (failed(error)) return;
    // Kept before the status check, so has_form() can be true even when the form is not shown.
    _consentForm = form;
    if (service().status() != platform::ConsentStatus::Required) return;
    service().show_form(_consentForm, engine::while_alive(this, &GDPRScript::OnShowForm));
}

void GDPRScript::OnShowForm(const platform::ConsentError& error) {
    if (failed(error)) return;
    // The repeat ends in OnLoadConsentForm once the status is no longer required.
    LoadConsentForm();
}

STEPPE_COMPONENT(GDPRScript)
    .view("_consentForm", &GDPRScript::has_form)
    .op("LoadConsentForm", &GDPRScript::LoadConsentForm);
