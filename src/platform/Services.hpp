// Services: which advert, consent and purchase services the game of a runtime talks to.
//
// By default the simulated stand-ins (SimulatedAdService, SimulatedConsentService,
// SimulatedPurchaseService), which the host and the tests steer. A front end on a real platform
// routes each role to its own implementation of the same interface (AdService, ConsentService,
// PurchaseService): AdService::of(runtime) and the others then answer with it.
//
// Rules:
// - Route before the first scene that uses a service loads; the game keeps no service across a
//   change of route, but an advert or form already made on the old service stays there.
// - The runtime does not own a routed service: it must outlive the runtime (or be routed back to
//   nullptr, the simulated one, first).
// - A routed service keeps the interface's rules (events delivered on the game thread, never
//   inside the call that caused them; see each header).
#pragma once

#include "engine/WorldSystem.hpp"

namespace engine {
class Runtime;
}

namespace platform {

class AdService;
class ConsentService;
class PurchaseService;

class Services final : public engine::WorldSystem {
public:
    explicit Services(engine::Runtime&) {}
    static Services& of(engine::Runtime& runtime);

    void route_ads(AdService* service) { ads_ = service; }                    // nullptr: the simulated one
    void route_consent(ConsentService* service) { consent_ = service; }       // nullptr: the simulated one
    void route_purchases(PurchaseService* service) { purchases_ = service; }  // nullptr: the simulated one

    AdService* ads() const { return ads_; }  // nullptr while not routed
    ConsentService* consent() const { return consent_; }
    PurchaseService* purchases() const { return purchases_; }

private:
    AdService* ads_ = nullptr;
    ConsentService* consent_ = nullptr;
    PurchaseService* purchases_ = nullptr;
};

}  // namespace platform
