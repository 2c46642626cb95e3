// Autoplay's design: the bot looks at the world every tenth of a second (six frames), decides,
// and sends its inputs as command lines through the host. What it looks at is what the player's
// screen shows: the scene, the widgets that are shown (and whether a button takes a finger), their
// texts, and where the characters stand and how hurt they are. It keeps no knowledge of the game
// beyond the names of the screens' widgets (the level select's buttons, the HUD's heal button, the
// level-complete and game-over menus, the equipment shop's rows), which a person reads off the
// screen too.
#include "host/Autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <sstream>

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Png.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "host/Host.hpp"
#include "host/Plot.hpp"
#include "host/PlotText.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MapMarker.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/VirtualInput.hpp"

namespace steppe::host {

namespace {

constexpr int tick_frames = 6;  // the bot looks and decides ten times a second
constexpr double tick_seconds = tick_frames * Host::frame_seconds;
constexpr float reach = 1.3f;           // metres: close enough to strike
constexpr float heal_below = 1.0f / 3;  // share of the health bar below which it heals
constexpr float bow_from = 6.0f;        // metres: the bow is drawn for targets this far...
constexpr float bow_to = 16.0f;         // ...and no farther
const std::string weapon_switch = "Hud/WeaponSwitch";
const std::string bow_controls = "Hud/FootControls/BowControls";
const std::string aim_button = "Hud/FootControls/BowControls/AimButton";
const std::string arrow_count = "Hud/FootControls/BowControls/ArrowCount";
const std::string no_arrows = "Hud/OkYetersiz";
const std::string objectives = "Shops/Objectives";  // the map's objective markers
constexpr float near_foe = 9.0f;                    // metres: an enemy this near is fought first in the open world
constexpr float arrived = 1.5f;                     // metres from an objective's place: there

// One row of the equipment shop: its panel and row name, and the group it belongs to.
struct ShopRow {
    const char* panel;
    const char* row;
};
// Best first within each group; a group stops at the first row already owned.
const std::vector<std::vector<ShopRow>>& shop_groups() {
    static const std::vector<std::vector<ShopRow>> groups = {
        {{"Panel3", "Kilic8"},
         {"Panel1", "Kilic5"},
         {"Panel3", "Kilic7"},
         {"Panel1", "Kilic4"},
         {"Panel1", "Kilic3"},
         {"Panel1", "Kilic2"},
         {"Panel3", "Kilic6"}},
        {{"Panel3", "Kalkan7"},
         {"Panel2", "Kalkan5"},
         {"Panel2", "Kalkan4"},
         {"Panel3", "Kalkan6"},
         {"Panel2", "Kalkan3"},
         {"Panel2", "Kalkan2"}},
        {{"Panel1", "Armor3"}, {"Panel1", "Armor2"}},
    };
    return groups;
}

std::string level_name(int level) { return "Level" + std::to_string(level); }

std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The first whole number in a text ("Heals: 3" reads 3); `fallback` when there is none.
int first_number(const std::string& text, int fallback) {
    const auto digit = std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit == text.end()) return fallback;
    const bool negative = digit != text.begin() && *(digit - 1) == '-';
    int v = 0;
    for (auto it = digit; it != text.end() && *it >= '0' && *it <= '9'; ++it) v = v * 10 + (*it - '0');
    return negative ? -v : v;
}

class Bot {
public:
    Bot(Host& host, const AutoplayOptions& options, Output& output) : host_(host), options_(options), output_(output) {}

    std::vector<LevelResult> play();

private:
    engine::Runtime& rt() { return host_.runtime(); }
    std::string scene() { return rt().scenes().active_scene(); }

    // --- inputs, each a command line through the host ---
    void send(const std::string& line) {
        last_inputs_.push_back(line);
        if (last_inputs_.size() > 8) last_inputs_.pop_front();
        host_.run_line(line, "autoplay");
    }
    void tick(int frames = tick_frames) { host_.step_frames(frames); }
    void set_axes(float h, float v);
    void release_all();
    void press(const std::string& button);

    // --- what the screen shows ---
    engine::GameObject* shown(const std::string& path) {
        engine::GameObject* o = rt().find_path(path);
        return o && o->active_in_hierarchy() ? o : nullptr;
    }
    bool tappable(const std::string& path) {
        engine::GameObject* o = shown(path);
        const auto* button = o ? o->get_component<engine::Button>() : nullptr;
        return button && button->accepts_input();
    }
    bool tap(const std::string& path) {
        if (!tappable(path)) return false;
        send("tap " + path);
        return true;
    }
    std::string text_shown(const std::string& path) {
        engine::GameObject* o = shown(path);
        const auto* text = o ? o->get_component<engine::Text>() : nullptr;
        return text ? text->text : std::string();
    }
    int number_shown(const std::string& path, int fallback) {
        engine::GameObject* o = shown(path);
        const auto* text = o ? o->get_component<engine::Text>() : nullptr;
        return text ? first_number(text->text, fallback) : fallback;
    }
    bool wait_for(const std::function<bool()>& ready, double seconds) {
        for (double waited = 0; waited < seconds; waited += tick_seconds) {
            if (ready()) return true;
            tick();
        }
        return ready();
    }
    bool in_scene(const std::string& name) { return scene() == name && !shown("LoadingScreen"); }

