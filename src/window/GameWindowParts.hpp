// What the window's parts share: the window's SDL and ImGui state, and small drawing helpers.
// Private to src/window. The parts: GameWindow.cpp (the window's life, time and command lines),
// GameWindowInput.cpp (input and controls), GameWindowWorld.cpp (the world view and the minimap),
// GameWindowUi.cpp (the UI) and GameWindowDesigner.cpp (the designer's panels).
#pragma once

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/GameObject.hpp"
#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/physics/Physics.hpp"
#include "host/Format.hpp"
#include "host/Host.hpp"
#include "host/Script.hpp"
#include "platform/Localizer.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MapMarker.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "window/AudioPlayer.hpp"
#include "window/GameWindow.hpp"
#include "window/Overlay.hpp"
#include "window/RichText.hpp"
#include "window/WindowCommand.hpp"
#include "window/WorldLook.hpp"

namespace steppe::window {

namespace parts {

inline ImU32 to_imgui(const engine::Color& c, float alpha = 1.0f) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

inline ImU32 rgba_to_imgui(std::uint32_t rgba) {
    return IM_COL32((rgba >> 24) & 0xFF, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF);
}

inline ImVec2 v(glm::vec2 p) { return {p.x, p.y}; }

// The dropdown's entries as rows below its rectangle.
inline UiRect dropdown_row(const UiRect& box, std::size_t index) {
    return {{box.min.x, box.max().y + static_cast<float>(index) * auto_row}, {box.size.x, auto_row}};
}

// The item's rectangle as ImGui corners.
struct Box {
    ImVec2 lo, hi;
    explicit Box(const UiRect& r) : lo(v(r.min)), hi(v(r.max())) {}
};

// The UI's filled rectangles, drawn by the renderer itself under ImGui's output: the software
// renderer fills a rectangle many times faster than it rasterises the two triangles ImGui makes.
struct Fills {
    struct Rect {
        SDL_FRect r;
        ImU32 col;
        bool filled;
    };
    std::vector<Rect> rects;                                        // in drawing order, faces and outlines interleaved
    ImVec2 clip_lo{-FLT_MAX, -FLT_MAX}, clip_hi{FLT_MAX, FLT_MAX};  // what is drawn is cut to this

    void add(ImVec2 lo, ImVec2 hi, ImU32 col, float = 0.0f) { push(lo, hi, col, true); }
    void outline(ImVec2 lo, ImVec2 hi, ImU32 col, float = 0.0f) {
        // An outline cut by the clip is drawn as the edges that are left (a list's scrolled row).
        if (lo.x >= clip_lo.x && lo.y >= clip_lo.y && hi.x <= clip_hi.x && hi.y <= clip_hi.y) {
            push(lo, hi, col, false);
            return;
        }
        if (lo.y >= clip_lo.y) push(lo, {hi.x, lo.y + 1}, col, true);
        if (hi.y <= clip_hi.y) push({lo.x, hi.y - 1}, hi, col, true);
        push(lo, {lo.x + 1, hi.y}, col, true);
        push({hi.x - 1, lo.y}, hi, col, true);
    }
    void push(ImVec2 lo, ImVec2 hi, ImU32 col, bool filled) {
        lo = {std::max(lo.x, clip_lo.x), std::max(lo.y, clip_lo.y)};
        hi = {std::min(hi.x, clip_hi.x), std::min(hi.y, clip_hi.y)};
        if (hi.x > lo.x && hi.y > lo.y && (col >> IM_COL32_A_SHIFT) != 0)
            rects.push_back({{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, col, filled});
    }
    void clip(const UiRect& r) {
        clip_lo = v(r.min);
        clip_hi = v(r.max());
    }
    void unclip() {
        clip_lo = {-FLT_MAX, -FLT_MAX};
        clip_hi = {FLT_MAX, FLT_MAX};
    }
    void draw(SDL_Renderer* renderer) const {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const Rect& r : rects) {
            SDL_SetRenderDrawColor(renderer, (r.col >> IM_COL32_R_SHIFT) & 0xFF, (r.col >> IM_COL32_G_SHIFT) & 0xFF,
                                   (r.col >> IM_COL32_B_SHIFT) & 0xFF, (r.col >> IM_COL32_A_SHIFT) & 0xFF);
            if (r.filled) SDL_RenderFillRectF(renderer, &r.r);
            else SDL_RenderDrawRectF(renderer, &r.r);
        }
    }
};

// Rich text runs in the rectangle, centred or from its left edge, clipped to it; what was drawn.
ShownText draw_runs(ImDrawList& dl, const std::vector<TextRun>& runs, const UiRect& rect, float size, float alpha,
                    bool centred);
// One plain line of 13-pixel text.
ShownText draw_label(ImDrawList& dl, const UiRect& rect, const std::string& text, ImU32 col, bool centred = true);

}  // namespace parts

// The icon sheet (content/sprites/icons.png with its index icons.json, made by
// scripts/make_sprites.py): the icon a sprite name shows, or the colour a sprite without one is
// drawn in.
struct IconSheet {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, cell = 64, columns = 8;
    std::map<std::string, int, std::less<>> cells;    // sprite name -> cell
    std::map<std::string, ImU32, std::less<>> looks;  // sprite name -> colour
    ImU32 panel = IM_COL32(26, 32, 48, 216);          // any other sprite

