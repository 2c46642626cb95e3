// Save files: the input is a save opened with a fixed key file, listed, written and saved.
#include "FuzzSupport.hpp"

#include "engine/storage/Storage.hpp"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path dir = fuzz::work_dir() / "save";
    std::error_code ec;
    fuzz::fs::remove_all(dir, ec);
    fuzz::fs::create_directories(dir);
    const fuzz::fs::path save = dir / "save.db";
    fuzz::write_file(save, data, size);
    // The seeds are made with this key file (scripts/fuzz), so their guarded values open.
    std::array<std::uint8_t, 32> key{};
    key.fill('k');
    fuzz::write_file(dir / "save.db.key", key.data(), key.size());
    fuzz::fs::permissions(dir / "save.db.key", fuzz::fs::perms::owner_read | fuzz::fs::perms::owner_write);
    try {
        const auto storage = engine::Storage::open_file(
            save, {.key_file = {}, .error_sink = [](const std::string&) {}, .durable = false});
        for (const engine::StoredEntry& entry : storage->entries()) {
            if (entry.guarded) storage->guarded_set_int(entry.key, entry.i + 1);
            else storage->set_float(entry.key, entry.f + 1);
        }
        storage->set_int("Level1", 1);
        storage->delete_key("PlayCount");
        storage->save();
    } catch (const engine::StorageError&) {
        // A save refused with a clear error.
    }
    return 0;
}
