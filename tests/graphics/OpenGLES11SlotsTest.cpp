/*
 * Compares the position of IOpenGLES11 methods in the virtual table with fixed numbers, so that a
 * change to the declaration order makes a test fail. A table pairs a method name, the slot that
 * VirtualSlot reports for it and the slot expected of it, and one loop compares them. The last
 * rows repeat two of the checks on the concrete OpenGLES11 class. The cases need no GL context,
 * because they take pointers to methods and never call them.
 */
#include "VirtualSlot.h"
#include "graphics/IOpenGLES11.h"
#include "graphics/OpenGLES11.h"

#include <gtest/gtest.h>

using Zazi::Graphics::IOpenGLES11;
using Zazi::Graphics::OpenGLES11;

namespace {

// Other code calls the GL ES 1.1 interface by slot number. The common-lite functions come
// first in the order of the published GLES/gl.h, then glPointSizePointerOES, then the
// floating-point functions of the common profile in the header's order, then the extension
// entry points.
TEST(GlInterfaceSlots, TheEs1InterfaceKeepsItsSlotOrder) {
    // One sampled method. The slot is worked out while the table is being built, so the loop has
    // nothing left to do but compare two integers.
    struct Row {
        const char* mName;
        int mSlot;
        int mExpected;
    };
    // The samples sit near the edges of the groups: 105 and 106 end the common-lite part, 107 to
    // 144 span the floating-point functions, and 145 to 149 are the extensions. A method inserted
    // between glClear (7) and glColor4ub (13) would leave the rows up to 7 passing and push
    // glColor4ub to 14, with the later interface rows moving along with it.
    const Row rows[] = {
        {"glActiveTexture", VirtualSlot(&IOpenGLES11::glActiveTexture), 0},
        {"glAlphaFuncx", VirtualSlot(&IOpenGLES11::glAlphaFuncx), 1},
        {"glClear", VirtualSlot(&IOpenGLES11::glClear), 7},
        {"glColor4ub", VirtualSlot(&IOpenGLES11::glColor4ub), 13},
        {"glDrawElements", VirtualSlot(&IOpenGLES11::glDrawElements), 30},
        // The header lists glGetClipPlanex before the two glGen functions.
        {"glGetClipPlanex", VirtualSlot(&IOpenGLES11::glGetClipPlanex), 41},
        {"glGenBuffers", VirtualSlot(&IOpenGLES11::glGenBuffers), 42},
        {"glGenTextures", VirtualSlot(&IOpenGLES11::glGenTextures), 43},
        {"glGetError", VirtualSlot(&IOpenGLES11::glGetError), 44},
        {"glGetString", VirtualSlot(&IOpenGLES11::glGetString), 50},
        {"glLightModelx", VirtualSlot(&IOpenGLES11::glLightModelx), 59},
        {"glLightx", VirtualSlot(&IOpenGLES11::glLightx), 61},
        {"glMatrixMode", VirtualSlot(&IOpenGLES11::glMatrixMode), 69},
        {"glReadPixels", VirtualSlot(&IOpenGLES11::glReadPixels), 82},
        {"glTexEnvi", VirtualSlot(&IOpenGLES11::glTexEnvi), 93},
        {"glTexEnvx", VirtualSlot(&IOpenGLES11::glTexEnvx), 94},
        {"glTexEnviv", VirtualSlot(&IOpenGLES11::glTexEnviv), 95},
        {"glVertexPointer", VirtualSlot(&IOpenGLES11::glVertexPointer), 104},
        {"glViewport", VirtualSlot(&IOpenGLES11::glViewport), 105},
        {"glPointSizePointerOES", VirtualSlot(&IOpenGLES11::glPointSizePointerOES), 106},
        {"glAlphaFunc", VirtualSlot(&IOpenGLES11::glAlphaFunc), 107},
        {"glClearColor", VirtualSlot(&IOpenGLES11::glClearColor), 108},
        {"glLightModelfv", VirtualSlot(&IOpenGLES11::glLightModelfv), 123},
        {"glLightf", VirtualSlot(&IOpenGLES11::glLightf), 124},
        {"glMultMatrixf", VirtualSlot(&IOpenGLES11::glMultMatrixf), 130},
        {"glMultiTexCoord4f", VirtualSlot(&IOpenGLES11::glMultiTexCoord4f), 131},
        {"glTexParameterfv", VirtualSlot(&IOpenGLES11::glTexParameterfv), 143},
        {"glTranslatef", VirtualSlot(&IOpenGLES11::glTranslatef), 144},
        {"glBindFramebufferOES", VirtualSlot(&IOpenGLES11::glBindFramebufferOES), 145},
        {"glDeleteFramebuffersOES", VirtualSlot(&IOpenGLES11::glDeleteFramebuffersOES), 146},
        {"glGenFramebuffersOES", VirtualSlot(&IOpenGLES11::glGenFramebuffersOES), 147},
        {"glCheckFramebufferStatusOES", VirtualSlot(&IOpenGLES11::glCheckFramebufferStatusOES), 148},
        {"glFramebufferTexture2DOES", VirtualSlot(&IOpenGLES11::glFramebufferTexture2DOES), 149},
        // The plain context adds no slot in front of the interface's.
        {"OpenGLES11::glViewport", VirtualSlot(&OpenGLES11::glViewport), 105},
        {"OpenGLES11::glFramebufferTexture2DOES", VirtualSlot(&OpenGLES11::glFramebufferTexture2DOES), 149},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists the wrong rows by name. The
    // first of them in slot order shows where the shift begins.
    for (const Row& row : rows) EXPECT_EQ(row.mSlot, row.mExpected) << row.mName;
}

} // namespace
