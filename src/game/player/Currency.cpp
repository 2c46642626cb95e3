/*
 * Loads, changes, stores and displays a balance for callers that keep the number themselves;
 * nothing here holds state. A caller runs load() once, computes with add() or subtract(), then
 * passes the result to store().
 */
#include "game/player/Currency.hpp"

#include <cstdint>

#include "game/base/Prefs.hpp"

namespace currency {

std::string label_text(int balance) { return std::to_string(balance); }

// Unsigned arithmetic wraps where signed overflow would be undefined.
int add(int balance, int amount) {
    return static_cast<int>(static_cast<std::uint32_t>(balance) + static_cast<std::uint32_t>(amount));
}

// There is no floor at zero: 5 minus 12 gives -7.
int subtract(int balance, int amount) {
    return static_cast<int>(static_cast<std::uint32_t>(balance) - static_cast<std::uint32_t>(amount));
}

int load(std::string_view key) {
    if (GuardedPrefs::has_key(key)) return GuardedPrefs::get_int(key);
    GuardedPrefs::set_int(key, 0);
    return 0;
}

void store(std::string_view key, int balance, const Labels& labels) {
    GuardedPrefs::set_int(key, balance);
    show(balance, labels);
    // Saving comes after the write so that the new balance is part of it.
    GuardedPrefs::save();
}

void show(int balance, const Labels& labels) {
    const std::string text = label_text(balance);
    for (const engine::Ref<engine::Text>* label : labels)
        if (engine::Text* t = label->get()) t->set_text(text);
}

}  // namespace currency