    // --- the parts of the road ---
    bool reach_menu();
    std::string shop();
    bool worth_shopping();
    std::string enter_level(const std::string& name);
    bool restart_after_death(LevelResult& result, const std::string& scene_name);
    bool gave_up(LevelResult& result, double start, double last_progress, double stall, double limit,
                 const std::string& what, const std::string& on);
    LevelResult play_level(int level);
    bool fight_tick(LevelResult& result);
    void heal_if_low(LevelResult& result, const platform::PlayerCharacter& player);
    void count_health_lost(LevelResult& result, const platform::PlayerCharacter& player, float& last);
    engine::GameObject* nearest_living(const std::string& tag, const glm::vec3& around, float radius, float& distance);
    bool engage(LevelResult& result, const platform::PlayerCharacter& player, engine::GameObject& target,
                float distance);
    LevelResult play_world();
    void play_world_after(std::vector<LevelResult>& results);
    void craft_runes(LevelResult& result);
    void daily_quest(LevelResult& result);
    bool enter_world();
    std::string current_objective(glm::vec3& place);
    bool world_tick(LevelResult& result, const std::string& objective, const glm::vec3& place);
    bool bow_tick(LevelResult& result, const platform::PlayerCharacter& player, const glm::vec3& goal, float distance);
    void walk_towards(const glm::vec3& here, const glm::vec3& goal, float strength);
    std::string where(const std::string& why);

