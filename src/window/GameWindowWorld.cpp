// The world view from above and the minimap.
#include "window/GameWindowParts.hpp"

namespace steppe::window {

using namespace parts;

namespace {

constexpr float pi = 3.14159265f;

SDL_Color sdl_colour(std::uint32_t rgba, float alpha = 1.0f) {
    return {static_cast<Uint8>(rgba >> 24), static_cast<Uint8>((rgba >> 16) & 0xFF),
            static_cast<Uint8>((rgba >> 8) & 0xFF),
            static_cast<Uint8>(std::lround(static_cast<float>(rgba & 0xFF) * std::clamp(alpha, 0.0f, 1.0f)))};
}

// Convex shapes through the renderer's own triangles, so they lie under the UI like the picture.
struct Shapes {
    SDL_Renderer* renderer;
    std::vector<SDL_Vertex> vertices;

    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, SDL_Color col) {
        for (const glm::vec2& p : {a, b, c}) vertices.push_back({{p.x, p.y}, col, {0.0f, 0.0f}});
    }
    void polygon(const std::vector<glm::vec2>& points, SDL_Color col) {
        for (std::size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1], col);
    }
    void disc(glm::vec2 at, glm::vec2 radii, float turn, SDL_Color col, int sides = 20) {
        std::vector<glm::vec2> points;
        const glm::vec2 x{std::cos(turn), std::sin(turn)}, y{-x.y, x.x};
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(sides);
            points.push_back(at + x * (std::cos(a) * radii.x) + y * (std::sin(a) * radii.y));
        }
        polygon(points, col);
    }
    void ring(glm::vec2 at, float radius, float width, SDL_Color col, float from = 0.0f, float to = 2.0f * pi,
              int sides = 32) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(sides);
            const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            triangle(at + d0 * radius, at + d1 * radius, at + d1 * (radius + width), col);
            triangle(at + d0 * radius, at + d1 * (radius + width), at + d0 * (radius + width), col);
        }
    }
    void rect(glm::vec2 lo, glm::vec2 hi, SDL_Color col) { polygon({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, col); }
    void line(glm::vec2 a, glm::vec2 b, float width, SDL_Color col) {
        const glm::vec2 d = b - a;
        const float n = glm::length(d);
        if (n <= 0.0f) return;
        const glm::vec2 side = glm::vec2(-d.y, d.x) / n * (width * 0.5f);
        polygon({a + side, b + side, b - side, a - side}, col);
    }
    void draw() {
        if (!vertices.empty())
            SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        vertices.clear();
    }
};

// A character's colour: the player's, an enemy's, or one of the others (allies, animals, walkers).
std::uint32_t figure_colour(const engine::GameObject& o) {
    if (o.tag() == "Player") return engine::top_down_color(engine::TopDownKind::Player);
    if (o.tag() == "Enemy") return engine::top_down_color(engine::TopDownKind::Enemy);
    return engine::top_down_color(engine::TopDownKind::Character);
}

// How wide a character stands, metres: its collider's radius, else a person's.
float figure_radius(const engine::GameObject& o) {
    if (const auto* c = o.get_component<engine::CapsuleCollider>()) return std::max(0.2f, c->radius);
    if (const auto* c = o.get_component<engine::SphereCollider>()) return std::max(0.2f, c->radius);
    return 0.4f;
}

constexpr std::uint64_t blow_frames = 48;   // a damage number rises and fades over 0.8 s
constexpr std::uint64_t arc_frames = 15;    // a swing's arc shows for 0.25 s
constexpr std::uint64_t flash_frames = 12;  // the one hit flashes for 0.2 s
constexpr std::uint64_t fade_frames = 120;  // the dead fade out over 2 s

}  // namespace

