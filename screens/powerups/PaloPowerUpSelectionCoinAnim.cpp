/*
 * Registers the coin's widget class and answers whether its reader entry has a class name.
 */
#include "screens/powerups/PaloPowerUpSelectionCoinAnim.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionCoinAnim);

bool PaloPowerUpSelectionCoinAnim::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionCoinAnim.className.empty();
}

} // namespace Zazi::RivoriApp
