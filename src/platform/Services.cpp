/*
 * Registers the per-runtime record of routed services and looks it up.
 */
#include "platform/Services.hpp"

#include "engine/Runtime.hpp"

namespace platform {

Services& Services::of(engine::Runtime& runtime) { return runtime.system<Services>(); }

STEPPE_WORLD_SYSTEM(Services, 39)

}  // namespace platform
