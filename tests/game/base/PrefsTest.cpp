/*
 * Checks the plain and guarded preference facades against whichever engine storage is current, and
 * pins the exact spelling of the keys they are used with. The table cases are data: each lists
 * writes, which are replayed through the facades, and then one key to read back, first in memory
 * and then from a reopened file. The fixture points the facades at a store owned by the test body
 * and clears that global pointer afterwards. Further tests cover what a save makes durable,
 * switching stores, and running with no store set.
 */
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using storage_test::ErrorLog;
using storage_test::TempDir;

enum class Store { Plain, Guarded };
enum class Op { SetInt, SetFloat, Delete };

// One write in a table row. Only the value that matches op is used: a SetInt reads i, a SetFloat
// reads f, and a Delete reads neither, so the other fields keep their zero defaults.
struct Write {
    Store store;
    Op op;
    std::string_view key;
    int i = 0;
    float f = 0.0f;
};

// Of the three builders only this one takes a store, because floats and deletes are exercised on
// the plain store alone.
Write set_int(Store s, std::string_view key, int v) { return {s, Op::SetInt, key, v, 0.0f}; }
Write set_float(std::string_view key, float v) { return {Store::Plain, Op::SetFloat, key, 0, v}; }
Write del(std::string_view key) { return {Store::Plain, Op::Delete, key}; }

constexpr Store P = Store::Plain;
constexpr Store G = Store::Guarded;

struct Case {
    std::string_view name;
    std::vector<Write> writes;
    Store store;           // the store read afterwards
    std::string_view key;  // the key read afterwards
    // Tells a stored zero from a missing key: get_int gives 0 for both, so the value by itself
    // could not show the difference.
    bool has;
    int as_int;
    float as_float;  // plain store only
};

// The rows fix the rules at the edges. Plain and guarded keys are separate namespaces, so
// CurrentMoney can exist in one and be missing in the other. A key holds one type at a time, and
// reading it as the other type gives zero and not a conversion: 2.5 reads as int 0, not 2. Rows
// that read the guarded store leave as_float at 0, as it is not compared there.
const std::vector<Case> interface_cases = {
    {"missing int reads 0", {}, P, "Level7", false, 0, 0.0f},
    {"missing guarded int reads 0", {}, G, "CurrentMoney", false, 0, 0.0f},
    {"set then get int", {set_int(P, "Level7", 1)}, P, "Level7", true, 1, 0.0f},
    {"set then get guarded int", {set_int(G, "CurrentArrow", 100)}, G, "CurrentArrow", true, 100, 0.0f},
    {"set then get float", {set_float("Volume", 0.25f)}, P, "Volume", true, 0, 0.25f},
    {"a stored 0 is a key", {set_int(P, "selectedBoatID", 0)}, P, "selectedBoatID", true, 0, 0.0f},
    {"a stored guarded 0 is a key", {set_int(G, "CurrentMoney", 0)}, G, "CurrentMoney", true, 0, 0.0f},
    {"a stored 0.0 is a key", {set_float("CameraSensitivity", 0.0f)}, P, "CameraSensitivity", true, 0, 0.0f},
    {"smallest int", {set_int(P, "BuffAttack", INT_MIN)}, P, "BuffAttack", true, INT_MIN, 0.0f},
    {"largest guarded int", {set_int(G, "CurrentSilver", INT_MAX)}, G, "CurrentSilver", true, INT_MAX, 0.0f},
    {"negative guarded int", {set_int(G, "CurrentMoney", -5)}, G, "CurrentMoney", true, -5, 0.0f},
    {"last write wins", {set_int(P, "quest1", 12), set_int(P, "quest1", 2)}, P, "quest1", true, 2, 0.0f},
    {"guarded last write wins",
     {set_int(G, "CurrentMoney", 9), set_int(G, "CurrentMoney", 4)},
     G,
     "CurrentMoney",
     true,
     4,
     0.0f},
    {"delete then default", {set_int(P, "Level12quest", 2), del("Level12quest")}, P, "Level12quest", false, 0, 0.0f},
    {"delete a float", {set_float("Volume", 0.5f), del("Volume")}, P, "Volume", false, 0, 0.0f},
    {"delete a missing key", {del("quest2")}, P, "quest2", false, 0, 0.0f},
    {"set after delete",
     {set_int(P, "quest3", 31), del("quest3"), set_int(P, "quest3", 2)},
     P,
     "quest3",
     true,
     2,
     0.0f},
    {"a float reads 0 as int", {set_float("Volume", 2.5f)}, P, "Volume", true, 0, 2.5f},
    {"an int reads 0.0 as float", {set_int(P, "Volume", 3)}, P, "Volume", true, 3, 0.0f},
    {"an int replaces a float",
     {set_float("CameraSensitivity", 4.0f), set_int(P, "CameraSensitivity", 7)},
     P,
     "CameraSensitivity",
     true,
     7,
     0.0f},
    {"a float replaces an int", {set_int(P, "Volume", 7), set_float("Volume", 0.75f)}, P, "Volume", true, 0, 0.75f},
    {"keys are case-sensitive", {set_int(P, "Level7", 1)}, P, "level7", false, 0, 0.0f},
    {"keys are compared exactly", {set_int(P, "Level1", 1)}, P, "Level10", false, 0, 0.0f},
    {"a plain write is not guarded", {set_int(P, "CurrentMoney", 5)}, G, "CurrentMoney", false, 0, 0.0f},
    {"a guarded write is not plain", {set_int(G, "CurrentMoney", 5)}, P, "CurrentMoney", false, 0, 0.0f},
    {"deleting a plain key leaves the guarded one",
     {set_int(G, "CurrentArrow", 8), del("CurrentArrow")},
     G,
     "CurrentArrow",
     true,
     8,
     0.0f},
    {"the empty key is a key", {set_int(P, "", 4)}, P, "", true, 4, 0.0f},
};

