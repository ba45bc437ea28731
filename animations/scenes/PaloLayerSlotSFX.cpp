/*
 * The layer's methods are inline in its header; only its reader is set up here.
 */
#include "animations/scenes/PaloLayerSlotSFX.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerSlotSFX);

} // namespace Zazi::RivoriApp
