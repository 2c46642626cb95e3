#include "game/ads/GDPRScript.hpp"

#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"

STEPPE_SETTING(consent_test_device, "consentTestDeviceId", Text, "",
               "the test device passed with every consent status request");

platform::ConsentService& GDPRScript::service() const { return platform::ConsentService::of(runtime()); }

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
    engine::Ref<GDPRScript> self(this);
    service().update(parameters, [self](const platform::ConsentError& error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void GDPRScript::OnConsentInfoUpdated(const platform::ConsentError& error) {
    if (failed(error)) return;
    if (service().is_form_available()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    engine::Ref<GDPRScript> self(this);
    service().load_form([self](platform::ConsentForm form, const platform::ConsentError& error) {
        if (self) self->OnLoadConsentForm(form, error);
    });
}

void GDPRScript::OnLoadConsentForm(platform::ConsentForm form, const platform::ConsentError& error) {
    if (failed(error)) return;
    _consentForm = form;
    if (service().status() != platform::ConsentStatus::Required) return;
    engine::Ref<GDPRScript> self(this);
    service().show_form(_consentForm, [self](const platform::ConsentError& dismissed) {
        if (self) self->OnShowForm(dismissed);
    });
}

void GDPRScript::OnShowForm(const platform::ConsentError& error) {
    if (failed(error)) return;
    LoadConsentForm();
}

STEPPE_COMPONENT(GDPRScript)
    .view("_consentForm", &GDPRScript::has_form)
    .op("LoadConsentForm", &GDPRScript::LoadConsentForm);
