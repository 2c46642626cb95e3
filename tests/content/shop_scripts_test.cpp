// The shops' acceptance scripts (content/scripts/shop_*.steppe), each played by the steppe binary
// on the repo's content from the menu; a script passes when the run exits 0. Then what the scripts
// cannot see: that the menu's equipment shop wires every row and lock, and that the boat shop's
// list, its preview models and the world's harbour agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "engine/ui/Button.hpp"
#include "host/HostTestSupport.hpp"
#include "game/player/WeaponsInfoGet.hpp"
#include "game/shops/BoatShop.hpp"
#include "game/shops/EnvanterSecim.hpp"
#include "game/shops/SelectedBoat.hpp"
#include "support/TestWorld.hpp"

namespace shop_scripts {

namespace fs = std::filesystem;

const std::vector<std::string> scripts = {"shop_equipment.steppe", "shop_heals_arrows.steppe", "shop_boats.steppe"};

TEST(ShopScripts, EachScriptPassesOnAFreshSave) {
    for (const std::string& file : scripts) {
        SCOPED_TRACE(file);
        storage_test::TempDir dir;
        const std::string script = (steppe_test::repo_content() / "scripts" / file).string();
        const host_test::Ran ran =
            host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(), "--save",
                                   (dir / "save.db").string(), "--scene", "Menu", script});
        EXPECT_EQ(ran.status, 0) << "--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
    }
}

// A script that is not in the table above would never run.
TEST(ShopScripts, EveryShopScriptIsPlayed) {
    const std::set<std::string> listed(scripts.begin(), scripts.end());
    for (const fs::directory_entry& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("shop_") || entry.path().extension() != ".steppe") continue;
        EXPECT_TRUE(listed.contains(name)) << name << " is not played by this test";
    }
}

// Every catalogue row has one button bound to its selection operation, named in all eight
// languages; every lock icon is set; each panel has its select and buy buttons.
TEST(ShopContent, TheMenuShopWiresEveryRowAndLock) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("Menu"));
    EnvanterSecim* shop = w.rt.find_object_of_type<EnvanterSecim>(true);
    ASSERT_NE(shop, nullptr);
    std::set<std::string> bound;
    for (engine::Button* button : w.rt.find_objects_of_type<engine::Button>(true)) {
        for (const engine::SceneEvent::Binding& b : button->on_click.bindings()) {
            if (b.target.get() != shop) continue;
            for (const EnvanterSecim::Row& row : EnvanterSecim::catalogue()) {
                if (!b.text.ends_with(std::string(".") + row.op)) continue;
                EXPECT_TRUE(bound.insert(row.op).second) << row.op << " has two buttons";
                const auto* info = button->game_object().get_component<WeaponsInfoGet>();
                ASSERT_NE(info, nullptr) << row.op;
                for (const std::string* name :
                     {&info->itemNameTr, &info->itemNameEng, &info->itemNameRus, &info->itemNameEsp, &info->itemNameArb,
                      &info->itemNameUrdu, &info->itemNameSwedish, &info->itemNameGerman})
                    EXPECT_FALSE(name->empty()) << row.op;
                EXPECT_TRUE(info->ItemNameText) << row.op;
            }
        }
    }
    EXPECT_EQ(bound.size(), EnvanterSecim::row_count);
    for (const EnvanterSecim::Row& row : EnvanterSecim::catalogue())
        if (row.lock) {
            EXPECT_TRUE(shop->*row.lock) << row.op << " has no lock icon";
        }
    for (const auto* button : {&shop->SecimButton, &shop->SatinAlButton, &shop->SecimButton2, &shop->SatinAlButton2,
                               &shop->SecimButton3, &shop->SatinAlButton3})
        EXPECT_TRUE(*button);
}

// The shop lists at least three boats, each named and described in all eight languages, with its
// preview model under one parent; the world harbour holds as many boats, all but boat 0 hidden.
TEST(ShopContent, TheBoatShopAndTheHarbourAgree) {
    std::size_t listed = 0;
    {
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now("Menu"));
        BoatShop* shop = w.rt.find_object_of_type<BoatShop>(true);
        ASSERT_NE(shop, nullptr);
        ASSERT_GE(shop->boats.size(), 3u);
        listed = shop->boats.size();
        EXPECT_TRUE(shop->theMM && shop->boatViewCam && shop->buyButton && shop->selectButton);
        for (const Boat& boat : shop->boats) {
            ASSERT_TRUE(boat.boat3D);
            EXPECT_EQ(boat.boat3D->parent(), shop->boats.front().boat3D->parent());
            for (const std::string* text : {&boat.boatName, &boat.boatNameEn, &boat.boatNameRu, &boat.boatNameEsp,
                                            &boat.boatNameArp, &boat.boatNameUr, &boat.boatNameSwe, &boat.boatNameGer,
                                            &boat.boatDSCR, &boat.boatDSCREn, &boat.boatDSCRRu, &boat.boatDSCREsp,
                                            &boat.boatDSCRArp, &boat.boatDSCRUr, &boat.boatDSCRSwe, &boat.boatDSCRGer})
                EXPECT_FALSE(text->empty()) << boat.boatNameEn;
        }
        EXPECT_EQ(shop->boats.front().boatPrice, 0) << "boat 0 is owned from the start";
    }
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    SelectedBoat* harbour = w.rt.find_object_of_type<SelectedBoat>(true);
    ASSERT_NE(harbour, nullptr);
    ASSERT_EQ(harbour->boats.size(), listed);
    for (std::size_t i = 0; i < listed; ++i) {
        ASSERT_TRUE(harbour->boats[i]);
        EXPECT_EQ(harbour->boats[i]->active_self(), i == 0) << i;
        EXPECT_EQ(harbour->boats[i]->parent(), &harbour->game_object());
    }
}

}  // namespace shop_scripts
