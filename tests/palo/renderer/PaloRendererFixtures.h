#pragma once
// Fixtures of the UI engine's rendering tests. PaloRecordingTest installs the UI engine's GL
// driver over a recording GL, so a test sees every call the engine makes. PaloGlTest installs it
// over the game's managed GL context on the shared surfaceless EGL context (a 64 x 64 pbuffer),
// with a counting plain context underneath that shows which calls reach GL; the built-in
// programs are built once for the whole suite.
#include "graphics/OpenGLES20Managed.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/RenderState.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/ICoreAllocator.h"
#include "support/CountingGl.h"
#include "support/EglContext.h"
#include "support/RecordingGl.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PaloRendererTests {

// The director the programs read their matrices from starts only with the bridges of the scene
// graph and the rendering installed, as the host installs them before it makes the director.
inline const bool kBridgesInstalled = [] {
    palo2d::SceneGraphServices::install();
    palo2d::RenderServices::install();
    return true;
}();

// An active attribute or uniform as the scripted GL reports it.
struct ActiveVariable {
    std::string name;  // as GL reports it ("u_lights[0]" for an array)
    GLint size;
    GLenum type;
    GLint location;  // answered for the name, and for an array's bare name
};

// A recording GL that also plays a small GL: it hands out object names, takes the shader texts
// it is given, compiles every stage but the failing types, links as told and reports the
// scripted active variables.
class ScriptedGl : public TestSupport::RecordingGl {
public:
    GLuint mNextName = 40;
    std::set<GLenum> mFailingShaderTypes;
    GLint mLinkStatus = GL_TRUE;
    std::vector<ActiveVariable> mAttributes;
    std::vector<ActiveVariable> mUniforms;
    // The texts of every glShaderSource, in order, each as its list of strings.
    std::vector<std::vector<std::string>> mShaderSources;

    void glGenTextures(GLsizei n, GLuint* textures) override {
        RecordingGl::glGenTextures(n, textures);
        for (GLsizei i = 0; i < n; ++i) textures[i] = mNextName++;
    }
    GLuint glCreateProgram() override {
        RecordingGl::glCreateProgram();
        return mNextName++;
    }
    GLuint glCreateShader(GLenum type) override {
        RecordingGl::glCreateShader(type);
        mShaderTypes[mNextName] = type;
        return mNextName++;
    }
    void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) override {
        RecordingGl::glShaderSource(shader, count, strings, lengths);
        std::vector<std::string> texts;
        for (GLsizei i = 0; i < count; ++i) texts.emplace_back(strings[i]);
        mShaderSources.push_back(texts);
    }
    void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) override {
        RecordingGl::glGetShaderiv(shader, pname, params);
        if (pname == GL_COMPILE_STATUS) *params = mFailingShaderTypes.count(mShaderTypes[shader]) ? GL_FALSE : GL_TRUE;
        if (pname == GL_INFO_LOG_LENGTH) *params = 0;
    }
    void glGetProgramiv(GLuint program, GLenum pname, GLint* params) override {
        RecordingGl::glGetProgramiv(program, pname, params);
        switch (pname) {
        case GL_LINK_STATUS: *params = mLinkStatus; break;
        case GL_ACTIVE_ATTRIBUTES: *params = static_cast<GLint>(mAttributes.size()); break;
        case GL_ACTIVE_UNIFORMS: *params = static_cast<GLint>(mUniforms.size()); break;
        case GL_ACTIVE_ATTRIBUTE_MAX_LENGTH: *params = MaxLength(mAttributes); break;
        case GL_ACTIVE_UNIFORM_MAX_LENGTH: *params = MaxLength(mUniforms); break;
        default: *params = 0; break;
        }
    }
    void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                           GLchar* name) override {
        RecordingGl::glGetActiveAttrib(program, index, bufSize, length, size, type, name);
        Report(mAttributes.at(index), bufSize, length, size, type, name);
    }
    void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                            GLchar* name) override {
        RecordingGl::glGetActiveUniform(program, index, bufSize, length, size, type, name);
        Report(mUniforms.at(index), bufSize, length, size, type, name);
    }
    GLint glGetUniformLocation(GLuint program, const GLchar* name) override {
        RecordingGl::glGetUniformLocation(program, name);
        return LocationOf(mUniforms, name);
    }
    GLint glGetAttribLocation(GLuint program, const GLchar* name) override {
        RecordingGl::glGetAttribLocation(program, name);
        return LocationOf(mAttributes, name);
    }

