// Save and key files that cannot be trusted: refused untouched, or read with the bad parts missing.
#include "engine/storage/Storage.hpp"
#include "engine/storage/Body.hpp"

#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include "support/NoFileWrites.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Storage;
using engine::StorageError;
using storage_test::ErrorLog;
using storage_test::RawDb;
using storage_test::read_bytes;
using storage_test::TempDir;
using storage_test::write_bytes;
using Bytes = std::vector<unsigned char>;

// Checks how the store treats save and key files that are damaged, foreign, missing or altered,
// and what it keeps when a save cannot be written. Tables of cases spoil a file on disk, and the
// tests then open it through the store and look at the error, the log or the values read. Refusals
// are also checked by comparing file bytes from before and after the open. Changes to stored data
// go through a raw SQLite handle, with engine::body unpacking and repacking the records. That
// handle and the earlier store have to be closed before the store opens the same save again.
fs::path key_of(const fs::path& save) { return save.string() + ".key"; }

// A real save of several pages: enough keys that truncating or damaging it hits table pages.
void make_save(const fs::path& save, int keys = 600) {
    auto s = Storage::open_file(save);
    for (int i = 0; i < keys; ++i) s->set_int("Level" + std::to_string(i), i);
    // One guarded value ties the save to its key file. Without any, a lost key file is simply made
    // again, and the key file tests that use this helper would see no refusal.
    s->guarded_set_int("CurrentMoney", 500);
    // A failed ASSERT returns from this helper only, so the caller goes on with whatever is on
    // disk, and the test is marked as failed.
    ASSERT_TRUE(s->save());
}

// What open_file threw, or nothing when it did not throw a StorageError.
std::optional<StorageError> open_error(const fs::path& save, ErrorLog* log = nullptr) {
    try {
        // The returned store is dropped at once, so an open that succeeds does not keep the save
        // in use. Without a log an empty sink is passed.
        Storage::open_file(save, {.error_sink = log ? log->sink() : engine::StorageErrorSink{}});
    } catch (const StorageError& e) {
        // Copied out, because the caught object ends with the handler. Exceptions of other types
        // pass through to gtest, which fails the test.
        return e;
    }
    return std::nullopt;
}

Bytes pseudo_random_bytes(std::size_t n) {
    Bytes out(n);
    // A fixed start makes the garbage the same on each run, so a failure can be repeated. It must
    // not be zero: shifts and XORs of zero give zero for ever.
    std::uint32_t x = 2463534242u;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Keeps the low 8 bits of the 32-bit state, so one round of shifts yields one byte.
        b = static_cast<unsigned char>(x);
    }
    return out;
}

// One way to spoil a save. `make` gets a path in a fresh folder and must have closed its handles
// when it returns, as the test reads the file next. `says` is searched for as a substring, so it
// can leave out the path and other varying parts.
struct BadSave {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;  // part of the expected message
};

