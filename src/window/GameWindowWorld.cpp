// The world view from above and the minimap.
#include "window/GameWindowParts.hpp"

#include "engine/nav/NavGeometry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "platform/Horse.hpp"
#include "window/WorldShapes.hpp"

namespace steppe::window {

using namespace parts;

namespace {

// How wide a character stands, metres: its collider's radius, else a person's.
float figure_radius(const engine::GameObject& o) {
    // The capsule is asked for first, so a figure with both colliders takes its capsule's radius.
    // The floor of 0.2 keeps a thin one visible: a radius of 0.1 counts as 0.2.
    if (const auto* c = o.get_component<engine::CapsuleCollider>()) return std::max(0.2f, c->radius);
    if (const auto* c = o.get_component<engine::SphereCollider>()) return std::max(0.2f, c->radius);
    return 0.4f;
}

// These are counts of frames, compared with differences of frame_count(); the seconds given hold
// at 60 frames a second, as 48 / 60 = 0.8. track_characters drops a blow once it is older than
// blow_frames, so arc_frames must not exceed it or the arc would be cut short.
constexpr std::uint64_t blow_frames = 48;   // a damage number rises and fades over 0.8 s
constexpr std::uint64_t arc_frames = 15;    // a swing's arc shows for 0.25 s
constexpr std::uint64_t flash_frames = 12;  // the one hit flashes for 0.2 s
constexpr std::uint64_t fade_frames = 120;  // the dead fade out over 2 s

}  // namespace

namespace {

// Window direction of a world heading, as the turned view shows it.
glm::vec2 screen_dir(const ViewCamera& camera, const glm::vec3& f) { return camera.screen_direction({f.x, f.z}); }

// The small red bar over a hurt character of radius `r` at `at`.
void draw_health_bar(Shapes& shapes, const platform::HealthComponent& hc, glm::vec2 at, float r) {
    // A maximum of zero or less has no meaningful share to show, so such a character gets no bar.
    if (hc.full() || hc.max_health <= 0) return;
    // The bar grows with the figure but stays readable when zoomed out: a radius of 5 pixels gives
    // 24, a radius of 20 gives 60.
    const float bw = std::max(24.0f, r * 3.0f), bh = 5.0f;
    const glm::vec2 lo{at.x - bw * 0.5f, at.y - r - 14.0f};
    // The dark backing reaches one pixel past the bar on each side and goes first: it serves as
    // the frame, and shows through where health is lost.
    shapes.rect(lo - glm::vec2(1.0f), lo + glm::vec2(bw, bh) + glm::vec2(1.0f), sdl_colour(0x000000C0u));
    shapes.rect(lo, lo + glm::vec2(bw * std::clamp(hc.health_fraction(), 0.0f, 1.0f), bh), sdl_colour(0xE03030FFu));
}

// The object or component a reference field of `component` names now; null when it is empty,
// gone or no reference.
engine::GameObject* referenced_object(engine::Runtime& rt, const engine::Component& component, std::string_view field,
                                      std::string* type = nullptr) {
    const engine::TypeInfo* t = component.type_info();
    const engine::FieldInfo* f = t ? t->field(field) : nullptr;
    // Without a writer the field's value can't be read through the type information, so it counts
    // as no reference.
    if (!f || !f->write) return nullptr;
    const nlohmann::json j = f->write(&component);
    if (!j.is_string()) return nullptr;
    const std::string path = j.get<std::string>();
    // The text is a path, optionally followed by '#' and a type: "A/B#Door" looks up "A/B" and
    // reports "Door". Without a '#', find gives npos and the substr below takes the whole text.
    const std::size_t hash = path.find('#');
    if (type) *type = hash == std::string::npos ? std::string() : path.substr(hash + 1);
    return rt.find_path(std::string_view(path).substr(0, hash));
}
// Looks up the object by referenced_object and then asks it for a T; the type written after the
// '#' plays no part. Null covers both a missing object and an object without that component.
template <class T> T* referenced(engine::Runtime& rt, const engine::Component& component, std::string_view field) {
    engine::GameObject* o = referenced_object(rt, component, field);
    return o ? o->get_component<T>() : nullptr;
}

// A flat view of the world's ground: a collider's footprint as its corners (a box), or its
// centre and radius (anything round).
struct Footprint {
    std::vector<glm::vec2> corners;  // world (x, z)
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
};
// Flattens the collider's world shape by dropping y. A box alone fills the corners, so callers can
// tell it by their count; a shape of no kind handled here leaves the footprint at its zero
// defaults.
Footprint footprint_of(const engine::Collider& collider) {
    Footprint out;
    const engine::geom::Shape shape = collider.world_shape();
    if (const auto* b = std::get_if<engine::geom::Box>(&shape)) {
        out.centre = {b->center.x, b->center.z};
        // Half the box's edges as world vectors along its own x and z axes, so a turned box keeps
        // its turn. The y axis is left out, as the view looks straight down.
        const glm::vec3 x = b->axes[0] * b->half.x, z = b->axes[2] * b->half.z;
        // The corners go round the outline, so neighbours in the list share a side. draw_doors
        // relies on this to find the long side and to fill the board as a polygon.
        for (const glm::vec3& c : {b->center - x - z, b->center + x - z, b->center + x + z, b->center - x + z})
            out.corners.push_back({c.x, c.z});
        // The radius is the longer half side, not the half diagonal: a box of 4 by 2 metres gives
        // 2.
        out.radius = std::max(glm::length(glm::vec2(x.x, x.z)), glm::length(glm::vec2(z.x, z.z)));
    } else if (const auto* s = std::get_if<engine::geom::Sphere>(&shape)) {
        out.centre = {s->center.x, s->center.z};
        out.radius = s->radius;
    } else if (const auto* c = std::get_if<engine::geom::Capsule>(&shape)) {
        // The middle of the capsule's axis; for an upright capsule both ends fall on the same
        // point of the ground.
        out.centre = {(c->a.x + c->b.x) * 0.5f, (c->a.z + c->b.z) * 0.5f};
        out.radius = c->radius;
    }
    return out;
}

// Arrows in flight: a shaft along their way.
void draw_arrows(Shapes& shapes, engine::Runtime& rt, const ViewCamera& camera, int w, int h) {
    // units_across is the width of the view in metres, so 1280 pixels over 40 metres make 32
    // pixels per metre.
    const float px_per_m = static_cast<float>(w) / camera.units_across;
    for (const engine::GameObject* arrow : rt.find_objects_with_tag("Arrow")) {
        if (!arrow->active_in_hierarchy()) continue;
        const glm::vec3 p = arrow->transform().position();
        const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
        const glm::vec2 f = screen_dir(camera, arrow->transform().forward());
        // The shaft is 0.8 metres long, but at least 10 pixels so that an arrow can still be seen
        // when zoomed out.
        const float len = std::max(10.0f, 0.8f * px_per_m);
        // The arrow's position is taken as the front end of the shaft, which trails back against
        // the flight; the head below goes 5 pixels further on.
        shapes.line(at - f * len, at, 2.0f, sdl_colour(0x8B5A2BFFu));
        shapes.triangle(at + f * 5.0f, at + glm::vec2(-f.y, f.x) * 3.0f, at - glm::vec2(-f.y, f.x) * 3.0f,
                        sdl_colour(0xD0D0D0FFu));
    }
}

// Map markers: in view a small flag on a pole where they stand (the minimap and the edge keep
// the big ones); off screen, a pointer at the window's edge, towards them.
void draw_markers(Shapes& shapes, engine::Runtime& rt, const ViewCamera& camera, int w, int h) {
    const glm::vec2 middle{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    const SDL_Color colour = sdl_colour(engine::top_down_color(engine::TopDownKind::Marker));
    for (const platform::MapMarker* marker : platform::MapMarker::shown_markers(rt)) {
        const glm::vec3 p = marker->world_position();
        const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
        // The left and top borders count as in view, the right and bottom ones do not, as with
        // pixel indices: in a window 800 wide, x runs from 0 to below 800.
        if (at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(w) && at.y < static_cast<float>(h)) {
            shapes.ring(at, 4.0f, 2.0f, colour, 0.0f, 2.0f * world_pi, 12);
            shapes.line(at, at - glm::vec2(0.0f, 20.0f), 2.0f, sdl_colour(0x202020FFu));
            // The offsets are subtracted, so their signs turn round: the flag starts one pixel
            // right of the pole, at 20 and 12 pixels up, and its point is 13 pixels right and 16
            // up.
            shapes.triangle(at - glm::vec2(-1.0f, 20.0f), at - glm::vec2(-13.0f, 16.0f), at - glm::vec2(-1.0f, 12.0f),
                            colour);
            continue;
        }
        const glm::vec2 d = at - middle;
        // Scales d so that it ends on a rectangle 14 pixels inside the window; the smaller ratio
        // is the side met first. At 800 by 600 with d = (800, 100), the ratios are 386 / 800 and
        // 286 / 100, so t is 0.4825 and the pointer sits at middle + (386, 48). The 1e-3 avoids a
        // division by zero for a marker straight above or beside the middle.
        const float t = std::min((middle.x - 14.0f) / std::max(1e-3f, std::abs(d.x)),
                                 (middle.y - 14.0f) / std::max(1e-3f, std::abs(d.y)));
        const glm::vec2 edge = middle + d * t;
        // The direction has a length here, because a marker at the middle of the window has
        // already been drawn as a flag.
        const glm::vec2 n = glm::normalize(d), side{-n.y, n.x};
        // Each corner lies 10 pixels from `edge` (6 back and 8 aside make 10), so with the inset
        // of 14 the whole pointer keeps at least 4 pixels off the border.
        shapes.triangle(edge + n * 10.0f, edge - n * 6.0f + side * 8.0f, edge - n * 6.0f - side * 8.0f, colour);
    }
}

// An ImGui colour (ABGR) as 0xRRGGBBAA.
std::uint32_t imgui_to_rgba(ImU32 c) {
    // Reverses the four bytes, red being the lowest in ImGui's order: 0x80FF4020 becomes
    // 0x2040FF80.
    return ((c & 0xFFu) << 24) | (((c >> 8) & 0xFFu) << 16) | (((c >> 16) & 0xFFu) << 8) | (c >> 24);
}

// Capture zones: their circle on the ground, and their progress as an arc filling clockwise from
// the top in the capture bar's colour (all round once captured).
void draw_zones(Shapes& shapes, engine::Runtime& rt, const ViewCamera& camera, int w, int h, const IconSheet& icons,
                const std::vector<WorldThing>& zones) {
    const float px_per_m = static_cast<float>(w) / camera.units_across;
    for (const WorldThing& zone : zones) {
        const engine::Component* system = zone.object->get_component("CaptureSystem");
        const auto* collider = zone.object->get_component<engine::Collider>();
        // The caller hands over the whole list of things, so this test is what picks out the
        // zones; one without a collider has no circle to draw.
        if (!system || !collider) continue;
        const Footprint f = footprint_of(*collider);
        const glm::vec2 at = camera.to_pixel(f.centre, w, h);
        const float r = f.radius * px_per_m;
        // Skips a circle only when its centre is more than a radius outside the window, so zones
        // that reach in from the side are still drawn.
        if (at.x < -r || at.y < -r || at.x > static_cast<float>(w) + r || at.y > static_cast<float>(h) + r) continue;
        const engine::Slider* bar = referenced<engine::Slider>(rt, *system, "captureSlider");
        const engine::TypeInfo* t = system->type_info();
        const engine::FieldInfo* done = t ? t->field("captured") : nullptr;
        // The flag is read through the type information as JSON and must be exactly true; a
        // missing field or writer counts as not captured.
        const bool captured = done && done->write && done->write(system) == nlohmann::json(true);
        // Being captured overrides the slider, so the ring stays full whatever the bar shows
        // afterwards. A zone without a slider has no progress until then.
        const float share = captured ? 1.0f : bar ? bar->normalized_value() : 0.0f;
        std::uint32_t colour = 0xE0A020FFu;
        // The arc takes the colour that the icon sheet gives for the slider's sprite, made opaque
        // by setting the lowest byte. Without a slider or an image on its object the default above
        // stays.
        if (const auto* image = bar ? bar->game_object().get_component<engine::Image>() : nullptr)
            colour = imgui_to_rgba(icons.look_of(image->sprite.name)) | 0xFFu;
        // About one side for every 5 pixels of radius: 200 pixels give 40 sides, 50 would give 10
        // and is raised to 16, and from 320 on it stays at 64.
        const int sides = std::clamp(static_cast<int>(r / 5.0f), 16, 64);  // smooth at any size, no finer
        shapes.disc(at, {r, r}, 0.0f, sdl_colour(captured ? colour : 0xFFFFFFFFu, 0.12f), sides);
        shapes.ring(at, r - 3.0f, 3.0f, sdl_colour(0xFFFFFFC0u), 0.0f, 2.0f * world_pi, sides);
        // The arc starts at minus a quarter turn, which is the top, and growing angles run
        // clockwise because y points down on screen. A share of 0.25 ends at angle 0, on the
        // right. Its segments shrink with the share, 10 of 40 here, with at least 2.
        if (share > 0.0f)
            shapes.ring(at, std::max(1.0f, r - 10.0f), 7.0f, sdl_colour(colour), -0.5f * world_pi,
                        -0.5f * world_pi + 2.0f * world_pi * share,
                        std::max(2, static_cast<int>(static_cast<float>(sides) * share)));
    }
}

// Doors as doors: each leaf a wooden board with its planks and a hinge.
void draw_doors(Shapes& shapes, const ViewCamera& camera, int w, int h,
                const std::vector<engine::Ref<engine::GameObject>>& leaves) {
    for (const engine::Ref<engine::GameObject>& ref : leaves) {
        const engine::GameObject* leaf = ref.get();
        // The list of leaves is kept from frame to frame, so one may have been destroyed or
        // switched off since it was found.
        if (!leaf || !leaf->active_in_hierarchy()) continue;
        const auto* box = leaf->get_component<engine::BoxCollider>();
        if (!box) continue;
        const Footprint f = footprint_of(*box);
        // The code below indexes four corners and needs them in order round the outline, as
        // footprint_of gives them for a box.
        if (f.corners.size() != 4) continue;
        std::vector<glm::vec2> px;
        for (const glm::vec2& c : f.corners) px.push_back(camera.to_pixel(c, w, h));
        const glm::vec2 centre = (px[0] + px[1] + px[2] + px[3]) * 0.25f;
        std::vector<glm::vec2> frame;
        // Moves each corner 2 pixels away from the centre, which makes a dark rim around the board
        // drawn next. The small addend keeps normalize from a zero vector when a corner falls on
        // the centre.
        for (const glm::vec2& p : px) frame.push_back(p + glm::normalize(p - centre + glm::vec2(1e-3f)) * 2.0f);
        shapes.polygon(frame, sdl_colour(0x2A1A10FFu));
        shapes.polygon(px, sdl_colour(0x9A6A3AFFu));
        const bool along_x = glm::distance(px[0], px[1]) >= glm::distance(px[1], px[2]);  // the board's long side
        // a0 to a1 runs along the long side and `across` spans the short one from a0, whichever
        // pair of sides is longer. With px[1] to px[2] the longer, a0 is px[1] and `across` leads
        // to px[0].
        const glm::vec2 a0 = along_x ? px[0] : px[1], a1 = along_x ? px[1] : px[2];
        const glm::vec2 across = along_x ? px[3] - px[0] : px[0] - px[1];
        // Lines at a quarter, a half and three quarters of the length, each over the full short
        // side, part the board into four planks.
        for (float k : {0.25f, 0.5f, 0.75f})
            shapes.line(a0 + (a1 - a0) * k, a0 + (a1 - a0) * k + across, 1.5f, sdl_colour(0x5A3A1AFFu));
        // The hinge is put at the middle of the short side at a0, which is the end where the
        // footprint's corner order starts, not one read from the door.
        shapes.disc(a0 + across * 0.5f, {3.0f, 3.0f}, 0.0f, sdl_colour(0x303030FFu), 8);  // the hinge
    }
}

// A signpost: its post and a board across it with lines of writing.
void draw_sign(Shapes& shapes, glm::vec2 at, glm::vec2 facing, float px_per_m) {
    // A quarter turn from the facing: the board stretches along `side` and is thin along `facing`.
    const glm::vec2 side{-facing.y, facing.x};
    // Both are half sizes, 0.8 and 0.25 metres, with floors in pixels so that the sign stays
    // recognisable when zoomed out.
    const float half = std::max(12.0f, 0.8f * px_per_m), deep = std::max(5.0f, 0.25f * px_per_m);
    shapes.disc(at + glm::vec2(2.0f, 3.0f), {half, deep}, std::atan2(side.y, side.x), sdl_colour(0x00000050u), 12);
    // A dark board 2 pixels larger on all sides goes under the light one and is left showing as
    // its rim.
    shapes.polygon({at + side * (half + 2) + facing * (deep + 2), at - side * (half + 2) + facing * (deep + 2),
                    at - side * (half + 2) - facing * (deep + 2), at + side * (half + 2) - facing * (deep + 2)},
                   sdl_colour(0x3A2410FFu));
    shapes.polygon({at + side * half + facing * deep, at - side * half + facing * deep,
                    at - side * half - facing * deep, at + side * half - facing * deep},
                   sdl_colour(0xD8B07AFFu));
    // Two lines of writing, either side of the board's middle; they stop short of its ends, at 0.7
    // of the half width on one side and 0.6 on the other.
    for (float k : {-0.4f, 0.4f})
        shapes.line(at + side * (half * 0.7f) + facing * (deep * k), at - side * (half * 0.6f) + facing * (deep * k),
                    1.5f, sdl_colour(0x3A2410FFu));
    shapes.disc(at, {3.5f, 3.5f}, 0.0f, sdl_colour(0x5A3A1AFFu), 8);  // the post's top
}

// Trees as their crowns, buildings as their roofs, blood where a blow spilt it, signposts as
// posts with a board.
void draw_scenery(Shapes& shapes, const std::vector<WorldThing>& things, const ViewCamera& camera, int w, int h) {
    const float px_per_m = static_cast<float>(w) / camera.units_across;
    const auto pixel = [&](const glm::vec3& p) { return camera.to_pixel({p.x, p.z}, w, h); };
    // `reach` is how far a drawing extends from its centre, so that one whose centre is outside
    // still shows the part that reaches into the window.
    const auto in_view = [&](glm::vec2 at, float reach) {
        return at.x > -reach && at.y > -reach && at.x < static_cast<float>(w) + reach &&
               at.y < static_cast<float>(h) + reach;
    };
    for (const WorldThing& thing : things) {
        const engine::GameObject& o = *thing.object;
        if (thing.look == Look::Tree) {
            const auto* trunk = o.get_component<engine::CapsuleCollider>();
            const Footprint f = trunk ? footprint_of(*trunk) : Footprint{};
            // The crown is four times as wide as the trunk, and at least 1.8 metres in radius: a
            // trunk of 0.3 gives 1.8, one of 0.6 gives 2.4.
            const float r = std::max(1.8f, f.radius * 4.0f) * px_per_m;
            const glm::vec2 at = camera.to_pixel(f.centre, w, h);
            // The trunk is tested again because a tree without a capsule has an empty footprint,
            // which would put its crown at the world's origin.
            if (trunk && in_view(at, r)) draw_tree(shapes, at, r);
        } else if (thing.look == Look::Building) {
            const auto* obstacle = o.get_component<engine::NavObstacle>();
            if (!obstacle) continue;
            const std::array<glm::vec3, 8> c = obstacle->world_corners();
            // Four of the obstacle's eight corners, in order round the roof. The first and third
            // must be opposite ones: the centre and the reach below are taken from that diagonal.
            const glm::vec2 corners[4] = {pixel(c[0]), pixel(c[1]), pixel(c[5]), pixel(c[4])};
            const float reach = glm::distance(corners[0], corners[2]);
            if (in_view((corners[0] + corners[2]) * 0.5f, reach)) draw_roof(shapes, corners);
        } else if (thing.look == Look::Blood) {
            const glm::vec2 at = pixel(o.transform().position());
            if (in_view(at, px_per_m)) draw_effect(shapes, thing.look, at, std::max(3.0f, 0.3f * px_per_m));
        } else if (thing.look == Look::Sign) {
            const glm::vec2 at = pixel(o.transform().position());
            if (in_view(at, 2.0f * px_per_m))
                draw_sign(shapes, at, screen_dir(camera, o.transform().forward()), px_per_m);
        }
    }
}

// A blow's sparks, over the figures they fly from.
void draw_sparks(Shapes& shapes, const std::vector<WorldThing>& things, const ViewCamera& camera, int w, int h) {
    const float px_per_m = static_cast<float>(w) / camera.units_across;
    for (const WorldThing& thing : things) {
        if (thing.look != Look::Spark) continue;
        const glm::vec3 p = thing.object->transform().position();
        const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
        // The margin is one metre in pixels, enough for sparks whose centre lies just outside the
        // window.
        if (at.x > -px_per_m && at.y > -px_per_m && at.x < static_cast<float>(w) + px_per_m &&
            at.y < static_cast<float>(h) + px_per_m)
            draw_effect(shapes, Look::Spark, at, std::max(4.0f, 0.35f * px_per_m));
    }
}

// What the world view draws itself, in one walk of the scene as the picture walks it: each
// object with a look (what lies below it is its own), and the leaves of the doors.
void scan(engine::Runtime& rt, const engine::GameObject& o, std::vector<WorldThing>& things,
          std::unordered_set<const engine::GameObject*>& over, std::vector<engine::Ref<engine::GameObject>>& leaves) {
    // An inactive object ends the walk here, so nothing beneath it is listed either.
    if (!o.active_in_hierarchy()) return;
    const Look look = look_of(o);
    // The list holds plain pointers into the scene. draw_world empties and refills it at each
    // call, so they must not be kept beyond that frame.
    if (look != Look::None) things.push_back({&o, look});
    if (look == Look::Door)
        if (const engine::Component* door = o.get_component("Door"))
            if (engine::GameObject* leaf = referenced_object(rt, *door, "Dor"))
                if (std::none_of(leaves.begin(), leaves.end(), [&](const auto& r) { return r.get() == leaf; }))
                    leaves.push_back(leaf);
    // Such an object is drawn in its own shape, so draw_world has the picture leave it out, and
    // the walk stops above its children. An object with another look is listed too, but its
    // children are still walked.
    if (drawn_over(look)) {
        over.insert(&o);
        return;
    }
    for (const engine::GameObject* child : o.children())
        if (child->alive()) scan(rt, *child, things, over, leaves);
}

// A character's health as the window tracks it.
struct Vital {
    // The component is not owned; draw_figures builds these records anew for each drawing. In the
    // two frame numbers 0 means never hit and not dead, which is why track_characters stores no
    // real event as frame 0.
    const platform::HealthComponent* health = nullptr;
    std::uint64_t hit_frame = 0, dead_frame = 0;
};

// How far a figure is drawn in front of others: boats, then horses, then those on foot, then
// what flies.
int layer_of(Look look) { return look == Look::Boat ? 0 : look == Look::Horse ? 1 : look == Look::Eagle ? 3 : 2; }

// Collects what draw_figure needs beyond place and facing. A horse or boat without the component
// looked for keeps the defaults of FigureState.
FigureState state_of(const engine::GameObject& o, Look look, bool flash) {
    FigureState state;
    state.flash = flash;
    if (look == Look::Horse)
        if (const auto* horse = o.get_component<platform::Horse>()) state.ridden = horse->mounted();
    if (look == Look::Boat)
        if (const auto* box = o.get_component<engine::BoxCollider>()) {
            // The collider's size is in the object's own units, so it is multiplied by the world
            // scale: a box 2 long at scale 1.5 gives 3.
            const glm::vec3 scale = o.transform().lossy_scale();
            state.size = {box->size.x * scale.x, box->size.z * scale.z};
        }
    return state;
}

}  // namespace

// Tells a playable scene from a menu: the world is in view as soon as one enabled, solid collider
// on an active object does not belong to the player. draw_figures and minimap_rect both choose by
// it.
bool GameWindow::world_in_view() const {
    engine::Runtime& rt = host_.runtime();
    const engine::GameObject* player = rt.find_with_tag("Player");
    for (const engine::Collider* collider : rt.find_objects_of_type<engine::Collider>()) {
        if (!collider->enabled() || collider->is_trigger || !collider->game_object().active_in_hierarchy()) continue;
        // Climbs the parents until it meets the player or runs out. Running out means that the
        // collider is part of the world; with no player in the scene this happens for the first
        // solid collider found.
        const engine::GameObject* o = &collider->game_object();
        while (o && o != player) o = o->parent();
        if (!o) return true;
    }
    return false;
}

namespace {

// The sprite of an arrow button: "ArrowLeft", "ArrowRight" or empty.
std::string arrow_of(const engine::GameObject& o) {
    const auto* image = o.get_component<engine::Image>();
    if (!image || !o.get_component<engine::Button>()) return {};
    const std::string& name = image->sprite.name;
    return name == "ArrowLeft" || name == "ArrowRight" ? name : std::string();
}

// The comparisons are strict, so rectangles that merely touch do not overlap. turntable_rect needs
// this, as its gap shares an edge with both arrows.
bool overlaps(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

}  // namespace

// Finds the room between a left and a right arrow button where a menu shows its hero. Each fitting
// pair gives a gap, which is grown in height while it meets no other item; the largest wins, and
// without one the default rectangle is returned, which draw_figures takes as nothing to draw if
// its width is zero.
UiRect GameWindow::turntable_rect() const {
    UiRect best;
    for (const UiItem& left : layout_.items) {
        if (arrow_of(*left.object) != "ArrowLeft") continue;
        for (const UiItem& right : layout_.items) {
            // A pair must share its parent and have the right arrow wholly to the right, so arrows
            // of different selectors are not matched and the gap has a positive width.
            if (arrow_of(*right.object) != "ArrowRight" || right.object->parent() != left.object->parent() ||
                right.rect.min.x <= left.rect.max().x)
                continue;
            const float top = std::min(left.rect.min.y, right.rect.min.y);
            // The gap spans from arrow to arrow and covers the height of both. With arrows at x
            // 100 to 140 and 300 to 340, both from y 200 to 240, it starts at (140, 200) and is
            // 160 by 40.
            const UiRect gap{
                {left.rect.max().x, top},
                {right.rect.min.x - left.rect.max().x, std::max(left.rect.max().y, right.rect.max().y) - top}};
            // Items with a Canvas do not count as occupying the space. The others are tested by
            // their visible part, so what is clipped away does not block.
            const auto empty = [&](const UiRect& r) {
                return std::none_of(layout_.items.begin(), layout_.items.end(), [&](const UiItem& other) {
                    return other.object->get_component<engine::Canvas>() == nullptr && overlaps(other.visible, r);
                });
            };
            UiRect grown = gap;  // taller where the space above and below is empty, up to a square
            // Each round tries 4 pixels up and then 4 down, and goes on while either fits. The gap
            // of 160 by 40 gains 8 a round when both are free and is square after 15 rounds. If
            // something blocks one side, the other keeps growing.
            for (bool more = empty(gap); more && grown.size.y < grown.size.x;) {
                more = false;
                // Moving the top up by 4 while adding 4 to the height leaves the bottom where it
                // was. The top must also stay inside the window.
                if (const UiRect up{{grown.min.x, grown.min.y - 4.0f}, {grown.size.x, grown.size.y + 4.0f}};
                    up.min.y >= 0.0f && empty(up))
                    grown = up, more = true;
                if (const UiRect down{grown.min, {grown.size.x, grown.size.y + 4.0f}}; empty(down))
                    grown = down, more = true;
            }
            // An occupied gap was not grown, but it still holds its first size, so it has to be
            // ruled out here. Of two equal areas the first found stays.
            if (empty(gap) && grown.size.x * grown.size.y > best.size.x * best.size.y) best = grown;
        }
    }
    return best;
}

UiRect GameWindow::minimap_rect() const {
    // An empty rectangle means no minimap; draw_minimap then finds a width of zero and returns.
    if (!designer_.minimap || !world_in_view()) return {};
    // At most 220 pixels, or 30 percent of a narrow window: 800 gives 220 by 165, 600 gives 180 by
    // 135.
    const float w = std::min(220.0f, static_cast<float>(options_.width) * 0.3f);
    const float h = w * 0.75f;
    // Below the HUD's top row (the device screen's top 130 pixels), and the banner's 28 more.
    const float scale =
        static_cast<float>(options_.height) / static_cast<float>(std::max(1, host_.runtime().device().screen_height));
    // The row is measured on the device's screen and scaled to the window: a device 1080 high in a
    // window of 720 gives 130 * 720 / 1080, about 87 pixels, and 115 with a banner.
    const float top = 130.0f * scale + (host_.banner().empty() ? 0.0f : 28.0f);
    return {{static_cast<float>(options_.width) - w - 8.0f, top}, {w, h}};
}


// Draws the world view from back to front: the scene's picture, the figures, then the overlays and
// the selection as lines. The scan must come first, because it fills the set of objects that the
// picture leaves out and the list that draw_figures and draw_floating go through.
void GameWindow::draw_world() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    // Door leaves are gathered over many frames and belong to one scene, so they are dropped when
    // another becomes active. The other two lists are rebuilt at each call.
    if (m.door_scene != rt.scenes().active_scene()) {
        m.door_scene = rt.scenes().active_scene();
        m.door_leaves.clear();
    }
    m.things.clear();
    m.drawn_over.clear();
    for (const engine::GameObject* root : rt.roots()) scan(rt, *root, m.things, m.drawn_over, m.door_leaves);
    // The figures, doors, signposts and pickups are drawn over the picture in their own shapes,
    // and the map markers as small flags: the picture leaves them out, and the triggers nobody
    // sees in the game (the colliders overlay shows them).
    engine::TopDownLayers layers;
    // Called back while the picture is being drawn, so drawn_over must be complete by now and stay
    // unchanged until draw_top_down returns.
    layers.leave_out = [&m](const engine::GameObject& o) { return m.drawn_over.count(&o) != 0; };
    layers.markers = false;
    layers.triggers = false;
    engine::draw_top_down(rt, options_.width, options_.height, camera_.window(options_.width, options_.height),
                          m.world_picture, layers);
    // The picture is made in memory and then copied to the texture; the last argument is the
    // length of a row in bytes, four to a pixel.
    SDL_UpdateTexture(m.world, nullptr, m.world_picture.rgba.data(), m.world_picture.width * 4);
    SDL_RenderCopy(m.renderer, m.world, nullptr, nullptr);  // covers the whole window: no clear needed
    draw_figures();                                         // under the designer's overlays and the selection's outline

