#include "game/base/AdvertManager.hpp"

#include "engine/Registry.hpp"

AdvertManager::~AdvertManager() = default;

// Abstract: scene data never creates one, but scripts and lookups can name it (`@AdvertManager`).
STEPPE_COMPONENT(AdvertManager);