// A guarded write goes out as set_int before op is looked at, so a guarded row has to be built
// with Op::SetInt.
void apply(const Write& w) {
    if (w.store == G) return GuardedPrefs::set_int(w.key, w.i);
    switch (w.op) {
        case Op::SetInt: return Prefs::set_int(w.key, w.i);
        case Op::SetFloat: return Prefs::set_float(w.key, w.f);
        case Op::Delete: return Prefs::delete_key(w.key);
    }
}

// Reads one key back and compares it with the row. The trace puts the mode and the row's name on a
// failure, which would otherwise look alike for both passes of all rows.
void expect_reads(const Case& c, const char* mode) {
    SCOPED_TRACE(std::string(mode) + ": " + std::string(c.name));
    if (c.store == G) {
        EXPECT_EQ(GuardedPrefs::has_key(c.key), c.has);
        EXPECT_EQ(GuardedPrefs::get_int(c.key), c.as_int);
    } else {
        EXPECT_EQ(Prefs::has_key(c.key), c.has);
        EXPECT_EQ(Prefs::get_int(c.key), c.as_int);
        EXPECT_EQ(Prefs::get_float(c.key), c.as_float);
    }
}

class PrefsTest : public ::testing::Test {
protected:
    void use(engine::Storage* s) { engine::set_current_storage(s); }
    // The current store is global state, so it is cleared here to keep one test's choice from
    // reaching the next.
    void TearDown() override { engine::set_current_storage(nullptr); }
};

// Every row is checked twice: right after the writes on a fresh in-memory store, and after a save
// and a reopen of a real file, so what a later run reads matches what this run read.
TEST_F(PrefsTest, InterfaceTable) {
    // Declared ahead of the stores and so destroyed after them: the files are closed by the time
    // the directory goes.
    TempDir dir;
    int n = 0;
    for (const Case& c : interface_cases) {
        // A new store for each row, so keys such as CurrentMoney, which many rows share, do not
        // leak from one row to the next.
        const auto memory = engine::Storage::open_memory();
        use(memory.get());
        for (const Write& w : c.writes) apply(w);
        expect_reads(c, "in memory");

        const auto save = dir / ("case" + std::to_string(n++) + ".db");
        ErrorLog errors;
        {
            // The inner block ends this store's life before the file is opened again, so the
            // second read comes from disk and not from an object still in memory.
            auto written = engine::Storage::open_file(save, {.error_sink = errors.sink()});
            use(written.get());
            for (const Write& w : c.writes) apply(w);
            // The plain save serves the guarded rows too; they would fail after reopening if it
            // left guarded writes behind.
            Prefs::save();
        }
        const auto reopened = engine::Storage::open_file(save, {.error_sink = errors.sink()});
        use(reopened.get());
        expect_reads(c, "after save and reopen");
        // The streamed front() is evaluated only when the expectation fails, which means there is
        // at least one message to show.
        EXPECT_TRUE(errors.messages.empty()) << c.name << ": " << errors.messages.front();
    }
}