    // Recording is switched only when the overlay's setting differs from the present state, not at
    // each frame.
    if (rt.system<engine::Physics>().recording_rays() != designer_.rays)
        rt.system<engine::Physics>().record_rays(designer_.rays);
    // The overlays add their lines in world coordinates to one list, and the loop at the end turns
    // them all into pixels with the same camera.
    m.segments.clear();
    if (designer_.nav_mesh) add_nav_mesh_edges(rt, m.segments);
    if (designer_.colliders) add_collider_outlines(rt, m.segments);
    // Rays are shown only if they were recorded in the present frame, so old ones do not linger
    // over a scene that has moved on.
    if (designer_.rays && rt.system<engine::Physics>().recorded_frame() == rt.frame_count())
        add_recorded_rays(rt, m.segments);
    // The width in metres of one pixel, times 14, keeps the ring the same size at any zoom: 40
    // metres over 1280 pixels give 0.4375 metres.
    if (const engine::GameObject* o = m.selected.get(); o && o->active_in_hierarchy())
        add_object_outline(*o, camera_.units_across / static_cast<float>(options_.width) * 14.0f,
                           m.segments);  // a 14-pixel ring
    // The segments' lowest byte is their alpha, which has no effect unless blending is on.
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    for (const Segment& s : m.segments) {
        SDL_SetRenderDrawColor(m.renderer, s.rgba >> 24, (s.rgba >> 16) & 0xFF, (s.rgba >> 8) & 0xFF, s.rgba & 0xFF);
        const glm::vec2 a = camera_.to_pixel(s.a, options_.width, options_.height),
                        b = camera_.to_pixel(s.b, options_.width, options_.height);
        SDL_RenderDrawLineF(m.renderer, a.x, a.y, b.x, b.y);
    }
}

// Shows a stored picture of the whole scene with fresh dots on top. The picture, its texture and
// the world window it was made for are kept between calls, and the dots are placed by that same
// stored window so that they match the picture.
void GameWindow::draw_minimap() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const UiRect r = minimap_rect();
    const int w = static_cast<int>(r.size.x), h = static_cast<int>(r.size.y);
    if (w <= 0 || h <= 0) return;
    // The scene's picture changes slowly: it is redrawn now and then, the dots every frame.
    if (++m.minimap_age >= minimap_refresh || m.minimap_scene != rt.scenes().active_scene() || !m.minimap ||
        m.minimap_size != glm::ivec2(w, h)) {
        m.minimap_age = 0;
        m.minimap_scene = rt.scenes().active_scene();
        m.minimap_window = engine::top_down_window(rt, w, h);
        engine::draw_top_down(rt, w, h, m.minimap_window, m.minimap_picture);
        // A texture's size is fixed when it is created, so another size needs a new one; the old
        // one is freed here before its pointer is cleared.
        if (m.minimap && (m.minimap_size.x != w || m.minimap_size.y != h)) {  // the window was resized
            SDL_DestroyTexture(m.minimap);
            m.minimap = nullptr;
        }
        if (!m.minimap) {
            m.minimap_size = {w, h};
            m.minimap = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
            // If the texture can't be made, the pointer stays null, and the next call tries again
            // because a missing texture is one of the reasons to redraw.
            if (!m.minimap) return;
            SDL_SetTextureBlendMode(m.minimap, SDL_BLENDMODE_NONE);
        }
        SDL_UpdateTexture(m.minimap, nullptr, m.minimap_picture.rgba.data(), w * 4);
    }
    const SDL_Rect dst{static_cast<int>(r.min.x), static_cast<int>(r.min.y), w, h};
    SDL_RenderCopy(m.renderer, m.minimap, nullptr, &dst);
    const SDL_Rect frame{dst.x - 1, dst.y - 1, w + 2, h + 2};
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m.renderer, 230, 230, 230, 255);
    SDL_RenderDrawRect(m.renderer, &frame);
    const engine::TopDownWindow& view = m.minimap_window;
    // Maps world x and z linearly onto the rectangle. The view's y holds world z, and it is turned
    // round because greater z lies further up the map. With a view from -50 to 50 both ways on 220
    // by 165 pixels, the point x = 25, z = 25 lands 165 pixels from the left and 41 from the top.
    const auto to_map = [&](const glm::vec3& p) {
        return glm::vec2(r.min.x + (p.x - view.min.x) / (view.max.x - view.min.x) * r.size.x,
                         r.min.y + (view.max.y - p.z) / (view.max.y - view.min.y) * r.size.y);
    };
    const auto dot = [&](glm::vec2 at, std::uint32_t rgba, float radius) {
        if (!r.contains(at)) return;  // off the map: the scene grew since its picture
        const SDL_FRect f{at.x - radius, at.y - radius, radius * 2.0f, radius * 2.0f};
        SDL_SetRenderDrawColor(m.renderer, rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, 255);
        SDL_RenderFillRectF(m.renderer, &f);
    };
    for (const platform::MapMarker* marker : platform::MapMarker::shown_markers(rt))
        dot(to_map(marker->world_position()), engine::top_down_color(engine::TopDownKind::Marker), 3.0f);
    const engine::GameObject* player = rt.find_with_tag("Player");
    if (!player) return;
    const glm::vec2 at = to_map(player->transform().position());
    // The wedge has no such test of its own, so without this return it would be drawn outside the
    // map.
    if (!r.contains(at)) return;
    // The map stays north-up: a wedge from the player's dot shows which way the view looks.
    const float heading = camera_heading(rt);
    // A heading of 0 points up the map and a quarter turn points right, since y grows downwards on
    // screen.
    const glm::vec2 ahead{std::sin(heading), -std::cos(heading)}, side{-ahead.y, ahead.x};
    Shapes wedge{m.renderer, {}};
    wedge.triangle(at + ahead * 13.0f, at + side * 6.0f, at - side * 6.0f, sdl_colour(0xFFD050E0u));
    // The wedge's colour is slightly transparent and needs blending. The dot is drawn after it, so
    // it covers the wedge's base.
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    wedge.draw();
    dot(at, engine::top_down_color(engine::TopDownKind::Player), 3.0f);
}

