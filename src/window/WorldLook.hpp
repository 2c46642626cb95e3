// WorldLook: what a scene object is drawn as in the world view, and the figures themselves.
//
// Rules:
// - An object's look comes from what it holds, never from a game type the window knows: the tag
//   "Player" is the player; a "Horse" component a horse; "Bear", "Wolf", "Geyik" (deer) and
//   "Eagle" components those animals; a "Move" or "Buoyancy" component a boat; a "Bot" component
//   or the tag "Ally" an ally; the tag "Enemy" or a "MeleeAI" an enemy; "Halk" or "Halk2" a
//   walker; "Talking" a talker; any other NavAgent a creature. Not characters: a "Door" is a door,
//   a "PayMoney" a pickup, an object with a collider named "...Sign" a signpost, scenery on a solid capsule a
//   tree, a NavObstacle at least 3 m each way a building (unless its name says rock, stone or
//   wall: those stay the picture's grey), a "CaptureSystem" a capture zone; a mesh named for a
//   spark or blood is that effect of a blow (a white star, a dark red splash).
// - A figure is drawn at its ground point, facing its heading, about its collider's width: people
//   as round bodies with a head and shoulders (the player white with a gold ring, allies blue with
//   a shield, enemies red with a helmet, walkers brown, talkers green), animals in their shapes
//   (a grey wolf with ears and a tail, a big brown bear with round ears, a tan deer with antlers,
//   an eagle with spread wings over its shadow), a horse long with its head and saddle (a gold
//   blanket while ridden), a boat as a pointed hull as long and wide as its box. A figure under 9
//   pixels in radius (the whole map in view) is a dot of its colour with a nose, its details too
//   small to see.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "window/WorldShapes.hpp"

namespace engine {
class GameObject;
}

namespace steppe::window {

enum class Look : std::uint8_t {
    None,
    Player,
    Ally,
    Enemy,
    Wolf,
    Bear,
    Deer,
    Eagle,
    Walker,
    Talker,
    Horse,
    Boat,
    Creature,
    Door,
    Pickup,
    Sign,
    Spark,     // a hit's spark: a mesh named "...Spark"
    Blood,     // a blood splash: a mesh named "...Blood..."
    Tree,      // scenery standing on a solid capsule: a trunk, seen from above as its crown
    Building,  // a NavObstacle at least 3 m each way that is no rock, stone or wall: its roof
    Zone,      // a capture zone (a CaptureSystem): its circle and progress
};

Look look_of(const engine::GameObject& object);
inline bool is_figure(Look look) { return look != Look::None && look < Look::Door; }
// Drawn by the window over the world's picture, in place of the picture's own shapes.
inline bool drawn_over(Look look) { return look != Look::None; }
// The body's main colour (also the fallen body's).
std::uint32_t look_colour(Look look);

// A thing of the world view's scene, as the window found it this frame.
struct WorldThing {
    const engine::GameObject* object;
    Look look;
};

// What a figure shows besides its shape.
struct FigureState {
    bool flash = false;    // it was hit a moment ago
    bool ridden = false;   // a horse with its rider
    glm::vec2 size{0.0f};  // a boat's box, metres across (x) and long (z); 0: a boat's usual
};

// A tree's crown of `r` pixels at `at`; a building's roof over its four ground corners (pixels,
// in order round it), its ridge along the longer side.
void draw_tree(Shapes& shapes, glm::vec2 at, float r);
void draw_roof(Shapes& shapes, const glm::vec2 (&corners)[4]);
// A blow's spark or blood splash of `r` pixels at `at`.
void draw_effect(Shapes& shapes, Look look, glm::vec2 at, float r);

// The figure of `look` at pixel `at`, facing screen direction `facing` (unit), `r` pixels in
// radius; `px_per_m` scales what is given in metres.
void draw_figure(Shapes& shapes, Look look, glm::vec2 at, glm::vec2 facing, float r, float px_per_m,
                 const FigureState& state);

}  // namespace steppe::window
