#include "WindowGameDriver.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace WindowTest {

void WindowGameDriver::ShownByTheServer() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(mDelegate->GetWindow(), &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
}

} // namespace WindowTest
