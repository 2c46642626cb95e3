/*
 * Draws the scene from above as flat coloured shapes. The object tree is walked from the roots,
 * and each matching component becomes a Flat, a polygon or disc on the ground plane; the list is
 * then sorted by kind, which fixes what covers what. A window of the world, given or fitted around
 * the shapes, sets the scale, and paint fills the shapes row by row through a Painter. The public
 * functions differ in where the window, the layers and the target picture come from.
 */
#include "engine/render/TopDown.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <variant>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

namespace {

// A filled shape on the ground plane: a convex polygon (up to 16 points, counter-clockwise) or,
// with radius > 0, a disc around points[0].
struct Flat {
    TopDownKind kind = TopDownKind::Scenery;
    std::array<glm::vec2, 16> points{};
    // Points in use. A shape with no radius and fewer than three points has no area and is skipped
    // when painting.
    int count = 0;
    float radius = 0.0f;
};

// Drops the height: the y of a ground point is the world's z.
glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the points lie in line. For (0,0), (1,0), (1,1) it is 1.
float cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of up to 16 points (monotone chain), written back into the shape.
void hull(Flat& flat, std::vector<glm::vec2> pts) {
    if (pts.size() < 3) return;  // no area: nothing to fill
    // The chain needs the points from left to right, with ties broken by y so that duplicates end
    // up side by side.
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<glm::vec2> out(pts.size() * 2);
    // The lower side is built from left to right. A point that makes no left turn is popped, which
    // also drops duplicates and points in the middle of an edge.
    std::size_t k = 0;
    for (const glm::vec2& p : pts) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], p) <= 0) --k;
        out[k++] = p;
    }
    // The upper side runs back from the last point but one. `low` protects the finished lower side
    // from being popped.
    for (std::size_t i = pts.size() - 1, low = k + 1; i-- > 0;) {
        while (k >= low && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    // The way back ends on the starting point again, so that last entry is dropped. Points all in
    // one line leave two, which is too few to fill. The count is also capped at the room in the
    // array.
    flat.count = static_cast<int>(std::min<std::size_t>(k > 1 ? k - 1 : k, flat.points.size()));
    std::copy_n(out.begin(), flat.count, flat.points.begin());
}

Flat disc(TopDownKind kind, const glm::vec3& center, float radius) {
    Flat flat;
    flat.kind = kind;
    flat.points[0] = ground(center);
    flat.count = 1;
    // Kept above zero because a positive radius is what marks a Flat as a disc.
    flat.radius = std::max(radius, 0.05f);
    return flat;
}

Flat box_footprint(TopDownKind kind, const geom::Box& box) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the side on each axis: i = 5 gives (+1, -1, +1). All eight
        // corners are needed because a tilted box may show any of them on its outline.
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners.push_back(ground(box.center + box.axes * (sign * box.half)));
    }
    Flat flat;
    flat.kind = kind;
    hull(flat, std::move(corners));
    return flat;
}

Flat capsule_footprint(TopDownKind kind, const geom::Capsule& capsule) {
    const glm::vec2 a = ground(capsule.a), b = ground(capsule.b);
    // An upright capsule has both ends over one point, so from above it is a plain disc.
    if (glm::length(a - b) < 1e-4f) return disc(kind, capsule.a, capsule.radius);
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 8; ++i) {
        // Eight rim points 45 degrees apart around each end make 16 in all, exactly what a Flat
        // can hold; more steps would be cut off by hull.
        const float angle = static_cast<float>(i) * 0.785398163f;
        const glm::vec2 rim(std::cos(angle) * capsule.radius, std::sin(angle) * capsule.radius);
        pts.push_back(a + rim);
        pts.push_back(b + rim);
    }
    Flat flat;
    flat.kind = kind;
    hull(flat, std::move(pts));
    return flat;
}

Flat collider_footprint(TopDownKind kind, const Collider& collider) {
    const geom::Shape shape = collider.world_shape();
    if (const auto* s = std::get_if<geom::Sphere>(&shape)) return disc(kind, s->center, s->radius);
    if (const auto* b = std::get_if<geom::Box>(&shape)) return box_footprint(kind, *b);
    // Anything but a sphere or box must be a capsule; std::get throws for another alternative.
    return capsule_footprint(kind, std::get<geom::Capsule>(shape));
}