    // Reads the index and the picture under `dir` into a texture of `renderer`; no folder: no icons.
    // Throws WindowError naming the file when one is there but unusable.
    void load(SDL_Renderer* renderer, const std::filesystem::path& dir);
    int cell_of(std::string_view sprite) const {
        const auto it = cells.find(sprite);
        return it == cells.end() ? -1 : it->second;
    }
    ImU32 look_of(std::string_view sprite) const {
        const auto it = looks.find(sprite);
        return it == looks.end() ? panel : it->second;
    }
    // The texture coordinates of a cell.
    ImVec2 uv_min(int c) const {
        return {static_cast<float>((c % columns) * cell) / static_cast<float>(width),
                static_cast<float>((c / columns) * cell) / static_cast<float>(height)};
    }
    ImVec2 uv_max(int c) const {
        return {static_cast<float>((c % columns + 1) * cell) / static_cast<float>(width),
                static_cast<float>((c / columns + 1) * cell) / static_cast<float>(height)};
    }
};

struct GameWindow::Impl {
    IconSheet icons;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* world = nullptr;
    SDL_Texture* minimap = nullptr;
    ImGuiContext* imgui = nullptr;
    bool sdl_started = false;
    bool imgui_platform = false;
    bool imgui_renderer = false;
    std::vector<char> font_bytes;        // the font file's bytes: the atlas reads them, never owns them
    std::unique_ptr<AudioPlayer> audio;  // the sound; made last, when the window is up

    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::Slider> dragging;
    engine::Ref<engine::Dropdown> open_dropdown;
    engine::Ref<engine::InputField> focused;
    std::vector<std::string> keys_held;
    glm::vec2 pointer{-1.0f};
    bool finger_down = false;          // the primary pointer is touching the device screen
    std::optional<glm::vec2> walk_to;  // click-to-move's point for the player (x, z)
    int walk_frames = 0;
    bool rotating = false;     // the primary pointer drags to turn the player
    float rotate_from = 0.0f;  // the pointer's x where the turn so far was sent
    bool pointer_on_panels = false;
    std::map<int, std::string> pressed_buttons;  // finger (0: the pointer) -> the on-screen button it holds
    std::vector<std::string> window_buttons;     // the game's buttons the window holds now
    FrameInput last;
    engine::Picture world_picture;  // kept from frame to frame: drawn into, never allocated anew
    engine::Picture minimap_picture;
    engine::TopDownWindow minimap_window;
    int minimap_age = GameWindow::minimap_refresh;  // draws since the minimap's picture was made
    std::string minimap_scene;
    glm::ivec2 minimap_size{0};
    std::vector<Segment> segments;
    // What the world view remembers between draws, to show change: each character's health at the
    // last draw and when it was last hit and died, the damage numbers rising, the blows' arcs.
    struct Character {
        engine::Ref<platform::HealthComponent> health;
        float last = 0.0f;
        std::uint64_t hit_frame = 0;   // game frame of the latest blow taken (0: none yet)
        std::uint64_t dead_frame = 0;  // game frame it was first seen dead (0: alive)
    };
    std::vector<Character> characters;
    std::unordered_map<const platform::HealthComponent*, std::size_t> character_at;  // index into characters
    struct Blow {
        glm::vec3 at;  // where the one hit stood
        float damage;
        std::uint64_t frame;
        bool has_arc;  // a striker stood near: the swing's arc in front of it
        glm::vec3 striker;
        glm::vec3 striker_forward;
    };
    std::vector<Blow> blows;
    // The designer's frame-time graph (GameWindow::frame_graph).
    engine::FrameProfile profile;
    std::size_t profile_read = 0;                     // its frames already in the graph
    std::vector<engine::FrameProfile::Record> graph;  // a ring of the last graph_frames
    std::size_t graph_next = 0;                       // the oldest, once the ring is full
    std::vector<std::pair<std::string, double>> slowest;
    bool slowest_whole = false;  // `slowest` is over a whole period of graph_frames
    // What the world view found in the scene this frame (figures, doors, signposts, pickups), the
    // objects it draws itself over the picture, and the doors' leaves seen so far in the scene
    // (a door's trigger goes once it has opened; its leaf stays).
    std::vector<WorldThing> things;
    std::unordered_set<const engine::GameObject*> drawn_over;
    std::vector<engine::Ref<engine::GameObject>> door_leaves;
    std::string door_scene;

    ~Impl() {
        if (imgui) {
            ImGui::SetCurrentContext(imgui);
            if (imgui_renderer) ImGui_ImplSDLRenderer_Shutdown();
            if (imgui_platform) ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(imgui);
        }
        if (minimap) SDL_DestroyTexture(minimap);
        if (icons.texture) SDL_DestroyTexture(icons.texture);
        if (world) SDL_DestroyTexture(world);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace steppe::window
