// Host scripts, played on the small proof content. A script naming a file to write (screenshot)
// is skipped: the fuzzer would otherwise write wherever its mutations point.
#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find("screenshot") != std::string_view::npos) return 0;
    const fuzz::fs::path script = fuzz::work_dir() / "fuzz.steppe";
    fuzz::write_file(script, data, size);
    fuzz::run({"run", script.string(), "--content", (fuzz::shipped_content() / "proof").string()});
    return 0;
}
