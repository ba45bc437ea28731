// The screens' cases build their scenes again and again from the same sprite sheets: in this
// program every picture is inflated once and copied at each later load (graphics/KeptPictures.h),
// as in the window tests' launches. Inflating the sheets anew took an eighth of the program's time
// under the sanitizers; the decoders themselves are tested with keeping off (palo/renderer,
// engine3d), and with it on.
#include "graphics/KeptPictures.h"

namespace {

struct ScreensKeepDecodedPictures {
    ScreensKeepDecodedPictures() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
} gScreensKeepDecodedPictures;

} // namespace
