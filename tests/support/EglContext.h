#pragma once
// One GL ES 2.0 context for GL tests and benchmarks, with no display: the surfaceless EGL
// platform with a small pbuffer, drawn in software. The environment is set before EGL starts,
// so nothing depends on the caller's display or on ES 3.
//
// A process may instead have one GL ES 3 context (SharedEs3) or one GL ES 1.1 context
// (SharedEs1), never two of them: Mesa fixes the GL ES version a process may ask for when it
// makes its first context, and the ES 2.0 context pins it to 2.0. Tests of ES 3 and ES 1.1
// paths therefore run in test programs of their own.
#include <EGL/egl.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

class EglContext {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    // The process's one context, made current on first use and kept to the end: making a
    // context costs a noticeable fraction of a second.
    static EglContext& Shared() {
        static EglContext* context = new EglContext(2);
        context->MakeCurrent();
        return *context;
    }

    // The process's one GL ES 3 context (see above).
    static EglContext& SharedEs3() {
        static EglContext* context = new EglContext(3);
        context->MakeCurrent();
        return *context;
    }

    // The process's one GL ES 1.1 context (see above), for the fixed-function driver.
    static EglContext& SharedEs1() {
        static EglContext* context = new EglContext(1);
        context->MakeCurrent();
        return *context;
    }

    EGLDisplay GetDisplay() const { return mDisplay; }
    EGLSurface GetSurface() const { return mSurface; }
    EGLConfig GetConfig() const { return mConfig; }
    int GetVersion() const { return mVersion; }

    bool IsReady() const { return mReady; }
    const char* GetFailure() const { return mFailure; }

    void MakeCurrent() const {
        if (mReady) eglMakeCurrent(mDisplay, mSurface, mSurface, mContext);
    }

    // Leaves the calling thread with no current context until the next MakeCurrent or Shared.
    void ReleaseCurrent() const {
        if (mReady) eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    explicit EglContext(int version) : mVersion(version) {
        setenv("EGL_PLATFORM", "surfaceless", 1);
        if (version == 2) setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        mDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0;
        EGLint minor = 0;
        if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, &major, &minor)) { Fail("no EGL display"); return; }
        if (!eglBindAPI(EGL_OPENGL_ES_API)) { Fail("no GL ES API"); return; }
        const EGLint renderable = version >= 3 ? EGL_OPENGL_ES3_BIT : version == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_DEPTH_SIZE, 16, EGL_STENCIL_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(mDisplay, configAttributes, &config, 1, &count) || count < 1) { Fail("no EGL config"); return; }
        mConfig = config;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
        mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, contextAttributes);
        if (mContext == EGL_NO_CONTEXT) {
            Fail(version >= 3 ? "no GL ES 3 context" : version == 2 ? "no GL ES 2 context" : "no GL ES 1.1 context");
            return;
        }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        mSurface = eglCreatePbufferSurface(mDisplay, config, surfaceAttributes);
        if (mSurface == EGL_NO_SURFACE) { Fail("no pbuffer"); return; }
        if (!eglMakeCurrent(mDisplay, mSurface, mSurface, mContext)) { Fail("context not made current"); return; }
        mReady = true;
    }

    void Fail(const char* what) {
        mFailure = what;
        std::fprintf(stderr, "EglContext: %s (EGL error 0x%04x)\n", what, static_cast<unsigned>(eglGetError()));
    }

    int mVersion;
    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLConfig mConfig = nullptr;
    EGLContext mContext = EGL_NO_CONTEXT;
    EGLSurface mSurface = EGL_NO_SURFACE;
    bool mReady = false;
    const char* mFailure = "";
};

} // namespace TestSupport
