/*
 * Picks the camera to view through and converts between screen pixels and world space. The two
 * conversions share one projection, built from the vertical field of view, the device's aspect and
 * the transform's pose with +z forward, so a change to one must be mirrored in the other.
 */
#include "engine/render/Camera.hpp"

#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace engine {

namespace {

// The null test comes first because main() passes the result of component_cast unchecked.
bool in_view(const Camera* camera) {
    return camera && camera->alive() && camera->enabled() && camera->game_object().active_in_hierarchy();
}

}  // namespace

Camera* Camera::main(Runtime& runtime) {
    // Asked for every frame: the tagged cameras are read from the tag index, nothing is copied.
    Camera* tagged = nullptr;
    runtime.world().for_each_with_tag("MainCamera", [&](GameObject& object) {
        object.for_each_component([&](Component& c) {
            auto* camera = component_cast<Camera>(&c);
            // The walk runs on after a match, so !tagged is what keeps the first one.
            if (!tagged && in_view(camera)) tagged = camera;
        });
    });
    if (tagged) return tagged;
    for (Camera* camera : runtime.find_objects_of_type<Camera>())
        if (in_view(camera)) return camera;
    return nullptr;
}

float Camera::aspect() const { return runtime().device().aspect(); }

Ray Camera::screen_point_to_ray(const glm::vec2& pixel) const {
    const Device& device = runtime().device();
    const float width = device.screen_width > 0 ? float(device.screen_width) : 1.0f;
    const float height = device.screen_height > 0 ? float(device.screen_height) : 1.0f;
    // At 90 degrees tan_half is 1, so pixel.x 600 on a screen 800 wide gives local.x = 0.5 *
    // aspect().
    const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f);
    // The pixel on the plane one unit in front of the camera, in the camera's own axes.
    const glm::vec3 local((pixel.x / width * 2.0f - 1.0f) * tan_half * aspect(),
                          (pixel.y / height * 2.0f - 1.0f) * tan_half, 1.0f);
    const glm::quat rotation = transform().rotation();
    Ray ray;
    // local.z is 1, so scaling by near_clip puts the origin on the near plane; a normalised local
    // would fall short of it away from the centre.
    ray.origin = transform().position() + rotation * (local * near_clip);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

glm::vec3 Camera::world_to_screen_point(const glm::vec3& world) const {
    const Device& device = runtime().device();
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f);
    // A point level with the camera has no projection. Points behind it do pass, with x and y
    // mirrored and a negative z that callers can test.
    if (std::abs(local.z) < 1e-12f) return {0.0f, 0.0f, 0.0f};
    const float ndc_x = local.x / (local.z * tan_half * aspect());
    const float ndc_y = local.y / (local.z * tan_half);
    return {(ndc_x + 1.0f) * 0.5f * float(device.screen_width), (ndc_y + 1.0f) * 0.5f * float(device.screen_height),
            local.z};
}

STEPPE_COMPONENT(Camera)
    .field("fieldOfView", &Camera::field_of_view)
    .field("nearClipPlane", &Camera::near_clip)
    .field("farClipPlane", &Camera::far_clip);

}  // namespace engine
