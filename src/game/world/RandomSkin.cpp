/*
 * Picks a character's look at random as it awakes: body material, face, shield and helmet, each
 * drawn only when there is something to draw from. The helmet goes last, through its own method,
 * and its visibility is drawn apart from its material. The draws share the runtime's generator, so
 * adding or reordering one shifts the results after it.
 */
#include "game/world/RandomSkin.hpp"

#include "engine/Random.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace {

void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->set_active(shown);
}

int draw_index(engine::Random& random, std::size_t count) { return random.range(0, static_cast<int>(count)); }

}  // namespace

void RandomSkin::awake() {
    engine::Random& random = runtime().random();
    if (!skins.empty()) {
        const auto i = static_cast<std::size_t>(draw_index(random, skins.size()));
        if (engine::SkinnedMeshRenderer* body = costume.get()) body->set_material(skins[i]);
    }
    if (!faces.empty()) {
        const auto j = static_cast<std::size_t>(draw_index(random, faces.size()));
        // Hiding comes first so that a draw of 0 ends with faces[0] visible; in the reverse order
        // it would be hidden again.
        show(faces[0], false);
        show(faces[j], true);
    }
    if (!shields.empty()) show(shields[static_cast<std::size_t>(draw_index(random, shields.size()))], true);
    if (engine::GameObject* worn = helmet.get()) dress_helmet(*worn);
}

void RandomSkin::dress_helmet(engine::GameObject& worn) {
    engine::Random& random = runtime().random();
    const std::vector<engine::MaterialAsset>& list = helmetandskinsameuv ? skins : helmetSkins;
    if (!list.empty()) {
        const auto i = static_cast<std::size_t>(draw_index(random, list.size()));
        auto* renderer = worn.get_component<engine::SkinnedMeshRenderer>();
        if (!renderer) renderer = worn.get_component_in_children<engine::SkinnedMeshRenderer>(true);
        if (renderer) renderer->set_material(list[i]);
    }
    // Of the 50 values 0 to 49, the 25 from 25 up wear the helmet, which makes exactly half.
    worn.set_active(random.range(0, 50) >= 25);
}

STEPPE_COMPONENT(RandomSkin)
    .field("faces", &RandomSkin::faces)
    .field("shields", &RandomSkin::shields)
    .field("skins", &RandomSkin::skins)
    .field("helmetSkins", &RandomSkin::helmetSkins)
    .field("helmetandskinsameuv", &RandomSkin::helmetandskinsameuv)
    .field("costume", &RandomSkin::costume)
    .field("helmet", &RandomSkin::helmet);
