// Navigation meshes kept by geometry: in memory and in files, and files that cannot be trusted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "engine/GameObject.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

namespace fs = std::filesystem;

// A 30 × 30 m field with a wall, in a world whose navigation keeps its meshes in `cache`.
struct CachedField {
    // The navigation keeps a plain pointer to the cache, so the cache must outlive the field; the
    // tests declare it first. Nothing is built here: each test calls rebuild() itself. Another
    // wall_x is another geometry and so another key.
    explicit CachedField(NavMeshCache& cache, float wall_x = 0.0f) {
        nav().cache = &cache;
        GameObject* ground = world.make("Ground");
        ground->transform().set_position({0, -0.5f, 0});
        ground->add_component<NavGround>()->size = {30, 1, 30};
        GameObject* wall = world.make("Wall");
        wall->transform().set_position({wall_x, 1, 0});
        wall->add_component<NavObstacle>()->size = {1, 2, 20};
    }
    Navigation& nav() { return world.rt.system<Navigation>(); }
    std::vector<unsigned char> tile() {
        // Copies the raw Detour data of the first tile, so the bytes stay valid after the next
        // rebuild replaces the mesh. There must be a mesh already, since the pointer is used
        // unchecked.
        const dtMeshTile* t = nav().mesh()->getTile(0);
        return {t->data, t->data + t->dataSize};
    }
    TestWorld world;
};

std::vector<unsigned char> file_bytes(const fs::path& file) { return storage_test::read_bytes(file); }

void write_bytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before a cache opens it. Truncating matters when the new content is shorter than the
    // old.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(NavMeshCache, TheSameGeometryIsBuiltOnceAndAKeptMeshIsTheOneABuildMakes) {
    storage_test::TempDir dir;
    NavMeshCache cache;
    cache.set_folder(dir / "nav");
    CachedField first(cache);
    ASSERT_TRUE(first.nav().rebuild());
    const std::vector<unsigned char> built = first.tile();
    ASSERT_TRUE(first.nav().rebuild());
    // The first rebuild is the one build; the second finds the mesh in memory and counts as
    // reused, not as built.
    EXPECT_EQ(first.nav().builds(), 1u);
    EXPECT_EQ(first.nav().reused(), 1u);
    EXPECT_EQ(cache.memory_hits(), 1u);
    EXPECT_EQ(first.tile(), built);

    // Another program's start: nothing in memory, the file in the folder.
    NavMeshCache fresh(0);
    fresh.set_folder(dir / "nav");
    CachedField second(fresh);
    ASSERT_TRUE(second.nav().rebuild());
    EXPECT_EQ(second.nav().builds(), 0u);
    EXPECT_EQ(fresh.file_hits(), 1u);
    EXPECT_EQ(second.tile(), built);
    EXPECT_EQ(second.nav().mesh_stats().polygons, first.nav().mesh_stats().polygons);
    EXPECT_EQ(second.nav().mesh_stats().max, first.nav().mesh_stats().max);
    glm::vec3 a, b;
    // The point hangs over the wall, so the answer has to be looked up to one side of it, and both
    // meshes must give exactly the same one.
    ASSERT_TRUE(first.nav().nearest_point({0.2f, 3, 4}, a));
    ASSERT_TRUE(second.nav().nearest_point({0.2f, 3, 4}, b));
    EXPECT_EQ(a, b);

    // Other geometry, or other settings, is another mesh.
    CachedField moved(cache, 2.0f);
    // The same cache holds the mesh for the wall at x = 0, so a build here shows that the wall at
    // x = 2 did not match it.
    ASSERT_TRUE(moved.nav().rebuild());
    EXPECT_EQ(moved.nav().builds(), 1u);
    moved.nav().build_settings.agent_radius = 0.6f;
    ASSERT_TRUE(moved.nav().rebuild());
    // The counter belongs to this navigation: one build for the moved wall, a second for the wider
    // agent radius.
    EXPECT_EQ(moved.nav().builds(), 2u);
    // One file for each key: the wall at 0, the wall at 2, and the wall at 2 with a radius of 0.6.
    // The second field read its file and added none.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "nav"), fs::directory_iterator()), 3);
}

