/*
 * Runs characters through damage, equipment and melee attacks and checks the events, errors and
 * health that result. Tests that need a running game build a TestWorld first, add components to
 * objects in it, then call them directly or advance frames so that physics and input take effect.
 * Listeners append to a log or a counter, so the health tests check the order of events as well as
 * the final value. Table tests either build a fresh world for each row, which keeps rows
 * independent, or walk one object through steps that depend on the ones before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/audio/AudioPlays.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/SceneDataError.hpp"
#include "platform/CombatInput.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"
#include "platform/ItemInventory.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using namespace platform;
using steppe_test::TestWorld;

namespace {

// --- HealthComponent ------------------------------------------------------------------------

struct HealthLog {
    std::vector<std::string> events;
    // Holds the subscriptions for as long as the log itself exists, because watch returns nothing
    // for its caller to keep.
    std::vector<engine::Subscription> subs;
    // The listeners capture this, so a log must stay at the same address once it watches a
    // component. All three append to one list, which is what lets a test compare order across
    // different events.
    void watch(HealthComponent& h) {
        subs.push_back(h.on_damage.add_listener(
            [this](float d) { events.push_back("damage " + std::to_string(static_cast<int>(d))); }));
        subs.push_back(h.on_health_changed.add_listener([this] { events.push_back("changed"); }));
        subs.push_back(h.on_death.add_listener([this] { events.push_back("death"); }));
    }
};

// Applies rows' steps ("set V" or "hit D") to `h`; returns them written out, for the trace.
std::string apply_steps(HealthComponent& h, const std::vector<std::pair<const char*, float>>& steps) {
    std::string trace;
    for (const auto& [kind, value] : steps) {
        trace += std::string(kind) + " " + std::to_string(value) + "; ";
        // The string_view makes this a comparison of text; comparing two char pointers would
        // compare addresses. Any kind other than "set" is treated as a hit.
        if (std::string_view(kind) == "set") h.set_health(value);
        else h.take_damage(value);
    }
    return trace;
}

// Follows one character from 150 to 50 to -30, then through a revive to 40 and a second death at
// exactly 0. The fraction is not clamped either: -30 of 150 is -0.2.
TEST(HealthComponent, BlowsGoBelowZeroTheDeathRunsOnceAndADeadCharacterTakesNothing) {
    TestWorld w;
    auto* h = w.make_with<HealthComponent>("Soldier");
    h->max_health = 150;
    HealthLog log;
    log.watch(*h);
    w.frames();
    h->set_health(150);  // the start value is the maximum the component woke with
    // Setting the health to 150 has itself raised a change event, so the log is emptied to leave
    // just the blows below.
    log.events.clear();

    h->take_damage(100);
    EXPECT_FLOAT_EQ(h->current_health(), 50);
    EXPECT_FALSE(h->dead());
    h->take_damage(80);
    EXPECT_FLOAT_EQ(h->current_health(), -30) << "not clamped at 0";
    EXPECT_TRUE(h->dead());
    // These three hit a character already at -30. None may raise an event or move the value, not
    // even the negative one, which as plain subtraction would give -25.
    h->take_damage(10);
    h->take_damage(0);
    h->take_damage(-5);
    EXPECT_FLOAT_EQ(h->current_health(), -30);
    EXPECT_EQ(log.events, (std::vector<std::string>{"damage 100", "changed", "damage 80", "changed", "death"}));
    EXPECT_FLOAT_EQ(h->health_fraction(), -0.2f);

    log.events.clear();
    h->set_health(40);  // a revive
    EXPECT_FALSE(h->dead());
    h->take_damage(40);
    EXPECT_EQ(log.events, (std::vector<std::string>{"changed", "damage 40", "changed", "death"}))
        << "exactly 0 is dead, and a revived character can die again";
}

// Every way the health reaches 0 or below is one death: the event once, until a revive. Rows: the
// steps ("set V" or "hit D"), then the events they raise and whether the character ends dead.
TEST(HealthComponent, HealthSetOrTakenToZeroIsOneDeathUntilARevive) {
    // Each row starts at the default 100. Setting the same value again still raises "changed", so
    // the third row has three of those but one "death". A hit on a dead character raises nothing
    // at all, unlike a set.
    const struct {
        std::vector<std::pair<const char*, float>> steps;
        std::vector<std::string> events;
        bool dead;
    } rows[] = {
        {{{"set", 0}}, {"changed", "death"}, true},
        {{{"set", -5}}, {"changed", "death"}, true},
        {{{"set", 0}, {"set", 0}, {"set", -1}}, {"changed", "death", "changed", "changed"}, true},
        {{{"hit", 100}, {"set", 0}}, {"damage 100", "changed", "death", "changed"}, true},
        {{{"set", 0}, {"hit", 10}}, {"changed", "death"}, true},
        {{{"set", 0}, {"set", 30}, {"set", 0}}, {"changed", "death", "changed", "changed", "death"}, true},
        {{{"set", 0}, {"set", 30}}, {"changed", "death", "changed"}, false},
    };
    for (const auto& row : rows) {
        TestWorld w;
        auto* h = w.make_with<HealthComponent>("Soldier");
        HealthLog log;
        log.watch(*h);
        // The steps run here, as the argument of the trace, so removing this line would remove the
        // actions under test. The log has to be watching before it.
        SCOPED_TRACE(apply_steps(*h, row.steps));
        EXPECT_EQ(log.events, row.events);
        EXPECT_EQ(h->dead(), row.dead);
    }
}

// The blow of 500 takes 100 to -400 before the damage event goes out. The listener then sets 1,
// and death is decided on the value left after that event, so the character lives.
TEST(HealthComponent, RaisingTheMaximumDoesNotRefillAndAHealInTheDamageEventSavesTheCharacter) {
    TestWorld w;
    auto* h = w.make_with<HealthComponent>("Player");
    EXPECT_FLOAT_EQ(h->current_health(), 100);  // woke at the default maximum
    h->max_health = 1500;
    EXPECT_FLOAT_EQ(h->current_health(), 100);
    EXPECT_FALSE(h->full());
    auto sub = h->on_damage.add_listener([h](float) { h->set_health(1); });
    h->take_damage(500);
    EXPECT_FALSE(h->dead());
    EXPECT_FLOAT_EQ(h->current_health(), 1);
}

// The sounds come just before the events of the change that makes them, a blow before a death,
// on the object's own AudioSource; without one, or with an empty clip, nothing sounds. Rows: the
// steps ("set V" or "hit D") on a character of 100, and what it raises.
class HealthSounds final : public AudioPlays::Listener {
public:
    // Registers itself as the listener of the world's AudioPlays and keeps references to it and to
    // the log. Both must outlive this object, so it is declared after them.
    HealthSounds(Runtime& rt, HealthLog& log) : plays_(rt.system<AudioPlays>()), log_(log) {
        plays_.set_listener(this);
    }
    // Clears the listener so that AudioPlays is not left pointing at a destroyed object. Copying
    // is deleted for the same reason: a copy's destructor would unhook the original.
    ~HealthSounds() { plays_.set_listener(nullptr); }
    HealthSounds(const HealthSounds&) = delete;
    HealthSounds& operator=(const HealthSounds&) = delete;
    // Writes into the same list as the health events, so the expected rows can state where a sound
    // falls between them. last_play is dereferenced, so it must already hold the play being
    // reported.
    void heard(AudioSource& source) override { log_.events.push_back("sound " + source.last_play()->clip); }

private:
    AudioPlays& plays_;
    HealthLog& log_;
};

TEST(HealthComponent, ABlowAndADeathSoundOnTheCharactersOwnSource) {
    using Steps = std::vector<std::pair<const char*, float>>;
    // The second row shows a later hit on a dead character making no sound, and the fourth shows
    // that lowering health with a set makes no hurt sound. The last two take away the source and
    // then the clips; the events stay the same.
    const struct {
        Steps steps;
        bool source, clips;
        std::vector<std::string> events;
    } rows[] = {
        {{{"hit", 30}}, true, true, {"sound Ouch", "damage 30", "changed"}},
        {{{"hit", 100}, {"hit", 5}}, true, true, {"sound Ouch", "damage 100", "changed", "sound Groan", "death"}},
        {{{"set", 0}}, true, true, {"changed", "sound Groan", "death"}},
        {{{"set", 40}}, true, true, {"changed"}},
        {{{"hit", 100}}, false, true, {"damage 100", "changed", "death"}},
        {{{"hit", 100}}, true, false, {"damage 100", "changed", "death"}},
    };
    for (const auto& row : rows) {
        TestWorld w;
        auto* h = w.make_with<HealthComponent>("Soldier");
        // Play on awake is turned off so that the source adds no sound of its own to the ones a
        // blow or death makes.
        if (row.source) h->game_object().add_component<AudioSource>()->play_on_awake = false;
        if (row.clips) {
            h->hurt_sound = AudioClip{"Ouch", 0.2f};
            h->death_sound = AudioClip{"Groan", 0.9f};
        }
        // The frame runs before the log and the sound listener are attached, so nothing from
        // start-up reaches the expected events.
        w.frames();
        HealthLog log;
        log.watch(*h);
        HealthSounds sounds(w.rt, log);
        const std::string trace = std::string(row.source ? "with" : "without") + " a source, " +
                                  (row.clips ? "with" : "without") + " clips: ";
        SCOPED_TRACE(trace + apply_steps(*h, row.steps));
        EXPECT_EQ(log.events, row.events);
    }
}

// --- ItemInventory ----------------------------------------------------------------------------

TEST(ItemInventory, TheCatalogueHoldsEveryIdTheGameNames) {
    auto catalogue = ItemCatalogue::of_content(steppe_test::repo_content());
    // Area 0 is the hand, shared by swords and bows, area 1 is the arm, and -1 means the item goes
    // in no area, as with arrows.
    const struct {
        std::vector<int> ids;
        ItemKind kind;
        int area;
    } groups[] = {
        {{23, 24, 25, 26, 27, 2, 3, 4}, ItemKind::Sword, 0},
        {{29, 30, 31, 32, 33, 5, 6}, ItemKind::Shield, 1},
        {{0, 1, 20}, ItemKind::Bow, 0},
        {{21}, ItemKind::Arrow, -1},
    };
    // Counts the ids checked, 8 + 7 + 3 + 1 = 19, and compares that with the catalogue's size. An
    // item added to the content without a row here therefore fails the test.
    std::size_t total = 0;
    for (const auto& g : groups)
        for (int id : g.ids) {
            const ItemDef* def = catalogue->find(id);
            // An assertion that stops the test, since the next lines dereference def.
            ASSERT_NE(def, nullptr) << id;
            EXPECT_EQ(def->kind, g.kind) << id;
            EXPECT_EQ(def->area, g.area) << id;
            ++total;
        }
    EXPECT_EQ(catalogue->items().size(), total) << "nothing beyond the named ids";
    EXPECT_EQ(catalogue->find(7), nullptr);
}

TEST(ItemInventory, EquipTable) {
    TestWorld w(TestWorld::repo_content_dir);
    auto* inv = w.make_with<ItemInventory>("Player");
    int changes = 0;
    auto sub = inv->on_equipment_changed.add_listener([&] { ++changes; });
    // The last argument is auto-equip. With it false the items are merely held, so the hand still
    // reads -1 after five adds.
    inv->add_item(23, 1, false);
    inv->add_item(29, 1, false);
    inv->add_item(20, 1, false);
    inv->add_item(21, 50, false);
    inv->add_item(21, 9999, false);
    EXPECT_EQ(inv->amount_of(21), 10049) << "an id already held stacks";
    EXPECT_EQ(inv->weapon(), -1);

    // The rows run in order on one inventory, each starting from the equipment the previous row
    // left. Item 24 is not held yet, so its row passes a null item to equip and expects no change
    // and no error.
    const struct {
        const char* step;
        int id, area;  // id -1: unequip the area
        int weapon, shield;
    } steps[] = {
        {"sword into the hand", 23, 0, 23, -1},
        {"shield onto the arm", 29, 1, 23, 29},
        {"bow replaces the sword without an unequip", 20, 0, 20, 29},
        {"an id not held equips nothing", 24, 0, 20, 29},
        {"a shield refused in the hand", 29, 0, 20, 29},
        {"arrows go in no area", 21, 0, 20, 29},
        {"unequip the hand", -1, 0, -1, 29},
        {"unequip an empty hand", -1, 0, -1, 29},
        {"unequip the arm", -1, 1, -1, -1},
    };
    for (const auto& s : steps) {
        if (s.id >= 0) {
            // An item is refused when it is held but belongs to another area: the shield has area
            // 1 and the arrows -1, and both are tried in area 0. The null check comes first
            // because item 24 is not held.
            const bool refused = inv->find_held(s.id) && inv->find_held(s.id)->def->area != s.area;
            const auto before = w.errors();
            // Optional, so that an error is expected just in the rows that refuse. It must be in
            // place before equip runs and stays until the end of this branch.
            std::optional<TestWorld::ExpectedError> expected;
            if (refused) expected.emplace(w.expect_error("does not go in equip area"));
            inv->equip(inv->find_held(s.id), s.area, true, true);
            EXPECT_EQ(w.errors(), before + (refused ? 1 : 0)) << s.step;
        } else {
            inv->unequip(s.area, true);
        }
        EXPECT_EQ(inv->weapon(), s.weapon) << s.step;
        EXPECT_EQ(inv->shield(), s.shield) << s.step;
    }
    // Counted are sword, shield, bow, hand emptied and arm emptied. Replacing the sword with the
    // bow is one change, not two, and the refusals and the already empty hand add none.
    EXPECT_EQ(changes, 5) << "three equips and two unequips changed an area";

    const auto errors = w.errors();
    {
        // Both expectations must exist before the calls that raise the errors. An expected error
        // still counts in errors(), hence the rise by 2.
        auto unknown = w.expect_error("no item 7 in the catalogue");
        auto none = w.expect_error("cannot add 0 of item 23");
        EXPECT_EQ(inv->add_item(7, 1, true), nullptr);
        EXPECT_EQ(inv->add_item(23, 0, true), nullptr);
    }
    EXPECT_EQ(w.errors(), errors + 2);
    EXPECT_EQ(inv->weapon(), -1);
    inv->add_item(24, 1, true);
    EXPECT_EQ(inv->weapon(), 24) << "auto-equip on add equips at once";
}

TEST(ItemInventory, StartItemsAreHeldWhenItWakes) {
    TestWorld w(TestWorld::repo_content_dir);
    auto* o = w.make("Player");
    // The object is inactive while start_items is filled in, because the list is read when the
    // component wakes. On an active object it would wake at add_component with the list still
    // empty.
    o->set_active(false);
    auto* inv = o->add_component<ItemInventory>();
    // Each entry is id, amount and auto-equip. The shield has auto-equip off, so it is held while
    // the arm stays at -1.
    inv->start_items = {{23, 1, true}, {29, 1, false}, {21, 100, false}};
    o->set_active(true);
    EXPECT_EQ(inv->weapon(), 23);
    EXPECT_EQ(inv->shield(), -1);
    EXPECT_EQ(inv->amount_of(21), 100);
}

TEST(ItemInventory, ABadCatalogueNamesTheFileAndThePlace) {
    const auto dir = std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "items_bad";
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"format": 1, "items": [{"id": 1, "name": "a", "kind": "axe", "area": 0, "damage": 1}]})",
         "bad1.json /items/0/kind: expected \"sword\", \"shield\", \"bow\" or \"arrow\", got \"axe\""},
        {R"({"format": 1, "items": [{"id": 1, "name": "a", "kind": "bow", "area": 2, "damage": 1}]})",
         "bad2.json /items/0/area: expected a whole number from -1 to 1, got 2"},
        {R"({"format": 1, "items": [{"id": 1, "name": "a", "kind": "bow", "area": 0, "damage": 1},
                                     {"id": 1, "name": "b", "kind": "bow", "area": 0, "damage": 1}]})",
         "bad3.json /items/1/id: item 1 is already /items/0"},
        {R"({"format": 1, "items": [{"id": 1, "name": "a", "kind": "bow", "area": 0}]})",
         "bad4.json /items/0: missing \"damage\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The number is raised before use, so the first row writes bad1.json. The expected
        // messages contain these names, so reordering rows means renumbering the messages.
        const auto path = dir / ("bad" + std::to_string(++n) + ".json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load opens the file.
        std::ofstream(path) << c.text;
        try {
            ItemCatalogue::load(path);
            // Reached when load accepts the bad text; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const SceneDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// --- ContactDamage, CombatInput, HitParticles ---------------------------------------------------

struct Fighters : ::testing::Test {
    TestWorld w;
    // A character with a capsule and health at x, and its sword's hit box reaching 1 unit ahead.
    HealthComponent* character(const std::string& name, const std::string& tag, float x, int health = 100) {
        auto* o = w.make(name);
        o->set_tag(tag);
        o->transform().set_position({x, 0, 0});
        o->add_component<CapsuleCollider>();
        auto* h = o->add_component<HealthComponent>();
        h->max_health = health;
        // The component woke at its default of 100 before max_health was assigned, and raising the
        // maximum does not refill. Without this line a character asked for with 200 would start at
        // 100.
        h->set_health(static_cast<float>(health));
        return h;
    }
    // Makes the box a child of its owner, offset along x from the owner's position. It starts
    // disabled, which is the disarmed state, so a test has to arm it directly or through
    // CombatInput.
    BoxCollider* hit_box(HealthComponent& owner, float reach_x, int damage) {
        auto* box = w.make("HitBox", &owner.game_object());
        box->transform().set_position(owner.transform().position() + glm::vec3(reach_x, 0, 0));
        auto* c = box->add_component<BoxCollider>();
        c->is_trigger = true;
        c->size = {0.6f, 0.6f, 0.6f};
        c->set_enabled(false);
        box->add_component<ContactDamage>()->damage = damage;
        return c;
    }
    void steps(int n) { w.frames(n); }
};

TEST_F(Fighters, AHitBoxHurtsOncePerContactAndNeverItsOwnSide) {
    auto* hero = character("Player", "Player", 0);
    auto* enemy = character("Enemy1", "Enemy", 1);
    enemy->game_object().add_component<SphereCollider>();  // a second collider of the same character
    auto* box = hit_box(*hero, 0.6f, 30);                  // touches both the enemy and its own character
    steps(2);
    EXPECT_FLOAT_EQ(enemy->current_health(), 100) << "a disarmed box deals nothing";

    box->set_enabled(true);
    steps(10);
    EXPECT_FLOAT_EQ(enemy->current_health(), 70) << "one blow per contact, however many colliders touch";
    EXPECT_FLOAT_EQ(hero->current_health(), 100) << "never its own character";

    // The box stays off for two frames so that the contact ends. Arming it again starts a new one,
    // and the second blow takes 70 to 40.
    box->set_enabled(false);
    steps(2);
    box->set_enabled(true);
    steps(2);
    EXPECT_FLOAT_EQ(enemy->current_health(), 40) << "armed again: a new contact";
}

// The box first sits on the hero at x = 1, whose tag is not in the list, so no damage is dealt.
// Moved to x = -1 while still armed, it hits the enemy for 20.
TEST_F(Fighters, TargetTagsKeepAlliesFromHurtingEachOther) {
    auto* ally = character("Bot", "Ally", 0);
    auto* hero = character("Player", "Player", 1);
    auto* enemy = character("Enemy1", "Enemy", -1);
    auto* box = hit_box(*ally, 1, 20);
    box->get_component<ContactDamage>()->target_tags = {"Enemy"};
    box->set_enabled(true);
    steps(3);
    EXPECT_FLOAT_EQ(hero->current_health(), 100);
    box->transform().set_position({-1, 0, 0});
    steps(3);
    EXPECT_FLOAT_EQ(enemy->current_health(), 80);
}

TEST_F(Fighters, TheMeleeInputArmsTheHitBoxLateInTheAttackAndNotWhileDisabledOrAiming) {
    auto* hero = character("Player", "Player", 0);
    auto* enemy = character("Enemy1", "Enemy", 1, 200);
    // The box is given 0 damage, so the health lost below comes from the amounts CombatInput
    // supplies: 10 for the weak attack and 25 for the strong one.
    auto* box = hit_box(*hero, 1, 0);
    auto* input = hero->game_object().add_component<CombatInput>();
    input->hit_box = Ref<Collider>(box);
    int turns = 0;
    auto sub = input->on_attack.add_listener([&] { ++turns; });
    steps(1);

    w.rt.input().set_button("RB", true);
    steps(1);
    w.rt.input().set_button("RB", false);
    EXPECT_EQ(input->attack(), CombatInput::Attack::Weak);
    EXPECT_EQ(turns, 1) << "the enemy-facing turn follows the attack at once";
    EXPECT_FALSE(input->armed());
    std::vector<bool> armed;
    // Entry i is taken i + 1 frames after the press frame. Entry 15 is about 0.27 s, before
    // arming; 20 is 0.35 s, inside the window; 34 is about 0.58 s, after it. Forty frames run past
    // the attack's end.
    for (int i = 0; i < 40; ++i) {
        steps(1);
        armed.push_back(input->armed());
    }
    // 0.6 s at 60 frames a second: armed from 0.3 s to 0.54 s, then the attack ends at 0.6 s.
    EXPECT_FALSE(armed[15]);
    EXPECT_TRUE(armed[20]);
    EXPECT_FALSE(armed[34]);
    EXPECT_FALSE(input->attacking());
    EXPECT_FLOAT_EQ(enemy->current_health(), 190) << "the weak damage, once";

    w.rt.input().set_button("LT", true);
    w.rt.input().set_button("RT", true);
    steps(1);
    EXPECT_FALSE(input->attacking()) << "while aiming the strong button is the bow's";
    w.rt.input().set_button("RT", false);
    w.rt.input().set_button("LT", false);
    steps(1);

    // While disabled, neither the button nor a direct call may start an attack. The button is
    // released and a frame run after enabling, so the next attack comes from the call alone.
    input->set_enabled(false);
    w.rt.input().set_button("RT", true);
    steps(1);
    input->StrongAttack();
    EXPECT_FALSE(input->attacking()) << "disabled behind a menu";
    input->set_enabled(true);
    w.rt.input().set_button("RT", false);
    steps(1);
    input->StrongAttack();
    steps(50);
    EXPECT_FLOAT_EQ(enemy->current_health(), 165) << "the strong damage";
    // One weak and one strong attack; the attempts while aiming and while disabled are not
    // counted.
    EXPECT_EQ(input->attacks_started(), 2);
}

TEST_F(Fighters, DisablingTheInputMidAttackDisarmsTheBox) {
    auto* hero = character("Player", "Player", 0);
    auto* box = hit_box(*hero, 1, 10);
    auto* input = hero->game_object().add_component<CombatInput>();
    input->hit_box = Ref<Collider>(box);
    steps(1);
    input->WeakAttack();
    // 22 frames are about 0.37 s, inside the armed window of 0.3 s to 0.54 s. The assertion below
    // confirms it, since the disarm check would mean nothing on a box that was never armed.
    steps(22);
    ASSERT_TRUE(input->armed());
    input->set_enabled(false);
    // No frame runs between disabling and this check, so the disarm has to happen within
    // set_enabled itself.
    EXPECT_FALSE(input->armed());
    EXPECT_FALSE(input->attacking());
}

TEST(HitParticles, EachBlowMakesAnEffectThatEndsAfterItsLifetime) {
    TestWorld w(TestWorld::repo_content_dir);
    auto* o = w.make("Bear");
    // Inactive until the effect name and lifetime are set, so both components wake with their
    // final values.
    o->set_active(false);
    auto* h = o->add_component<HealthComponent>();
    auto* fx = o->add_component<HitParticles>();
    fx->effect = "HitEffect";
    fx->lifetime = 0.5f;
    o->set_active(true);
    h->take_damage(5);
    h->take_damage(5);
    EXPECT_EQ(fx->shown(), 2);
    EXPECT_EQ(w.rt.find_path("HitEffect") != nullptr, true);
    w.seconds(0.6);
    EXPECT_EQ(w.rt.find_path("HitEffect"), nullptr);
    fx->set_enabled(false);
    // The character is at 90 and alive, so this blow does land; the count stays at 2 because the
    // effect component is disabled.
    h->take_damage(5);
    EXPECT_EQ(fx->shown(), 2);
}

}  // namespace
