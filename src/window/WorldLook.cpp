/*
 * Decides what a scene object looks like from above and draws it from flat discs, lines and
 * polygons. look_of() sorts an object into a Look by its tag, components, name and meshes;
 * draw_figure() turns a Look into a dot or a detailed figure, while trees, roofs and effects have
 * their own functions. Later shapes cover earlier ones, so each drawing runs from shadow or
 * outline up to the details. Places and radii are in pixels with y down, and facing is taken to be
 * a unit vector, since offsets are multiples of it.
 */
#include "window/WorldLook.hpp"

#include <array>
#include <string_view>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace steppe::window {

namespace {

// The component names that tell a look, strongest first.
struct Sign {
    // Compared with the component's whole type name, so a longer name that merely contains it does
    // not match.
    std::string_view type;
    Look look;
};
// The position in the list is the rank that look_of() compares, so reordering entries changes how
// an object with several of these components is drawn.
constexpr std::array<Sign, 14> signs = {{
    {"Horse", Look::Horse},
    {"Bear", Look::Bear},
    {"Wolf", Look::Wolf},
    {"Geyik", Look::Deer},
    {"Eagle", Look::Eagle},
    {"Move", Look::Boat},
    {"Buoyancy", Look::Boat},
    {"Bot", Look::Ally},
    {"MeleeAI", Look::Enemy},
    {"Halk", Look::Walker},
    {"Halk2", Look::Walker},
    {"Talking", Look::Talker},
    {"Door", Look::Door},
    {"PayMoney", Look::Pickup},
}};

// Colours are written as red, green, blue, alpha; the shadows below use a low alpha to let the
// ground show through.
constexpr std::uint32_t outline = 0x101418FFu;
constexpr std::uint32_t skin = 0xF0D8B8FFu;
constexpr float small_figure = 9.0f;  // pixels of radius below which a figure is a plain dot

// A quarter turn of the same length: (1, 0) gives (0, 1). Figures use it as their across axis, and
// mirrored parts add and subtract it.
glm::vec2 side_of(glm::vec2 f) { return {-f.y, f.x}; }
// The angle of a direction from +x, which lays an ellipse's first radius along that direction.
float turn_of(glm::vec2 f) { return std::atan2(f.y, f.x); }

// Draws a human figure of body radius r. The look picks the body colour, the gear and the hair, so
// all the people share one shape; flash whitens the outline and pales the body but leaves gear and
// head as they are.
void person(Shapes& s, Look look, glm::vec2 at, glm::vec2 f, float r, bool flash) {
    const glm::vec2 side = side_of(f);
    // More sides for larger circles: a radius of 10 gives 15, and the count stays between 10 and
    // 20.
    const int sides = std::clamp(static_cast<int>(r * 1.5f), 10, 20);
    // The player's ring goes down first, so the outline and body lie over it.
    if (look == Look::Player) s.ring(at, r + 1.0f, 3.0f, sdl_colour(0xF0C040FFu), 0.0f, 2.0f * world_pi, sides);
    s.disc(at, {r + 1.5f, r + 1.5f}, 0.0f, sdl_colour(flash ? 0xFFFFFFFFu : outline), sides);
    s.disc(at, {r, r}, 0.0f, sdl_colour(flash ? 0xFFF0A0FFu : look_colour(look)), sides);  // body and shoulders
    if (look == Look::Ally)  // a round shield on the left arm
        s.disc(at + side * (r * 0.8f) + f * (r * 0.2f), {r * 0.42f, r * 0.42f}, 0.0f, sdl_colour(0xC8D8F0FFu), 10);
    if (look == Look::Enemy || look == Look::Player || look == Look::Ally)  // a sword in the right hand
        s.line(at - side * (r * 0.75f), at - side * (r * 0.75f) + f * (r * 1.6f), std::max(2.0f, r * 0.18f),
               sdl_colour(0xD8D8E0FFu));
    const glm::vec2 head = at + f * (r * 0.15f);
    const std::uint32_t hair = look == Look::Enemy    ? 0x505860FFu  // an iron helmet
                               : look == Look::Talker ? 0xE8E8E8FFu  // an elder's white hair
                               : look == Look::Ally   ? 0x8A9098FFu  // a lighter helmet
                                                      : 0x6A4A2AFFu;   // brown hair
    s.disc(head, {r * 0.42f, r * 0.42f}, 0.0f, sdl_colour(outline), 10);
    s.disc(head, {r * 0.36f, r * 0.36f}, 0.0f, sdl_colour(skin), 10);
    // Set back from the head's centre and narrower along the facing (0.26 r) than across it (0.34
    // r), so skin stays visible in front.
    s.disc(head - f * (r * 0.12f), {r * 0.26f, r * 0.34f}, turn_of(f), sdl_colour(hair), 10);  // hair or helmet
    s.triangle(at + f * (r * 1.55f), at + f * (r * 1.0f) + side * (r * 0.35f), at + f * (r * 1.0f) - side * (r * 0.35f),
               sdl_colour(outline));  // where it faces
}

void wolf(Shapes& s, glm::vec2 at, glm::vec2 f, float r, std::uint32_t body) {
    const glm::vec2 side = side_of(f);
    // The tail starts 1.1 r behind the centre, inside the 1.35 r outline drawn next, so its root
    // is hidden. Its width never falls below 2 pixels, which matters under a radius of about 6.7.
    s.line(at - f * (r * 1.1f), at - f * (r * 2.0f) + side * (r * 0.3f), std::max(2.0f, r * 0.3f), sdl_colour(body));
    // The outline is the same ellipse as the body with both radii 0.1 r larger, so at r = 20 it
    // shows as a 2 pixel rim.
    s.disc(at, {r * 1.35f, r * 0.62f}, turn_of(f), sdl_colour(outline), 14);
    s.disc(at, {r * 1.25f, r * 0.52f}, turn_of(f), sdl_colour(body), 14);
    const glm::vec2 head = at + f * (r * 1.25f);
    s.disc(head, {r * 0.45f, r * 0.45f}, 0.0f, sdl_colour(body), 10);
    s.triangle(head + f * (r * 0.85f), head + side * (r * 0.25f), head - side * (r * 0.25f),
               sdl_colour(body));  // snout
    // k mirrors the part to the other side of the facing axis.
    for (float k : {1.0f, -1.0f})
        s.triangle(head + side * (k * r * 0.45f), head + side * (k * r * 0.15f) - f * (r * 0.1f),
                   head + side * (k * r * 0.35f) - f * (r * 0.55f), sdl_colour(0x40444CFFu));  // ears
}

void bear(Shapes& s, glm::vec2 at, glm::vec2 f, float r, std::uint32_t body) {
    const glm::vec2 side = side_of(f);
    s.disc(at, {r * 1.25f, r * 1.0f}, turn_of(f), sdl_colour(outline), 18);
    s.disc(at, {r * 1.15f, r * 0.9f}, turn_of(f), sdl_colour(body), 18);
    const glm::vec2 head = at + f * (r * 1.05f);
    // The ears go under the head: each reaches 0.58 r from the head's centre and the head 0.5 r,
    // so only their outer edges show.
    for (float k : {1.0f, -1.0f})
        s.disc(head + side * (k * r * 0.38f), {r * 0.2f, r * 0.2f}, 0.0f, sdl_colour(outline), 8);
    // The head has its own fixed colour, so a flash shows on the body alone.
    s.disc(head, {r * 0.5f, r * 0.5f}, 0.0f, sdl_colour(0x7A5030FFu), 12);
    s.disc(head + f * (r * 0.4f), {r * 0.2f, r * 0.2f}, 0.0f, sdl_colour(outline), 8);  // nose
}

void deer(Shapes& s, glm::vec2 at, glm::vec2 f, float r, std::uint32_t body) {
    const glm::vec2 side = side_of(f);
    s.disc(at, {r * 1.3f, r * 0.55f}, turn_of(f), sdl_colour(outline), 14);
    s.disc(at, {r * 1.2f, r * 0.45f}, turn_of(f), sdl_colour(body), 14);
    s.disc(at - f * (r * 1.05f), {r * 0.2f, r * 0.2f}, 0.0f, sdl_colour(0xF4ECE0FFu), 8);  // white tail
    const glm::vec2 head = at + f * (r * 1.3f);
    s.disc(head, {r * 0.32f, r * 0.32f}, 0.0f, sdl_colour(body), 10);
    const float w = std::max(1.5f, r * 0.12f);
    for (float k : {1.0f, -1.0f}) {  // antlers, each with two tines
        const glm::vec2 base = head + side * (k * r * 0.2f), tip = base + side * (k * r * 0.7f) - f * (r * 0.3f);
        s.line(base, tip, w, sdl_colour(0xE8D8B0FFu));
        // The first tine branches off half way along the antler and points forward; the next line
        // adds the one at its tip.
        s.line(base + (tip - base) * 0.5f, base + (tip - base) * 0.5f + f * (r * 0.4f), w, sdl_colour(0xE8D8B0FFu));
        s.line(tip, tip + f * (r * 0.3f) + side * (k * r * 0.1f), w, sdl_colour(0xE8D8B0FFu));
    }
}

void eagle(Shapes& s, glm::vec2 at, glm::vec2 f, float r, float px_per_m, std::uint32_t body) {
    const glm::vec2 side = side_of(f);
    // Long across the facing, like the wings, and left at the object's real place on the ground
    // while the bird is drawn higher.
    s.disc(at, {r * 1.1f, r * 0.4f}, turn_of(side), sdl_colour(0x00000060u), 14);  // its shadow on the ground
    // The lift goes straight up the window whatever the heading. It is 1.6 m at the current scale
    // but at least 12 pixels: at 20 pixels per metre it is 32, and at 5 it would be 8, so 12 is
    // used.
    const glm::vec2 up = at - glm::vec2(0.0f, std::max(12.0f, 1.6f * px_per_m));   // high above it
    const float span = r * 1.6f;
    for (float k : {1.0f, -1.0f}) {
        // Each wing is two triangles sharing the edge from its tip to the body's rear; the second
        // one adds the darker strip behind.
        s.triangle(up + f * (r * 0.3f), up + side * (k * span) - f * (r * 0.2f), up - f * (r * 0.35f),
                   sdl_colour(body));
        s.triangle(up + side * (k * span) - f * (r * 0.2f), up + side * (k * span * 0.7f) - f * (r * 0.5f),
                   up - f * (r * 0.35f), sdl_colour(0x3A2410FFu));  // the wing's dark trailing feathers
    }
    s.disc(up, {r * 0.6f, r * 0.25f}, turn_of(f), sdl_colour(body), 10);
    s.disc(up + f * (r * 0.55f), {r * 0.22f, r * 0.22f}, 0.0f, sdl_colour(0xF4F4F0FFu), 8);  // white head
    s.triangle(up + f * (r * 0.95f), up + f * (r * 0.65f) + side * (r * 0.1f), up + f * (r * 0.65f) - side * (r * 0.1f),
               sdl_colour(0xF0C020FFu));  // beak
    s.triangle(up - f * (r * 0.35f), up - f * (r * 0.8f) + side * (r * 0.25f), up - f * (r * 0.8f) - side * (r * 0.25f),
               sdl_colour(body));  // tail
}

void horse(Shapes& s, glm::vec2 at, glm::vec2 f, float r, bool ridden, std::uint32_t body) {
    const glm::vec2 side = side_of(f);
    s.line(at - f * (r * 1.2f), at - f * (r * 1.9f), std::max(2.0f, r * 0.25f), sdl_colour(0x2A1A10FFu));  // tail
    s.disc(at, {r * 1.5f, r * 0.7f}, turn_of(f), sdl_colour(outline), 16);
    s.disc(at, {r * 1.4f, r * 0.6f}, turn_of(f), sdl_colour(body), 16);
    const glm::vec2 neck = at + f * (r * 1.3f);
    s.disc(neck + f * (r * 0.35f), {r * 0.6f, r * 0.28f}, turn_of(f), sdl_colour(body), 10);                // long head
    // Drawn after the neck and head so that it lies on top of them, and before the saddle, which
    // covers its rear end.
    s.line(at + f * (r * 0.6f), neck + f * (r * 0.2f), std::max(2.0f, r * 0.2f), sdl_colour(0x2A1A10FFu));  // mane
    // The saddle: a gold blanket under its rider, else the bare leather with its stirrups.
    // A ridden horse's blanket reaches out before and behind its rider.
    s.disc(at, ridden ? glm::vec2(r * 1.1f, r * 0.6f) : glm::vec2(r * 0.5f, r * 0.62f), turn_of(f),
           sdl_colour(ridden ? 0xE8C040FFu : 0x4A2A14FFu), 12);
    if (!ridden)
        for (float k : {1.0f, -1.0f})
            s.disc(at + side * (k * r * 0.7f), {r * 0.12f, r * 0.12f}, 0.0f, sdl_colour(0xB0B0B0FFu), 6);
}

void boat(Shapes& s, glm::vec2 at, glm::vec2 f, float px_per_m, glm::vec2 size) {
    const glm::vec2 side = side_of(f);
    // Half the width and half the length in pixels. The size is in metres, and 1.2 x 3 stands in
    // unless both sides are positive: at 20 pixels per metre that gives half sizes of 12 and 30.
    const glm::vec2 m = (size.x > 0.0f && size.y > 0.0f ? size : glm::vec2(1.2f, 3.0f)) * px_per_m * 0.5f;
    // Builds the hull's seven corners in order around its edge, from the bow down one side and
    // back up the other. Grow moves the sides, bow and stern by that many pixels, so one shape
    // serves as outline, hull and, with a negative value, deck.
    const auto hull = [&](float grow) {
        const float w = m.x + grow, l = m.y + grow;
        return std::vector<glm::vec2>{at + f * l,  // the bow's point
                                      at + f * (l * 0.35f) + side * w,
                                      at - f * (l * 0.8f) + side * w,
                                      at - f * l + side * (w * 0.7f),
                                      at - f * l - side * (w * 0.7f),
                                      at - f * (l * 0.8f) - side * w,
                                      at + f * (l * 0.35f) - side * w};
    };
    s.polygon(hull(1.5f), sdl_colour(outline));
    s.polygon(hull(0.0f), sdl_colour(0x7A4E2AFFu));
    // The rim is 0.3 of the half width but at least 2 pixels: a half width of 12 leaves a deck of
    // 8.4.
    s.polygon(hull(-std::max(2.0f, m.x * 0.3f)), sdl_colour(0xB08458FFu));  // the deck inside the gunwale
    for (float k : {0.3f, -0.35f})                                          // thwarts
        s.line(at + f * (m.y * k) + side * (m.x * 0.7f), at + f * (m.y * k) - side * (m.x * 0.7f),
               std::max(2.0f, px_per_m * 0.12f), sdl_colour(0x6A4222FFu));
}

// Tells a building from other obstacles by name and footprint. The name test looks for the words
// anywhere and minds case, so "StoneHouse" is refused whatever its size.
bool is_building(const engine::NavObstacle& obstacle, const std::string& name) {
    for (std::string_view word : {"Rock", "Stone", "Wall"})
        if (name.find(word) != std::string::npos) return false;
    const std::array<glm::vec3, 8> c = obstacle.world_corners();
    // Two edges that meet at corner 0 must both be at least 3 long, so a barrier 10 long and 1
    // thick is no building.
    return glm::distance(c[0], c[1]) >= 3.0f && glm::distance(c[0], c[4]) >= 3.0f;
}

}  // namespace