Flat nav_footprint(TopDownKind kind, const NavShape& shape) {
    std::vector<glm::vec2> corners;
    for (const glm::vec3& c : shape.world_corners()) corners.push_back(ground(c));
    Flat flat;
    flat.kind = kind;
    hull(flat, std::move(corners));
    return flat;
}

Flat bounds_footprint(TopDownKind kind, const Bounds& b) {
    Flat flat;
    flat.kind = kind;
    // Listed counter-clockwise, as Flat requires, so no hull is needed.
    flat.points[0] = {b.min.x, b.min.z};
    flat.points[1] = {b.max.x, b.min.z};
    flat.points[2] = {b.max.x, b.max.z};
    flat.points[3] = {b.min.x, b.max.z};
    flat.count = 4;
    return flat;
}

bool has_type(const GameObject& object, std::string_view type_name) {
    return object.get_component(type_name) != nullptr;
}

// What a character's shapes are drawn as; Scenery when the object is no character.
TopDownKind character_kind(const GameObject& object) {
    // The tag goes before the component, so a player with a NavAgent is still drawn as the player.
    if (object.tag() == "Player") return TopDownKind::Player;
    if (object.tag() == "Enemy") return TopDownKind::Enemy;
    if (has_type(object, "NavAgent")) return TopDownKind::Character;
    return TopDownKind::Scenery;
}

bool is_water(const GameObject& object) {
    return object.layer() == Layers::water || object.tag() == "Water" || object.name() == "Water";
}

// Adds the shapes of one object, then those of its children. An inactive or left-out object ends
// the walk there, so its whole subtree is missing from the picture. The character kind is judged
// for each object by itself; a child does not inherit its parent's.
void collect(const GameObject& object, const TopDownLayers& layers, std::vector<Flat>& out) {
    if (!object.active_in_hierarchy()) return;
    if (layers.leave_out && layers.leave_out(object)) return;
    const TopDownKind as_character = character_kind(object);
    bool drawn_as_character = false;
    object.for_each_component([&](Component& c) {
        if (!c.enabled()) return;
        if (auto* nav = dynamic_cast<NavShape*>(&c)) {
            const NavShapeKind k = nav->kind();
            out.push_back(nav_footprint(k == NavShapeKind::Ground    ? TopDownKind::Ground
                                        : k == NavShapeKind::Blocked ? TopDownKind::Water
                                                                     : TopDownKind::Scenery,
                                        *nav));
        } else if (auto* collider = dynamic_cast<Collider*>(&c)) {
            // The order of the tests matters: water wins over everything, a character's solid
            // colliders take its kind, and its triggers stay triggers.
            TopDownKind kind = is_water(object)                                                ? TopDownKind::Water
                               : as_character != TopDownKind::Scenery && !collider->is_trigger ? as_character
                               : collider->is_trigger                                          ? TopDownKind::Trigger
                                                                                               : TopDownKind::Scenery;
            // Remembers that a collider already stands for the character. For other objects the
            // flag has no effect, since the test after the loop asks for a character first.
            drawn_as_character |= kind == as_character;
            if (kind != TopDownKind::Trigger || layers.triggers) out.push_back(collider_footprint(kind, *collider));
        } else if (auto* renderer = dynamic_cast<Renderer*>(&c)) {
            if (as_character == TopDownKind::Scenery)
                out.push_back(bounds_footprint(TopDownKind::Scenery, renderer->bounds()));
        } else if (dynamic_cast<Light*>(&c)) {
            out.push_back(disc(TopDownKind::Light, c.transform().position(), 0.4f));
        }
    });
    // A character without an enabled solid collider would otherwise be missing from the picture.
    if (as_character != TopDownKind::Scenery && !drawn_as_character)
        out.push_back(disc(as_character, object.transform().position(), 0.5f));
    if (layers.markers && has_type(object, "MapMarker"))
        out.push_back(disc(TopDownKind::Marker, object.transform().position(), 1.0f));
    for (const GameObject* child : object.children())
        if (child->alive()) collect(*child, layers, out);
}

std::vector<Flat> collect_scene(Runtime& runtime, const TopDownLayers& layers = {}) {
    std::vector<Flat> flats;
    for (const GameObject* root : runtime.roots()) collect(*root, layers, flats);
    // The order of the kinds is the painting order, later over earlier. The sort is stable so that
    // shapes of one kind keep the order of the scene walk; paint also relies on it to find the
    // water as one run.
    std::stable_sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) { return a.kind < b.kind; });
    return flats;
}

