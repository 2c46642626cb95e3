/*
 * Picks the purchase service a runtime uses, plays a store that decides each purchase by a preset
 * outcome, and ties a button to one product. A purchase settles its result at once but only queues
 * the completion; the service's frame step delivers it. The button's completion then clears its
 * pending flag and invokes one of its two events.
 */
#include "platform/PurchaseService.hpp"

#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/WhileAlive.hpp"
#include "platform/Services.hpp"

namespace platform {

PurchaseService& PurchaseService::of(engine::Runtime& runtime) {
    if (PurchaseService* routed = Services::of(runtime).purchases()) return *routed;
    return SimulatedPurchaseService::of(runtime);
}

SimulatedPurchaseService& SimulatedPurchaseService::of(engine::Runtime& runtime) {
    return runtime.system<SimulatedPurchaseService>();
}

void SimulatedPurchaseService::purchase(const std::string& product_id,
                                        std::function<void(const PurchaseResult&)> done) {
    purchases_.push_back(product_id);
    const auto it = outcomes_.find(product_id);
    // A product with no preset outcome succeeds. The result is fixed here, so a later set_outcome
    // leaves a queued purchase as it is.
    const PurchaseResult result = it == outcomes_.end() || it->second
                                      ? PurchaseResult{true, ""}
                                      : PurchaseResult{false, "the payment was declined"};
    runtime_.log("purchase: " + engine::printable(product_id) + (result.ok ? " bought" : " failed: " + result.reason));
    pending_.push_back([done = std::move(done), result] {
        if (done) done(result);
    });
}

void SimulatedPurchaseService::frame(double) {
    // Swapping first lets a completion ask for another purchase: it lands in pending_, not in the
    // vector being walked, and runs next frame.
    running_.swap(pending_);
    for (auto& completion : running_) completion();
    running_.clear();
}

void PurchaseButton::Purchase() {
    if (productId.empty() || pending_) return;
    pending_ = true;
    const auto done = [](PurchaseButton& button, const PurchaseResult& result) {
        // Cleared before the events, so a handler may call Purchase again at once.
        button.pending_ = false;
        if (result.ok) button.onPurchaseComplete.invoke();
        else button.onPurchaseFailed.invoke();
    };
    PurchaseService::of(runtime()).purchase(productId, engine::while_alive(this, done));
}

STEPPE_WORLD_SYSTEM(SimulatedPurchaseService, 42)

}  // namespace platform

using platform::PurchaseButton;
STEPPE_COMPONENT(PurchaseButton)
    .field("productId", &PurchaseButton::productId)
    .field("onPurchaseComplete", &PurchaseButton::onPurchaseComplete)
    .field("onPurchaseFailed", &PurchaseButton::onPurchaseFailed)
    .op("Purchase", &PurchaseButton::Purchase);
