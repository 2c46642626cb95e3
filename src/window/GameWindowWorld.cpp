// The world view from above and the minimap.
#include "window/GameWindowParts.hpp"

namespace steppe::window {

using namespace parts;

UiRect GameWindow::minimap_rect() const {
    if (!designer_.minimap) return {};
    const float w = std::min(220.0f, static_cast<float>(options_.width) * 0.3f);
    const float h = w * 0.75f;
    // Below the HUD's top row (the device screen's top 130 pixels), and the banner's 28 more.
    const float scale = static_cast<float>(options_.height) / static_cast<float>(std::max(1, host_.runtime().device().screen_height));
    const float top = 130.0f * scale + (host_.banner().empty() ? 0.0f : 28.0f);
    return {{static_cast<float>(options_.width) - w - 8.0f, top}, {w, h}};
}


void GameWindow::draw_world() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    engine::draw_top_down(rt, options_.width, options_.height, camera_.window(options_.width, options_.height), m.world_picture);
    SDL_UpdateTexture(m.world, nullptr, m.world_picture.rgba.data(), m.world_picture.width * 4);
    SDL_RenderCopy(m.renderer, m.world, nullptr, nullptr);  // covers the whole window: no clear needed

    if (rt.physics().recording_rays() != designer_.rays) rt.physics().record_rays(designer_.rays);
    m.segments.clear();
    if (designer_.nav_mesh) add_nav_mesh_edges(rt, m.segments);
    if (designer_.colliders) add_collider_outlines(rt, m.segments);
    if (designer_.rays && rt.physics().recorded_frame() == rt.frame_count()) add_recorded_rays(rt, m.segments);
    if (const engine::GameObject* o = m.selected.get(); o && o->active_in_hierarchy())
        add_object_outline(*o, camera_.units_across / static_cast<float>(options_.width) * 14.0f, m.segments);  // a 14-pixel ring
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    for (const Segment& s : m.segments) {
        SDL_SetRenderDrawColor(m.renderer, s.rgba >> 24, (s.rgba >> 16) & 0xFF, (s.rgba >> 8) & 0xFF, s.rgba & 0xFF);
        const glm::vec2 a = camera_.to_pixel(s.a, options_.width, options_.height), b = camera_.to_pixel(s.b, options_.width, options_.height);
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
    if (++m.minimap_age >= minimap_refresh || m.minimap_scene != rt.scenes().active_scene() || !m.minimap) {
        m.minimap_age = 0;
        m.minimap_scene = rt.scenes().active_scene();
        m.minimap_window = engine::top_down_window(rt, w, h);
        engine::draw_top_down(rt, w, h, m.minimap_window, m.minimap_picture);
        if (!m.minimap) {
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

}  // namespace steppe::window
