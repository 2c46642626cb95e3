// Settings files: a short run of the proof content under the input as its settings.
#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path script = [] {
        const fuzz::fs::path file = fuzz::work_dir() / "settings.steppe";
        fuzz::write_file(file, "frames 2\nprefs set Level1 1\n");
        return file;
    }();
    const fuzz::fs::path settings = fuzz::work_dir() / "settings.json";
    fuzz::write_file(settings, data, size);
    fuzz::run({"run", script.string(), "--content", (fuzz::shipped_content() / "proof").string(), "--settings",
               settings.string()});
    return 0;
}