// Finds blows by comparing each character's health with what it was at the last call; nothing has
// to report a hit. draw_figures calls it before it reads the records. It keeps the frames of the
// last hit and of death, and the list of blows from which the arcs and the damage numbers are
// drawn.
void GameWindow::track_characters() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const std::uint64_t now = rt.frame_count();
    std::vector<platform::HealthComponent*> living = rt.find_objects_of_type<platform::HealthComponent>();
    // Records of destroyed characters go first, because removing them shifts the others and the
    // index built next refers to places in this list.
    std::erase_if(m.characters, [](const Impl::Character& c) { return !c.health.get(); });
    m.character_at.clear();
    for (std::size_t i = 0; i < m.characters.size(); ++i) m.character_at.emplace(m.characters[i].health.get(), i);
    for (platform::HealthComponent* hc : living) {
        // The index offered is the place that a push_back would fill, so for a newcomer the map
        // and the list agree once the record is added. For a known character emplace changes
        // nothing and returns its entry.
        const auto [found, added] = m.character_at.emplace(hc, m.characters.size());
        if (added) {
            // A newcomer starts from its present health, so damage taken before it was tracked
            // makes no blow. One already dead starts to fade from now.
            m.characters.push_back({hc, hc->current_health(), 0, hc->dead() ? now : 0});
            continue;
        }
        Impl::Character* it = &m.characters[found->second];
        const float drop = it->last - hc->current_health();
        // Healing gives a negative drop and is passed over; from 80 to 65 the drop is 15. Frame 0
        // is left out because a hit_frame of 0 stands for never hit.
        if (drop > 0.0f && now > 0) {
            it->hit_frame = now;
            // The blow keeps copies of the positions, so its number and arc can still be drawn
            // after either character has moved or is gone.
            Impl::Blow blow{hc->transform().position(), drop, now, false, {}, {}};
            // The striker: the nearest other living character within three metres.
            float best = 3.0f;
            // `best` shrinks with each nearer candidate, so the last one accepted is the closest.
            // One at exactly three metres is not taken, and with none found has_arc stays false
            // and no swing is shown.
            for (platform::HealthComponent* other : living) {
                if (other == hc || other->dead() || !other->game_object().active_in_hierarchy()) continue;
                const float d = glm::distance(other->transform().position(), blow.at);
                if (d < best) {
                    best = d;
                    blow.has_arc = true;
                    blow.striker = other->transform().position();
                    blow.striker_forward = other->transform().forward();
                }
            }
            m.blows.push_back(blow);
        }
        // Only the first frame of being dead is kept, so the fade does not start again. It is at
        // least 1, because 0 means not dead; a character that is revived gets 0 back below.
        if (hc->dead() && it->dead_frame == 0) it->dead_frame = std::max<std::uint64_t>(now, 1);
        if (!hc->dead()) it->dead_frame = 0;
        // This comes after the drop was worked out; set earlier, the comparison would find no
        // change and no blow would be seen.
        it->last = hc->current_health();
    }
    // A blow lives up to and including an age of 48 frames, so the share of its life that
    // draw_floating computes does not pass 1 and its alpha does not go below zero.
    std::erase_if(m.blows, [&](const Impl::Blow& b) { return now - b.frame > blow_frames; });
}

