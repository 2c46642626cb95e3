/*
 * Drives the language choice from one table and looks after the joystick option and some
 * first-start values. The current language is held in the stored flags, not in a member: buttons,
 * browsing and the device match all write it through select(), and browsing reads it back from the
 * store. Starting fills in missing settings first and then applies what the flags say.
 */
#include "game/flow/menu/Dil.hpp"

#include <array>
#include <string_view>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/Localizer.hpp"

namespace {

using engine::SystemLanguage;
using Marker = engine::Ref<engine::GameObject> Dil::*;

// One row ties a stored flag to a Localizer language and to a marker. The marker is a pointer to
// member, resolved with this->*, so the same loop can serve every language.
struct Language {
    std::string_view flag;
    SystemLanguage localizer;  // Urdu has no entry of its own on the platform
    Marker marker;
};

// These values index the languages table, so both must keep the same order. A new language also
// needs a place in the order arrays below.
enum : int { tr, en, ru, ar, sp, ur, ger, swe };

constexpr std::array<Language, 8> languages = {{
    {keys::Turkce, SystemLanguage::Turkish, &Dil::TR},
    {keys::English, SystemLanguage::English, &Dil::EN},
    {keys::Rusca, SystemLanguage::Russian, &Dil::RU},
    {keys::Arapca, SystemLanguage::Arabic, &Dil::AR},
    {keys::Spanish, SystemLanguage::Spanish, &Dil::SP},
    {keys::Urduca, SystemLanguage::Unknown, &Dil::UR},
    {keys::German, SystemLanguage::German, &Dil::GER},
    {keys::Swedish, SystemLanguage::Swedish, &Dil::SWE},
}};

// The device languages the first start recognises, in the order they are compared.
constexpr std::array<int, 7> device_match_order = {tr, en, ar, ru, sp, swe, ger};
// The order in which the stored flags are applied when the screen starts.
constexpr std::array<int, 8> apply_order = {tr, en, ar, ru, sp, ur, swe, ger};
// The browser's cycle; Sol walks it backwards.
constexpr std::array<int, 8> cycle = {tr, en, sp, ru, ar, ur, swe, ger};

bool flag_set(int language) { return Prefs::get_int(languages[static_cast<std::size_t>(language)].flag) == 1; }

bool any_flag_set() {
    for (int language = 0; language < static_cast<int>(languages.size()); ++language)
        if (flag_set(language)) return true;
    return false;
}

// Stricter than "none set": a flag holding another value (2, say) is neither set nor 0.
bool all_flags_zero() {
    for (const Language& language : languages)
        if (Prefs::get_int(language.flag) != 0) return false;
    return true;
}

void set_shown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->set_active(shown);
}

}  // namespace

void Dil::start() {
    // A toggle found by name replaces the references set in the scene; if none is found, those
    // references stay as they are.
    if (engine::GameObject* toggle_object = runtime().find("Toggle")) {
        Togglers = toggle_object;
        MyToggle = toggle_object->get_component<engine::Toggle>();
    }
    // Must run before the toggle is set up: on a first start the test below reads the 1 written
    // here and switches the toggle on.
    if (Prefs::get_int(keys::DahaOnceAcildi) != 1) {
        Prefs::set_int(keys::DahaOnceAcildi, 1);
        Prefs::set_int(keys::DinamikJoystikAcik, 1);
        Prefs::set_float(keys::Volume, 0.25f);
    }
    if (Prefs::get_int(keys::DinamikJoystikAcik) == 1) {
        if (MyToggle) MyToggle->set_is_on(true);
    } else {
        if (MyToggle) MyToggle->set_is_on(false);
        // Written after the toggle is switched, so 0 is the last value this branch itself stores.
        Prefs::set_int(keys::DinamikJoystikAcik, 0);
    }
    // Tests for the key rather than its value, because 0 is a valid boat id and could not be told
    // apart from no choice.
    if (!Prefs::has_key(keys::selectedBoatID)) {
        Prefs::set_int(keys::boat_opened(0), 1);
        Prefs::set_int(keys::selectedBoatID, 0);
    }
    if (!any_flag_set()) {
        const SystemLanguage device = runtime().device().language;
        // Urdu is left out of this list because its table entry is Unknown and would match here;
        // that case has its own test below. The listed languages differ, so at most one matches
        // and the loop needs no break.
        for (int language : device_match_order)
            if (languages[static_cast<std::size_t>(language)].localizer == device) select(language);
        // A match above has already set a flag, so the English fallback cannot replace it: on a
        // German device the German flag reads 1 and all_flags_zero() is false.
        if (device == SystemLanguage::Unknown) select(ur);
        else if (all_flags_zero()) select(en);
    }
    // Works from the store instead of remembering the selection above, so a fresh choice and an
    // earlier one take the same route. A language selected just now is simply applied a second
    // time.
    for (int language : apply_order) {
        if (!flag_set(language)) continue;
        platform::Localizer::set_current_language(languages[static_cast<std::size_t>(language)].localizer);
        for (int other = 0; other < static_cast<int>(languages.size()); ++other)
            set_shown(this->*languages[static_cast<std::size_t>(other)].marker, other == language);
    }
}