void extend(glm::vec2& lo, glm::vec2& hi, const Flat& flat) {
    for (int i = 0; i < flat.count; ++i) {
        // A polygon has radius 0 and adds its bare points; a disc has one point and adds its full
        // square.
        lo = glm::min(lo, flat.points[i] - glm::vec2(flat.radius));
        hi = glm::max(hi, flat.points[i] + glm::vec2(flat.radius));
    }
}

TopDownWindow window_of(const std::vector<Flat>& flats, int width, int height) {
    // Starts inside out, so the first point replaces both ends. If nothing was added, lo stays
    // above hi, which marks the empty case.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Flat& flat : flats) extend(lo, hi, flat);
    if (lo.x > hi.x) return TopDownWindow{};  // an empty scene: the default window
    // The fixed metre keeps the span above zero even for a single point, so the division below is
    // sound. A 50 x 50 scene gets 2 on each side and becomes 54 x 54; a 200 x 100 picture then
    // widens it to 108 x 54.
    const glm::vec2 pad = (hi - lo) * 0.02f + glm::vec2(1.0f);
    lo -= pad;
    hi += pad;
    // Widen the short side so that a metre is as wide as it is tall in the picture.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    glm::vec2 span = hi - lo;
    const glm::vec2 mid = (lo + hi) * 0.5f;
    if (span.x / span.y < aspect) span.x = span.y * aspect;
    else span.y = span.x / aspect;
    return TopDownWindow{mid - span * 0.5f, mid + span * 0.5f};
}

// The shape grown outwards by `by` metres (inwards when negative); false when an inward step
// leaves nothing (the shape is narrower than twice the step).
bool offset(const Flat& flat, float by, Flat& out) {
    // Copies kind and count too. `out` must be a different object from `flat`, whose points are
    // still read while the moved ones are written. When the result is false, `out` holds nothing
    // usable.
    out = flat;
    if (flat.radius > 0.0f) {
        out.radius = flat.radius + by;
        return out.radius > 0.0f;
    }
    if (flat.count < 3) return false;
    const auto normal = [&](int i) {  // outwards of the edge from point i (the points run anticlockwise)
        const glm::vec2 d = flat.points[(i + 1) % flat.count] - flat.points[i];
        const float n = glm::length(d);
        return n > 1e-6f ? glm::vec2(d.y, -d.x) / n : glm::vec2(0.0f);
    };
    for (int i = 0; i < flat.count; ++i) {
        const glm::vec2 a = normal((i + flat.count - 1) % flat.count), b = normal(i);
        // Moving along (a + b) / (1 + a·b) shifts both edges at the corner by exactly `by`. With
        // normals (0, -1) and (1, 0) and a step of 2, the corner moves by (2, -2). Where the edges
        // nearly double back the divisor nears zero, so one normal is used alone.
        const float join = 1.0f + glm::dot(a, b);
        out.points[i] = flat.points[i] + (join > 1e-3f ? (a + b) / join : b) * by;
    }
    for (int i = 0; i < flat.count; ++i) {  // an edge turned round: the step passed the middle
        const int j = (i + 1) % flat.count;
        // A square 4 wide stepped in by 3 has edges of length 4 - 6 = -2, pointing the other way,
        // so nothing is left.
        if (glm::dot(out.points[j] - out.points[i], flat.points[j] - flat.points[i]) <= 0.0f) return false;
    }
    return true;
}

struct Painter {
    Picture& image;
    glm::vec2 origin;                             // world point of the picture's top-left corner, before the turn
    // One scale for both directions, so a metre is as wide as it is tall.
    float per_metre;                              // pixels
    glm::vec2 centre{0.0f};                       // the turn's pivot
    glm::vec2 right{1.0f, 0.0f}, up{0.0f, 1.0f};  // the ground directions along the rows and up the columns
    bool turned = false;

