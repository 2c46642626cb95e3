// A store opened with made_by_first_save on a missing save: nothing is on disk until a save has
// writes to commit; that save makes the file, and what it committed opens as any save does.
#include "engine/storage/Storage.hpp"

#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace {

using engine::Storage;
using storage_test::ErrorLog;
using storage_test::TempDir;

std::unique_ptr<Storage> open_owing(const std::filesystem::path& save, ErrorLog& errors, bool durable = true) {
    return Storage::open_file(save, {.error_sink = errors.sink(), .durable = durable, .made_by_first_save = true});
}

TEST(StorageMadeByFirstSave, NothingIsOnDiskUntilASaveCommitsWrites) {
    const struct {
        bool durable;
        bool guarded;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "durable " << c.durable << ", guarded " << c.guarded);
        TempDir dir;
        const std::filesystem::path save = dir / "a" / "save.db";
        ErrorLog errors;
        {
            auto store = open_owing(save, errors, c.durable);
            EXPECT_TRUE(store->save());  // nothing to commit: still nothing made
            EXPECT_FALSE(std::filesystem::exists(dir / "a"));
            if (c.guarded) store->guarded_set_int("CurrentMoney", 7);
            else store->set_int("Level2", 1);
            EXPECT_FALSE(std::filesystem::exists(save));
            ASSERT_TRUE(store->save());
            EXPECT_FALSE(store->dirty());
            EXPECT_TRUE(std::filesystem::is_regular_file(save));
            EXPECT_EQ(std::filesystem::file_size(save.string() + ".key"), 32u);
            store->set_int("Level3", 1);  // a later save goes to the file it made
            ASSERT_TRUE(store->save());
        }
        EXPECT_EQ(storage_test::integrity_check(save), "ok");
        auto again = Storage::open_file(save, {.error_sink = errors.sink()});
        EXPECT_EQ(again->guarded_get_int("CurrentMoney"), c.guarded ? 7 : 0);
        EXPECT_EQ(again->get_int("Level2"), c.guarded ? 0 : 1);
        EXPECT_EQ(again->get_int("Level3"), 1);
        EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    }
}

TEST(StorageMadeByFirstSave, AnExistingSaveOpensAsAlways) {
    TempDir dir;
    const std::filesystem::path save = dir / "save.db";
    ErrorLog errors;
    {
        auto store = Storage::open_file(save, {.error_sink = errors.sink()});
        store->guarded_set_int("CurrentMoney", 30);
        ASSERT_TRUE(store->save());
    }
    auto store = open_owing(save, errors);
    EXPECT_EQ(store->guarded_get_int("CurrentMoney"), 30);
    store->set_int("Level9", 1);
    EXPECT_TRUE(store->save());
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

// The file cannot be made (its folder's place is taken by a file): the save fails as any failed
// save does, keeps its writes, and a later save makes the file once it can.
TEST(StorageMadeByFirstSave, ASaveThatCannotMakeTheFileKeepsItsWrites) {
    TempDir dir;
    const std::filesystem::path blocker = dir / "blocker";
    std::ofstream(blocker) << "not a folder";
    const std::filesystem::path save = blocker / "save.db";
    ErrorLog errors;
    auto store = open_owing(save, errors);
    store->set_int("Level4", 1);
    store->guarded_set_int("CurrentSilver", 2);
    EXPECT_FALSE(store->save());
    EXPECT_EQ(store->failed_saves(), 1);
    EXPECT_EQ(store->pending_writes(), 2u);
    EXPECT_TRUE(errors.mentions("progress could not be saved")) << errors.messages.front();

    std::filesystem::remove(blocker);
    ASSERT_TRUE(store->save());
    store.reset();
    auto again = Storage::open_file(save, {.error_sink = errors.sink()});
    EXPECT_EQ(again->get_int("Level4"), 1);
    EXPECT_EQ(again->guarded_get_int("CurrentSilver"), 2);
}

// The folder is made through the caller's function, by the first save that commits and not
// before; one that fails fails that save (writes kept), and the next save asks again.
TEST(StorageMadeByFirstSave, TheFolderIsMadeByTheCallersFunctionWhenASaveCommits) {
    TempDir dir;
    const std::filesystem::path folder = dir / "private";
    int calls = 0;
    bool refuse = true;
    ErrorLog errors;
    auto store = Storage::open_file(folder / "save.db",
                                    {.error_sink = errors.sink(), .made_by_first_save = true, .make_folder = [&] {
                                         ++calls;
                                         if (refuse) throw std::system_error(EEXIST, std::generic_category(), "taken");
                                         std::filesystem::create_directory(folder);
                                     }});
    EXPECT_TRUE(store->save());
    EXPECT_EQ(calls, 0);
    store->set_int("Level1", 1);
    EXPECT_FALSE(store->save());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store->pending_writes(), 1u);
    EXPECT_TRUE(errors.mentions("taken")) << errors.messages.front();
    refuse = false;
    EXPECT_TRUE(store->save());
    store->set_int("Level2", 1);
    EXPECT_TRUE(store->save());
    EXPECT_EQ(calls, 2);
    store.reset();
    ErrorLog later;
    EXPECT_EQ(Storage::open_file(folder / "save.db", {.error_sink = later.sink()})->get_int("Level2"), 1);
}

// Another program made a save at that path after the open: the first save refuses to write over
// it, and the other save keeps what it holds.
TEST(StorageMadeByFirstSave, ASaveMadeMeanwhileByAnotherIsNotWrittenOver) {
    TempDir dir;
    const std::filesystem::path save = dir / "save.db";
    ErrorLog errors;
    auto owing = open_owing(save, errors);
    {
        ErrorLog other_errors;
        auto other = Storage::open_file(save, {.error_sink = other_errors.sink()});
        other->set_int("Theirs", 3);
        ASSERT_TRUE(other->save());
    }
    owing->set_int("Ours", 1);
    EXPECT_FALSE(owing->save());
    EXPECT_TRUE(errors.mentions("made by another program meanwhile")) << errors.messages.front();
    owing.reset();
    ErrorLog later;
    auto again = Storage::open_file(save, {.error_sink = later.sink()});
    EXPECT_EQ(again->get_int("Theirs"), 3);
    EXPECT_FALSE(again->has_key("Ours"));
}

}  // namespace
