// The one registration of the screen tests' probe and plain screens.
#include "tests/screens/framework/ScreenProbe.h"

namespace ScreenTesting {

PALO_SCREEN_READER(ScreenProbe);
PALO_SCREEN_READER(PlainScreen);

} // namespace ScreenTesting