const std::vector<BadSave> bad_saves = {
    {"empty file", [](const fs::path& p) { write_bytes(p, {}); }, "is empty"},
    {"garbage", [](const fs::path& p) { write_bytes(p, pseudo_random_bytes(8192)); }, "not an SQLite database"},
    {"text",
     [](const fs::path& p) {
         // Nine bytes, shorter than the 16-byte string that opens an SQLite file, so a file too
         // short for a header is covered as well as wrong content.
         write_bytes(p, Bytes{'L', 'e', 'v', 'e', 'l', '7', '=', '1', '\n'});
     },
     "not an SQLite database"},
    {"truncated save",
     [](const fs::path& p) {
         make_save(p);
         // The first half stays as it was, header included, so the file still looks like a
         // database and the loss lies further in.
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "corrupt"},
    {"damaged page",
     [](const fs::path& p) {
         make_save(p);
         auto bytes = read_bytes(p);
         // More than 12288 bytes means that the range overwritten below lies wholly inside the
         // file, with data after it.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 8191 only. The first 4096 bytes keep the SQLite header, so the
         // file is still taken for a database and the damage has to be found behind it.
         std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, 0xA5);
         write_bytes(p, bytes);
     },
     "corrupt"},
    {"another program's database",
     [](const fs::path& p) {
         // A sound SQLite file whose application_id was never set and so stays 0. Nothing is
         // corrupt; it has to be refused for whose file it is.
         RawDb db(p);
         db.exec("CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('x')");
     },
     "another program"},
    {"our id on a foreign layout",
     [](const fs::path& p) {
         // The id and version are both right here, so the refusal must come from looking at the
         // tables. 'plain' exists with other columns, but the message expected is about the
         // missing 'guarded'.
         RawDb db(p);
         db.exec("PRAGMA application_id = 1398034501; PRAGMA user_version = 1; CREATE TABLE plain (k, v)");
     },
     "not a steppe save: it lacks the table 'guarded'"},
    {"a changed table",
     [](const fs::path& p) {
         make_save(p, 3);
         RawDb db(p);
         // The rows, id and version stay as the store wrote them; only the definition of the table
         // differs.
         db.exec("ALTER TABLE store ADD COLUMN note TEXT");
     },
     "has a table 'store' of another layout"},
    {"our id and version 0 with a foreign table",  // refused before our tables are added to it
     [](const fs::path& p) {
         // user_version is not set, so it reads as SQLite's default of 0.
         RawDb db(p);
         db.exec("PRAGMA application_id = 1398034501; CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('x')");
     },
     "unexpected table 'users'"},
    {"a schema 1 save with a foreign table",
     [](const fs::path& p) {
         // 'plain' and 'guarded' are missing here as well, yet the message expected names the
         // extra table, so that finding has to win over the missing ones.
         RawDb db(p);
         db.exec("PRAGMA application_id = 1398034501; PRAGMA user_version = 1; CREATE TABLE notes (text TEXT)");
     },
     "unexpected table 'notes'"},
    {"a malformed record",  // a key length that runs past the end of the blob
     [](const fs::path& p) {
         make_save(p, 3);
         RawDb db(p);
         // The SQL is valid and the database stays sound, so only the decoding of the body can
         // notice this. The row with id 1 holds the plain store.
         db.exec("UPDATE store SET body = x'ff00000041' WHERE id = 1");
     },
     "the record of its plain store is malformed"},
    {"an extra table",
     [](const fs::path& p) {
         make_save(p, 3);
         RawDb db(p);
         db.exec("CREATE TABLE notes (text TEXT)");
     },
     "unexpected table 'notes'"},
    {"a newer schema",
     [](const fs::path& p) {
         make_save(p, 3);
         RawDb db(p);
         db.exec("PRAGMA user_version = 3");
     },
     "newer steppe (schema version 3"},
    {"a newer schema still in the WAL",  // the header on disk still says version 1
     [](const fs::path& p) {
         make_save(p, 3);
         RawDb db(p);
         // Closing the last connection normally copies the WAL into the main file and deletes it.
         // With this switch set, version 3 stays in the WAL and the case differs from the one
         // before.
         sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         db.exec("PRAGMA user_version = 3");
         // Proves that the setup worked: with an empty WAL the case would no longer test what its
         // name says.
         ASSERT_GT(fs::file_size(p.string() + "-wal"), 0u);
     },
     "newer steppe (schema version 3"},
};

// Each bad save is refused with its name and the problem, and neither it nor its key file changes.
TEST(StorageFileErrors, UnusableSavesAreRefusedUntouched) {
    for (const BadSave& bad : bad_saves) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        const fs::path save = dir / "save.db";
        bad.make(save);
        const Bytes before = read_bytes(save);
        // Cases built with make_save have a key file and those built with raw SQL have none. Both
        // matter: a refused open may neither change a key file nor create one.
        const bool had_key = fs::exists(key_of(save));
        const Bytes key_before = had_key ? read_bytes(key_of(save)) : Bytes{};

        const auto error = open_error(save);
        // Reading an empty optional below would be undefined, so this has to be an ASSERT. It ends
        // the whole test, so later cases do not run after a failure here.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file(), save);
        EXPECT_NE(std::string(error->what()).find(save.string()), std::string::npos) << error->what();
        EXPECT_NE(std::string(error->what()).find(bad.says), std::string::npos) << error->what();
        // For the case with a newer schema in the WAL, this also shows that the open did not copy
        // the pending change into the main file.
        EXPECT_EQ(read_bytes(save), before);
        EXPECT_EQ(fs::exists(key_of(save)), had_key);
        if (had_key) {
            EXPECT_EQ(read_bytes(key_of(save)), key_before);
        }
    }
}

