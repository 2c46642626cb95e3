// PurchaseService: the in-app purchase role, and PurchaseButton, the scene-data binding of one
// product's purchase.
//
// Reach the service with PurchaseService::of(runtime); the stand-in is SimulatedPurchaseService
// (a world system, order 42): each product's purchase goes through unless a test or the host
// says it fails (`purchase noads fail`). The outcome is delivered on the game thread in the
// service's frame step after the purchase was asked for, never inside the call. A front end routes
// the role to the platform's own store with Services::route_purchases (platform/Services.hpp).
//
// PurchaseButton: bind a Button's click to its Purchase operation; when the store answers, it
// invokes onPurchaseComplete (in order, as bound) or onPurchaseFailed. A button gone by then
// hears nothing. A second Purchase while one is under way is ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/WorldSystem.hpp"

namespace engine {
class Runtime;
}

namespace platform {

// What the store reports: success, or failure with a reason.
struct PurchaseResult {
    bool ok = false;
    std::string reason;  // empty on success
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    static PurchaseService& of(engine::Runtime& runtime);
    virtual void purchase(const std::string& product_id, std::function<void(const PurchaseResult&)> done) = 0;
};

class SimulatedPurchaseService final : public PurchaseService, public engine::WorldSystem {
public:
    explicit SimulatedPurchaseService(engine::Runtime& runtime) : runtime_(runtime) {}
    static SimulatedPurchaseService& of(engine::Runtime& runtime);

    // Every later purchase of `product_id` succeeds (ok) or fails with "the payment was declined".
    void set_outcome(const std::string& product_id, bool ok) { outcomes_[product_id] = ok; }
    const std::vector<std::string>& purchases() const { return purchases_; }  // product ids, in order

    void purchase(const std::string& product_id, std::function<void(const PurchaseResult&)> done) override;
    void frame(double dt) override;

private:
    engine::Runtime& runtime_;
    std::map<std::string, bool, std::less<>> outcomes_;
    std::vector<std::string> purchases_;
    std::vector<std::function<void()>> pending_, running_;
};

class PurchaseButton : public engine::Component {
public:
    std::string productId;                  // the store's product; empty: Purchase does nothing
    engine::SceneEvent onPurchaseComplete;  // bound in scene data
    engine::SceneEvent onPurchaseFailed;

    void Purchase();
    bool pending() const { return pending_; }

private:
    bool pending_ = false;
};

}  // namespace platform