// A plain write becomes durable through a later save of the guarded store, and the reverse.
TEST_F(PrefsTest, EitherSaveMakesBothStoresDurable) {
    TempDir dir;
    const auto save = dir / "save.db";
    {
        auto s = engine::Storage::open_file(save);
        use(s.get());
        // The saves alternate on purpose. The guarded save must carry Level8, Volume and
        // CurrentMoney; the plain save must carry CurrentSilver and Level9; Level10 comes after
        // both and must be lost.
        Prefs::set_int(keys::level(8), 1);
        Prefs::set_float(keys::Volume, 0.25f);
        GuardedPrefs::set_int(keys::CurrentMoney, 41);
        GuardedPrefs::save();
        GuardedPrefs::set_int(keys::CurrentSilver, 10);
        Prefs::set_int(keys::level(9), 1);
        Prefs::save();
        Prefs::set_int(keys::level(10), 1);  // never saved
    }
    const auto s = engine::Storage::open_file(save);
    use(s.get());
    // Read back by literal names, so a changed key constant fails here even though writing and
    // reading through it would still agree.
    EXPECT_EQ(Prefs::get_int("Level8"), 1);
    EXPECT_EQ(Prefs::get_float("Volume"), 0.25f);
    EXPECT_EQ(GuardedPrefs::get_int("CurrentMoney"), 41);
    EXPECT_EQ(GuardedPrefs::get_int("CurrentSilver"), 10);
    EXPECT_EQ(Prefs::get_int("Level9"), 1);
    EXPECT_FALSE(Prefs::has_key("Level10"));
}

// Each test's fresh store is what the facades reach; a store that dies stops being current.
TEST_F(PrefsTest, FacadesFollowTheCurrentStore) {
    auto first = engine::Storage::open_memory();
    auto second = engine::Storage::open_memory();
    use(first.get());
    Prefs::set_int(keys::NoAds, 1);
    GuardedPrefs::set_int(keys::CurrentArrow, 100);
    use(second.get());
    EXPECT_FALSE(Prefs::has_key(keys::NoAds));
    EXPECT_FALSE(GuardedPrefs::has_key(keys::CurrentArrow));
    // Asked directly, the first store still holds both values: switching moves the facades and not
    // the data.
    EXPECT_EQ(first->get_int("NoAds"), 1);
    EXPECT_EQ(first->guarded_get_int("CurrentArrow"), 100);
    // The current store is the one destroyed. The pointer becomes null and does not fall back to
    // the first store, which is still alive.
    second.reset();
    EXPECT_EQ(engine::current_storage(), nullptr);
}

// With no store set the facades still work, on a fallback store that is not the next test's.
TEST_F(PrefsTest, WithoutAStoreTheFallbackIsUsed) {
    use(nullptr);
    Prefs::set_int(keys::PlayCount, 3);
    EXPECT_EQ(Prefs::get_int(keys::PlayCount), 3);
    Prefs::save();
    // With no store set, active_storage() is the fallback itself, so this shows that the save
    // reached it.
    EXPECT_FALSE(engine::active_storage().dirty());
    const auto fresh = engine::Storage::open_memory();
    use(fresh.get());
    // The fallback's 3 must not show through once a store is set.
    EXPECT_EQ(Prefs::get_int(keys::PlayCount), 0);
}

// These strings name entries in players' saves, so a changed spelling would make existing values
// unreachable. The rows cover numbers at the end (Level110), in the middle (Boat3Opened), and a
// name whose inner space is kept (Kurt Runuisused).
TEST(PrefsKeys, PatternsConcatenateWithoutSeparator) {
    struct Row {
        std::string built;
        std::string_view expected;
    };
    const std::vector<Row> rows = {
        {keys::level(0), "Level0"},
        {keys::level(110), "Level110"},
        {keys::level_quest(12), "Level12quest"},
        {keys::boat_opened(0), "Boat0Opened"},
        {keys::boat_opened(3), "Boat3Opened"},
        {keys::item_used("Kurt Runu"), "Kurt Runuisused"},
        {keys::kilic(8), "Kilic8"},
        {keys::kalkan(7), "Kalkan7"},
        {keys::yay(2), "Yay2"},
        {keys::armor(3), "Armor3"},
        {keys::kilic_acik(1), "Kilic1Acik"},
        {keys::kalkan_acik(7), "Kalkan7Acik"},
        {keys::yay_acik(3), "Yay3Acik"},
        {keys::armor_acik(2), "Armor2Acik"},
        {keys::quest(2), "quest2"},
        {std::string(keys::TenGoldEarned), "10GoldEarned"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.built, r.expected);
}

// Two separate lists: eight flags, and the order in which they are read. The read order has seven
// entries, without Turkce, and places Spanish before Arapca and Swedish before German, so one list
// cannot be derived from the other.
TEST(PrefsKeys, LanguageFlags) {
    const std::vector<std::string_view> all(keys::language_flags.begin(), keys::language_flags.end());
    EXPECT_EQ(all, (std::vector<std::string_view>{"Turkce", "English", "Rusca", "Arapca", "Spanish", "Urduca", "German",
                                                  "Swedish"}));
    const std::vector<std::string_view> read(keys::language_read_order.begin(), keys::language_read_order.end());
    EXPECT_EQ(read,
              (std::vector<std::string_view>{"English", "Rusca", "Spanish", "Arapca", "Urduca", "Swedish", "German"}));
}

}  // namespace