void draw_tree(Shapes& shapes, glm::vec2 at, float r) {
    // One side for every 3 pixels of radius: 10 at r = 30, never under 8 or over 20.
    const int sides = std::clamp(static_cast<int>(r / 3.0f), 8, 20);
    shapes.disc(at + glm::vec2(r * 0.25f, r * 0.3f), {r, r}, 0.0f, sdl_colour(0x00000048u), sides);  // its shadow
    shapes.disc(at, {r, r}, 0.0f, sdl_colour(0x1F4A22FFu), sides);
    // The lighter discs shrink and shift up and to the left, away from the shadow, so the light
    // seems to come from there.
    shapes.disc(at - glm::vec2(r * 0.15f), {r * 0.78f, r * 0.78f}, 0.0f, sdl_colour(0x2F6B2EFFu), sides);
    shapes.disc(at - glm::vec2(r * 0.32f), {r * 0.4f, r * 0.4f}, 0.0f, sdl_colour(0x4A8A3CFFu), 8);  // sunlit top
}

// The four corners must come in order around the rectangle; the side lengths, the ridge and both
// slopes rely on neighbours in the array being neighbours on the roof.
void draw_roof(Shapes& shapes, const glm::vec2 (&c)[4]) {
    // The ridge runs along the longer side, half way across; the two slopes lit and shaded.
    const bool long_first = glm::distance(c[0], c[1]) >= glm::distance(c[1], c[2]);
    // For corners (0,0), (10,0), (10,4), (0,4) the first side is the longer, so the ridge runs
    // from (0,2) to (10,2), joining the middles of the short sides.
    const glm::vec2 a = long_first ? (c[0] + c[3]) * 0.5f : (c[0] + c[1]) * 0.5f;
    const glm::vec2 b = long_first ? (c[1] + c[2]) * 0.5f : (c[3] + c[2]) * 0.5f;
    const glm::vec2 middle = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    std::vector<glm::vec2> eaves;
    // Pushes each corner 2 pixels out from the middle. The tiny offset keeps normalize() from a
    // zero vector when the roof has shrunk to a single point.
    for (const glm::vec2& p : c) eaves.push_back(p + glm::normalize(p - middle + glm::vec2(1e-3f)) * 2.0f);
    shapes.polygon(eaves, sdl_colour(0x3A1E12FFu));
    // Each slope is the strip between the ridge and one long side, so the corners used must match
    // the ridge chosen above.
    if (long_first) {
        shapes.polygon({c[0], c[1], b, a}, sdl_colour(0xA85A3AFFu));
        shapes.polygon({a, b, c[2], c[3]}, sdl_colour(0x7E3E28FFu));
    } else {
        shapes.polygon({c[1], c[2], b, a}, sdl_colour(0xA85A3AFFu));
        shapes.polygon({a, b, c[3], c[0]}, sdl_colour(0x7E3E28FFu));
    }
    shapes.line(a, b, 3.0f, sdl_colour(0x4A2416FFu));
}

