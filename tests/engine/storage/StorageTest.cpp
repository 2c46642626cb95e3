#include "engine/storage/Storage.hpp"

#include "engine/storage/Body.hpp"
#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using engine::Storage;
using engine::StoredEntry;
using storage_test::ErrorLog;
using storage_test::TempDir;

class StorageFile : public ::testing::Test {
protected:
    std::unique_ptr<Storage> open() { return Storage::open_file(save, {.error_sink = errors.sink()}); }
    void TearDown() override { EXPECT_TRUE(errors.messages.empty()) << errors.messages.front(); }

    TempDir dir;
    std::filesystem::path save = dir / "save.db";
    ErrorLog errors;
};

TEST_F(StorageFile, NewSaveIsCreatedWithFoldersAndKeyFile) {
    save = dir / "a" / "b" / "save.db";
    {
        auto s = open();
        // The key file waits for the first save: a start flushes the new save alone.
        EXPECT_FALSE(std::filesystem::exists(save.string() + ".key"));
        s->set_int("Level2", 1);
        ASSERT_TRUE(s->save());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(save));
    EXPECT_EQ(std::filesystem::file_size(save.string() + ".key"), 32u);
    EXPECT_EQ(storage_test::integrity_check(save), "ok");
    // Nothing but the save and its key is left beside it (no temporary files).
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(save.parent_path())) {
        ++files;
        EXPECT_TRUE(e.path() == save || e.path().string() == save.string() + ".key") << e.path();
    }
    EXPECT_EQ(files, 2);
}

// Destroying the store does not save: writes after the last save, deletes included, are lost.
TEST_F(StorageFile, OnlySavedWritesSurviveTheStore) {
    {
        auto s = open();
        s->set_int("Level5", 1);
        s->set_int("quest1", 12);
        s->guarded_set_int("CurrentMoney", 30);
        ASSERT_TRUE(s->save());
        s->set_int("Level6", 1);
        s->delete_key("quest1");
        s->guarded_set_int("CurrentMoney", 99);
        s->guarded_set_int("CurrentSilver", 3);
        EXPECT_TRUE(s->dirty());
    }
    const auto s = open();
    EXPECT_EQ(s->get_int("Level5"), 1);
    EXPECT_FALSE(s->has_key("Level6"));
    EXPECT_EQ(s->get_int("quest1"), 12);
    EXPECT_EQ(s->guarded_get_int("CurrentMoney"), 30);
    EXPECT_FALSE(s->guarded_has_key("CurrentSilver"));
    EXPECT_FALSE(s->dirty());
}

// A save of an older schema is brought up to date in place and keeps working.
TEST_F(StorageFile, OlderSchemaIsMigrated) {
    {
        storage_test::RawDb db(save);  // version 0: our id, no tables yet
        db.exec("PRAGMA journal_mode = WAL; PRAGMA application_id = 1398034501; PRAGMA user_version = 0");
    }
    {
        auto s = open();
        s->set_int("Level2", 1);
        ASSERT_TRUE(s->save());
    }
    EXPECT_EQ(storage_test::RawDb(save).column("PRAGMA user_version"), std::vector<std::string>{"2"});
    EXPECT_EQ(open()->get_int("Level2"), 1);
}