    Host& host_;
    const AutoplayOptions& options_;
    Output& output_;
    std::deque<std::string> last_inputs_;
    float axis_h_ = 0, axis_v_ = 0;
    std::string held_;  // the attack button held down, if any
    bool strong_next_ = true;
    std::map<std::string, int> prices_;  // shop rows' prices as last seen, for "is it worth a visit"
    int arrows_seen_ = 0;                // in the shop
    int arrows_left_ = 0;                // as the HUD last showed them
    bool aiming_ = false;                // the bot's own taps on the aim button, as a player keeps count
    int arrows_at_start_ = -1;           // the count the HUD first showed in this level
    glm::vec3 walked_from_{1e30f};       // where the last walking look stood
    int stuck_ticks_ = 0;                // walking looks in a row that went nowhere
};

void Bot::set_axes(float h, float v) {
    h = std::round(h * 100) / 100;
    v = std::round(v * 100) / 100;
    if (h != axis_h_) send("axis Horizontal " + number_text(h));
    if (v != axis_v_) send("axis Vertical " + number_text(v));
    axis_h_ = h;
    axis_v_ = v;
}

void Bot::release_all() {
    set_axes(0, 0);
    if (!held_.empty()) send("button " + held_ + " up");
    held_.clear();
}

// A press: down now, up at the next look (an attack starts on the frame its button goes down).
void Bot::press(const std::string& button) {
    if (!held_.empty()) {
        send("button " + held_ + " up");
        held_.clear();
        return;
    }
    send("button " + button + " down");
    held_ = button;
}

bool Bot::reach_menu() {
    return wait_for([&] { return in_scene("Menu"); }, 60.0);
}

// Whether a shop row the bot wants is known to be affordable with the money shown now.
bool Bot::worth_shopping() {
    const int money = number_shown("Hud/Currency/MoneyText", 0);
    if (arrows_left_ < 10 && money >= number_shown("EquipmentShop/Screen/Panel1/Ok/Price", 2)) return true;
    for (const auto& group : shop_groups())
        for (const ShopRow& r : group) {
            const auto it = prices_.find(r.row);
            if (it == prices_.end()) return money > 0;  // never looked: worth a look
            if (it->second <= money) return true;
        }
    return false;
}

// Opens the equipment shop, buys and equips the best affordable row of each group, arrows when
// low, closes the shop. Returns what it bought, space-separated.
std::string Bot::shop() {
    std::string bought;
    if (!tap("EquipmentShop/Open")) return bought;
    tick();
    const std::string screen = "EquipmentShop/Screen/";
    const auto money = [&] { return number_shown("Currency/MoneyText", 0); };
    const auto buy = [&](const std::string& panel, const std::string& row) {
        const std::string path = screen + panel + "/" + row;
        if (!tap(path)) return false;
        tick();
        if (!tap(screen + panel + "/SatinAlButton")) return false;
        tick();
        bought += (bought.empty() ? "" : " ") + row;
        return true;
    };
    for (const auto& group : shop_groups()) {
        for (const ShopRow& r : group) {
            const std::string path = screen + r.panel + "/" + r.row;
            if (!shown(path)) continue;
            if (!shown(path + "/Kilit")) break;  // owned: nothing below it is better
            const int price = number_shown(path + "/Price", 1 << 30);
            prices_[r.row] = price;
            if (price > money()) continue;
            if (buy(r.panel, r.row)) {
                tap(path);  // select it again, then equip it
                tick();
                tap(screen + std::string(r.panel) + "/SecimButton");
                tick();
            }
            break;
        }
    }
    arrows_seen_ = number_shown(screen + "ArrowCount", arrows_seen_);
    if (arrows_seen_ < 10 && number_shown(screen + "Panel1/Ok/Price", 1 << 30) <= money()) buy("Panel1", "Ok");
    // A heal or two in hand, with what the gear left over.
    while (number_shown("Canvas/Heals/HealCount", 0) < 2 &&
           number_shown(screen + "Panel1/Sifa/Price", 1 << 30) <= money())
        if (!buy("Panel1", "Sifa")) break;
    tap(screen + "Close");
    tick();
    return bought;
}

std::string Bot::where(const std::string& why) {
    std::ostringstream out;
    out << why << " (scene " << scene();
    if (auto* player = platform::PlayerCharacter::find(rt())) {
        const glm::vec3 p = player->transform().position();
        out << ", player at " << number_text(p.x) << " " << number_text(p.y) << " " << number_text(p.z);
    }
    std::vector<std::string> menus;
    for (const char* menu : {"Hud/LevelMenu", "Hud/OverMenu", "Hud/PauseMenu/PauseMenuPanel", "LoadingScreen"})
        if (shown(menu)) menus.push_back(menu);
    if (!menus.empty()) {
        out << ", shown:";
        for (const auto& m : menus) out << " " << m;
    }
    std::string held;
    for (const char* b : {"LT", "RB", "RT", "Sprint"})
        if (platform::VirtualInput::button(b)) held += std::string(held.empty() ? "" : " ") + b;
    if (!held.empty()) out << ", held: " << held;
    if (!last_inputs_.empty()) {
        out << ", last inputs:";
        for (const auto& i : last_inputs_) out << " [" << i << "]";
    }
    out << ")";
    return out.str();
}

// One look during a fight: heal, walk towards the nearest living enemy, or strike. Returns true
// while something advanced (an enemy hurt or the player moved).
bool Bot::fight_tick(LevelResult& result) {
    auto* player = platform::PlayerCharacter::find(rt());
    if (!player) return false;
    heal_if_low(result, *player);
    float distance = 0;
    engine::GameObject* foe = nearest_living("Enemy", player->transform().position(), 1e30f, distance);
    if (!foe) {
        release_all();
        return false;
    }
    return engage(result, *player, *foe, distance);
}

// Adds what the player's health fell by since `last` (its value at the last look; -1: none yet).
void Bot::count_health_lost(LevelResult& result, const platform::PlayerCharacter& player, float& last) {
    const auto* h = player.get_component<platform::HealthComponent>();
    if (!h) return;
    if (last >= 0 && h->current_health() < last) result.health_lost += last - h->current_health();
    last = h->current_health();
}

void Bot::heal_if_low(LevelResult& result, const platform::PlayerCharacter& player) {
    const auto* health = player.get_component<platform::HealthComponent>();
    if (health && health->max_health > 0 &&
        health->current_health() < heal_below * static_cast<float>(health->max_health) &&
        number_shown("Hud/Heal/HealButton/HealCount", 0) > 0 && tap("Hud/Heal/HealButton"))
        ++result.heals_used;
}

// The nearest living, shown object tagged `tag` within `radius` of `around` (flat distance), and
// its distance from the player's position `around`.
engine::GameObject* Bot::nearest_living(const std::string& tag, const glm::vec3& around, float radius,
                                        float& distance) {
    engine::GameObject* nearest = nullptr;
    distance = 1e30f;
    for (engine::GameObject* o : rt().find_objects_with_tag(tag)) {
        if (!o->active_in_hierarchy()) continue;
        const auto* h = o->get_component<platform::HealthComponent>();
        if (h && h->dead()) continue;
        const glm::vec3 d = o->transform().position() - around;
        const float flat = std::hypot(d.x, d.z);
        if (flat <= radius && flat < distance) distance = flat, nearest = o;
    }
    return nearest;
}

// One look at a fight with `target`, `distance` away: the bow from afar, the sword up close.
bool Bot::engage(LevelResult& result, const platform::PlayerCharacter& player, engine::GameObject& target,
                 float distance) {
    const glm::vec3 here = player.transform().position();
    const glm::vec3 goal = target.transform().position();
    if (shown(bow_controls)) return bow_tick(result, player, goal, distance);
    aiming_ = false;
    // Far enough for a few shots on the way in: the bow, while arrows are left.
    if (distance > bow_from && distance < bow_to && arrows_left_ > 0 && tappable(weapon_switch)) {
        release_all();
        tap(weapon_switch);
        return true;
    }
    if (distance <= reach) {
        set_axes(0, 0);
        press(strong_next_ ? "RT" : "RB");
        if (held_.empty()) strong_next_ = !strong_next_;
        return false;
    }
    if (!held_.empty()) press("");  // let go of the last strike first
    walk_towards(here, goal, 1.0f);
    return true;
}

// With the bow in hand: aim, turn to the target, shoot; back to the sword when the target is
// close, out of range or the arrows are gone (the aim released first, as a careful player does).
bool Bot::bow_tick(LevelResult& result, const platform::PlayerCharacter& player, const glm::vec3& goal,
                   float distance) {
    arrows_left_ = number_shown(arrow_count, arrows_left_);
    if (arrows_at_start_ < 0) arrows_at_start_ = arrows_left_;
    result.arrows_used = std::max(0, arrows_at_start_ - arrows_left_);
    if (!held_.empty()) {
        press("");
        return false;
    }
    if (distance < bow_from - 1.5f || distance > bow_to + 4.0f || arrows_left_ <= 0 || shown(no_arrows)) {
        set_axes(0, 0);
        if (aiming_) {
            if (tap(aim_button)) aiming_ = false;
            return false;
        }
        if (tap(weapon_switch)) return true;
        walk_towards(player.transform().position(), goal, 1.0f);  // the switch is locked a moment
        return true;
    }
    if (!aiming_) {
        set_axes(0, 0);
        if (tap(aim_button)) aiming_ = true;
        return false;
    }
    // The character turns to face the way it moves: a short step towards the target turns it.
    const glm::vec3 here = player.transform().position();
    const glm::vec3 facing = player.transform().forward();
    glm::vec3 to{goal.x - here.x, 0.0f, goal.z - here.z};
    to = glm::normalize(to);
    const float cosine = glm::dot(glm::normalize(glm::vec3(facing.x, 0.0f, facing.z)), to);
    if (cosine < 0.995f) {
        walk_towards(here, goal, 0.2f);
        return true;
    }
    set_axes(0, 0);
    press("RT");
    return true;
}

// Sets the joystick towards `goal` along the navigation mesh's path, at `strength` (0 to 1).
void Bot::walk_towards(const glm::vec3& here, const glm::vec3& goal, float strength) {
    glm::vec3 next = goal;
    std::vector<glm::vec3> corners;
    if (rt().system<engine::Navigation>().find_path(here, goal, corners))
        for (const glm::vec3& c : corners)
            if (std::hypot(c.x - here.x, c.z - here.z) > 0.1f) {
                next = c;
                break;
            }
    glm::vec3 direction{next.x - here.x, 0.0f, next.z - here.z};
    if (glm::length(direction) < 1e-4f) return;
    direction = glm::normalize(direction) * strength;
    // Held against an edge the path cuts close: a person steps aside, one way and then the other.
    const bool stuck = glm::length(glm::vec2(here.x - walked_from_.x, here.z - walked_from_.z)) < 0.02f &&
                       (axis_h_ != 0 || axis_v_ != 0);
    walked_from_ = here;
    stuck_ticks_ = stuck ? stuck_ticks_ + 1 : 0;
    if (stuck_ticks_ > 0) {
        const float turn = glm::radians((stuck_ticks_ / 5) % 2 == 0 ? 70.0f : -70.0f);
        direction = {direction.x * std::cos(turn) - direction.z * std::sin(turn), 0.0f,
                     direction.x * std::sin(turn) + direction.z * std::cos(turn)};
    }
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    if (auto* camera = engine::Camera::main(rt())) {
        const glm::vec3 f = camera->transform().forward();
        if (f.x * f.x + f.z * f.z > 1e-8f) forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
    }
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    set_axes(glm::dot(direction, right), glm::dot(direction, forward));
}

// At the game-over menu: counts the death and restarts the scene; false (with the reason) when it
// has died too often.
bool Bot::restart_after_death(LevelResult& result, const std::string& scene_name) {
    ++result.deaths;
    release_all();
    if (result.deaths > options_.max_deaths) {
        result.stopped = where("died " + std::to_string(result.deaths) + " times");
        return false;
    }
    tap("Hud/OverMenu/Restart");
    wait_for([&] { return in_scene(scene_name) && !shown("Hud/OverMenu"); }, 30.0);
    return true;
}

// Whether the bot gives up (with the reason): nothing advanced for `stall` seconds, or `what` took
// longer than `limit`. `on` is added to the stall's reason.
bool Bot::gave_up(LevelResult& result, double start, double last_progress, double stall, double limit,
                  const std::string& what, const std::string& on) {
    if (rt().real_time() - last_progress > stall) {
        result.stopped = where("nothing advanced for " + number_text(stall) + " s" + on);
        return true;
    }
    if (rt().real_time() - start > limit) {
        result.stopped = where(what + " took longer than " + number_text(limit) + " s");
        return true;
    }
    return false;
}

// From the menu: taps the level's button and waits for the level. Empty when it is in, else why not.
std::string Bot::enter_level(const std::string& name) {
    if (!tap("Canvas/LevelSelect/" + name))
        return where("the level select shows no button for " + name + " that takes a tap");
    if (!wait_for([&] { return in_scene(name); }, 60.0)) return where(name + " did not open within a minute");
    return "";
}

LevelResult Bot::play_level(int level) {
    LevelResult result;
    result.level = level;
    const std::string name = level_name(level);
    const int money0 = number_shown("Hud/Currency/MoneyText", 0);
    const int silver0 = number_shown("Hud/Currency/SilverText", 0);
    arrows_left_ = arrows_seen_ > 0 ? arrows_seen_ : 1;  // unknown until the bow shows its count
    arrows_at_start_ = -1;
    aiming_ = false;
    const double start = rt().real_time();
    double last_progress = start;
    float enemy_health = -1;
    glm::vec3 last_place{1e30f};
    float player_health = -1;
    for (;;) {
        tick();
        if (shown("Hud/LevelMenu")) {
            result.completed = true;
            break;
        }
        if (shown("Hud/OverMenu")) {
            if (!restart_after_death(result, name)) break;
            last_progress = rt().real_time();
            enemy_health = player_health = -1;
            continue;
        }
        // What counts as progress: an enemy hurt, the player moving on.
        float foes = 0;
        for (engine::GameObject* foe : rt().find_objects_with_tag("Enemy"))
            if (const auto* h = foe->get_component<platform::HealthComponent>())
                foes += std::max(0.0f, h->current_health());
        if (auto* player = platform::PlayerCharacter::find(rt())) {
            count_health_lost(result, *player, player_health);
            const glm::vec3 p = player->transform().position();
            if (glm::length(p - last_place) > 1.0f) last_place = p, last_progress = rt().real_time();
        }
        if (enemy_health >= 0 && foes < enemy_health - 1e-3f) last_progress = rt().real_time();
        enemy_health = foes;
        fight_tick(result);
        if (gave_up(result, start, last_progress, options_.stall_seconds, options_.level_seconds, "the level", ""))
            break;
    }
    release_all();
    result.game_seconds = rt().real_time() - start;
    if (result.completed) {
        // The earnings show on the HUD once the level-complete menu opens.
        result.money_earned = number_shown("Hud/Currency/MoneyText", money0) - money0;
        result.silver_earned = number_shown("Hud/Currency/SilverText", silver0) - silver0;
    }
    return result;
}

// The objective the map marks now: the one shown marker of the objectives' group; empty when none.
// Its place goes to `place`.
std::string Bot::current_objective(glm::vec3& place) {
    engine::GameObject* group = rt().find_path(objectives);
    if (!group) return "";
    for (engine::GameObject* marker : group->children()) {
        const auto* m = marker->get_component<platform::MapMarker>();
        if (!m || !m->shown()) continue;
        place = m->world_position();
        return m->map_label();
    }
    return "";
}

// One look in the open world, heading for `objective` at `place`: fights what comes near first,
// then does what the place asks (hold a capture zone, fish, hunt in the meadow, or simply be there).
bool Bot::world_tick(LevelResult& result, const std::string& objective, const glm::vec3& place) {
    auto* player = platform::PlayerCharacter::find(rt());
    if (!player) return false;
    heal_if_low(result, *player);
    const glm::vec3 here = player->transform().position();
    float distance = 0;
    if (engine::GameObject* foe = nearest_living("Enemy", here, near_foe, distance))
        return engage(result, *player, *foe, distance);
    if (objective == "Meadow")
        if (engine::GameObject* deer = nearest_living("Animal", here, 40.0f, distance))
            return engage(result, *player, *deer, distance);
    for (const char* start : {"Lake/Canvas/StartFishing1", "Lake/Canvas/StartFishing2"})
        if (tap(start)) return true;
    if (!held_.empty()) press("");
    const float away = std::hypot(place.x - here.x, place.z - here.z);
    if (away <= arrived) {
        set_axes(0, 0);  // there: a zone fills, a talk runs, a line is baited
        return false;
    }
    walk_towards(here, place, 1.0f);
    return true;
}

bool Bot::enter_world() {
    return tap("Canvas/OpenWorld") && wait_for([&] { return in_scene("OpenWorld"); }, 60.0);
}

// The rune sellers' rows: each rune the balances shown can pay is crafted, then used.
void Bot::craft_runes(LevelResult& result) {
    for (const std::string panel : {"Shops/Canvas/RuneSellerPanel", "Shops/Canvas/BlacksmithPanel"}) {
        if (!tap(panel + "/Open")) continue;
        wait_for([&] { return !shown(panel + "/Loading"); }, 3.0);
        for (int i = 1; i <= 20; ++i) {
            const std::string row = panel + "/Content/Item" + std::to_string(i);
            if (!shown(row)) break;
            const std::string button = row + "/CraftButton";
            if (text_shown(button + "/Label") == "Craft") {
                const int money = number_shown("Hud/Currency/MoneyText", 0);
                const int silver = number_shown("Hud/Currency/SilverText", 0);
                if (number_shown(row + "/MoneyBox/MoneyPrice", 1 << 30) > money ||
                    number_shown(row + "/SilverBox/SilverPrice", 1 << 30) > silver || !tap(button))
                    continue;
                wait_for([&] { return text_shown(button + "/Label") != "Craft" && tappable(button); }, 4.0);
                result.bought += (result.bought.empty() ? "" : "; ") + ("rune " + text_shown(row + "/Name"));
            }
            if (text_shown(button + "/Label") == "Use") tap(button);
            tick();
        }
    }
}

// One daily quest: its level played from the quest giver's list, then its reward claimed there.
void Bot::daily_quest(LevelResult& result) {
    const std::string panel = "Shops/Canvas/QuestPanel";
    if (!tap(panel + "/Open")) return;
    wait_for([&] { return !shown(panel + "/Loading"); }, 3.0);
    for (int k = 1; k <= 3; ++k) {
        const std::string row = panel + "/Content/Quest" + std::to_string(k);
        if (text_shown(row + "/EventButton/Label") != "Play") continue;
        const int level = number_shown(row + "/Title", 0);
        if (level <= 0 || !tap(row + "/EventButton")) continue;
        if (!wait_for([&] { return in_scene(level_name(level)); }, 60.0)) return;
        const LevelResult played = play_level(level);
        result.deaths += played.deaths;
        if (!played.completed) {
            result.stopped = "the daily quest's " + level_name(level) + " stopped: " + played.stopped;
            return;
        }
        if (!tap("Hud/LevelMenu/Menu") || !reach_menu() || !enter_world()) return;
        if (!tap(panel + "/Open")) return;
        wait_for([&] { return !shown(panel + "/Loading"); }, 3.0);
        if (text_shown(row + "/EventButton/Label") == "Claim Reward" && tap(row + "/EventButton"))
            result.bought += (result.bought.empty() ? "" : "; ") + ("quest " + level_name(level) + " claimed");
        return;
    }
}

LevelResult Bot::play_world() {
    LevelResult result;
    result.level = 0;
    if (!enter_world()) {
        result.stopped = where("the open world did not open from the menu");
        return result;
    }
    arrows_left_ = std::max(arrows_left_, 1);
    arrows_at_start_ = -1;
    aiming_ = false;
    const double start = rt().real_time();
    double last_progress = start;
    std::string last_objective;
    glm::vec3 last_place{1e30f};
    float player_health = -1;
    for (;;) {
        tick();
        if (shown("Hud/OverMenu")) {
            if (!restart_after_death(result, "OpenWorld")) break;
            last_progress = rt().real_time();
            last_objective.clear();
            continue;
        }
        if (shown("Hud/LevelMenu")) {  // a menu that leaves the world would end the chain
            result.stopped = where("a level-complete menu opened in the open world");
            break;
        }
        glm::vec3 place{0.0f};
        const std::string objective = current_objective(place);
        if (objective != last_objective) {
            if (!last_objective.empty()) result.bought += (result.bought.empty() ? "" : "; ") + last_objective;
            last_objective = objective;
            last_progress = rt().real_time();
        }
        if (objective.empty()) {
            result.completed = true;  // the chain is done: no objective left on the map
            release_all();
            craft_runes(result);
            daily_quest(result);
            if (!result.stopped.empty()) result.completed = false;
            break;
        }
        if (auto* player = platform::PlayerCharacter::find(rt())) {
            count_health_lost(result, *player, player_health);
            const glm::vec3 p = player->transform().position();
            if (glm::length(p - last_place) > 1.0f) last_place = p, last_progress = rt().real_time();
        }
        world_tick(result, objective, place);
        if (gave_up(result, start, last_progress, options_.stall_seconds * 3, options_.world_seconds,
                    "the mission chain", " on the objective '" + objective + "'"))
            break;
    }
    release_all();
    result.game_seconds = rt().real_time() - start;
    return result;
}

std::vector<LevelResult> Bot::play() {
    std::vector<LevelResult> results;
    const auto stop = [&](int level, std::string why) {
        LevelResult stuck;
        stuck.level = level;
        stuck.stopped = std::move(why);
        results.push_back(stuck);
    };
    if (!reach_menu()) {
        stop(options_.first_level, where("the menu did not open within a minute of the start"));
        return results;
    }
    for (int level = options_.first_level; level <= options_.last_level; ++level) {
        const std::string name = level_name(level);
        std::string bought;
        if (in_scene("Menu")) {
            bought = shop();
            if (std::string why = enter_level(name); !why.empty()) {
                stop(level, why);
                break;
            }
        }
        LevelResult r = play_level(level);
        r.bought = bought;
        results.push_back(r);
        output_.result("", 0, "autoplay",
                       {{"level", level},
                        {"completed", r.completed},
                        {"game_seconds", r.game_seconds},
                        {"deaths", r.deaths},
                        {"health_lost", r.health_lost},
                        {"stopped", r.stopped}},
                       "autoplay: " + name + (r.completed ? " completed" : " stopped: " + r.stopped) + " in " +
                           number_text(r.game_seconds) + " s of game time, " + std::to_string(r.deaths) + " deaths, " +
                           number_text(r.health_lost) + " health lost");
        if (!r.completed || level == options_.last_level) break;
        // "Next" leads on at once; the menu when the shop has something it can afford now.
        const std::string next = level_name(level + 1);
        if (worth_shopping()) {
            if (!tap("Hud/LevelMenu/Menu") || !reach_menu()) {
                stop(level + 1, where("the menu did not open after " + name));
                break;
            }
        } else if (!tap("Hud/LevelMenu/Next") || !wait_for([&] { return in_scene(next); }, 60.0)) {
            stop(level + 1, where("\"Next\" did not lead to " + next));
            break;
        }
    }
    if (options_.openworld) play_world_after(results);
    return results;
}

// The open world once the levels are done: from the menu into the world, the chain to its end.
void Bot::play_world_after(std::vector<LevelResult>& results) {
    const bool levels_done =
        options_.last_level < options_.first_level ||
        (!results.empty() && results.back().completed && results.back().level == options_.last_level);
    if (!levels_done) return;
    if (!in_scene("Menu") && (!tap("Hud/LevelMenu/Menu") || !reach_menu())) {
        LevelResult stuck;
        stuck.stopped = where("the menu did not open for the open world");
        results.push_back(stuck);
        return;
    }
    LevelResult world = play_world();
    output_.result("", 0, "autoplay",
                   {{"scene", "OpenWorld"},
                    {"completed", world.completed},
                    {"game_seconds", world.game_seconds},
                    {"deaths", world.deaths},
                    {"stopped", world.stopped}},
                   "autoplay: the open world's mission chain " +
                       (world.completed ? std::string("completed") : "stopped: " + world.stopped) + " in " +
                       number_text(world.game_seconds) + " s of game time, " + std::to_string(world.deaths) +
                       " deaths");
    results.push_back(world);
}

}  // namespace

