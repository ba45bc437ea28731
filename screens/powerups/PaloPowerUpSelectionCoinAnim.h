#pragma once
// The coin beside the play console's cost, the class of its own scene file so that the file can
// be built as a widget of its own. It does nothing itself: the console plays the file's coin
// animation on its coin node whenever the cost it shows changes.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionCoinAnim : public PaloScreenWidget<PaloPowerUpSelectionCoinAnim> {
public:
    static bool IsRegistered();
};

} // namespace Zazi::RivoriApp
