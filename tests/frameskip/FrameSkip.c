// Loaded before the GL library into a window test's process (LD_PRELOAD), it leaves out the
// draws into the window that nobody looks at: with VUDUDA_SKIP_UNREAD_FRAMES=1 in the environment,
// a draw or a clear into the window's framebuffer (0) is skipped unless the test holds drawing on
// (VududaTestDrawing). The software renderer spends most of a window test's time rasterising
// frames no test reads, and once their draws were left out, some of what was left (a quarter of
// a local world's flow, a twentieth of a shell shard) in clearing the window at every frame.
// Draws and clears into framebuffer objects (render targets, cached textures) always go through,
// so no texture a later frame shows is left empty.
//
// A picture is never read undrawn: once a draw or a clear into the window was skipped, the window
// counts as undrawn until its next whole colour clear that goes through, and a read of it then
// (glReadPixels, glCopyTexImage2D, glCopyTexSubImage2D from framebuffer 0, or XGetImage of the
// window that shows it) ends the process with a message that says how to draw the frame first.
//
// Built without the sanitizers: it is loaded ahead of their runtime into sanitized processes
// (which the runtime accepts when told, see VUDUDA_WINDOW_TEST_ENV in tests/CMakeLists.txt), and
// forwards every call to the GL library's own function.
#define _GNU_SOURCE
#include <GLES2/gl2.h>

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define VUDUDA_EXPORT __attribute__((visibility("default")))

// Whether the environment asked for skipping, read once as the library loads.
static int gSkipRequested = 0;
// Whether the test holds drawing on.
static int gDrawingHeld = 0;
// Whether a draw into the window was skipped since its last whole colour clear.
static int gWindowUndrawn = 0;

__attribute__((constructor)) static void ReadTheSwitch(void) {
    const char* value = getenv("VUDUDA_SKIP_UNREAD_FRAMES");
    gSkipRequested = value && strcmp(value, "1") == 0;
}

static void* Next(const char* name) {
    void* function = dlsym(RTLD_NEXT, name);
    if (!function) {
        fprintf(stderr, "%s: the frame-skipping library found no %s after it\n", program_invocation_short_name, name);
        abort();
    }
    return function;
}

// The GL (or X) library's own function of that name, as `real`.
#define NEXT(type, name)                   \
    static __typeof__(type) real = NULL;   \
    if (!real) real = (type)Next(name)

static int WindowBound(void) {
    NEXT(void (*)(GLenum, GLint*), "glGetIntegerv");
    GLint framebuffer = -1;
    real(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer == 0;
}

// Whether this draw or clear is left out; one left out marks the window undrawn.
static int SkipDraw(void) {
    if (!gSkipRequested || gDrawingHeld || !WindowBound()) return 0;
    gWindowUndrawn = 1;
    return 1;
}

static void RefuseUndrawnRead(const char* how) {
    if (!gWindowUndrawn) return;
    fprintf(stderr,
            "%s: %s read a window frame that was not drawn (VUDUDA_SKIP_UNREAD_FRAMES=1 leaves out the draws and clears "
            "into the window while the test does not hold drawing on). Draw the frame before reading it, as the "
            "window fixtures' read helpers do (DrawForReading in tests/shell/ShellHostFixture.h and "
            "tests/host/screenshot/WindowGameDriver.h), or hold drawing on over the frames the test looks at "
            "(TestSupport::WindowDrawing, tests/support/WindowDrawing.h).\n",
            program_invocation_short_name, how);
    abort();
}

// Holds drawing on (1) or lets draws into the window be skipped again (0); answers the previous
// setting. Nothing is skipped unless the environment asked for it.
VUDUDA_EXPORT int VududaTestDrawing(int on) {
    const int was = gDrawingHeld;
    gDrawingHeld = on != 0;
    return was;
}

VUDUDA_EXPORT void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    NEXT(void (*)(GLenum, GLint, GLsizei), "glDrawArrays");
    if (!SkipDraw()) real(mode, first, count);
}

VUDUDA_EXPORT void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    NEXT(void (*)(GLenum, GLsizei, GLenum, const void*), "glDrawElements");
    if (!SkipDraw()) real(mode, count, type, indices);
}

static int ScissorOff(void) {
    NEXT(GLboolean (*)(GLenum), "glIsEnabled");
    return !real(GL_SCISSOR_TEST);
}

static int EveryChannelWritten(void) {
    NEXT(void (*)(GLenum, GLboolean*), "glGetBooleanv");
    GLboolean written[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    real(GL_COLOR_WRITEMASK, written);
    return written[0] && written[1] && written[2] && written[3];
}

// A clear of the window's whole colour (no scissor, every channel written) leaves nothing of a
// skipped draw: what is drawn after it is the whole picture. A clear no hold covers is left out as
// the frame's draws are.
VUDUDA_EXPORT void glClear(GLbitfield mask) {
    NEXT(void (*)(GLbitfield), "glClear");
    if (SkipDraw()) return;
    real(mask);
    if (gWindowUndrawn && (mask & GL_COLOR_BUFFER_BIT) && WindowBound() && ScissorOff() && EveryChannelWritten())
        gWindowUndrawn = 0;
}

VUDUDA_EXPORT void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    NEXT(void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*), "glReadPixels");
    if (WindowBound()) RefuseUndrawnRead("glReadPixels");
    real(x, y, width, height, format, type, pixels);
}

VUDUDA_EXPORT void glCopyTexImage2D(GLenum target, GLint level, GLenum format, GLint x, GLint y, GLsizei width, GLsizei height,
                                    GLint border) {
    NEXT(void (*)(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint), "glCopyTexImage2D");
    if (WindowBound()) RefuseUndrawnRead("glCopyTexImage2D");
    real(target, level, format, x, y, width, height, border);
}

VUDUDA_EXPORT void glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                                       GLsizei height) {
    NEXT(void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei), "glCopyTexSubImage2D");
    if (WindowBound()) RefuseUndrawnRead("glCopyTexSubImage2D");
    real(target, level, xOffset, yOffset, x, y, width, height);
}

// The X window shows the frame last presented, and nothing is drawn into the window between a
// frame's presentation and the next frame's clear: the window is undrawn as the last frame was.
// (Declared with plain types, so that a program without X links nothing more.)
VUDUDA_EXPORT void* XGetImage(void* display, unsigned long drawable, int x, int y, unsigned int width, unsigned int height,
                              unsigned long planes, int format) {
    RefuseUndrawnRead("XGetImage");
    NEXT(void* (*)(void*, unsigned long, int, int, unsigned int, unsigned int, unsigned long, int), "XGetImage");
    return real(display, drawable, x, y, width, height, planes, format);
}