    glm::vec2 to_pixel(const glm::vec2& world) const {
        // World y grows upwards and picture rows grow downwards, hence origin.y - world.y.
        if (!turned) return {(world.x - origin.x) * per_metre, (origin.y - world.y) * per_metre};
        const glm::vec2 d = world - centre;
        const glm::vec2 q = centre + glm::vec2(glm::dot(d, right), glm::dot(d, up));
        return {(q.x - origin.x) * per_metre, (origin.y - q.y) * per_metre};
    }
    // Fills the pixels of row y whose centres lie between x0 and x1: 2.3 to 5.5 covers pixels 2 to
    // 5. Columns are clipped here, but y is not, so callers must pass a row inside the picture.
    void span(int y, float x0, float x1, std::uint32_t color) {
        const int from = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
        const int to = std::min(image.width - 1, static_cast<int>(std::floor(x1 - 0.5f)));
        if (from > to) return;
        std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + from) * 4;
        const std::uint8_t r = color >> 24, g = (color >> 16) & 0xFF, b = (color >> 8) & 0xFF, a = color & 0xFF;
        if (a == 255) {
            const std::uint8_t opaque[4] = {r, g, b, 255};
            for (int x = from; x <= to; ++x, p += 4) std::memcpy(p, opaque, 4);
            return;
        }
        for (int x = from; x <= to; ++x, p += 4) {
            // Weighted mix in int, so the products do not overflow a byte. Trigger red 232 at
            // alpha 89 over ground red 91 gives (232 * 89 + 91 * 166) / 255 = 140. The picture's
            // own alpha byte is left as it was.
            p[0] = static_cast<std::uint8_t>((r * a + p[0] * (255 - a)) / 255);
            p[1] = static_cast<std::uint8_t>((g * a + p[1] * (255 - a)) / 255);
            p[2] = static_cast<std::uint8_t>((b * a + p[2] * (255 - a)) / 255);
        }
    }
    void fill_disc(const glm::vec2& center_world, float radius_world, std::uint32_t color) {
        const glm::vec2 c = to_pixel(center_world);
        // At least one pixel, so that small things still show in a wide view.
        const float r = std::max(radius_world * per_metre, 1.0f);
        if (c.x + r < 0.5f || c.x - r > static_cast<float>(image.width) - 0.5f) return;  // wholly beside the picture
        const int y0 = std::max(0, static_cast<int>(std::floor(c.y - r))),
                  y1 = std::min(image.height - 1, static_cast<int>(std::ceil(c.y + r)));
        for (int y = y0; y <= y1; ++y) {
            const float dy = static_cast<float>(y) + 0.5f - c.y;
            // The row range is rounded outwards, so an end row may miss the circle; skipping it
            // keeps the square root from going negative.
            if (dy * dy > r * r) continue;
            const float dx = std::sqrt(r * r - dy * dy);
            span(y, c.x - dx, c.x + dx, color);
        }
    }
    // Fills one span per row, between the outermost edge crossings. This is right only for convex
    // shapes, which is why the footprints pass through hull.
    void fill_polygon(const Flat& flat, std::uint32_t color) {
        std::array<glm::vec2, 16> px{};
        float top = std::numeric_limits<float>::max(), bottom = -top, left = top, right = -top;
        for (int i = 0; i < flat.count; ++i) {
            px[i] = to_pixel(flat.points[i]);
            top = std::min(top, px[i].y);
            bottom = std::max(bottom, px[i].y);
            left = std::min(left, px[i].x);
            right = std::max(right, px[i].x);
        }
        // Wholly beside the picture: every row's span would be cut to nothing.
        if (right < 0.5f || left > static_cast<float>(image.width) - 0.5f) return;
        const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
        const int y1 = std::min(image.height - 1, static_cast<int>(std::floor(bottom - 0.5f)));
        for (int y = y0; y <= y1; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float x0 = std::numeric_limits<float>::max(), x1 = -x0;
            for (int i = 0; i < flat.count; ++i) {
                const glm::vec2 a = px[i], b = px[(i + 1) % flat.count];
                // Each edge includes its upper end and not its lower one, so level edges never
                // match and the division below cannot be by zero.
                if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc)) {
                    // Where the edge meets the middle of the row: from (10, 2) to (20, 6) at 4.5
                    // it is 10 + 2.5 / 4 * 10 = 16.25.
                    const float x = a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x);
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
            }
            // A row with no crossing keeps x0 above x1 and is skipped.
            if (x0 <= x1) span(y, x0, x1, color);
        }
    }
};

}  // namespace

std::uint32_t Picture::pixel(int x, int y) const {
    // Outside the picture reads as 0, which is fully transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint32_t top_down_color(TopDownKind kind) {
    // Indexed by the kind's value, so the entries must stay in the order of the TopDownKind
    // enumerators; the value is not range-checked.
    static constexpr std::array<std::uint32_t, top_down_kind_count> colors = {
        0x5B7F3AFFu,  // ground: grass
        0x2F6FB8FFu,  // water
        0x8C8C8CFFu,  // scenery: stone grey
        0xE8D44D59u,  // trigger: pale yellow, a third opaque
        0xFFC533FFu,  // light: torch yellow
        0xE0A060FFu,  // character: townsfolk and animals
        0xFFFFFFFFu,  // player: white
        0xD83030FFu,  // enemy: red
        0xD040D0FFu,  // marker: magenta
    };
    return colors[static_cast<std::size_t>(kind)];
}

