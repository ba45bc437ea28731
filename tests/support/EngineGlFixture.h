#pragma once
// For the 3D engine's GL driver tests: the shared surfaceless EGL context, a plain GL ES 2
// interface over it handed to the engine port as its g_GLES20Interface, and the port's
// globals cleared again afterwards. Tests skip when the machine has no EGL.
#include "engine3d/device/EngineGlobals.h"
#include "graphics/OpenGLES20.h"
#include "support/EglContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestSupport {

class EngineGlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EglContext& context = EglContext::Shared();
        if (!context.IsReady()) GTEST_SKIP() << "no EGL: " << context.GetFailure();
        mGl = std::make_unique<Zazi::Graphics::OpenGLES20>(nullptr, 0);
        Zazi::Engine3D::IrrInitZaziBrasqInterface(nullptr, mGl.get(), nullptr, "", nullptr);
    }

    void TearDown() override {
        Zazi::Engine3D::IrrUninitZaziBrasqInterface();
        mGl.reset();
    }

    Zazi::Graphics::IOpenGLES20* Gl() { return mGl.get(); }

private:
    std::unique_ptr<Zazi::Graphics::OpenGLES20> mGl;
};

} // namespace TestSupport
