// A front end's own store behind the purchase role: the game's purchase button reaches it, and
// its answer comes back to the button; routed back, the simulated store serves again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PurchaseService.hpp"
#include "platform/Services.hpp"
#include "support/TestWorld.hpp"

namespace {

// A platform's store that answers later, on the game thread, as the interface requires.
struct PlatformStore final : platform::PurchaseService {
    std::vector<std::string> asked;
    std::function<void(const platform::PurchaseResult&)> answer;
    void purchase(const std::string& product_id, std::function<void(const platform::PurchaseResult&)> done) override {
        asked.push_back(product_id);
        answer = std::move(done);
    }
};

TEST(PlatformServices, ARoutedStoreTakesTheGamesPurchasesAndItsAnswerReachesTheButton) {
    steppe_test::TestWorld world;
    PlatformStore store;
    platform::Services::of(world.rt).route_purchases(&store);
    auto* button = world.make_with<platform::PurchaseButton>("NoAds");
    button->productId = "noads";

    button->Purchase();
    world.frames(3);
    EXPECT_EQ(store.asked, std::vector<std::string>{"noads"});
    EXPECT_TRUE(platform::SimulatedPurchaseService::of(world.rt).purchases().empty());
    EXPECT_TRUE(button->pending());
    ASSERT_TRUE(store.answer);
    store.answer({true, {}});
    EXPECT_FALSE(button->pending());

    platform::Services::of(world.rt).route_purchases(nullptr);
    button->Purchase();
    world.frames(1);
    EXPECT_EQ(store.asked.size(), 1u);
    EXPECT_EQ(platform::SimulatedPurchaseService::of(world.rt).purchases(), std::vector<std::string>{"noads"});
}

}  // namespace
