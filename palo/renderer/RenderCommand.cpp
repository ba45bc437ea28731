/*
 * Keeps the installed camera bridge in a file-level pointer and, through it, lets init give 3D
 * commands their view depth. The bridge is not owned: whoever installs it must keep it alive while
 * commands are initialised.
 */
#include "palo/renderer/RenderCommand.h"

#include "palo/renderer/CameraBridge.h"

namespace palo2d {

namespace {

CameraBridge* gCameraBridge = nullptr;

} // namespace

void CameraBridge::install(CameraBridge* bridge) { gCameraBridge = bridge; }

CameraBridge* CameraBridge::get() { return gCameraBridge; }

void RenderCommand::init(float globalOrder, const Mat4& transform, uint32_t flags) {
    mGlobalOrder = globalOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        CameraBridge* cameras = CameraBridge::get();
        if (Camera* camera = cameras ? cameras->getVisitingCamera() : nullptr) {
            mDepth = cameras->getDepthInView(camera, transform);
        }
        mIs3D = true;
    } else {
        mIs3D = false;
        mDepth = 0.0f;
    }
}

} // namespace palo2d