// A save as the first schema laid it out, built with raw SQL: a row per key in a table per store,
// guarded values sealed under the key file beside it. Every value must come through the migration.
TEST_F(StorageFile, SchemaOneSaveKeepsEveryValue) {
    engine::seal::Key key = engine::seal::random_key();
    storage_test::write_bytes(save.string() + ".key", std::vector<unsigned char>(key.begin(), key.end()));
    std::filesystem::permissions(save.string() + ".key",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const float volume = 0.35f, odd = -0.0f;
    {
        storage_test::RawDb db(save);
        db.exec(
            "PRAGMA journal_mode = WAL; PRAGMA application_id = 1398034501; PRAGMA user_version = 1;"
            "CREATE TABLE plain (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
            "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID;"
            "CREATE TABLE guarded (key TEXT PRIMARY KEY NOT NULL, sealed BLOB NOT NULL) STRICT, WITHOUT ROWID");
        db.exec("INSERT INTO plain VALUES ('Level7', 0, 1), ('PlayCount', 0, -2147483648), ('Volume', 1, " +
                std::to_string(std::bit_cast<std::int32_t>(volume)) + "), ('Zero', 1, " +
                std::to_string(std::bit_cast<std::int32_t>(odd)) + ")");
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db.get(), "INSERT INTO guarded VALUES (?1, ?2)", -1, &put, nullptr);
        for (const auto& [name, value] : {std::pair{"CurrentMoney", 987654}, std::pair{"CurrentArrow", -3}}) {
            const auto sealed = engine::seal::seal_int(key, name, value, 1);
            sqlite3_bind_text(put, 1, name, -1, SQLITE_STATIC);
            sqlite3_bind_blob(put, 2, sealed.data(), static_cast<int>(sealed.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(put), SQLITE_DONE);
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
    }
    const auto check = [&](const Storage& s, std::size_t keys) {
        EXPECT_EQ(s.get_int("Level7"), 1);
        EXPECT_EQ(s.get_int("PlayCount"), INT32_MIN);
        EXPECT_EQ(s.get_float("Volume"), volume);
        EXPECT_TRUE(std::signbit(s.get_float("Zero")));
        EXPECT_EQ(s.guarded_get_int("CurrentMoney"), 987654);
        EXPECT_EQ(s.guarded_get_int("CurrentArrow"), -3);
        EXPECT_EQ(s.entries().size(), keys);
    };
    {
        auto s = open();
        check(*s, 6);
        s->set_int("Level8", 1);  // and it takes saves in its new layout
        ASSERT_TRUE(s->save());
    }
    auto s = open();
    check(*s, 7);
    EXPECT_EQ(s->get_int("Level8"), 1);
    s.reset();  // gone, so the raw look below is not refused by its lock
    storage_test::RawDb db(save);
    EXPECT_EQ(db.column("PRAGMA user_version"), std::vector<std::string>{"2"});
    EXPECT_EQ(db.column("SELECT name FROM sqlite_schema"), std::vector<std::string>{"store"});
}

TEST_F(StorageFile, DeletesAreDurable) {
    {
        auto s = open();
        s->set_int("Level3quest", 1);
        s->set_float("Volume", 0.5f);
        ASSERT_TRUE(s->save());
    }
    {
        auto s = open();
        s->delete_key("Level3quest");
        s->delete_key("Volume");
        ASSERT_TRUE(s->save());
    }
    const auto s = open();
    EXPECT_FALSE(s->has_key("Level3quest"));
    EXPECT_FALSE(s->has_key("Volume"));
    EXPECT_TRUE(s->entries().empty());
}

std::string name(const char* prefix, std::size_t i) { return std::string(prefix).append(std::to_string(i)); }

// Every 32-bit value comes back bit for bit, including floats a REAL column would change.
TEST_F(StorageFile, ValuesRoundTripExactly) {
    const std::vector<std::int32_t> ints = {0, 1, -1, INT32_MIN, INT32_MAX, 100, 987654321};
    const std::vector<float> floats = {0.25f,
                                       4.0f,
                                       -0.0f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::bit_cast<float>(0x7fa00001u),  // a NaN with a payload
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest()};
    {
        auto s = open();
        for (std::size_t i = 0; i < ints.size(); ++i) {
            s->set_int(name("i", i), ints[i]);
            s->guarded_set_int(name("g", i), ints[i]);
        }
        for (std::size_t i = 0; i < floats.size(); ++i) s->set_float(name("f", i), floats[i]);
        ASSERT_TRUE(s->save());
    }
    const auto s = open();
    for (std::size_t i = 0; i < ints.size(); ++i) {
        EXPECT_EQ(s->get_int(name("i", i)), ints[i]);
        EXPECT_EQ(s->guarded_get_int(name("g", i)), ints[i]);
    }
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s->get_float(name("f", i))), std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << i;
}

// Later sessions on the same file keep adding to it; each save commits only what it must.
TEST_F(StorageFile, PendingWritesAreTrackedPerKey) {
    auto s = open();
    EXPECT_FALSE(s->dirty());
    EXPECT_TRUE(s->save());  // nothing pending is a successful save
    s->set_int("PlayCount", 1);
    s->set_int("PlayCount", 2);
    s->set_float("Volume", 0.25f);
    s->delete_key("Volume");
    s->guarded_set_int("CurrentArrow", 100);
    EXPECT_EQ(s->pending_writes(), 3u);
    EXPECT_TRUE(s->save());
    EXPECT_FALSE(s->dirty());
    EXPECT_EQ(s->pending_writes(), 0u);
    EXPECT_EQ(s->failed_saves(), 0);
    s.reset();
    const auto again = open();
    EXPECT_EQ(again->get_int("PlayCount"), 2);
    EXPECT_FALSE(again->has_key("Volume"));
    EXPECT_EQ(again->guarded_get_int("CurrentArrow"), 100);
}

TEST_F(StorageFile, EntriesListBothStoresSortedByKey) {
    {
        auto s = open();
        s->set_int("Level2", 1);
        s->set_float("Volume", 0.25f);
        s->guarded_set_int("CurrentMoney", 12);
        s->set_int("CurrentMoney", 5);  // same name in the plain store: listed before the guarded one
        s->set_int("BuffAttack", -3);
        ASSERT_TRUE(s->save());
    }
    const auto entries = open()->entries();
    ASSERT_EQ(entries.size(), 5u);
    const auto expect = [&](std::size_t at, const char* key, StoredEntry::Kind kind, bool guarded, int i, float f) {
        SCOPED_TRACE(key);
        EXPECT_EQ(entries[at].key, key);
        EXPECT_EQ(entries[at].kind, kind);
        EXPECT_EQ(entries[at].guarded, guarded);
        EXPECT_EQ(entries[at].i, i);
        EXPECT_EQ(entries[at].f, f);
    };
    expect(0, "BuffAttack", StoredEntry::Kind::Int, false, -3, 0.0f);
    expect(1, "CurrentMoney", StoredEntry::Kind::Int, false, 5, 0.0f);
    expect(2, "CurrentMoney", StoredEntry::Kind::Int, true, 12, 0.0f);
    expect(3, "Level2", StoredEntry::Kind::Int, false, 1, 0.0f);
    expect(4, "Volume", StoredEntry::Kind::Float, false, 0, 0.25f);
}

TEST(StorageCurrent, DestroyedStoreStopsBeingCurrent) {
    auto s = Storage::open_memory();
    engine::set_current_storage(s.get());
    EXPECT_EQ(&engine::active_storage(), s.get());
    s.reset();
    EXPECT_EQ(engine::current_storage(), nullptr);
    EXPECT_NE(&engine::active_storage(), nullptr);  // the fallback
}

// Memory stores are independent: their guarded keys differ, so nothing leaks between tests.
TEST(StorageMemory, StoresAreIndependentAndSaveable) {
    auto a = Storage::open_memory();
    auto b = Storage::open_memory();
    a->set_int("Level2", 1);
    a->guarded_set_int("CurrentMoney", 5);
    EXPECT_TRUE(a->save());
    EXPECT_FALSE(a->dirty());
    EXPECT_FALSE(b->has_key("Level2"));
    EXPECT_FALSE(b->guarded_has_key("CurrentMoney"));
    EXPECT_EQ(a->guarded_get_int("CurrentMoney"), 5);
    EXPECT_TRUE(a->path().empty());
}

}  // namespace

