// Item catalogues: the input is an items.json, read as the shop's catalogue.
#include "FuzzSupport.hpp"

#include "engine/scene/SceneDataError.hpp"
#include "platform/ItemCatalogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path items = fuzz::work_dir() / "items.json";
    fuzz::write_file(items, data, size);
    try {
        (void)platform::ItemCatalogue::read(items);
    } catch (const engine::SceneDataError&) {
        // Refused with a clear error.
    }
    return 0;
}
