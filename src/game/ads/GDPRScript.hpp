// GDPRScript: gathers the player's consent through ConsentService when it starts.
//
// start: asks ConsentService to update the consent information (not tagged as under the age of
// consent; debug geography the European Economic Area, test device the setting
// "consentTestDeviceId") -> OnConsentInfoUpdated: when a form is available, LoadConsentForm ->
// OnLoadConsentForm: keeps the form; when the status is required, shows it -> OnShowForm (the
// player left it): LoadConsentForm again, so the form comes back while consent is still required.
// Any error the service reports is logged as an error and ends the sequence for this run.
// It makes no call into the advert manager.
#pragma once

#include "engine/Component.hpp"
#include "platform/ConsentService.hpp"

class GDPRScript : public engine::Component {
public:
    platform::ConsentForm _consentForm;  // the form last loaded; empty: none

    void OnConsentInfoUpdated(const platform::ConsentError& error);
    void LoadConsentForm();
    void OnLoadConsentForm(platform::ConsentForm form, const platform::ConsentError& error);
    void OnShowForm(const platform::ConsentError& error);

    bool has_form() const { return bool(_consentForm); }

protected:
    void start() override;

private:
    platform::ConsentService& service() const;
    bool failed(const platform::ConsentError& error) const;  // logs it
};