namespace {

// One figure: fallen and fading once dead, else standing with its bar while hurt.
void draw_one(Shapes& shapes, const WorldThing& thing, const Vital* vital, glm::vec2 at, glm::vec2 facing, float r,
              float px_per_m, std::uint64_t now) {
    const engine::GameObject& o = *thing.object;
    if (vital && vital->dead_frame) {
        // The body fades evenly: 60 frames after death alpha is 0.5, and from 120 on nothing is
        // drawn, even though the object may still be in the scene.
        const float age = static_cast<float>(now - vital->dead_frame);
        const float alpha = 1.0f - std::min(1.0f, age / static_cast<float>(fade_frames));
        if (alpha <= 0.0f) return;
        // The body is an ellipse stretched along the way the figure faced, and the head is put at
        // its front end.
        shapes.disc(at, {r * 1.6f, r * 0.6f}, std::atan2(facing.y, facing.x),
                    sdl_colour(look_colour(thing.look), 0.8f * alpha));
        shapes.disc(at + facing * (r * 1.6f), {r * 0.45f, r * 0.45f}, 0.0f, sdl_colour(0x202020FFu, alpha), 12);
        return;
    }
    // The test for a nonzero hit_frame keeps characters that were never hit from flashing during
    // the first 12 frames.
    const bool flash = vital && vital->hit_frame && now - vital->hit_frame < flash_frames;
    draw_figure(shapes, thing.look, at, facing, r, px_per_m, state_of(o, thing.look, flash));
    if (vital) draw_health_bar(shapes, *vital->health, at, r);
}

// Every figure in view, those behind first (layer_of).
void draw_all_figures(Shapes& shapes, const std::vector<WorldThing>& things,
                      const std::unordered_map<const engine::GameObject*, Vital>& vitals, const ViewCamera& camera,
                      int w, int h, std::uint64_t now) {
    const float px_per_m = static_cast<float>(w) / camera.units_across;
    // The passes match the values 0 to 3 that layer_of returns; a further layer there needs this
    // limit raised, or its figures would not be drawn. Within a layer the order of the list
    // decides.
    for (int layer = 0; layer < 4; ++layer)
        for (const WorldThing& thing : things) {
            if (!is_figure(thing.look) || layer_of(thing.look) != layer) continue;
            const glm::vec3 p = thing.object->transform().position();
            const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
            const float r = std::max(5.0f, figure_radius(*thing.object) * px_per_m);
            // Figures extend beyond their radius, so they are skipped only when well outside; a
            // boat gets two metres more.
            const float reach = 4.0f * r + (thing.look == Look::Boat ? 2.0f * px_per_m : 0.0f);
            if (at.x < -reach || at.y < -reach || at.x > static_cast<float>(w) + reach ||
                at.y > static_cast<float>(h) + reach)
                continue;
            // A figure without health has no entry: it is drawn standing, with no bar and no
            // flash.
            const auto it = vitals.find(thing.object);
            draw_one(shapes, thing, it == vitals.end() ? nullptr : &it->second, at,
                     screen_dir(camera, thing.object->transform().forward()), r, px_per_m, now);
        }
}

}  // namespace

