#include "screens/framework/PaloLayer2xCoins.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayer2xCoins);

bool PaloLayer2xCoins::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayer2xCoins.className.empty(); }

} // namespace Zazi::RivoriApp