TEST(StorageFileErrors, SavePathThatIsAFolderIsRefused) {
    TempDir dir;
    fs::create_directory(dir / "save.db");
    const auto error = open_error(dir / "save.db");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(std::string(error->what()).find("is not a regular file"), std::string::npos) << error->what();
}

TEST(StorageKeyFile, KeyFileOfTheWrongSizeIsRefused) {
    // 31 and 33 sit on either side of the right size, 32, so a check for "at least" or "at most"
    // would fail here. Size 0 is a file that exists but is empty, which must not be treated as a
    // missing key.
    for (const std::size_t size : {0u, 16u, 31u, 33u, 64u}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const fs::path save = dir / "save.db";
        make_save(save, 3);
        write_bytes(key_of(save), Bytes(size, 7));
        const Bytes before = read_bytes(save);
        const auto error = open_error(save);
        ASSERT_TRUE(error.has_value());
        // The error names the key file and not the save, since that is the file at fault.
        EXPECT_EQ(error->file(), key_of(save));
        EXPECT_NE(std::string(error->what()).find("key file '" + key_of(save).string() + "'"), std::string::npos)
            << error->what();
        EXPECT_NE(std::string(error->what()).find("holds " + std::to_string(size) + " bytes"), std::string::npos)
            << error->what();
        EXPECT_EQ(read_bytes(save), before);
        // The wrong key file must survive as it is, not be replaced by a fresh key.
        EXPECT_EQ(read_bytes(key_of(save)), Bytes(size, 7));
    }
}

// A new key would make the sealed values unreadable and the game would then write over them.
TEST(StorageKeyFile, MissingKeyFileForGuardedValuesIsRefused) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    make_save(save, 3);
    fs::remove(key_of(save));
    const Bytes before = read_bytes(save);
    const auto error = open_error(save);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file(), key_of(save));
    EXPECT_NE(std::string(error->what()).find("is missing"), std::string::npos) << error->what();
    EXPECT_EQ(read_bytes(save), before);
    // The refusal must not leave a new key behind, or the next open would find a key that fits
    // none of the sealed values.
    EXPECT_FALSE(fs::exists(key_of(save)));
}

TEST(StorageKeyFile, MissingKeyFileWithoutGuardedValuesIsMadeAgain) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    {
        auto s = Storage::open_file(save);
        s->set_int("Level4", 1);
        ASSERT_TRUE(s->save());
    }
    // Removing a file that does not exist is no error for fs::remove, so this holds whether or not
    // the first save wrote a key.
    fs::remove(key_of(save));
    {
        const auto s = Storage::open_file(save);
        EXPECT_EQ(s->get_int("Level4"), 1);
        // The new key reaches its file with the next save, before anything is sealed with it.
        EXPECT_FALSE(fs::exists(key_of(save)));
        s->guarded_set_int("CurrentMoney", 40);
        ASSERT_TRUE(s->save());
        EXPECT_EQ(fs::file_size(key_of(save)), 32u);
    }
    // The store above is closed by its block first, because a second store on a save in the same
    // process is refused.
    EXPECT_EQ(Storage::open_file(save)->guarded_get_int("CurrentMoney"), 40);
}