UiRect GameWindow::minimap_rect() const {
    if (!designer_.minimap) return {};
    const float w = std::min(220.0f, static_cast<float>(options_.width) * 0.3f);
    const float h = w * 0.75f;
    // Below the HUD's top row (the device screen's top 130 pixels), and the banner's 28 more.
    const float scale =
        static_cast<float>(options_.height) / static_cast<float>(std::max(1, host_.runtime().device().screen_height));
    const float top = 130.0f * scale + (host_.banner().empty() ? 0.0f : 28.0f);
    return {{static_cast<float>(options_.width) - w - 8.0f, top}, {w, h}};
}


void GameWindow::draw_world() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    engine::draw_top_down(rt, options_.width, options_.height, camera_.window(options_.width, options_.height),
                          m.world_picture);
    SDL_UpdateTexture(m.world, nullptr, m.world_picture.rgba.data(), m.world_picture.width * 4);
    SDL_RenderCopy(m.renderer, m.world, nullptr, nullptr);  // covers the whole window: no clear needed
    draw_figures();                                         // under the designer's overlays and the selection's outline

    if (rt.system<engine::Physics>().recording_rays() != designer_.rays)
        rt.system<engine::Physics>().record_rays(designer_.rays);
    m.segments.clear();
    if (designer_.nav_mesh) add_nav_mesh_edges(rt, m.segments);
    if (designer_.colliders) add_collider_outlines(rt, m.segments);
    if (designer_.rays && rt.system<engine::Physics>().recorded_frame() == rt.frame_count())
        add_recorded_rays(rt, m.segments);
    if (const engine::GameObject* o = m.selected.get(); o && o->active_in_hierarchy())
        add_object_outline(*o, camera_.units_across / static_cast<float>(options_.width) * 14.0f,
                           m.segments);  // a 14-pixel ring
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    for (const Segment& s : m.segments) {
        SDL_SetRenderDrawColor(m.renderer, s.rgba >> 24, (s.rgba >> 16) & 0xFF, (s.rgba >> 8) & 0xFF, s.rgba & 0xFF);
        const glm::vec2 a = camera_.to_pixel(s.a, options_.width, options_.height),
                        b = camera_.to_pixel(s.b, options_.width, options_.height);
        SDL_RenderDrawLineF(m.renderer, a.x, a.y, b.x, b.y);
    }
}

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
        if (m.minimap && (m.minimap_size.x != w || m.minimap_size.y != h)) {  // the window was resized
            SDL_DestroyTexture(m.minimap);
            m.minimap = nullptr;
        }
        if (!m.minimap) {
            m.minimap_size = {w, h};
            m.minimap = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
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
    if (const engine::GameObject* player = rt.find_with_tag("Player"))
        dot(to_map(player->transform().position()), engine::top_down_color(engine::TopDownKind::Player), 3.0f);
}

