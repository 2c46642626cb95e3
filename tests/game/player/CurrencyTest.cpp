/*
 * Runs the money and silver managers through the same checks, then follows a gold pickup from its
 * button to the saved balance. A Currency row hides which manager is in use, and a Scene puts that
 * manager in its own world with up to three labels. Building a Scene does not start the manager:
 * the first frame does, so tests prepare the store between the two. Balances live in GuardedPrefs
 * and the pickup's flag in Prefs, yet both reach the same storage, so one save covers both. The
 * restart tests rely on that by reopening the same file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Storage.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/EarnGold.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/player/PayMoney.hpp"
#include "game/player/SilverManager.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The two managers behind one face, so each case runs on money and on silver.
struct Currency {
    const char* name;
    // The key under which GuardedPrefs holds this currency's balance.
    std::string_view key;
    // Adds the manager to the object and hands it the three labels, each of which may be null.
    std::function<Component*(GameObject&, Text*, Text*, Text*)> make;
    std::function<void(Component&, int)> add, reduce;
    // Reads the manager's own field, so tests can compare it with the stored value.
    std::function<int(const Component&)> balance;
};

// The casts are unchecked: add, reduce and balance must be given the component that the same row's
// make returned. Passing a money manager to the silver row would be undefined behaviour.
const std::vector<Currency> currencies = {
    {"money", keys::CurrentMoney,
     [](GameObject& o, Text* a, Text* b, Text* c) -> Component* {
         auto* m = o.add_component<MoneyManager>();
         m->moneyText = a;
         m->moneyText2 = b;
         m->moneyText3 = c;
         return m;
     },
     [](Component& m, int n) { static_cast<MoneyManager&>(m).AddMoney(n); },
     [](Component& m, int n) { static_cast<MoneyManager&>(m).ReduceMoney(n); },
     [](const Component& m) { return static_cast<const MoneyManager&>(m).currentGold; }},
    {"silver", keys::CurrentSilver,
     [](GameObject& o, Text* a, Text* b, Text* c) -> Component* {
         auto* m = o.add_component<SilverManager>();
         m->silverText = a;
         m->silverText2 = b;
         m->silverText3 = c;
         return m;
     },
     [](Component& m, int n) { static_cast<SilverManager&>(m).AddSilver(n); },
     [](Component& m, int n) { static_cast<SilverManager&>(m).ReduceSilver(n); },
     [](const Component& m) { return static_cast<const SilverManager&>(m).currentSilver; }},
};

// A manager with its three labels in a fresh world (or on the store given).
struct Scene {
    // Objects are created but no frame is run, so a test can still write the balance that the
    // manager will load. With `labels` below 3 the remaining pointers stay null and are passed to
    // the manager as such.
    explicit Scene(const Currency& c, std::unique_ptr<Storage> storage = nullptr, int labels = 3)
        : world(options(std::move(storage))) {
        for (int i = 0; i < 3; ++i) text[i] = i < labels ? world.make_with<Text>("Label" + std::to_string(i)) : nullptr;
        manager = c.make(*world.make("Manager"), text[0], text[1], text[2]);
    }
    // Static because it runs in the initializer that builds the world, and because Pickup uses it
    // without having a Scene.
    static RuntimeOptions options(std::unique_ptr<Storage> storage) {
        RuntimeOptions o;
        o.storage = std::move(storage);
        return o;
    }
    // Null labels are skipped, so the result has as many entries as the scene has labels.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const Text* t : text)
            if (t) out.push_back(t->text);
        return out;
    }
    TestWorld world;
    Text* text[3] = {};
    Component* manager = nullptr;
};

TEST(CurrencyStart, AnEmptyStoreStartsAtZeroAndWritesTheKey) {
    for (const Currency& c : currencies) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        // Creating the manager writes nothing; the key appears with the first frame.
        EXPECT_FALSE(GuardedPrefs::has_key(c.key));
        s.world.frames(1);
        EXPECT_EQ(c.balance(*s.manager), 0);
        EXPECT_TRUE(GuardedPrefs::has_key(c.key));
        EXPECT_EQ(GuardedPrefs::get_int(c.key), 0);
        EXPECT_FALSE(Prefs::has_key(c.key)) << "the balance is kept in the guarded store only";
        EXPECT_EQ(s.labels(), (std::vector<std::string>{"0", "0", "0"}));
        EXPECT_TRUE(s.world.rt.storage().dirty()) << "the starting value waits for the next save";
    }
}

TEST(CurrencyStart, AStoredBalanceIsLoadedAndShown) {
    for (const Currency& c : currencies)
        for (const int stored : {-42, 0}) {  // a stored 0 is a balance, not a missing key
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(stored));
            Scene s(c);
            // Written after the manager was created but before its first frame, which is when the
            // balance is read.
            GuardedPrefs::set_int(c.key, stored);
            // Clears the dirty flag, so the last check below can show that loading wrote nothing.
            GuardedPrefs::save();
            s.world.frames(1);
            EXPECT_EQ(c.balance(*s.manager), stored);
            const std::string label = std::to_string(stored);
            EXPECT_EQ(s.labels(), (std::vector<std::string>{label, label, label}));
            EXPECT_FALSE(s.world.rt.storage().dirty()) << "an existing key is only read";
        }
}

TEST(CurrencyChange, BalancesMoveWithoutBoundsAndLabelsShowPlainDecimals) {
    struct Step {
        bool add;
        int amount;
    };
    struct Case {
        const char* name;
        std::optional<int> stored;  // empty: the key is missing
        std::vector<Step> steps;
        int balance;
        const char* label;
    };
    // Steps run in order on one manager. In the case with negative amounts, 8 + (-3) is 5 and 5 -
    // (-10) is 15. Reducing 0 by INT_MIN would give 2147483648, one more than an int holds, which
    // wraps back to INT_MIN. Signed overflow is undefined in C++, so the wrapping cases require
    // the managers to use arithmetic that is defined to wrap.
    const std::vector<Case> cases = {
        {"add then reduce the same", 40, {{true, 5}, {false, 5}}, 40, "40"},
        {"reduce below the balance", 3, {{false, 10}}, -7, "-7"},
        {"add on a missing key", std::nullopt, {{true, 25}}, 25, "25"},
        {"zero", 8, {{true, 0}, {false, 0}}, 8, "8"},
        {"negative amounts turn around", 8, {{true, -3}, {false, -10}}, 15, "15"},
        {"large numbers are not grouped", 0, {{true, 1234567}}, 1234567, "1234567"},
        {"past the top wraps around", INT_MAX, {{true, 1}}, INT_MIN, "-2147483648"},
        {"past the bottom wraps around", INT_MIN, {{false, 1}}, INT_MAX, "2147483647"},
        {"reducing by the smallest int", 0, {{false, INT_MIN}}, INT_MIN, "-2147483648"},
    };
    for (const Currency& c : currencies)
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(c.name) + ": " + k.name);
            Scene s(c);
            // No save is needed, since the manager reads the pending value from the same store.
            if (k.stored) GuardedPrefs::set_int(c.key, *k.stored);
            s.world.frames(1);
            // Both functions have the same type, so the condition picks one of them and calls it
            // with the step's amount.
            for (const Step& step : k.steps) (step.add ? c.add : c.reduce)(*s.manager, step.amount);
            EXPECT_EQ(c.balance(*s.manager), k.balance);
            EXPECT_EQ(GuardedPrefs::get_int(c.key), k.balance);
            EXPECT_EQ(s.labels(), (std::vector<std::string>(3, k.label)));
        }
}

TEST(CurrencySave, EveryAddAndReduceSavesTheGuardedStore) {
    for (const Currency& c : currencies) {
        SCOPED_TRACE(c.name);
        Scene s(c);
        Storage& store = s.world.rt.storage();
        s.world.frames(1);
        // Before each change an unrelated write is left pending; the change's save takes it along.
        const std::vector<std::function<void()>> changes = {
            [&] { c.add(*s.manager, 5); }, [&] { c.reduce(*s.manager, 5); }, [&] { c.reduce(*s.manager, 0); }};
        for (std::size_t i = 0; i < changes.size(); ++i) {
            // A new name on each turn makes every marker a real change to the store. The third
            // turn reduces by 0, which must save although the balance stays the same.
            Prefs::set_int("Marker" + std::to_string(i), 1);
            ASSERT_TRUE(store.dirty());
            changes[i]();
            EXPECT_FALSE(store.dirty()) << "change " << i << " saved";
        }
    }
}

TEST(CurrencySave, ChangesSurviveARestartWithoutAnotherSave) {
    // Declared before the scenes, so the directory outlives each store opened in it. Both
    // currencies share the one file without disturbing each other because their keys differ.
    storage_test::TempDir dir;
    const auto save = dir / "save.db";
    for (const Currency& c : currencies) {
        SCOPED_TRACE(c.name);
        {
            Scene s(c, Storage::open_file(save), 0);  // no labels: every change is still stored
            s.world.frames(1);
            c.add(*s.manager, 12);
            c.reduce(*s.manager, 2);
            Prefs::set_int("Unsaved", 1);  // written after the last save: lost with the process
        }  // the store is dropped without the normal end's save, as a crash would leave it
        // A second world on the same file stands for the next run. It finds 12 - 2 = 10, which can
        // only come from the saves made by add and reduce.
        Scene again(c, Storage::open_file(save));
        again.world.frames(1);
        EXPECT_EQ(c.balance(*again.manager), 10);
        EXPECT_EQ(again.labels(), (std::vector<std::string>{"10", "10", "10"}));
        EXPECT_FALSE(Prefs::has_key("Unsaved"));
    }
}

TEST(CurrencyLabels, OnlyTheLabelsThatAreSetAreShown) {
    for (const Currency& c : currencies) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Text* middle = world.make_with<Text>("Middle");
        Text* gone = world.make_with<Text>("Gone");
        // Covers three kinds of label at once: one never set, one alive, and one that is destroyed
        // after the manager was given it.
        Component* manager = c.make(*world.make("Manager"), nullptr, middle, gone);
        // Destroyed before the first frame, so both the start and the later change meet the
        // missing label.
        world.rt.destroy(&gone->game_object());
        world.frames(1);
        c.add(*manager, 7);
        EXPECT_EQ(middle->text, "7");
        EXPECT_EQ(GuardedPrefs::get_int(c.key), 7);
        EXPECT_EQ(world.errors(), 0u);
    }
}

// The gold pickup as content/templates/GoldPickup.json lays it out: EarnGold on the root, the box
// with PayMoney, and the box's "Take" button bound to mark it taken, pay and hide it.
struct Pickup {
    // The click listener captures `this`, so a Pickup must stay where it was built and must not be
    // copied or moved. As with Scene, no frame is run here, which lets a test set the flag first.
    explicit Pickup(std::unique_ptr<Storage> storage = nullptr) : world(Scene::options(std::move(storage))) {
        label = world.make_with<Text>("MoneyLabel");
        manager = world.make_with<MoneyManager>("Currency");
        manager->moneyText = label;
        // The button sits under the box and the box under the root, so hiding the box takes the
        // button with it. EarnGold stays on the root, outside the part that is hidden.
        GameObject* root = world.make("GoldPickup");
        earn = root->add_component<EarnGold>();
        box = world.make("GoldBox", root);
        earn->GoldBox = box;
        // PayMoney gets no pointer to the manager; it looks for one in the scene when it pays.
        pay = box->add_component<PayMoney>();
        take = world.make("Take", box)->add_component<Button>();
        // In the template's order: the mark first, so the payment's save makes it durable too.
        take->on_click
            .add_listener([this] {
                earn->GoldEarned();
                pay->AddMoney(10);
                pay->Hide();
            })
            .keep();
    }
    TestWorld world;
    Text* label = nullptr;
    MoneyManager* manager = nullptr;
    EarnGold* earn = nullptr;
    GameObject* box = nullptr;
    PayMoney* pay = nullptr;
    Button* take = nullptr;
};

TEST(CurrencyGoldPickup, ShownUntilTakenThenHiddenInEveryLaterRun) {
    storage_test::TempDir dir;
    const auto save = dir / "save.db";
    {
        Pickup p(Storage::open_file(save));
        p.world.frames(1);
        EXPECT_TRUE(p.box->active_self());
        p.take->click();
        EXPECT_EQ(p.manager->currentGold, 10);
        EXPECT_EQ(p.label->text, "10");
        EXPECT_EQ(Prefs::get_int(keys::TenGoldEarned), 1);
        EXPECT_FALSE(p.box->active_self()) << "the pickup disappears once taken";
        p.take->click();  // a hidden pickup cannot be taken twice
        EXPECT_EQ(p.manager->currentGold, 10);
        EXPECT_EQ(p.world.errors(), 0u);
    }  // the payment's save made the flag durable too
    // The new world builds its box visible again, so it is the saved flag that hides it during the
    // first frame.
    Pickup p(Storage::open_file(save));
    p.world.frames(1);
    EXPECT_FALSE(p.box->active_self());
    EXPECT_EQ(p.manager->currentGold, 10);
}

TEST(CurrencyGoldPickup, ShownUnlessTheFlagReadsExactlyOne) {
    struct Case {
        std::optional<int> flag;
        bool shown;
    };
    // The value 2 separates a test for exactly 1 from a test for any nonzero value.
    for (const Case& c : std::vector<Case>{{std::nullopt, true}, {0, true}, {2, true}, {1, false}}) {
        SCOPED_TRACE(c.flag ? std::to_string(*c.flag) : "missing");
        Pickup p;
        if (c.flag) Prefs::set_int(keys::TenGoldEarned, *c.flag);
        // The box begins in the opposite of the expected state, so the check cannot pass unless
        // the start really sets it, whether that means showing or hiding.
        p.box->set_active(!c.shown);  // the start decides, whatever the scene data said
        p.world.frames(1);
        EXPECT_EQ(p.box->active_self(), c.shown);
    }
}

TEST(CurrencyGoldPickup, GoldEarnedMarksWithoutSavingOrPaying) {
    TestWorld world;
    EarnGold* earn = world.make_with<EarnGold>("GoldPickup");  // no GoldBox: nothing to show
    world.frames(1);
    // Starting without the flag writes nothing, so the dirty store seen below is the work of
    // GoldEarned.
    ASSERT_FALSE(world.rt.storage().dirty());
    earn->GoldEarned();
    EXPECT_EQ(Prefs::get_int(keys::TenGoldEarned), 1);
    EXPECT_TRUE(world.rt.storage().dirty());
    EXPECT_FALSE(GuardedPrefs::has_key(keys::CurrentMoney));
}

TEST(CurrencyGoldPickup, PayingWithoutAManagerPaysNothingAndSaysSo) {
    TestWorld world;
    PayMoney* pay = world.make_with<PayMoney>("GoldBox");
    world.frames(1);
    // Announced ahead of the payment that logs it; the error is still counted, which is why the
    // total below is 1 and not 0.
    auto expected = world.expect_error("no MoneyManager in the scene");
    pay->AddMoney(10);
    EXPECT_TRUE(world.logged("no MoneyManager in the scene, 10 money not paid"));
    EXPECT_EQ(world.errors(), 1u);
    // The failed payment leaves no balance behind, not even a zero.
    EXPECT_FALSE(GuardedPrefs::has_key(keys::CurrentMoney));

    // A manager made later is found at the next payment.
    MoneyManager* manager = world.make_with<MoneyManager>("Currency");
    // Lets the new manager start and load its balance before it is paid.
    world.frames(1);
    pay->AddMoney(10);
    // The balance is 10 and not 20: the payment that failed earlier is dropped, not kept for
    // later.
    EXPECT_EQ(manager->currentGold, 10);
}

}  // namespace
