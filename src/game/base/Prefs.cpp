/*
 * Forwards every call to the store that engine::active_storage() returns at that moment; no
 * reference is kept, so a change of runtime takes effect with the next call. The guarded calls
 * reach the same storage object through its guarded_ functions, and both save functions make the
 * identical call, which is why either one commits the writes of both classes.
 */
#include "game/base/Prefs.hpp"

#include "engine/storage/Storage.hpp"

int Prefs::get_int(std::string_view key) { return engine::active_storage().get_int(key); }

void Prefs::set_int(std::string_view key, int value) { engine::active_storage().set_int(key, value); }

float Prefs::get_float(std::string_view key) { return engine::active_storage().get_float(key); }

void Prefs::set_float(std::string_view key, float value) { engine::active_storage().set_float(key, value); }

bool Prefs::has_key(std::string_view key) { return engine::active_storage().has_key(key); }

void Prefs::delete_key(std::string_view key) { engine::active_storage().delete_key(key); }

// The store reports a failure itself and keeps the writes for the next save.
void Prefs::save() { engine::active_storage().save(); }

int GuardedPrefs::get_int(std::string_view key) { return engine::active_storage().guarded_get_int(key); }

void GuardedPrefs::set_int(std::string_view key, int value) { engine::active_storage().guarded_set_int(key, value); }

bool GuardedPrefs::has_key(std::string_view key) { return engine::active_storage().guarded_has_key(key); }

void GuardedPrefs::save() { engine::active_storage().save(); }
