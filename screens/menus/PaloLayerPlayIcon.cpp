/*
 * Stops the glow loop that AttachToScene started, so it does not run on while the icon is hidden.
 */
#include "screens/menus/PaloLayerPlayIcon.h"

#include "palo/timeline/ActionTimeline.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerPlayIcon);

bool PaloLayerPlayIcon::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerPlayIcon.className.empty(); }

void PaloLayerPlayIcon::OnViewHidden() {
    if (GetTimeline()) GetTimeline()->stop();
}

} // namespace Zazi::RivoriApp
