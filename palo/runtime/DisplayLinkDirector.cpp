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

DisplayLinkDirector::DisplayLinkDirector() : mEventDispatcher(std::make_unique<EventDispatcher>()) {
    resetMatrixStack();
}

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

kelvstl::vector<Mat4>* DisplayLinkDirector::stackOf(MATRIX_STACK_TYPE type) {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: return &mModelViewStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return &mProjectionStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return &mTextureStack;
    }
    return nullptr;
}

void DisplayLinkDirector::pushMatrix(MATRIX_STACK_TYPE type) {
    if (kelvstl::vector<Mat4>* stack = stackOf(type)) {
        const Mat4 top = stack->back();
        stack->push_back(top);
    }
}

void DisplayLinkDirector::popMatrix(MATRIX_STACK_TYPE type) {
    kelvstl::vector<Mat4>* stack = stackOf(type);
    if (stack && stack->size() > 1) stack->pop_back();
}

void DisplayLinkDirector::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    if (kelvstl::vector<Mat4>* stack = stackOf(type)) stack->back() = Mat4::IDENTITY;
}

void DisplayLinkDirector::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix) {
    if (kelvstl::vector<Mat4>* stack = stackOf(type)) stack->back() = matrix;
}

const Mat4& DisplayLinkDirector::getMatrix(MATRIX_STACK_TYPE type) const {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return mProjectionStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return mTextureStack.back();
    default: return mModelViewStack.back();
    }
}

void DisplayLinkDirector::resetMatrixStack() {
    for (kelvstl::vector<Mat4>* stack : {&mModelViewStack, &mProjectionStack, &mTextureStack}) {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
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