TEST(NavMeshCache, TheKeyChangesWithEveryPartOfTheInput) {
    const auto box = [](glm::vec3 at) {
        std::array<glm::vec3, 8> corners;
        // The bits of i choose the side on each axis: corner 5 is binary 101, so x = 5, y = -1 and
        // z = 5 relative to the centre.
        for (int i = 0; i < 8; ++i) corners[i] = at + glm::vec3(i & 1 ? 5 : -5, i & 2 ? 0 : -1, i & 4 ? 5 : -5);
        return corners;
    };
    // Starts from the same two boxes, blocked area and default settings each time and applies the
    // change last, so a different key can come only from that change.
    const auto key = [&](const std::function<void(NavBuildInput&, NavBuildSettings&)>& change) {
        NavBuildInput input;
        NavBuildSettings settings;
        input.add_box(box({0, 0, 0}), true);
        input.add_box(box({3, 1, 0}), false);
        input.add_blocked(box({-3, 0, 0}));
        change(input, settings);
        return nav_mesh_key(input, settings);
    };
    const NavMeshKey base = key([](NavBuildInput&, NavBuildSettings&) {});
    EXPECT_EQ(key([](NavBuildInput&, NavBuildSettings&) {}), base);
    EXPECT_EQ(key([](NavBuildInput& in, NavBuildSettings&) { in.box_sources.assign(2, 7); }), base)
        << "the numbers that name boxes in errors are not geometry";
    // One change each, to geometry, flags, blocked areas or settings. The shifts of 0.01 m are far
    // smaller than a cell, so the key must follow the exact input and not the cells it falls into.
    const std::vector<std::function<void(NavBuildInput&, NavBuildSettings&)>> changes = {
        [](NavBuildInput& in, NavBuildSettings&) { in.vertices[3].x += 0.01f; },
        [](NavBuildInput& in, NavBuildSettings&) { in.walkable[14] = 1; },
        [](NavBuildInput& in, NavBuildSettings&) { in.blocked[0].max_y += 0.01f; },
        [](NavBuildInput& in, NavBuildSettings&) { in.blocked.clear(); },
        [](NavBuildInput&, NavBuildSettings& s) { s.cell_size = 0.25f; },
        [](NavBuildInput&, NavBuildSettings& s) { s.max_slope = 40.0f; },
        [](NavBuildInput&, NavBuildSettings& s) { s.agent_climb = 0.5f; },
    };
    // The lambdas have no names, so the index is what identifies a failing one.
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_NE(key(changes[i]), base) << "change " << i;
}

// Each way a file can be wrong: the mesh is built again, a line says why, and the file written
// in its place is trusted by the next start.
TEST(NavMeshCache, AStaleForeignOrDamagedFileIsRebuiltWithALogLineNeverTrusted) {
    storage_test::TempDir dir;
    // The file of another geometry, for the file that holds another key.
    std::vector<unsigned char> other;
    {
        NavMeshCache cache(0);
        cache.set_folder(dir / "other");
        CachedField field(cache, 3.0f);
        ASSERT_TRUE(field.nav().rebuild());
        // The folder was new and one mesh was built, so its first entry is the file wanted. It is
        // a sound file in itself; only the key inside tells that it belongs to another wall
        // position.
        other = file_bytes(fs::directory_iterator(dir / "other")->path());
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> spoil;
        const char* says;
    };
    // Flipping bits with ^= is sure to change a byte, where assigning a value might not. The texts
    // also fix which reason is given: a file cut short is reported by the sizes in its header, not
    // by its checksum.
    const std::vector<Case> cases = {
        {"an older format", [](auto& b) { b[8] = 0; }, "is stale: format 0, this program reads format 1"},
        {"not a cache file",
         [](auto& b) {
             b.assign({'{', '}', '\n'});
         },
         "is foreign: not a navigation mesh cache file"},
        {"another byte order", [](auto& b) { std::swap(b[12], b[15]); },
         "is foreign: written on a machine of another byte order"},
        {"another geometry's", [&other](auto& b) { b = other; }, "is foreign: it holds the mesh of another geometry"},
        {"a byte of the mesh changed", [](auto& b) { b[b.size() / 2] ^= 0x10; },
         "is damaged: its checksum does not match"},
        {"a count in the header changed", [](auto& b) { b[40] ^= 1; }, "is damaged: its checksum does not match"},
        {"cut short", [](auto& b) { b.resize(b.size() - 9); }, "is damaged: its header gives"},
        {"cut inside the header", [](auto& b) { b.resize(20); }, "is damaged: shorter than its header"},
    };
    // Each case has a folder named after it, so the folder holds a single file and no case can
    // read what another wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / c.what;
        std::vector<unsigned char> good;
        {
            // This scope plays the first program: it writes the good file and is gone before the
            // file is spoiled.
            NavMeshCache cache(0);
            cache.set_folder(folder);
            CachedField field(cache);
            ASSERT_TRUE(field.nav().rebuild());
        }
        const fs::path file = fs::directory_iterator(folder)->path();
        good = file_bytes(file);
        std::vector<unsigned char> bad = good;
        c.spoil(bad);
        write_bytes(file, bad);

        // A new cache has no mesh in memory, so the spoiled file is the only thing it could reuse.
        NavMeshCache cache(0);
        cache.set_folder(folder);
        CachedField field(cache);
        ASSERT_TRUE(field.nav().rebuild());
        EXPECT_EQ(field.nav().builds(), 1u) << "built, not read";
        EXPECT_EQ(cache.file_hits(), 0u);
        // The reason and the ending are looked for separately, because some reasons go on with
        // details between the two.
        EXPECT_TRUE(field.world.logged("Navigation: the cache file " + file.string() + " " + c.says));
        EXPECT_TRUE(field.world.logged("; the mesh is built again"));
        // Equality byte for byte also means that the file holds nothing that differs from one
        // write to the next, such as a time.
        EXPECT_EQ(file_bytes(file), good) << "the file is written again";
    }
}

