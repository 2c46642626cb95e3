// Recordings: the input is replayed against the proof content it was recorded on.
#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path recording = fuzz::work_dir() / "fuzz.rec";
    fuzz::write_file(recording, data, size);
    fuzz::run({"replay", recording.string(), "--content", (fuzz::shipped_content() / "proof").string()});
    return 0;
}
