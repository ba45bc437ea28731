/*
 * Registers the store scene's reader and reports whether its entry is named.
 */
#include "screens/store/PaloSceneStore.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneStore);

bool PaloSceneStore::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloSceneStore.className.empty(); }

} // namespace Zazi::RivoriApp