void draw_effect(Shapes& shapes, Look look, glm::vec2 at, float r) {
    if (look == Look::Spark) {  // a four-pointed star
        // Two thin diamonds cross at right angles, each r long from the centre and 0.22 r to
        // either side.
        for (const glm::vec2 d : {glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f)}) {
            const glm::vec2 side{-d.y, d.x};
            shapes.polygon({at + d * r, at + side * (r * 0.22f), at - d * r, at - side * (r * 0.22f)},
                           sdl_colour(0xFFF4B0FFu));
        }
        // Below 8 pixels the bright centre is left out and the star alone is drawn.
        if (r >= 8.0f) shapes.disc(at, {r * 0.3f, r * 0.3f}, 0.0f, sdl_colour(0xFFFFFFFFu), 8);
        return;
    }
    if (r < 8.0f) {  // seen from far: a spot
        shapes.disc(at, {r, r}, 0.0f, sdl_colour(0x8A1010D0u), 6);
        return;
    }
    shapes.disc(at, {r, r * 0.7f}, 0.6f, sdl_colour(0x8A1010D0u), 10);  // a splash and its drops
    // The drops sit at fixed directions, 1.3 to 1.4 times r from the centre, so the splash looks
    // the same on every frame.
    for (const glm::vec2 d : {glm::vec2(1.3f, 0.4f), glm::vec2(-0.9f, 1.0f), glm::vec2(-0.6f, -1.2f)})
        shapes.disc(at + d * r, {r * 0.25f, r * 0.25f}, 0.0f, sdl_colour(0x8A1010D0u), 6);
}