// The key lives where the setting says, and only there; the key file is owner-only.
TEST(StorageKeyFile, KeyFileSettingIsUsed) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    // The folder "keys" is not made by the test, so the store has to create it along with the
    // file.
    const fs::path key = dir / "keys" / "guard.key";
    {
        auto s = Storage::open_file(save, {.key_file = key, .error_sink = {}});
        s->guarded_set_int("CurrentSilver", 70);
        ASSERT_TRUE(s->save());
    }
    EXPECT_FALSE(fs::exists(key_of(save)));
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. 0600
    // is read and write for the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // The setting has to be given again: at the default place there is no key file, and a save
    // with guarded values is refused without one.
    EXPECT_EQ(Storage::open_file(save, {.key_file = key, .error_sink = {}})->guarded_get_int("CurrentSilver"), 70);
}

// An empty needle would be found in any haystack that is not empty, so the forms searched for must
// hold bytes.
bool contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// 987654321 = 0x3ADE68B1, in every form a careless writer would leave it.
const std::vector<Bytes> forms_of_value = {
    {0xB1, 0x68, 0xDE, 0x3A},                       // little-endian int
    {0x3A, 0xDE, 0x68, 0xB1},                       // big-endian int, as SQLite stores integers
    {'9', '8', '7', '6', '5', '4', '3', '2', '1'},  // decimal text
};

TEST(StorageKeyFile, GuardedValuesAreNotInTheFileInTheClear) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    const fs::path wal = save.string() + "-wal";
    {
        auto s = Storage::open_file(save);
        s->guarded_set_int("CurrentMoney", 987654321);
        ASSERT_TRUE(s->save());
        // The search runs while the store is open, because closing it moves the WAL's content into
        // the main file. The same search is repeated after the close for that reason.
        for (const Bytes& form : forms_of_value) {
            EXPECT_FALSE(contains(read_bytes(save), form));
            EXPECT_FALSE(contains(read_bytes(wal), form));  // the commit is in the WAL until checkpoint
        }
    }
    for (const Bytes& form : forms_of_value) EXPECT_FALSE(contains(read_bytes(save), form));

    // The search does find the value when it is stored in the clear (the plain store).
    const fs::path control = dir / "control.db";
    {
        auto s = Storage::open_file(control);
        s->set_int("CurrentMoney", 987654321);
        ASSERT_TRUE(s->save());
    }
    // One matching form is enough, as the plain store writes the number in one way only. Without
    // this control, a broken search would let the checks above pass.
    EXPECT_TRUE(std::any_of(forms_of_value.begin(), forms_of_value.end(),
                            [&](const Bytes& form) { return contains(read_bytes(control), form); }));
}

// --- Tampered guarded values -------------------------------------------------------------

// The guarded store's records as the file holds them, key by key in the file's order.
using SealedRecords = std::vector<std::pair<std::string, Bytes>>;