// The index must lie within the table, as it is not checked. Every row is rewritten, so exactly
// one flag is left at 1 and odd values such as 2 are cleared.
void Dil::select(int language) {
    platform::Localizer::set_current_language(languages[static_cast<std::size_t>(language)].localizer);
    for (int other = 0; other < static_cast<int>(languages.size()); ++other) {
        const Language& entry = languages[static_cast<std::size_t>(other)];
        Prefs::set_int(entry.flag, other == language ? 1 : 0);
        set_shown(this->*entry.marker, other == language);
    }
}

// These wrappers take no argument, so each language can be registered as an operation of its own.
void Dil::Turkce() { select(tr); }
void Dil::ingilizce() { select(en); }
void Dil::Rusca() { select(ru); }
void Dil::Arapca() { select(ar); }
void Dil::ispanyolca() { select(sp); }
void Dil::Urduca() { select(ur); }
void Dil::German() { select(ger); }
void Dil::Swedish() { select(swe); }

void Dil::Sag() { browse(1); }
void Dil::Sol() { browse(-1); }

void Dil::browse(int step) {
    const int count = static_cast<int>(cycle.size());
    for (int place = 0; place < count; ++place) {
        if (!flag_set(cycle[static_cast<std::size_t>(place)])) continue;
        // Adding count keeps the index from going negative: Sol from Turkish gives (0 - 1 + 8) % 8
        // = 7, German, and Sag from German gives (7 + 1 + 8) % 8 = 0, Turkish.
        select(cycle[static_cast<std::size_t>((place + step + count) % count)]);
        // Needed because select() has just moved the flag; going on, the loop could find the new
        // language and step again.
        return;
    }
}

void Dil::DinamikJoystikAcik() {
    if (MyToggle) Prefs::set_int(keys::DinamikJoystikAcik, MyToggle->is_on ? 1 : 0);
}

void Dil::DinamikJoystikKapali() {
    // Stored before the toggle is inverted. Inverting raises the change event, so a handler bound
    // to it writes after this line.
    Prefs::set_int(keys::DinamikJoystikAcik, 0);
    if (MyToggle) MyToggle->set_is_on(!MyToggle->is_on);
}

STEPPE_COMPONENT(Dil)
    .field("TR", &Dil::TR)
    .field("EN", &Dil::EN)
    .field("RU", &Dil::RU)
    .field("AR", &Dil::AR)
    .field("SP", &Dil::SP)
    .field("UR", &Dil::UR)
    .field("GER", &Dil::GER)
    .field("SWE", &Dil::SWE)
    .field("MyToggle", &Dil::MyToggle)
    .field("Togglers", &Dil::Togglers)
    .op("Turkce", &Dil::Turkce)
    .op("ingilizce", &Dil::ingilizce)
    .op("Rusca", &Dil::Rusca)
    .op("Arapca", &Dil::Arapca)
    .op("ispanyolca", &Dil::ispanyolca)
    .op("Urduca", &Dil::Urduca)
    .op("German", &Dil::German)
    .op("Swedish", &Dil::Swedish)
    .op("Sag", &Dil::Sag)
    .op("Sol", &Dil::Sol)
    .op("DinamikJoystikAcik", &Dil::DinamikJoystikAcik)
    .op("DinamikJoystikKapali", &Dil::DinamikJoystikKapali);