// Settles an object's look by the first rule that fits: the Player tag, a component from the signs
// table, the Ally and Enemy tags, then weaker hints such as a NavAgent, a name, a mesh or a
// collider. One pass over the components gathers the facts and the ranking follows it, so the
// order in which components sit on the object hardly matters.
Look look_of(const engine::GameObject& object) {
    if (object.tag() == "Player") return Look::Player;
    // The table's size means that no sign has been found.
    std::size_t best = signs.size();
    bool nav_agent = false, trunk = false, solid_or_trigger = false;
    const engine::NavObstacle* obstacle = nullptr;
    Look effect = Look::None;
    object.for_each_component([&](engine::Component& c) {
        const engine::TypeInfo* t = c.type_info();
        if (!t) return;
        // Only ranks stronger than the best so far are tried. With "MeleeAI" (8) found first, a
        // later "Wolf" (2) replaces it; in the other order "MeleeAI" is never compared.
        for (std::size_t i = 0; i < best; ++i)
            if (t->name == signs[i].type) {
                best = i;
                return;
            }
        nav_agent |= t->name == "NavAgent";
        if (const auto* collider = dynamic_cast<const engine::Collider*>(&c)) {
            // Triggers and disabled colliders count here, which is enough for a sign, while a
            // trunk must be an enabled, solid capsule.
            solid_or_trigger = true;
            trunk |= !collider->is_trigger && c.enabled() && dynamic_cast<const engine::CapsuleCollider*>(&c);
        }
        if (const auto* o = dynamic_cast<const engine::NavObstacle*>(&c)) obstacle = o;
        if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&c)) {
            if (mesh->mesh.name.find("Spark") != std::string::npos) effect = Look::Spark;
            if (mesh->mesh.name.find("Blood") != std::string::npos) effect = Look::Blood;
        }
    });
    // "MeleeAI" alone does not settle the look: an object that carries it and is tagged "Ally"
    // must come out as an ally, so the tag is asked first.
    const bool melee = best < signs.size() && signs[best].look == Look::Enemy;
    if (best < signs.size() && !melee) return signs[best].look;
    if (object.tag() == "Ally") return Look::Ally;
    if (object.tag() == "Enemy" || melee) return Look::Enemy;
    if (nav_agent) return Look::Creature;
    const std::string& name = object.name();
    // The length is checked first because compare() would throw on a start position past the end
    // of a shorter name.
    if (solid_or_trigger && name.size() >= 4 && name.compare(name.size() - 4, 4, "Sign") == 0) return Look::Sign;
    if (effect != Look::None) return effect;
    // Any object with a solid capsule that reaches this point is a tree, so the rules for people
    // and animals must stay above it.
    if (trunk) return Look::Tree;
    if (obstacle && is_building(*obstacle, name)) return Look::Building;
    // Asked last, so a zone that also matches an earlier rule takes that look.
    return object.get_component("CaptureSystem") ? Look::Zone : Look::None;
}