// Decodes the row with id 2 into copies. A missing row gives an empty list, and so does a failed
// prepare: the statement stays null, which sqlite3_step rejects and sqlite3_finalize ignores.
SealedRecords guarded_records(RawDb& db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT body FROM store WHERE id = 2", -1, &s, nullptr);
    SealedRecords out;
    if (sqlite3_step(s) == SQLITE_ROW) {
        // The memory belongs to the statement and is valid only until it is stepped again or
        // finalized, so the callback copies key and value.
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
        const std::span<const unsigned char> blob(p, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        // EXPECT rather than ASSERT, so that a malformed body still reaches the finalize below.
        EXPECT_TRUE(engine::body::read_guarded(blob, [&](std::string_view key, std::span<const unsigned char> sealed) {
            out.emplace_back(std::string(key), Bytes(sealed.begin(), sealed.end()));
        }));
    }
    sqlite3_finalize(s);
    return out;
}

Bytes blob_of(RawDb& db, const std::string& key) {
    for (const auto& [k, sealed] : guarded_records(db))
        if (k == key) return sealed;
    // The fatal gtest macros cannot be used in a function that returns a value, so the failure is
    // recorded and an empty blob goes back. A caller that flips a byte of it then gets an
    // exception from `at`.
    ADD_FAILURE() << "no guarded record " << key;
    return {};
}

// Replaces one sealed value by rebuilding the whole body, since the new value may have another
// length. The other records are written back in the same order with the same bytes. The framing
// stays valid, so the save still opens and only the one value fails its check. An unknown key
// changes nothing.
void set_blob(RawDb& db, const std::string& key, const Bytes& sealed) {
    Bytes body;
    for (auto& [k, old] : guarded_records(db)) engine::body::put_guarded(body, k, k == key ? sealed : old);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "UPDATE store SET body = ?1 WHERE id = 2", -1, &s, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not depend on `body`.
    sqlite3_bind_blob(s, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db.get());
    sqlite3_finalize(s);
}

struct Tamper {
    const char* name;
    std::function<void(RawDb&)> apply;  // spoils the sealed "CurrentMoney"
};

// Takes a copy and inverts the lowest bit of one byte, for example 0x40 to 0x41, so the result
// always differs from the input. `at` throws when the value is too short.
Bytes flipped(Bytes b, std::size_t at) {
    b.at(at) ^= 0x01;
    return b;
}

// The offsets 3, 25 and last byte depend on the layout of a sealed value; if that changes, they
// must be chosen anew to hit the part each case names. The value moved from "CurrentSilver" is
// undamaged, so it can be rejected only if the check also covers the key it was sealed for.
const std::vector<Tamper> tamperings = {
    {"a nonce byte flipped", [](RawDb& db) { set_blob(db, "CurrentMoney", flipped(blob_of(db, "CurrentMoney"), 3)); }},
    {"a ciphertext byte flipped",
     [](RawDb& db) { set_blob(db, "CurrentMoney", flipped(blob_of(db, "CurrentMoney"), 25)); }},
    {"a tag byte flipped",
     [](RawDb& db) {
         const Bytes b = blob_of(db, "CurrentMoney");
         set_blob(db, "CurrentMoney", flipped(b, b.size() - 1));
     }},
    {"truncated",
     [](RawDb& db) {
         Bytes b = blob_of(db, "CurrentMoney");
         b.pop_back();
         set_blob(db, "CurrentMoney", b);
     }},
    {"emptied", [](RawDb& db) { set_blob(db, "CurrentMoney", {}); }},
    {"moved from another key", [](RawDb& db) { set_blob(db, "CurrentMoney", blob_of(db, "CurrentSilver")); }},
};

std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes) {
        // High half first, so the byte 0xA5 becomes "a5".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A spoiled guarded value reads as missing, is reported by key, spares the rest, and a new write
// of the key replaces it.
TEST(StorageTamper, SpoiledGuardedValueReadsAsMissing) {
    for (const Tamper& t : tamperings) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        const fs::path save = dir / "save.db";
        {
            auto s = Storage::open_file(save);
            s->guarded_set_int("CurrentMoney", 500);
            s->guarded_set_int("CurrentSilver", 7);
            s->set_int("Level3", 1);
            ASSERT_TRUE(s->save());
        }
        {
            RawDb db(save);
            t.apply(db);
        }
        // Declared outside the block so that it outlives the store that reports into it.
        ErrorLog errors;
        {
            auto s = Storage::open_file(save, {.error_sink = errors.sink()});
            EXPECT_FALSE(s->guarded_has_key("CurrentMoney"));
            EXPECT_EQ(s->guarded_get_int("CurrentMoney"), 0);
            EXPECT_EQ(s->guarded_get_int("CurrentSilver"), 7);
            EXPECT_EQ(s->get_int("Level3"), 1);
            // One message in all: opening the save and asking twice for the spoiled key must not
            // report it again. The check also guards the calls to `front` below.
            ASSERT_EQ(errors.messages.size(), 1u);
            EXPECT_TRUE(errors.mentions("'CurrentMoney'")) << errors.messages.front();
            EXPECT_TRUE(errors.mentions(save.string())) << errors.messages.front();
            const std::string key_hex = hex(read_bytes(key_of(save)));
            // Looks for the first 8 hex digits, which are the first 4 bytes of the key, to catch a
            // message that prints key material.
            EXPECT_EQ(errors.messages.front().find(key_hex.substr(0, 8)), std::string::npos);
            s->guarded_set_int("CurrentMoney", 20);
            ASSERT_TRUE(s->save());
        }
        // Emptied so that the next open is judged alone: once the value is sealed anew, nothing
        // may be reported.
        errors.messages.clear();
        const auto s = Storage::open_file(save, {.error_sink = errors.sink()});
        EXPECT_EQ(s->guarded_get_int("CurrentMoney"), 20);
        EXPECT_TRUE(errors.messages.empty());
    }
}

