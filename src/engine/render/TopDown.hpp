// TopDown: a picture of a runtime's scene seen from straight above, as an RGBA image.
//
// Design note. The runtime is headless: there are no meshes to draw, only the shapes the scene
// data gives (navigation boxes, colliders, renderers' bounds, lights, characters' positions).
// Each active object's shapes are projected onto the ground plane (x to the right, z up the
// picture, so north is up) and filled as convex polygons or discs, in a colour by kind:
//   ground   NavGround boxes                                    (drawn first)
//   water    NavBlockedArea boxes; colliders of objects on the "Water" layer, tagged "Water" or
//            named "Water"; each with a sandy shore around it and lighter shallows along its
//            edge, its middle in the deep water's colour
//   scenery  NavObstacle boxes, solid colliders, renderers' bounds
//   trigger  trigger colliders (half transparent, so what lies below shows)
//   light    a small disc at each enabled Light
//   character a disc or the collider of an object tagged "Player" (own colour), "Enemy" (own
//            colour), or holding a NavAgent (the townsfolk, animals, allies)
//   marker   a disc at each object holding a MapMarker                 (drawn last)
// Kinds are drawn in that order, so characters and markers are never hidden by scenery. The
// window is the union of every shape's footprint, padded, widened to the picture's aspect.
// Types are recognised by their registered names, so the runtime knows nothing of the platform.
// Cost: one pass over the objects, then one scanline fill per shape; nothing is kept. A caller
// that draws every frame (the window) passes its own picture, so the pixels are not allocated anew.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class GameObject;
class Runtime;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row by row from the top, 4 bytes a pixel

    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA; 0 outside the image
};

enum class TopDownKind : std::uint8_t { Ground, Water, Scenery, Trigger, Light, Character, Player, Enemy, Marker };
inline constexpr int top_down_kind_count = 9;

// The colour each kind is drawn in, 0xRRGGBBAA (alpha below 255 blends over what lies below).
std::uint32_t top_down_color(TopDownKind kind);
inline constexpr std::uint32_t top_down_background = 0x1E2328FFu;

// The world rectangle a picture shows, on the ground plane: x from min.x to max.x, z from min.y
// (bottom row) to max.y (top row). A `turn` (radians, clockwise seen from above) turns that
// rectangle about its centre: the ground direction (sin turn, cos turn) then points up the picture
// and (cos turn, -sin turn) to its right, as a camera with that heading sees the ground.
struct TopDownWindow {
    glm::vec2 min{-10.0f};
    glm::vec2 max{10.0f};
    float turn = 0.0f;
};

inline constexpr std::uint32_t top_down_shore = 0xCDB883FFu;     // sand around water
inline constexpr std::uint32_t top_down_shallows = 0x5A9AD6FFu;  // water along its edge
inline constexpr float top_down_shore_width = 0.8f;              // metres outside the water's edge
inline constexpr float top_down_shallows_width = 1.5f;           // metres inside it

// What a picture leaves out, for a caller that draws those things itself over the picture (or
// shows a player what a player sees): the objects `leave_out` picks (with their children), the
// map markers' discs, the triggers (invisible in the game; water stays water).
struct TopDownLayers {
    std::function<bool(const GameObject&)> leave_out;  // empty: nothing left out
    bool markers = true;
    bool triggers = true;
};

// The window that shows every shape of the scene in a picture of width × height.
TopDownWindow top_down_window(Runtime& runtime, int width, int height);
// The picture; width and height must be positive (an empty image otherwise). The window
// overload shows the given rectangle (scaled by its width; the rows follow from the top edge).
Picture draw_top_down(Runtime& runtime, int width, int height);
Picture draw_top_down(Runtime& runtime, int width, int height, const TopDownWindow& window);
// The same picture drawn into `into`, which takes width × height (its pixel buffer is reused when
// it is large enough). An empty image when width or height is not positive.
void draw_top_down(Runtime& runtime, int width, int height, const TopDownWindow& window, Picture& into);
void draw_top_down(Runtime& runtime, int width, int height, const TopDownWindow& window, Picture& into,
                   const TopDownLayers& layers);

}  // namespace engine