// Gathers all shapes in one batch and sends them to the renderer by a single draw at the end, so
// the order of the calls is the order of depth: zones lie lowest, arrows and markers on top. It
// relies on draw_world having refilled the lists just before, as it adds to m.things itself.
void GameWindow::draw_figures() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const int w = options_.width, h = options_.height;
    const float px_per_m = static_cast<float>(w) / camera_.units_across;
    const std::uint64_t now = rt.frame_count();
    Shapes shapes{m.renderer, {}};

    track_characters();
    std::unordered_map<const engine::GameObject*, Vital> vitals;
    for (const Impl::Character& c : m.characters) {
        const platform::HealthComponent* hc = c.health.get();
        if (!hc || !hc->game_object().active_in_hierarchy()) continue;
        vitals[&hc->game_object()] = {hc, c.hit_frame, c.dead_frame};
        // A character that the scan did not list as drawn over still gets a figure. The entry
        // added here also reaches draw_floating, which reads the same list later.
        if (!m.drawn_over.count(&hc->game_object()))  // a character of no known look
            m.things.push_back({&hc->game_object(), Look::Creature});
    }
    if (!world_in_view()) {  // a menu: the hero turns in its turntable area, nothing else of the world
        const UiRect area = turntable_rect();
        const engine::GameObject* hero = rt.find_with_tag("Player");
        if (area.size.x <= 0.0f || !hero || !hero->active_in_hierarchy()) return;
        const float r = 0.32f * std::min(area.size.x, area.size.y);  // its weapon and ring reach further
        // The scale is chosen so that the hero's own radius comes out as r: with r = 51.2 pixels
        // and a radius of 0.4 metres, it is 128 pixels per metre. A default camera is used, so the
        // turn of the world view does not affect the menu.
        draw_figure(shapes, Look::Player, area.min + area.size * 0.5f,
                    screen_dir(ViewCamera{}, hero->transform().forward()), r, r / figure_radius(*hero), {});
        // The start is rounded up, so the clip does not begin on the last pixel of the arrow
        // beside it.
        const SDL_Rect clip{static_cast<int>(std::ceil(area.min.x)), static_cast<int>(std::ceil(area.min.y)),
                            static_cast<int>(area.size.x), static_cast<int>(area.size.y)};
        // The clip must be set around draw(), as that is when the shapes reach the renderer. It is
        // lifted afterwards, or it would cut off everything drawn later.
        SDL_RenderSetClipRect(m.renderer, &clip);
        shapes.draw();
        SDL_RenderSetClipRect(m.renderer, nullptr);
        return;
    }
    draw_zones(shapes, rt, camera_, w, h, m.icons, m.things);
    draw_doors(shapes, camera_, w, h, m.door_leaves);
    draw_scenery(shapes, m.things, camera_, w, h);
    draw_all_figures(shapes, m.things, vitals, camera_, w, h, now);
    draw_sparks(shapes, m.things, camera_, w, h);
    // Blows: the swing's arc in front of the striker.
    for (const Impl::Blow& b : m.blows) {
        // A blow is kept for longer than its swing, so older ones are passed over here while their
        // numbers still rise.
        if (!b.has_arc || now - b.frame > arc_frames) continue;
        const glm::vec2 at = camera_.to_pixel({b.striker.x, b.striker.z}, w, h);
        const glm::vec2 f = screen_dir(camera_, b.striker_forward);
        const float a = std::atan2(f.y, f.x);
        const float alpha = 1.0f - static_cast<float>(now - b.frame) / static_cast<float>(arc_frames);
        // The arc covers 1.1 radians, about 63 degrees, to each side of where the striker faced,
        // and fades to nothing by its fifteenth frame.
        shapes.ring(at, 1.0f * px_per_m, std::max(3.0f, 0.25f * px_per_m), sdl_colour(0xFFFFFFFFu, 0.85f * alpha),
                    a - 1.1f, a + 1.1f, 12);
    }
    draw_arrows(shapes, rt, camera_, w, h);
    draw_markers(shapes, rt, camera_, w, h);
    shapes.draw();
}