// --- Saves that fail ---------------------------------------------------------------------

using steppe_test::NoFileWrites;

TEST(StorageSaveFailure, FailedSaveKeepsWritesAndLosesNothing) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    ErrorLog errors;
    auto s = Storage::open_file(save, {.error_sink = errors.sink()});
    s->set_int("Level2", 1);
    s->set_int("quest1", 12);
    s->guarded_set_int("CurrentMoney", 10);
    ASSERT_TRUE(s->save());

    // These are four pending writes: two plain values set, one key deleted and one guarded value
    // changed. The deletion counts like the others, hence the 4 expected below.
    s->set_int("Level3", 1);
    s->delete_key("quest1");
    s->set_float("Volume", 0.5f);
    s->guarded_set_int("CurrentMoney", 20);
    {
        const NoFileWrites no_writes;
        EXPECT_FALSE(s->save());
        // The second try has to fail as well: if the first had dropped the writes, there would be
        // nothing to save and this would succeed.
        EXPECT_FALSE(s->save());
    }
    EXPECT_EQ(s->failed_saves(), 2);
    ASSERT_EQ(errors.messages.size(), 2u);
    EXPECT_TRUE(errors.mentions("could not be saved")) << errors.messages.front();
    EXPECT_TRUE(errors.mentions(save.string())) << errors.messages.front();
    EXPECT_TRUE(s->dirty());
    EXPECT_EQ(s->pending_writes(), 4u);
    EXPECT_EQ(s->get_int("Level3"), 1);  // this run still sees its writes
    EXPECT_EQ(s->guarded_get_int("CurrentMoney"), 20);

    {  // what a crash now would leave: the earlier save, whole (a copy: the store holds the save)
        const TempDir crashed;
        // The -shm file is left out because SQLite can rebuild it from the WAL. The WAL is needed,
        // as the earlier commit may still be only there.
        for (const char* suffix : {"", "-wal", ".key"})
            if (fs::exists(save.string() + suffix))
                fs::copy_file(save.string() + suffix, crashed / ("save.db" + std::string(suffix)));
        EXPECT_EQ(storage_test::integrity_check(crashed / "save.db"), "ok");
        // The copy has its own path, so it can be opened while the first store still holds the
        // original.
        const auto other = Storage::open_file(crashed / "save.db");
        EXPECT_EQ(other->get_int("Level2"), 1);
        EXPECT_EQ(other->get_int("quest1"), 12);
        EXPECT_FALSE(other->has_key("Level3"));
        EXPECT_EQ(other->guarded_get_int("CurrentMoney"), 10);
    }
    EXPECT_TRUE(s->save());  // the failure is gone: the kept writes go through
    EXPECT_FALSE(s->dirty());
    // The count is a running total for the store, and a later success does not set it back.
    EXPECT_EQ(s->failed_saves(), 2);
    s.reset();
    const auto reopened = Storage::open_file(save);
    EXPECT_EQ(reopened->get_int("Level2"), 1);
    EXPECT_EQ(reopened->get_int("Level3"), 1);
    EXPECT_FALSE(reopened->has_key("quest1"));
    // 0.5 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(reopened->get_float("Volume"), 0.5f);
    EXPECT_EQ(reopened->guarded_get_int("CurrentMoney"), 20);
}

}  // namespace
