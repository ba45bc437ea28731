#include "palo/runtime/DisplayLinkDirector.h"

#include "palo/runtime/Application.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/GLViewImpl.h"
#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

namespace palo2d {

namespace {

DisplayLinkDirector* gDirector = nullptr;

} // namespace

DisplayLinkDirector::DisplayLinkDirector() : mEventDispatcher(std::make_unique<EventDispatcher>()) {}

DisplayLinkDirector::~DisplayLinkDirector() { delete mView; }

DisplayLinkDirector* DisplayLinkDirector::getInstance() {
    if (!gDirector) gDirector = new DisplayLinkDirector();
    return gDirector;
}

DisplayLinkDirector* DisplayLinkDirector::peekInstance() { return gDirector; }

void DisplayLinkDirector::purgeDirector() {
    delete gDirector;
    gDirector = nullptr;
}

void DisplayLinkDirector::setOpenGLView(GLViewImpl* view) {
    if (view == mView) return;
    delete mView;
    mView = view;
}

void DisplayLinkDirector::mainLoop() {
    ++mFrames;
    // The frame starts cleared; the delegate draws the board on it, the scenes go on top.
    if (Zazi::palo2dx::GetInstalledDriver()) {
        if (mView) {
            Zazi::palo2dx::glViewport(0, 0, static_cast<GLsizei>(mView->getFrameWidth()),
                                      static_cast<GLsizei>(mView->getFrameHeight()));
        }
        Zazi::palo2dx::glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (mIngameDelegate) mIngameDelegate->UpdateStateMachine();
}

} // namespace palo2d