namespace {

// Pickups bob as their icon from the sheet (the first of their images that has one), a coin
// where none has.
void draw_pickups(ImDrawList& dl, const IconSheet& icons, const std::vector<WorldThing>& things,
                  const ViewCamera& camera, int w, int h, std::uint64_t now) {
    if (!icons.texture) return;
    for (const WorldThing& thing : things) {
        if (thing.look != Look::Pickup) continue;
        int cell = -1;
        // `cell` is set inside the condition, so after the loop it holds the first icon found, or
        // a negative number when no image had one and the coin is tried.
        for (const engine::Image* image : thing.object->get_components_in_children<engine::Image>(true))
            if ((cell = icons.cell_of(image->sprite.name)) >= 0) break;
        if (cell < 0) cell = icons.cell_of("MoneyIcon");
        if (cell < 0) continue;
        const glm::vec3 p = thing.object->transform().position();
        // The swing is 4 pixels either way, and one cycle takes about 63 frames, 2 pi divided by
        // 0.1.
        const float bob = 4.0f * std::sin(static_cast<float>(now) * 0.1f);
        const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h) - glm::vec2(0.0f, 10.0f + bob);
        const float half = 13.0f;
        // The shadow adds `bob` back, so it stays 2 to 6 pixels below the pickup's position while
        // the icon above it moves.
        dl.AddRectFilled({at.x - half * 0.7f, at.y + 12.0f + bob}, {at.x + half * 0.7f, at.y + 16.0f + bob},
                         IM_COL32(0, 0, 0, 90), 2.0f);
        dl.AddImage(reinterpret_cast<ImTextureID>(icons.texture), {at.x - half, at.y - half},
                    {at.x + half, at.y + half}, icons.uv_min(cell), icons.uv_max(cell));
    }
}