std::vector<LevelResult> autoplay(Host& host, const AutoplayOptions& options, Output& output) {
    Bot bot(host, options, output);
    return bot.play();
}

std::string report_csv(const std::vector<LevelResult>& results) {
    std::ostringstream out;
    out << "level,completed,game_seconds,deaths,health_lost,heals_used,arrows_used,money_earned,silver_earned,bought,"
           "stopped\n";
    const auto quoted = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    for (const LevelResult& r : results)
        out << (r.level > 0 ? std::to_string(r.level) : std::string("openworld")) << ',' << (r.completed ? "yes" : "no")
            << ',' << number_text(r.game_seconds) << ',' << r.deaths << ',' << number_text(r.health_lost) << ','
            << r.heals_used << ',' << r.arrows_used << ',' << r.money_earned << ',' << r.silver_earned << ','
            << quoted(r.bought) << ',' << quoted(r.stopped) << '\n';
    return out.str();
}

namespace {

constexpr std::uint32_t time_color = 0x4A7FD0FFu, lost_color = 0xD04A4AFFu, unfinished_color = 0x808080FFu,
                        plot_ink = 0x202020FFu;

// An axis top that is a whole number of `step`s at or above `largest`.
double axis_top(double largest, double step) { return std::ceil(largest / step - 1e-9) * step; }

// The levels' numbers under their bars ("open world" as "OW"), every level when they fit, else at
// round steps.
void draw_level_ticks(Canvas& canvas, const TextFace* face, const PlotArea& area,
                      const std::vector<LevelResult>& results) {
    const double column = static_cast<double>(area.right - area.left) / std::max<std::size_t>(1, results.size());
    const int every = results.size() <= 30 ? 1 : static_cast<int>(round_step(static_cast<double>(results.size()), 10));
    for (std::size_t i = 0; i < results.size(); ++i) {
        const int level = results[i].level;
        if (level > 0 && level % every != 0 && every > 1) continue;
        const int x = static_cast<int>(area.left + (static_cast<double>(i) + 0.5) * column);
        canvas.fill(x, area.bottom + 2, x + 1, area.bottom + 6, plot_ink);
        draw_text(canvas, face, level > 0 ? std::to_string(level) : std::string("OW"), x, area.bottom + 28, 11,
                  plot_ink, Align::center);
    }
    draw_text(canvas, face, "level", (area.left + area.right) / 2.0, area.bottom + 44, 12, plot_ink, Align::center);
}

std::string plot_title(const std::vector<LevelResult>& results) {
    int first = 0, last = 0;
    bool openworld = false;
    for (const LevelResult& r : results) {
        if (r.level == 0) openworld = true;
        else {
            first = first == 0 ? r.level : std::min(first, r.level);
            last = std::max(last, r.level);
        }
    }
    std::string title = "The bot's run: ";
    if (first > 0)
        title += first == last ? "level " + std::to_string(first)
                               : "levels " + std::to_string(first) + " to " + std::to_string(last);
    if (openworld) title += first > 0 ? " and the open world" : "the open world";
    return results.empty() ? title + "no level played" : title;
}

}  // namespace

