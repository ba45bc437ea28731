#include "palo/renderer/Renderer.h"

#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

namespace palo2d {

void Renderer::clear() { Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void Renderer::setDepthTest(bool enable) {
    if (enable) {
        Zazi::palo2dx::glEnable(GL_DEPTH_TEST);
    } else {
        Zazi::palo2dx::glDisable(GL_DEPTH_TEST);
    }
}

} // namespace palo2d
