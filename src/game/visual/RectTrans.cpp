/*
 * Rearranges three interface rectangles once, at creation, when the screen is not wide enough for
 * the stored layout.
 */
#include "game/visual/RectTrans.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

void place(const engine::Ref<engine::GameObject>& object, const glm::vec2& anchored) {
    if (engine::GameObject* o = object.get())
        if (auto* rect = o->get_component<engine::RectTransform>()) rect->anchored_position = anchored;
}

}  // namespace

void RectTrans::awake() {
    // Looked up before the aspect test, so wide screens get the reference too.
    Analog = runtime().find("Analog");
    const engine::Camera* camera = engine::Camera::main(runtime());
    const float aspect = camera ? camera->aspect() : runtime().device().aspect();
    // A 4:3 screen (1.33) is rearranged; a 16:9 one (1.78) returns here.
    if (aspect > widest_squarer_aspect) return;  // wide screens keep the scene data's layout
    if (auto* own = get_component<engine::RectTransform>()) own->stretch_to_parent();
    place(Analog, {100.0f, 0.0f});
    place(Enemy, {0.0f, -100.0f});
}

STEPPE_COMPONENT(RectTrans).field("Analog", &RectTrans::Analog).field("Enemy", &RectTrans::Enemy);