// The talker whose subtitle is on screen now (of those writing into the same text, the one
// nearest the player), with that text; null when no one speaks.
const engine::GameObject* speaker(engine::Runtime& rt, const std::vector<WorldThing>& things,
                                  const engine::Text** said) {
    const engine::GameObject* player = rt.find_with_tag("Player");
    const engine::GameObject* best = nullptr;
    float nearest = FLT_MAX;
    for (const WorldThing& thing : things) {
        if (thing.look != Look::Talker) continue;
        const engine::Component* talking = thing.object->get_component("Talking");
        const engine::Text* text = talking ? referenced<engine::Text>(rt, *talking, "subtitleText") : nullptr;
        // A text that is hidden, disabled or empty means that its talker is silent at present.
        if (!text || !text->game_object().active_in_hierarchy() || !text->enabled() || text->plain_text().empty())
            continue;
        const float d =
            player ? glm::distance(player->transform().position(), thing.object->transform().position()) : 0.0f;
        // The comparison is strict, so of equals the first stays; without a player each distance
        // is 0 and the first speaking talker is chosen. `said` is written only along with a
        // talker, so the caller must set it to null beforehand.
        if (d < nearest) {
            nearest = d;
            best = thing.object;
            *said = text;
        }
    }
    return best;
}

// The subtitle in a speech bubble over its talker, wrapped, its tail pointing down at them.
void draw_speech(ImDrawList& dl, engine::Runtime& rt, const std::vector<WorldThing>& things, const ViewCamera& camera,
                 int w, int h) {
    const engine::Text* said = nullptr;
    const engine::GameObject* talker = speaker(rt, things, &said);
    if (!talker) return;
    const glm::vec3 p = talker->transform().position();
    const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
    if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(w) || at.y > static_cast<float>(h)) return;
    const float size = 16.0f, width = std::min(340.0f, static_cast<float>(w) * 0.45f);
    const std::string plain = said->plain_text();
    // The size is measured on the plain text, as the markup would count as letters. It wraps at 18
    // pixels less than the greatest width, and the box then adds its margins: a text of 100 by 16
    // gets a box of 124 by 34.
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, width - 18.0f, plain.c_str());
    const glm::vec2 box{std::min(width, extent.x + 24.0f), extent.y + 18.0f};
    // The bubble's lower edge lies 34 pixels above the talker; the tail bridges the gap down to 14
    // pixels above.
    glm::vec2 lo{at.x - box.x * 0.5f, at.y - 34.0f - box.y};
    // Keeps the bubble 4 pixels inside the window. The inner max holds the upper limit at 4 or
    // more, since std::clamp needs its limits in order even when the window is narrower than the
    // bubble.
    lo.x = std::clamp(lo.x, 4.0f, std::max(4.0f, static_cast<float>(w) - box.x - 4.0f));
    lo.y = std::max(4.0f, lo.y);
    const glm::vec2 hi = lo + box;
    const ImU32 fill = IM_COL32(24, 28, 36, 230), edge = IM_COL32(235, 235, 235, 255);
    // The tail starts one pixel inside the box, so no gap shows between them. Its tip stays over
    // the talker even when the box was pushed sideways.
    dl.AddTriangleFilled({at.x - 8.0f, hi.y - 1.0f}, {at.x + 8.0f, hi.y - 1.0f}, {at.x, at.y - 14.0f}, fill);
    dl.AddRectFilled(v(lo), v(hi), fill, 8.0f);
    dl.AddRect(v(lo), v(hi), edge, 8.0f, 0, 2.0f);
    draw_runs(dl, parse_rich_text(said->text, said->color), {lo + glm::vec2(6.0f, 0.0f), box - glm::vec2(12.0f, 0.0f)},
              size, 1.0f, true);
}

}  // namespace

