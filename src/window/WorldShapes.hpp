// Filled shapes for the world view, drawn through the renderer's own triangles in one batch, so
// they lie over the world's picture and under the UI. Private to src/window.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace steppe::window {

inline constexpr float world_pi = 3.14159265f;

// 0xRRGGBBAA as an SDL colour, its alpha times `alpha`.
inline SDL_Color sdl_colour(std::uint32_t rgba, float alpha = 1.0f) {
    return {static_cast<Uint8>(rgba >> 24), static_cast<Uint8>((rgba >> 16) & 0xFF),
            static_cast<Uint8>((rgba >> 8) & 0xFF),
            static_cast<Uint8>(std::lround(static_cast<float>(rgba & 0xFF) * std::clamp(alpha, 0.0f, 1.0f)))};
}

struct Shapes {
    SDL_Renderer* renderer;
    std::vector<SDL_Vertex> vertices;

    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, SDL_Color col) {
        for (const glm::vec2& p : {a, b, c}) vertices.push_back({{p.x, p.y}, col, {0.0f, 0.0f}});
    }
    // A convex polygon, its points in order round it.
    void polygon(const std::vector<glm::vec2>& points, SDL_Color col) {
        for (std::size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1], col);
    }
    // An ellipse of `radii` turned by `turn` radians (its x radius along (cos turn, sin turn)).
    void disc(glm::vec2 at, glm::vec2 radii, float turn, SDL_Color col, int sides = 20) {
        const glm::vec2 x{std::cos(turn), std::sin(turn)}, y{-x.y, x.x};
        glm::vec2 first{0.0f}, previous{0.0f};
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * world_pi * static_cast<float>(i) / static_cast<float>(sides);
            const glm::vec2 p = at + x * (std::cos(a) * radii.x) + y * (std::sin(a) * radii.y);
            if (i == 0) first = p;
            else if (i >= 2) triangle(first, previous, p, col);
            previous = p;
        }
    }
    // A band from `radius` outwards `width` pixels, from angle `from` to `to` (radians, screen's
    // y down, so angles run clockwise).
    void ring(glm::vec2 at, float radius, float width, SDL_Color col, float from = 0.0f, float to = 2.0f * world_pi,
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

}  // namespace steppe::window
