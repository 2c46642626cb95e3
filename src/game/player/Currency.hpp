// src/game/player/Currency.hpp — what MoneyManager and SilverManager share: a balance kept under one
// key of GuardedPrefs and shown in up to three labels.
//
// Rules:
// - load() reads the stored balance; a missing key gives 0 and writes 0 (no save), so the key
//   exists from the manager's first start on.
// - Balances have no bound either way: a reduce below the balance goes negative, and add() and
//   subtract() wrap around as 32-bit arithmetic does instead of overflowing.
// - store() is the end of every change: it writes the key, shows the balance in every label that
//   is set, then saves the store (which makes every pending write of both stores durable).
// - A label shows the balance as a plain decimal number, with a leading minus sign when negative
//   and no prefix, suffix or grouping.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

namespace currency {

using Labels = std::array<const engine::Ref<engine::Text>*, 3>;

std::string label_text(int balance);  // "-7", "0", "2147483647"
int add(int balance, int amount);
int subtract(int balance, int amount);
int load(std::string_view key);
void store(std::string_view key, int balance, const Labels& labels);
void show(int balance, const Labels& labels);  // labels left unset (or gone) are skipped

}  // namespace currency