std::uint32_t look_colour(Look look) {
    switch (look) {
        case Look::Player: return 0xFFFFFFFFu;
        case Look::Ally: return 0x3C78D8FFu;
        case Look::Enemy: return 0xD83030FFu;
        case Look::Wolf: return 0x9098A4FFu;
        case Look::Bear: return 0x5C3A20FFu;
        case Look::Deer: return 0xC08A58FFu;
        case Look::Eagle: return 0x6A4422FFu;
        case Look::Walker: return 0xB08850FFu;
        case Look::Talker: return 0x3FA858FFu;
        case Look::Horse: return 0x9A6434FFu;
        case Look::Boat: return 0x7A4E2AFFu;
        // Covers Look::Creature and the looks that have no body colour of their own.
        default: return 0xE0A060FFu;
    }
}

// Draws a moving figure at a pixel place. Below the small size it becomes a dot with a pointer;
// above it the look picks the drawing. Only the eagle and the boat use px_per_m, for the height of
// flight and the hull's size.
void draw_figure(Shapes& shapes, Look look, glm::vec2 at, glm::vec2 facing, float r, float px_per_m,
                 const FigureState& state) {
    const std::uint32_t body = state.flash ? 0xFFF0A0FFu : look_colour(look);
    // A boat is sized in metres and not by r, so a small r says nothing about how large it
    // appears.
    if (r < small_figure && look != Look::Boat) {  // too small for its details: a dot of its colour, facing
        // The ring that marks the player at full size becomes a gold rim here, so the player still
        // stands out among the dots.
        shapes.disc(at, {r + 1.0f, r + 1.0f}, 0.0f, sdl_colour(look == Look::Player ? 0xF0C040FFu : outline), 8);
        shapes.disc(at, {r, r}, 0.0f, sdl_colour(body), 8);
        shapes.triangle(at + facing * (r * 1.6f), at + side_of(facing) * (r * 0.6f), at - side_of(facing) * (r * 0.6f),
                        sdl_colour(outline));
        return;
    }
    switch (look) {
        case Look::Wolf: wolf(shapes, at, facing, r, body); break;
        case Look::Bear: bear(shapes, at, facing, r, body); break;
        case Look::Deer: deer(shapes, at, facing, r, body); break;
        case Look::Eagle: eagle(shapes, at, facing, r, px_per_m, body); break;
        case Look::Horse: horse(shapes, at, facing, r, state.ridden, body); break;
        case Look::Boat: boat(shapes, at, facing, px_per_m, state.size); break;
        case Look::Creature:
            shapes.disc(at, {r + 1.5f, r + 1.5f}, 0.0f, sdl_colour(outline), 12);
            shapes.disc(at, {r, r}, 0.0f, sdl_colour(body), 12);
            shapes.triangle(at + facing * (r * 1.5f), at + side_of(facing) * (r * 0.5f),
                            at - side_of(facing) * (r * 0.5f), sdl_colour(outline));
            break;
        // Any look without a case of its own is drawn as a person. It gets the look and not the
        // body colour, because person() also picks gear and hair by it.
        default: person(shapes, look, at, facing, r, state.flash); break;
    }
}

}  // namespace steppe::window