// The plot: levels along x; game time per level as blue bars on the left axis, health lost as a
// red line on the right axis, deaths as a number above a bar, a level not completed marked by a
// grey bar under the axis; a legend names each.
bool write_difficulty_plot(const std::vector<LevelResult>& results, const std::filesystem::path& file,
                           const TextFace* face, std::string& error) {
    constexpr int width = 960, height = 540;
    Canvas canvas(width, height, 0xFFFFFFFFu);
    draw_text(canvas, face, plot_title(results), 20, 26, 16, plot_ink);
    const int legend_end = draw_legend(canvas, face, {"game time (s)", "health lost", "\u2020 deaths", "not completed"},
                                       {time_color, lost_color, plot_ink, unfinished_color}, 20, 38, width - 20);
    const PlotArea area{100, legend_end + 30, width - 100, height - 56};
    double max_time = 0, max_lost = 0;
    for (const LevelResult& r : results) {
        max_time = std::max(max_time, r.game_seconds);
        max_lost = std::max(max_lost, r.health_lost);
    }
    const double time_step = round_step(std::max(max_time, 1.0), 5), lost_step = round_step(std::max(max_lost, 1.0), 5);
    const double time_top = axis_top(std::max(max_time, 1.0), time_step),
                 lost_top = axis_top(std::max(max_lost, 1.0), lost_step);
    draw_value_axis(canvas, face, area, time_top, time_step, "game time (s)", Side::left, time_color);
    draw_value_axis(canvas, face, area, lost_top, lost_step, "health lost", Side::right, lost_color);
    const int levels = std::max<int>(1, static_cast<int>(results.size()));
    const double plot_w = area.right - area.left, plot_h = area.bottom - area.top;
    const auto x_of = [&](double i) { return area.left + (i + 0.5) * plot_w / levels; };
    const auto y_of = [&](double share) { return area.bottom - share * plot_h; };
    const double bar = std::max(1.0, plot_w / levels * 0.6);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        const double x = x_of(static_cast<double>(i));
        const int top = static_cast<int>(y_of(r.game_seconds / time_top));
        canvas.fill(static_cast<int>(x - bar / 2), top, static_cast<int>(x + bar / 2), area.bottom, time_color);
        if (!r.completed)
            canvas.fill(static_cast<int>(x - bar / 2), area.bottom + 6, static_cast<int>(x + bar / 2), area.bottom + 12,
                        unfinished_color);
        if (r.deaths > 0)
            draw_text(canvas, face, "\u2020" + std::to_string(r.deaths), x, top - 4, 10, plot_ink, Align::center);
    }
    for (std::size_t i = 1; i < results.size(); ++i)
        canvas.line(x_of(static_cast<double>(i - 1)), y_of(results[i - 1].health_lost / lost_top),
                    x_of(static_cast<double>(i)), y_of(results[i].health_lost / lost_top), lost_color, 3);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const double x = x_of(static_cast<double>(i)), y = y_of(results[i].health_lost / lost_top);
        canvas.fill(static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4, static_cast<int>(y) + 4,
                    lost_color);
    }
    canvas.fill(area.left, area.bottom, area.right, area.bottom + 2, plot_ink);  // axes
    canvas.fill(area.left - 2, area.top, area.left, area.bottom + 2, plot_ink);
    canvas.fill(area.right, area.top, area.right + 2, area.bottom + 2, lost_color);
    draw_level_ticks(canvas, face, area, results);
    return engine::write_png(canvas.picture(), file, error);
}

}  // namespace steppe::host