private:
    static GLint MaxLength(const std::vector<ActiveVariable>& variables) {
        size_t longest = 0;
        for (const ActiveVariable& variable : variables) longest = std::max(longest, variable.name.size() + 1);
        return static_cast<GLint>(longest);
    }
    static void Report(const ActiveVariable& variable, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                       GLchar* name) {
        const size_t copied = std::min(variable.name.size(), static_cast<size_t>(bufSize > 0 ? bufSize - 1 : 0));
        std::memcpy(name, variable.name.data(), copied);
        name[copied] = 0;
        if (length) *length = static_cast<GLsizei>(copied);
        *size = variable.size;
        *type = variable.type;
    }
    static GLint LocationOf(const std::vector<ActiveVariable>& variables, const std::string& name) {
        for (const ActiveVariable& variable : variables) {
            const std::string& full = variable.name;
            if (full == name || full.substr(0, full.rfind('[')) == name) return variable.location;
        }
        return -1;
    }

    std::map<GLuint, GLenum> mShaderTypes;
};

// Releases what the engine's singletons and the autorelease pool hold, while a driver is still
// installed to take the GL calls.
inline void ReleaseEngineState() {
    palo2d::GLProgramStateCache::destroyInstance();
    palo2d::GLProgramCache::destroyInstance();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    palo2d::RenderState::finalize();
    palo2d::DisplayLinkDirector::purgeDirector();
    palo2d::Configuration::destroyInstance();
}

class PaloRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(&mGl));
        palo2d::RenderState::initialize();
    }
    void TearDown() override {
        ReleaseEngineState();
        Zazi::palo2dx::UninstallDriver();
    }

    std::vector<TestSupport::GlCall>& Calls() { return mGl.mLog.mCalls; }
    size_t CountOf(const char* name) const { return TestSupport::CountOf(mGl, name); }

    ScriptedGl mGl;
};

class PaloGlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = TestSupport::EglContext::kWidth;
    static constexpr int kHeight = TestSupport::EglContext::kHeight;

    static void SetUpTestSuite() {
        TestSupport::EglContext& context = TestSupport::EglContext::Shared();
        if (!context.IsReady()) return;
        Zazi::Allocator::ICoreAllocator* allocator = Zazi::Allocator::GetDefaultAllocator();
        sCounting = TestSupport::MakeCountingGl(allocator, 0);
        sManaged = new Zazi::Graphics::OpenGLES20Managed(allocator, 0, sCounting);
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(sManaged));
        palo2d::GLProgramCache::getInstance();
    }

    static void TearDownTestSuite() {
        if (!sManaged) return;
        ReleaseEngineState();
        Zazi::palo2dx::UninstallDriver();
        delete sManaged;
        sManaged = nullptr;
        sCounting = nullptr;
    }

    void SetUp() override {
        TestSupport::EglContext& context = TestSupport::EglContext::Shared();
        if (!context.IsReady() || !sManaged) GTEST_SKIP() << "no EGL: " << context.GetFailure();
        palo2d::RenderState::initialize();
        Zazi::palo2dx::glViewport(0, 0, kWidth, kHeight);
        while (Zazi::palo2dx::glGetError() != GL_NO_ERROR) {
        }
        sCounting->Reset();
    }

    void TearDown() override {
        if (!sManaged) return;
        palo2d::GLProgramStateCache::destroyInstance();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::RenderState::finalize();
        if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
            director->resetMatrixStack();
        }
        // The next test starts from GL's own defaults.
        Zazi::Graphics::OpenGLES20Managed& gl = *sManaged;
        gl.glUseProgram(0);
        gl.glDisable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ZERO);
        gl.glDisable(GL_CULL_FACE);
        gl.glDisable(GL_DEPTH_TEST);
        for (GLuint unit = 0; unit < 8; ++unit) {
            gl.glActiveTexture(GL_TEXTURE0 + unit);
            gl.glBindTexture(GL_TEXTURE_2D, 0);
            gl.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        gl.glActiveTexture(GL_TEXTURE0);
        for (GLuint index = 0; index < 8; ++index) gl.glDisableVertexAttribArray(index);
        while (gl.glGetError() != GL_NO_ERROR) {
        }
    }

    static palo2d::GLProgramCache* Cache() { return palo2d::GLProgramCache::getInstance(); }
    // The director's dispatcher, enabled as it is once the director has its GL view.
    static palo2d::EventDispatcher* Dispatcher() {
        palo2d::EventDispatcher* dispatcher = palo2d::DisplayLinkDirector::getInstance()->getEventDispatcher();
        dispatcher->setEnabled(true);
        return dispatcher;
    }

    // The framebuffer as GL reads it: bottom row first, RGBA bytes.
    static std::vector<uint8_t> ReadPixels() {
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        ::glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static Zazi::Graphics::OpenGLES20Managed* Managed() { return sManaged; }
    static TestSupport::CountingGl* Counting() { return sCounting; }

private:
    static inline TestSupport::CountingGl* sCounting = nullptr;
    static inline Zazi::Graphics::OpenGLES20Managed* sManaged = nullptr;
};

} // namespace PaloRendererTests