namespace {

// The save's body lists its records in key order, whatever order they were written in and however
// the store's maps hash them: the same progress gives the same bytes.
TEST_F(StorageFile, TheBodyListsItsRecordsInKeyOrder) {
    {
        auto s = open();
        for (const char* key : {"zeta", "Level10", "alpha", "Level2", "mid"}) s->set_int(key, 1);
        for (const char* key : {"Silver", "Arrows", "Money"}) s->guarded_set_int(key, 5);
        ASSERT_TRUE(s->save());
    }
    storage_test::RawDb db(save);
    for (const int row : {1, 2}) {
        SCOPED_TRACE(row);
        const auto hex = db.column("SELECT hex(body) FROM store WHERE id = " + std::to_string(row));
        ASSERT_EQ(hex.size(), 1u);
        std::vector<unsigned char> blob;
        for (std::size_t i = 0; i + 1 < hex[0].size(); i += 2)
            blob.push_back(static_cast<unsigned char>(std::stoi(hex[0].substr(i, 2), nullptr, 16)));
        std::vector<std::string> keys;
        const bool ok =
            row == 1 ? engine::body::read_plain(
                           blob, [&](std::string_view k, std::uint8_t, std::int32_t) { keys.emplace_back(k); })
                     : engine::body::read_guarded(
                           blob, [&](std::string_view k, std::span<const unsigned char>) { keys.emplace_back(k); });
        ASSERT_TRUE(ok);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << keys.front();
        EXPECT_EQ(keys.size(), row == 1 ? 5u : 3u);
    }
}

}  // namespace