namespace {

// Screen direction of a world heading (x right, z up the screen).
glm::vec2 screen_dir(const glm::vec3& f) {
    const glm::vec2 d{f.x, -f.z};
    const float n = glm::length(d);
    return n > 1e-4f ? d / n : glm::vec2(0.0f, -1.0f);
}

// A standing character of radius `r` at `at`: outline, body, where it faces, head, and its
// health bar while hurt.
void draw_standing(Shapes& shapes, const engine::GameObject& o, const platform::HealthComponent& hc, glm::vec2 at,
                   float r, bool flash) {
    const std::uint32_t colour = figure_colour(o);
    const glm::vec2 facing = screen_dir(o.transform().forward());
    const int sides = std::clamp(static_cast<int>(r * 1.5f), 8, 20);  // a small figure needs few
    shapes.disc(at, {r + 2.0f, r + 2.0f}, 0.0f, sdl_colour(flash ? 0xFFFFFFFFu : 0x101418FFu), sides);  // outline
    shapes.disc(at, {r, r}, 0.0f, sdl_colour(flash ? 0xFFF0A0FFu : colour), sides);                     // body
    const glm::vec2 side{-facing.y, facing.x};
    shapes.triangle(at + facing * (r * 1.7f), at + side * (r * 0.7f), at - side * (r * 0.7f),
                    sdl_colour(0x101418FFu));  // where it faces
    shapes.disc(at + facing * (r * 0.35f), {r * 0.45f, r * 0.45f}, 0.0f, sdl_colour(0xF0D8B8FFu),
                std::max(6, sides / 2));  // head
    if (!hc.full() && hc.max_health > 0) {
        const float bw = std::max(24.0f, r * 3.0f), bh = 5.0f;
        const glm::vec2 lo{at.x - bw * 0.5f, at.y - r - 14.0f};
        shapes.rect(lo - glm::vec2(1.0f), lo + glm::vec2(bw, bh) + glm::vec2(1.0f), sdl_colour(0x000000C0u));
        shapes.rect(lo, lo + glm::vec2(bw * std::clamp(hc.health_fraction(), 0.0f, 1.0f), bh), sdl_colour(0xE03030FFu));
    }
}

// Arrows in flight: a shaft along their way.
void draw_arrows(Shapes& shapes, engine::Runtime& rt, const ViewCamera& camera, int w, int h) {
    const float px_per_m = static_cast<float>(w) / camera.units_across;
    for (const engine::GameObject* arrow : rt.find_objects_with_tag("Arrow")) {
        if (!arrow->active_in_hierarchy()) continue;
        const glm::vec3 p = arrow->transform().position();
        const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
        const glm::vec2 f = screen_dir(arrow->transform().forward());
        const float len = std::max(10.0f, 0.8f * px_per_m);
        shapes.line(at - f * len, at, 2.0f, sdl_colour(0x8B5A2BFFu));
        shapes.triangle(at + f * 5.0f, at + glm::vec2(-f.y, f.x) * 3.0f, at - glm::vec2(-f.y, f.x) * 3.0f,
                        sdl_colour(0xD0D0D0FFu));
    }
}

// Map markers off screen: a pointer at the window's edge, towards them.
void draw_marker_pointers(Shapes& shapes, engine::Runtime& rt, const ViewCamera& camera, int w, int h) {
    const glm::vec2 middle{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    for (const platform::MapMarker* marker : platform::MapMarker::shown_markers(rt)) {
        const glm::vec3 p = marker->world_position();
        const glm::vec2 at = camera.to_pixel({p.x, p.z}, w, h);
        if (at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(w) && at.y < static_cast<float>(h)) continue;
        const glm::vec2 d = at - middle;
        const float t = std::min((middle.x - 14.0f) / std::max(1e-3f, std::abs(d.x)),
                                 (middle.y - 14.0f) / std::max(1e-3f, std::abs(d.y)));
        const glm::vec2 edge = middle + d * t;
        const glm::vec2 n = glm::normalize(d), side{-n.y, n.x};
        shapes.triangle(edge + n * 10.0f, edge - n * 6.0f + side * 8.0f, edge - n * 6.0f - side * 8.0f,
                        sdl_colour(engine::top_down_color(engine::TopDownKind::Marker)));
    }
}

}  // namespace

void GameWindow::track_characters() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const std::uint64_t now = rt.frame_count();
    std::vector<platform::HealthComponent*> living = rt.find_objects_of_type<platform::HealthComponent>();
    std::erase_if(m.characters, [](const Impl::Character& c) { return !c.health.get(); });
    for (platform::HealthComponent* hc : living) {
        auto it = std::find_if(m.characters.begin(), m.characters.end(),
                               [&](const Impl::Character& c) { return c.health.get() == hc; });
        if (it == m.characters.end()) {
            m.characters.push_back({hc, hc->current_health(), 0, hc->dead() ? now : 0});
            continue;
        }
        const float drop = it->last - hc->current_health();
        if (drop > 0.0f && now > 0) {
            it->hit_frame = now;
            Impl::Blow blow{hc->transform().position(), drop, now, false, {}, {}};
            // The striker: the nearest other living character within three metres.
            float best = 3.0f;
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
        if (hc->dead() && it->dead_frame == 0) it->dead_frame = std::max<std::uint64_t>(now, 1);
        if (!hc->dead()) it->dead_frame = 0;
        it->last = hc->current_health();
    }
    std::erase_if(m.blows, [&](const Impl::Blow& b) { return now - b.frame > blow_frames; });
}

void GameWindow::draw_figures() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const int w = options_.width, h = options_.height;
    const float px_per_m = static_cast<float>(w) / camera_.units_across;
    const std::uint64_t now = rt.frame_count();
    const auto pixel = [&](const glm::vec3& p) { return camera_.to_pixel({p.x, p.z}, w, h); };
    Shapes shapes{m.renderer, {}};

