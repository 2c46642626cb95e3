/*
 * Checks that the hash of a runtime's state follows that state and nothing else. Most tests build
 * two equal small worlds, change one of them and compare which named parts of the hash moved.
 * Others replay shipped scenes, compare the two ways of walking fields byte by byte, or follow a
 * differing slot back to the object, component and field it stands for. Worlds that are compared
 * must run the same number of frames, since the frame count is itself part of the state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/Routine.hpp"
#include "engine/StateHash.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/Storage.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace state_hash_test {

// A record inside a list field. The names given in fields() are the keys its values are dumped
// under, as in {"count":1,"label":"bow"}.
struct Loot {
    int count = 0;
    std::string label;
    static void fields(RecordFields<Loot>& f) { f.field("count", &Loot::count).field("label", &Loot::label); }
};

class Keeper : public Component {
public:
    int coins = 3;
    float speed = 1.5f;
    std::string title = "keeper";
    glm::vec3 home{1, 2, 3};
    Ref<GameObject> friend_;
    std::vector<Loot> loot{{1, "bow"}};
    int doubled() const { return coins * 2; }
    void Ping() {}
    // Waits far longer than any test here runs its world, so a started routine is still pending
    // when the hash is taken.
    Routine Sleep() { co_await wait(5.0); }
};
// The order of registration is a contract for the slot tests: fields count from 1, so title is
// field 3 and loot is field 6. Adding or moving a field here changes those numbers. The view takes
// no part in the hash.
STEPPE_COMPONENT(Keeper)
    .field("coins", &Keeper::coins)
    .field("speed", &Keeper::speed)
    .field("title", &Keeper::title)
    .field("home", &Keeper::home)
    .field("friend", &Keeper::friend_)
    .field("loot", &Keeper::loot)
    .view("doubled", &Keeper::doubled)
    .op("Ping", &Keeper::Ping);

// Every kind of plain value the fast walk copies itself, on a type whose base declares fields too.
class Gauges : public Keeper {
public:
    std::int8_t tiny = -3;
    // Above the signed 16-bit range, so a walk that read it as signed would see -536 and give
    // other bytes.
    std::uint16_t port = 65000;
    // This is minus 2 to the 40th, whose low 32 bits are all zero, so a copy of only four bytes
    // would lose the value.
    std::int64_t big = -(std::int64_t{1} << 40);
    std::uint32_t mask = 0xdeadbeef;
    // Has no exact binary form and differs between float and double, so a detour through float
    // would change its bits.
    double exact = 0.1;
    bool flag = true;
    glm::quat turn{0.5f, -0.5f, 0.5f, 0.5f};
    Color tint{0.1f, 0.2f, 0.3f, 0.4f};
    // The negative zero equals 0 when compared but has its sign bit set, so only a copy of the
    // bits keeps it.
    glm::vec2 uv{0.25f, -0.0f};
    glm::vec4 box{1, 2, 3, 4};
    std::string note = "gauge";
};
STEPPE_COMPONENT(Gauges)
    .base<Keeper>()
    .field("tiny", &Gauges::tiny)
    .field("port", &Gauges::port)
    .field("big", &Gauges::big)
    .field("mask", &Gauges::mask)
    .field("exact", &Gauges::exact)
    .field("flag", &Gauges::flag)
    .field("turn", &Gauges::turn)
    .field("tint", &Gauges::tint)
    .field("uv", &Gauges::uv)
    .field("box", &Gauges::box)
    .field("note", &Gauges::note);

// A test double that breaks determinism: it keeps the wall clock in a registered field.
class WallClock : public Component {
public:
    std::int64_t stamp = 0;
    // Two worlds updated one after the other read different clock values, which makes the field
    // differ from the first update on. Until then both hold 0.
    void update() override { stamp = std::chrono::steady_clock::now().time_since_epoch().count(); }
};
STEPPE_COMPONENT(WallClock).field("stamp", &WallClock::stamp);

// The world that most tests start from: A with a Keeper, its child B, and a reference from the
// Keeper to B. Two instances are built by the same steps and so must hash alike. The pointers
// refer to things that live in w and are of no use once the object is destroyed or the world ends.
struct Small {
    TestWorld w;
    GameObject* a;
    GameObject* b;
    Keeper* keeper;
    Small() {
        a = w.make("A");
        b = w.make("B", a);
        keeper = a->add_component<Keeper>();
        keeper->friend_ = b;
        w.frames(2);
    }
};

// One row of the test below. An empty parts string means that the hash must not move at all;
// several parts would be joined with a comma and a space.
struct Change {
    const char* what;
    std::function<void(Small&)> apply;
    std::string parts;                                   // the sub-hashes that must move, in part order
    std::function<void(Small&)> before = [](Small&) {};  // applied to both worlds first
};

TEST(StateHash, EachChangeMovesOnlyItsOwnPart) {
    const std::vector<Change> changes = {
        {"nothing", [](Small&) {}, ""},
        {"a random draw", [](Small& s) { (void)s.w.rt.random().value(); }, "frame"},
        {"the time scale", [](Small& s) { s.w.rt.set_time_scale(0.5); }, "frame"},
        {"a rename", [](Small& s) { s.b->set_name("C"); }, "objects"},
        {"a tag", [](Small& s) { s.b->set_tag("Player"); }, "objects"},
        {"a move by one bit",
         [](Small& s) {
             // B sits at local x 0, so the next float towards 1 is the smallest positive one,
             // about 1.4e-45. A hash that rounded positions or compared them with a tolerance
             // would miss it.
             glm::vec3 p = s.b->transform().local_position();
             p.x = std::nextafter(p.x, 1.0f);
             s.b->transform().set_local_position(p);
         },
         "objects"},
        {"deactivating a leaf", [](Small& s) { s.b->set_active(false); }, "objects"},
        {"an int field", [](Small& s) { s.keeper->coins = 4; }, "components"},
        {"-0 becoming 0", [](Small& s) { s.keeper->speed = 0.0f; }, "components",
         [](Small& s) { s.keeper->speed = -0.0f; }},
        {"a text field", [](Small& s) { s.keeper->title = "keeper2"; }, "components"},
        {"a record in a list", [](Small& s) { s.keeper->loot[0].label = "sword"; }, "components"},
        {"a reference", [](Small& s) { s.keeper->friend_ = s.a; }, "components"},
        {"disabling a component", [](Small& s) { s.keeper->set_enabled(false); }, "components"},
        {"a scheduled call", [](Small& s) { s.keeper->invoke(&Keeper::Ping, 1.0); }, "scheduler"},
        {"a routine", [](Small& s) { s.keeper->start_routine(s.keeper->Sleep()); }, "scheduler"},
        {"a key held", [](Small& s) { s.w.rt.input().hold_key("Fire", true); }, "frame"},
        {"an axis", [](Small& s) { s.w.rt.input().set_axis("Horizontal", 0.5f); }, "frame"},
        {"a touch",
         [](Small& s) {
             s.w.rt.input().touch_begin({10, 20});
         },
         "frame"},
        {"a touch one pixel further",
         [](Small& s) {
             // Both worlds already have the touch down from the step before, so only the movement
             // sets them apart.
             s.w.rt.input().touch_move({1, 0});
         },
         "frame",
         [](Small& s) {
             s.w.rt.input().touch_begin({10, 20});
         }},
        {"a delayed destruction", [](Small& s) { s.w.rt.destroy(s.b, 5.0); }, "scheduler"},
        {"a plain write", [](Small& s) { s.w.rt.storage().set_int("Gold", 5); }, "stores"},
        {"a guarded write", [](Small& s) { s.w.rt.storage().guarded_set_int("Gold", 5); }, "stores"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Fresh worlds for each row, so that no change carries over into the next one.
        Small base, changed;
        c.before(base);
        c.before(changed);
        c.apply(changed);
        const StateHash h0 = hash_state(base.w.rt), h1 = hash_state(changed.w.rt);
        EXPECT_EQ(h1.differing_parts(h0), c.parts);
        // Ties equality to the list of parts: two hashes may be equal only in the row where no
        // part is expected to move.
        EXPECT_EQ(h0 == h1, c.parts.empty());
    }
}

// Input fed and then taken back (a key released, an axis at 0, a touch lifted) hashes as input
// never fed, once the frames that show the change are over.
TEST(StateHash, InputBackAtItsDefaultsReadsAsNeverFed) {
    struct Case {
        const char* what;
        std::function<void(Input&)> feed, take_back;
    };
    const std::vector<Case> cases = {
        {"a key held and released", [](Input& in) { in.hold_key("Fire", true); },
         [](Input& in) { in.hold_key("Fire", false); }},
        {"a key pressed for a frame", [](Input& in) { in.press_key("Jump"); }, [](Input&) {}},
        {"a button", [](Input& in) { in.set_button("Attack", true); },
         [](Input& in) { in.set_button("Attack", false); }},
        {"an axis", [](Input& in) { in.set_axis("Horizontal", 0.7f); },
         [](Input& in) { in.set_axis("Horizontal", 0.0f); }},
        {"a touch",
         [](Input& in) {
             in.touch_begin({5, 5});
         },
         [](Input& in) { in.touch_end(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Small fed, never;
        c.feed(fed.w.rt.input());
        fed.w.frames(1);
        never.w.frames(1);
        // The fed input must show first; without this check, a hash that ignored input would pass
        // the comparison at the end.
        EXPECT_EQ(hash_state(fed.w.rt).differing_parts(hash_state(never.w.rt)), "frame");
        c.take_back(fed.w.rt.input());
        // Taking input back is itself visible for a while, as a key release is, so frames must
        // pass before the hashes can agree. Both worlds run them, which keeps their frame counts
        // equal.
        fed.w.frames(2);
        never.w.frames(2);
        EXPECT_EQ(hash_state(fed.w.rt), hash_state(never.w.rt));
    }
}

TEST(StateHash, TriggerOverlapsReachThePhysicsPart) {
    Small base, changed;
    for (Small* s : {&base, &changed}) {
        auto* t = s->w.make("Trigger")->add_component<SphereCollider>();
        t->is_trigger = true;
        s->w.make("Other")->add_component<SphereCollider>();
    }
    // At 0.5 the second collider overlaps the trigger, at 9 it does not. The differing positions
    // are state too, which is why the objects part is expected to move along with physics.
    changed.w.rt.find_path("Other")->transform().set_position({0.5f, 0, 0});
    base.w.rt.find_path("Other")->transform().set_position({9, 0, 0});
    base.w.frames(2);
    changed.w.frames(2);
    EXPECT_EQ(hash_state(changed.w.rt).differing_parts(hash_state(base.w.rt)), "objects, physics");
}

TEST(StateHash, ComputedViewsAndCancelledCallsLeaveNoTrace) {
    Small base, changed;
    changed.keeper->invoke(&Keeper::Ping, 1.0);
    changed.keeper->cancel_invoke(&Keeper::Ping);  // its wheel entry stays behind, stale
    EXPECT_EQ(hash_state(changed.w.rt), hash_state(base.w.rt));
    // A call that fired once is gone from the hash as well.
    changed.keeper->invoke(&Keeper::Ping, 0.0);
    // Both worlds schedule this call, so the cancelled one from before is all that could still
    // tell them apart after the frame.
    base.keeper->invoke(&Keeper::Ping, 0.0);
    changed.w.frames(1);
    base.w.frames(1);
    EXPECT_EQ(hash_state(changed.w.rt), hash_state(base.w.rt));
}

// The hash of every frame of `frames` frames of a scene on the shipped content.
std::vector<std::uint64_t> scene_hashes(const char* scene, std::uint64_t seed, int frames,
                                        std::unique_ptr<Storage> storage = nullptr) {
    RuntimeOptions options = TestWorld::repo_options(seed);
    if (storage) options.storage = std::move(storage);
    TestWorld w(std::move(options));
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // the hashes.
    EXPECT_TRUE(w.rt.scenes().load_scene(scene));
    StateHasher hasher;
    std::vector<std::uint64_t> out;
    for (int i = 0; i < frames; ++i) {
        w.frames(1);
        // Taken after the frame has run, so the first entry is the state after frame 1 and not the
        // state as loaded. The one hasher is kept for the whole run.
        out.push_back(hasher.hash(w.rt).total);
    }
    return out;
}

TEST(StateHash, TheSameRunTwiceGivesTheSameHashes) {
    for (const char* scene : {"OpenWorld", "Level1"}) {
        SCOPED_TRACE(scene);
        const auto first = scene_hashes(scene, 7, 30), second = scene_hashes(scene, 7, 30);
        EXPECT_EQ(first, second);
        EXPECT_NE(first.front(), first.back());  // the hashes follow the run, they are not fixed
    }
}

// The runtime cannot yet restore a state in the middle of a scene; what must hold is that a
// scene started afresh on the same save and seed replays the same hashes.
// The fast walk reads fields straight from memory; calling every field's hash function must give
// the very same bytes, part by part, and the same slots.
void expect_same_walks(Runtime& rt) {
    StateHasher fast(StateHasher::Walk::Fast), calls(StateHasher::Walk::Calls);
    std::vector<StateSlot> fast_slots, call_slots;
    for (int round = 0; round < 2; ++round) {  // the second one on warm buffers and layouts
        // The first round asks for no slots and the second does, so the walks are compared in both
        // forms.
        EXPECT_EQ(fast.hash(rt, round ? &fast_slots : nullptr), calls.hash(rt, round ? &call_slots : nullptr));
        for (int part = 0; part < StateHash::part_count; ++part) {
            SCOPED_TRACE(StateHash::part_names[part]);
            const auto a = fast.bytes(part), b = calls.bytes(part);
            // Comparing the bytes of each part, and not just the totals, tells which part a
            // disagreement lies in.
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
        }
    }
    EXPECT_EQ(fast_slots, call_slots);
    EXPECT_FALSE(fast_slots.empty());
}

TEST(StateHash, TheFastWalkGivesTheBytesOfTheCalls) {
    {
        SCOPED_TRACE("every plain kind, and a base type's fields");
        Small s;
        auto* g = s.b->add_component<Gauges>();
        // Writes to fields that Keeper declares through the derived object, so the walk has to
        // find base fields inside a Gauges with values other than the defaults.
        g->coins = -7;
        g->title = "derived";
        s.w.frames(1);
        expect_same_walks(s.w.rt);
    }
    for (const char* scene : {"OpenWorld", "Level1", "Menu"}) {
        SCOPED_TRACE(scene);
        TestWorld w(TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_scene(scene));
        w.frames(5);
        expect_same_walks(w.rt);
    }
}

TEST(StateHash, AFreshStartOnTheSameSaveGivesTheSameHashes) {
    const std::filesystem::path dir = std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "state_hash_test_save";
    // A save left behind by an interrupted run would otherwise be opened below in place of a new
    // one.
    std::filesystem::remove_all(dir);
    const std::filesystem::path save = dir / "save.db";
    {
        // The inner scope closes this store before the runs open the same file.
        auto store = Storage::open_file(save);
        store->set_int("Gold", 250);
        store->guarded_set_int("Level", 3);
        ASSERT_TRUE(store->save());
    }
    const auto first = scene_hashes("Level1", 3, 20, Storage::open_file(save));
    // Opens the file anew, so the second run starts from the save as the first run left it.
    const auto second = scene_hashes("Level1", 3, 20, Storage::open_file(save));
    EXPECT_EQ(first, second);
    const auto other_seed = scene_hashes("Level1", 4, 20, Storage::open_file(save));
    EXPECT_NE(first.front(), other_seed.front());  // the seed is part of the state
    std::filesystem::remove_all(dir);
}

TEST(StateHash, AWallClockComponentIsCaughtAtItsFirstFrame) {
    Small one, two;
    one.a->add_component<WallClock>();
    two.a->add_component<WallClock>();
    EXPECT_EQ(hash_state(one.w.rt), hash_state(two.w.rt));  // same until it first runs
    int first_difference = -1;
    // Stops at the first frame that differs; if none does, first_difference stays -1 and the last
    // check fails.
    for (int frame = 1; frame <= 3 && first_difference < 0; ++frame) {
        one.w.frames(1);
        two.w.frames(1);
        const StateHash h1 = hash_state(one.w.rt), h2 = hash_state(two.w.rt);
        if (!(h1 == h2)) {
            first_difference = frame;
            EXPECT_EQ(h1.differing_parts(h2), "components");
        }
    }
    EXPECT_EQ(first_difference, 1);
}

TEST(StateHash, TheDumpShowsWhatTheHashCovers) {
    // The steps below put one entry of each kind into the state, a pending call, a stored value, a
    // held key, a touch and a delayed destruction, so that each has a line to look for in the
    // dump.
    Small s;
    s.keeper->invoke(&Keeper::Ping, 1.0);
    s.w.rt.storage().set_float("Speed", 2.5f);
    s.w.rt.input().hold_key("Fire", true);
    s.w.rt.input().touch_begin({4, 8});
    s.w.rt.destroy(s.b, 5.0);
    std::ostringstream text;
    StateHasher hasher;
    hasher.dump(s.w.rt, text);
    const std::string dump = text.str();
    for (const char* line :
         {"hash ", "\nframe 2\n", "object ", "\"A\" tag \"Untagged\"", "component ", "Keeper enabled 1\n",
          "    coins = 3\n", "    loot = [{\"count\":1,\"label\":\"bow\"}]\n", " Ping interval -1.0\n",
          "key \"Fire\" held down\n", "touch 0 began at [4.0, 8.0] delta [0.0, 0.0]\n", "destroy ",
          "plain \"Speed\" float-bits "}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
    EXPECT_EQ(dump.find("doubled"), std::string::npos);  // a computed view is not state
    // No frame runs between the dump and this hash, so the total printed in the dump must be the
    // one computed now.
    EXPECT_NE(dump.find("hash " + StateHash::hex(hasher.hash(s.w.rt).total)), std::string::npos);
}

// Builds the object key that slots carry: index in the high half, generation in the low half, so
// index 5 with generation 1 gives 0x500000001. The index is widened before the shift because
// shifting a 32-bit value by 32 is undefined.
std::uint64_t packed(const Object& o) { return (std::uint64_t{o.id().index} << 32) | o.id().generation; }

TEST(StateHash, SlotsPointAtTheOneFieldThatDiffers) {
    Small base, changed;
    changed.keeper->title = "keeper2";
    std::vector<StateSlot> s0, s1;
    StateHasher h0, h1;
    EXPECT_EQ(h0.hash(base.w.rt, &s0), hash_state(base.w.rt));  // slots do not change the hash
    h1.hash(changed.w.rt, &s1);
    // Has to stop the test on failure, since the loop below indexes both lists with one counter.
    ASSERT_EQ(s0.size(), s1.size());
    std::vector<StateSlot> differing;
    for (std::size_t i = 0; i < s0.size(); ++i) {
        EXPECT_EQ(s0[i].object, s1[i].object);
        EXPECT_EQ(s0[i].component, s1[i].component);
        EXPECT_EQ(s0[i].field, s1[i].field);
        // Address and digest are checked apart: the same positions must name the same fields, and
        // only the digest may tell the worlds apart.
        if (s0[i].digest != s1[i].digest) differing.push_back(s1[i]);
    }
    EXPECT_TRUE(std::is_sorted(s1.begin(), s1.end()));
    ASSERT_EQ(differing.size(), 1u);
    const StateSlot at = differing[0];
    EXPECT_EQ(at.object, packed(*changed.a));
    // Components count from 1, because component 0 stands for the object's own record. In the same
    // way field 0 is the component's own record.
    EXPECT_EQ(at.component, 1u);
    EXPECT_EQ(at.field, 3u);  // coins, speed, title
    const SlotInfo info = h1.describe(changed.w.rt, at);
    EXPECT_EQ(info.object, "A");
    EXPECT_EQ(info.component, "Keeper");
    EXPECT_EQ(info.field, "title");
    EXPECT_EQ(info.value, "\"keeper2\"");
    // Filling again reuses the list: the same slots, not twice as many.
    h1.hash(changed.w.rt, &s0);
    EXPECT_EQ(s0, s1);
}

// A hasher given its last slots lends the unchanged components' slots from them: after every kind
// of change the list is the one a fresh hasher takes; a list it did not fill lends nothing.
TEST(StateHash, SlotsLentByTheLastHashAreTheSlotsTakenAfresh) {
    Small s;
    Keeper* second = s.b->add_component<Keeper>();
    s.w.frames(1);
    // The steps run in this order on one world and build on each other. The one that writes
    // through second must come before the one that destroys B, as that Keeper goes with its
    // object.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"nothing", [] {}},
        {"a number", [&] { s.keeper->coins = 9; }},
        {"a text that grows", [&] { second->title = "a much longer title than before"; }},
        {"a list",
         [&] {
             s.keeper->loot.push_back({2, "arrow"});
         }},
        {"a component added", [&] { s.a->add_component<Keeper>()->coins = 1; }},
        {"three objects made",
         [&] {
             for (const char* name : {"P", "Q", "R"}) s.w.make(name)->add_component<Keeper>();
         }},
        {"the middle one destroyed, its neighbours as they were", [&] { s.w.rt.destroy(s.w.rt.find("Q")); }},
        {"an object destroyed", [&] { s.w.rt.destroy(s.b); }},
        {"an object made", [&] { s.w.make("C")->add_component<Keeper>(); }},
    };
    StateHasher lending;
    std::vector<StateSlot> slots, last;
    // Fills the list that the first step may borrow from.
    lending.hash(s.w.rt, &last);
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        s.w.frames(1);
        lending.hash(s.w.rt, &slots, &last);
        std::vector<StateSlot> fresh;
        // A new hasher has no earlier list to borrow from, so its slots are the reference.
        StateHasher().hash(s.w.rt, &fresh);
        EXPECT_EQ(slots, fresh);
        // The list just filled becomes the one to lend from in the next step, and the older one is
        // overwritten.
        std::swap(slots, last);
    }
    // Nor does its list once a hash without slots came between: a change then is still seen.
    s.keeper->coins = 11;
    s.w.frames(1);
    // This hash already sees coins at 11 but fills no list, so last still describes the state
    // before the change. Lending from it in the next call would bring back the old digest.
    lending.hash(s.w.rt);
    lending.hash(s.w.rt, &slots, &last);
    {
        std::vector<StateSlot> fresh;
        StateHasher().hash(s.w.rt, &fresh);
        EXPECT_EQ(slots, fresh);
    }
    std::swap(slots, last);
    // A list this hasher did not fill last lends nothing, whatever it holds.
    std::vector<StateSlot> foreign = last;
    // Zeroed digests make any borrowing visible, as a borrowed slot would then differ from the
    // fresh one.
    for (StateSlot& slot : foreign) slot.digest = 0;
    s.keeper->coins = 4;
    lending.hash(s.w.rt, &slots, &foreign);
    std::vector<StateSlot> fresh;
    StateHasher().hash(s.w.rt, &fresh);
    EXPECT_EQ(slots, fresh);
}

TEST(StateHash, DescribeNamesRecordsAndWhatIsGone) {
    Small s;
    std::vector<StateSlot> slots;
    StateHasher hasher;
    hasher.hash(s.w.rt, &slots);
    // Kept as plain numbers, because B is destroyed further down and its id can no longer be read
    // through the pointer then.
    const std::uint64_t b = packed(*s.b), a = packed(*s.a);
    struct Case {
        StateSlot slot;
        SlotInfo expected;
    };
    // The slots are written by hand as object, component and field. Keeper has six fields and A
    // has one component, so field 60 and component 2 ask for things that do not exist, and
    // describe must answer with a text for them. The expected rotation lists w first, so 1, 0, 0,
    // 0 is no rotation.
    const std::vector<Case> cases = {
        {{b, 0, 0},
         {"A/B", "", "record",
          "name=B tag=Untagged layer=0 active=true parent=" + std::to_string(s.a->id().index) + ":" +
              std::to_string(s.a->id().generation) +
              " pos=[0.0, 0.0, 0.0] rot=[1.0, 0.0, 0.0, 0.0] "
              "scale=[1.0, 1.0, 1.0]"}},
        {{a, 1, 0},
         {"A", "Keeper", "record",
          "id=" + std::to_string(s.keeper->id().index) + ":" + std::to_string(s.keeper->id().generation) +
              " type=Keeper enabled=true"}},
        {{a, 1, 6}, {"A", "Keeper", "loot", "[{\"count\":1,\"label\":\"bow\"}]"}},
        {{a, 1, 60}, {"A", "Keeper", "field 60 (no such field)", "(no such field)"}},
        {{a, 2, 1}, {"A", "component 2 (no longer exists)", "field 1", "(no longer exists)"}},
    };
    for (const Case& c : cases) {
        const SlotInfo got = hasher.describe(s.w.rt, c.slot);
        SCOPED_TRACE(c.expected.field);
        EXPECT_EQ(got.object, c.expected.object);
        EXPECT_EQ(got.component, c.expected.component);
        EXPECT_EQ(got.field, c.expected.field);
        EXPECT_EQ(got.value, c.expected.value);
    }
    // An object destroyed since the slot was taken is named by its id.
    const std::string b_id = std::to_string(s.b->id().index) + ":" + std::to_string(s.b->id().generation);
    s.w.rt.destroy(s.b);
    // The frame lets the destruction take effect before the old key is looked up.
    s.w.frames(1);
    const SlotInfo gone = hasher.describe(s.w.rt, {b, 0, 0});
    EXPECT_EQ(gone.object, "object " + b_id + " (no longer exists)");
    EXPECT_EQ(gone.value, "(no longer exists)");
}

}  // namespace state_hash_test
