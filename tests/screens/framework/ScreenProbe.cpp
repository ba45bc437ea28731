// The one registration of the screen tests' probe screen.
#include "tests/screens/framework/ScreenProbe.h"

namespace ScreenTesting {

PALO_SCREEN_READER(ScreenProbe);

} // namespace ScreenTesting