    track_characters();

    // Capture zones and other round triggers are in the picture; here the figures.
    for (const Impl::Character& c : m.characters) {
        const platform::HealthComponent* hc = c.health.get();
        const engine::GameObject& o = hc->game_object();
        if (!o.active_in_hierarchy()) continue;
        const glm::vec2 at = pixel(o.transform().position());
        const float r = std::max(5.0f, figure_radius(o) * px_per_m);
        if (at.x < -4 * r || at.y < -4 * r || at.x > static_cast<float>(w) + 4 * r ||
            at.y > static_cast<float>(h) + 4 * r)
            continue;
        if (c.dead_frame) {
            // Fallen: lying along its heading, fading out.
            const glm::vec2 facing = screen_dir(o.transform().forward());
            const float turn = std::atan2(facing.y, facing.x);
            const float age = static_cast<float>(now - c.dead_frame);
            const float alpha = 1.0f - std::min(1.0f, age / static_cast<float>(fade_frames));
            if (alpha <= 0.0f) continue;
            shapes.disc(at, {r * 1.6f, r * 0.6f}, turn, sdl_colour(figure_colour(o), 0.8f * alpha));
            shapes.disc(at + facing * (r * 1.6f), {r * 0.45f, r * 0.45f}, 0.0f, sdl_colour(0x202020FFu, alpha), 12);
            continue;
        }
        draw_standing(shapes, o, *hc, at, r, c.hit_frame && now - c.hit_frame < flash_frames);
    }
    // Blows: the swing's arc in front of the striker.
    for (const Impl::Blow& b : m.blows) {
        if (!b.has_arc || now - b.frame > arc_frames) continue;
        const glm::vec2 at = pixel(b.striker);
        const glm::vec2 f = screen_dir(b.striker_forward);
        const float a = std::atan2(f.y, f.x);
        const float alpha = 1.0f - static_cast<float>(now - b.frame) / static_cast<float>(arc_frames);
        shapes.ring(at, 1.0f * px_per_m, std::max(3.0f, 0.25f * px_per_m), sdl_colour(0xFFFFFFFFu, 0.85f * alpha),
                    a - 1.1f, a + 1.1f, 12);
    }
    draw_arrows(shapes, rt, camera_, w, h);
    draw_marker_pointers(shapes, rt, camera_, w, h);
    shapes.draw();
}

void GameWindow::draw_floating() {
    const engine::Runtime& rt = host_.runtime();
    const Impl& m = *impl_;
    const std::uint64_t now = rt.frame_count();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (const Impl::Blow& b : m.blows) {
        const float age = static_cast<float>(now - b.frame) / static_cast<float>(blow_frames);
        const glm::vec2 at =
            camera_.to_pixel({b.at.x, b.at.z}, options_.width, options_.height) - glm::vec2(0.0f, 24.0f + 36.0f * age);
        const std::string text = std::to_string(static_cast<int>(std::lround(b.damage)));
        const float size = 20.0f;
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
        const int alpha = static_cast<int>(255.0f * (1.0f - age));
        dl.AddText(ImGui::GetFont(), size, {at.x - extent.x * 0.5f + 1.0f, at.y + 1.0f}, IM_COL32(0, 0, 0, alpha),
                   text.c_str());
        dl.AddText(ImGui::GetFont(), size, {at.x - extent.x * 0.5f, at.y}, IM_COL32(255, 220, 60, alpha), text.c_str());
    }
}

}  // namespace steppe::window
