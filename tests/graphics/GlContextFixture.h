#pragma once
// Tests that run on the shared surfaceless GL ES 2.0 context. Each test starts with no GL
// error pending, so one test's leftovers never show in another.
#include "support/EglContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EglContext& context = TestSupport::EglContext::Shared();
        ASSERT_TRUE(context.IsReady()) << context.GetFailure();
        while (::glGetError() != GL_NO_ERROR) {
        }
    }
};
