// Template files: the input is templates/Fuzz.json, instanced by a scene of one object. The rest
// of the content is the shipped one, so the template may use every shipped template.
#include "FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path content = [] {
        const fuzz::fs::path dir = fuzz::linked_content("template", "[\"Holder\"]");
        // Its own templates folder: links to the shipped templates, and the input beside them.
        fuzz::fs::remove(dir / "templates");
        fuzz::fs::create_directory(dir / "templates");
        for (const auto& entry : fuzz::fs::directory_iterator(fuzz::shipped_content() / "templates"))
            fuzz::fs::create_symlink(entry.path(), dir / "templates" / entry.path().filename());
        fuzz::write_file(dir / "scenes" / "Holder.json",
                         R"({"format": 1, "scene": "Holder", "objects": [)"
                         R"({"name": "Ground", "components": [{"type": "NavGround", "size": [40, 0, 40]}]},)"
                         R"({"name": "One", "template": "Fuzz"}]})");
        return dir;
    }();
    static const fuzz::fs::path script = [] {
        const fuzz::fs::path file = fuzz::work_dir() / "template.steppe";
        fuzz::write_file(file, "frames 3\n");
        return file;
    }();
    fuzz::write_file(content / "templates" / "Fuzz.json", data, size);
    fuzz::run({"run", script.string(), "--content", content.string()});
    return 0;
}