TopDownWindow top_down_window(Runtime& runtime, int width, int height) {
    return window_of(collect_scene(runtime), width, height);
}

namespace {

void paint(const std::vector<Flat>& flats, int width, int height, const TopDownWindow& window, Picture& image) {
    const float span_x = window.max.x - window.min.x;
    // Written as a negated test so that a NaN span is refused as well. The picture is emptied, so
    // a reused one does not keep old pixels.
    if (width <= 0 || height <= 0 || !(span_x > 0.0f)) {
        image.width = image.height = 0;
        image.rgba.clear();
        return;
    }
    image.width = width;
    image.height = height;
    // A picture of the same size keeps its memory, which makes repeated drawing into one Picture
    // cheap. The old pixels stay too, so the background below must cover them all.
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t background[4] = {top_down_background >> 24, (top_down_background >> 16) & 0xFF,
                                        (top_down_background >> 8) & 0xFF, 0xFF};
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) std::memcpy(&image.rgba[i], background, 4);
    // The scale comes from the width alone and rows count down from the window's top. A window 100
    // wide in a 400 x 300 picture gives 4 pixels a metre and shows 75 metres downwards, whatever
    // window.min.y says.
    Painter canvas{image, {window.min.x, window.max.y}, static_cast<float>(width) / span_x};
    if (window.turn != 0.0f) {
        canvas.turned = true;
        canvas.centre = (window.min + window.max) * 0.5f;
        // The angle is in radians. A quarter turn gives right = (0, -1) and up = (1, 0), so world
        // +X points up the picture.
        canvas.right = {std::cos(window.turn), -std::sin(window.turn)};
        canvas.up = {std::sin(window.turn), std::cos(window.turn)};
    }
    const auto fill = [&](const Flat& flat, std::uint32_t colour) {
        if (flat.radius > 0.0f) canvas.fill_disc(flat.points[0], flat.radius, colour);
        else if (flat.count >= 3) canvas.fill_polygon(flat, colour);
    };
    // Water (its shapes lie together, sorted by kind): every shore first, so that one body's sand
    // never covers another's water; then the shallows' colour over the whole of each; then the
    // deep middles.
    const auto water = std::equal_range(flats.begin(), flats.end(), Flat{TopDownKind::Water},
                                        [](const Flat& a, const Flat& b) { return a.kind < b.kind; });
    for (auto it = flats.begin(); it != water.first; ++it) fill(*it, top_down_color(it->kind));
    Flat moved;
    for (auto it = water.first; it != water.second; ++it)
        if (offset(*it, top_down_shore_width, moved)) fill(moved, top_down_shore);
    for (auto it = water.first; it != water.second; ++it) fill(*it, top_down_shallows);
    // A body too narrow for the inward step gets no deep middle and keeps its shallows' colour.
    for (auto it = water.first; it != water.second; ++it)
        if (offset(*it, -top_down_shallows_width, moved)) fill(moved, top_down_color(TopDownKind::Water));
    for (auto it = water.second; it != flats.end(); ++it) fill(*it, top_down_color(it->kind));
}

}  // namespace

Picture draw_top_down(Runtime& runtime, int width, int height) {
    // Collected once and used for both the window and the painting, so the two agree and the tree
    // is walked a single time.
    const std::vector<Flat> flats = collect_scene(runtime);
    Picture image;
    paint(flats, width, height, window_of(flats, width, height), image);
    return image;
}

Picture draw_top_down(Runtime& runtime, int width, int height, const TopDownWindow& window) {
    Picture image;
    paint(collect_scene(runtime), width, height, window, image);
    return image;
}

// Draws into the caller's picture, whose memory is reused from call to call.
void draw_top_down(Runtime& runtime, int width, int height, const TopDownWindow& window, Picture& into) {
    paint(collect_scene(runtime), width, height, window, into);
}

void draw_top_down(Runtime& runtime, int width, int height, const TopDownWindow& window, Picture& into,
                   const TopDownLayers& layers) {
    paint(collect_scene(runtime, layers), width, height, window, into);
}

}  // namespace engine