// Adds icons, damage numbers and speech to ImGui's background list, so it has to run within an
// ImGui frame. It reads the things and blows which the last draw_world left behind, so it belongs
// after that call and before the scene changes.
void GameWindow::draw_floating() {
    engine::Runtime& rt = host_.runtime();
    const Impl& m = *impl_;
    const std::uint64_t now = rt.frame_count();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    draw_pickups(dl, m.icons, m.things, camera_, options_.width, options_.height, now);
    for (const Impl::Blow& b : m.blows) {
        // The share of the blow's life that has passed, from 0 to 1. It drives both the rise and
        // the fade: halfway, the number is 42 pixels above the hit and half transparent.
        const float age = static_cast<float>(now - b.frame) / static_cast<float>(blow_frames);
        const glm::vec2 at =
            camera_.to_pixel({b.at.x, b.at.z}, options_.width, options_.height) - glm::vec2(0.0f, 24.0f + 36.0f * age);
        // Rounded to the nearest whole number with halves going up, so 12.5 shows as 13 and a hit
        // of less than 0.5 shows as 0.
        const std::string text = std::to_string(static_cast<int>(std::lround(b.damage)));
        const float size = 20.0f;
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
        const int alpha = static_cast<int>(255.0f * (1.0f - age));
        // A black copy one pixel right and down goes first, so the yellow number stays readable on
        // bright ground.
        dl.AddText(ImGui::GetFont(), size, {at.x - extent.x * 0.5f + 1.0f, at.y + 1.0f}, IM_COL32(0, 0, 0, alpha),
                   text.c_str());
        dl.AddText(ImGui::GetFont(), size, {at.x - extent.x * 0.5f, at.y}, IM_COL32(255, 220, 60, alpha), text.c_str());
    }
    // Speech is added last, so a bubble covers any icon or number beneath it.
    draw_speech(dl, rt, m.things, camera_, options_.width, options_.height);
}

}  // namespace steppe::window
