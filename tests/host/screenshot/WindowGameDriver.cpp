#include "WindowGameDriver.h"

#include "graphics/KeptPictures.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace WindowTest {

namespace {

// Each case launches the game over the same pictures: each is inflated once for the process, as
// in the shell's window tests (see graphics/KeptPictures.h).
struct WindowGamesKeepDecodedPictures {
    WindowGamesKeepDecodedPictures() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
} gWindowGamesKeepDecodedPictures;

} // namespace

void WindowGameDriver::ShownByTheServer() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(mDelegate->GetWindow(), &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
}

} // namespace WindowTest