TEST(NavMeshCache, ALinkWhereTheFileGoesIsLeftAlone) {
    storage_test::TempDir dir;
    NavMeshCache cache(0);
    cache.set_folder(dir / "nav");
    CachedField field(cache);
    ASSERT_TRUE(field.nav().rebuild());
    const fs::path file = fs::directory_iterator(dir / "nav")->path();
    // A link cannot be created where a file already stands, so the file goes first.
    fs::remove(file);
    write_bytes(dir / "target", {'k', 'e', 'e', 'p'});
    fs::create_symlink(dir / "target", file);
    ASSERT_TRUE(field.nav().rebuild());
    EXPECT_TRUE(field.world.logged("is not a regular file; the mesh is built again"));
    EXPECT_TRUE(field.world.logged("could not be written (something that is not a regular file stands there)"));
    // Replacing the link would fail this check, and writing through it would change the four bytes
    // of the target checked next.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(file_bytes(dir / "target"), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
}

// Menu → OpenWorld → Menu → OpenWorld: the world's mesh is built once; leaving builds nothing.
TEST(NavMeshCache, ASceneChangeBuildsTheWorldsMeshOnce) {
    // Declared before the world, whose navigation holds a pointer to it.
    NavMeshCache cache;
    TestWorld world(TestWorld::repo_content_dir);
    Navigation& nav = world.rt.system<Navigation>();
    // Set before the first scene loads, so the counts below start with an empty cache.
    nav.cache = &cache;
    ASSERT_TRUE(world.rt.scenes().load_now("Menu"));
    ASSERT_TRUE(world.rt.scenes().load_now("OpenWorld"));
    ASSERT_TRUE(nav.has_mesh());
    const int polygons = nav.mesh_stats().polygons;
    ASSERT_TRUE(world.rt.scenes().load_now("Menu"));
    // The mesh is checked one frame after the change to the menu, and the build count must not
    // have moved by then.
    world.frames(1);
    EXPECT_FALSE(nav.has_mesh());
    EXPECT_EQ(nav.builds(), 1u);
    ASSERT_TRUE(world.rt.scenes().load_now("OpenWorld"));
    EXPECT_TRUE(nav.has_mesh());
    EXPECT_EQ(nav.builds(), 1u);
    // The second visit takes the mesh from the cache: builds() stays at 1 while reused() rises to
    // 1.
    EXPECT_EQ(nav.reused(), 1u);
    EXPECT_EQ(nav.mesh_stats().polygons, polygons);
}

}  // namespace
