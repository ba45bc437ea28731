#pragma once
// The recording fixture of the mesh-path tests: the scripted GL hands out buffer names, answers
// that they are buffers and reports 16 vertex attributes, and a small linked program has the
// attributes a lit, textured mesh draws with.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLProgram.h"

namespace PaloRendererTests {

class MeshGl : public ScriptedGl {
public:
    GLuint mNextBuffer = 7;

    void glGenBuffers(GLsizei n, GLuint* buffers) override {
        RecordingGl::glGenBuffers(n, buffers);
        for (GLsizei i = 0; i < n; ++i) buffers[i] = mNextBuffer++;
    }
    GLboolean glIsBuffer(GLuint buffer) override {
        RecordingGl::glIsBuffer(buffer);
        return buffer != 0 ? GL_TRUE : GL_FALSE;
    }
    void glGetIntegerv(GLenum pname, GLint* data) override {
        RecordingGl::glGetIntegerv(pname, data);
        *data = pname == GL_MAX_VERTEX_ATTRIBS ? 16 : 0;
    }
};

class MeshRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(&mGl));
        palo2d::RenderState::initialize();
        mGl.mAttributes = {
            {"a_position", 1, GL_FLOAT_VEC3, 0},
            {"a_texCoord", 1, GL_FLOAT_VEC2, 2},
            {"a_normal", 1, GL_FLOAT_VEC3, 6},
        };
        mGl.mUniforms = {{"PL_MVPMatrix", 1, GL_FLOAT_MAT4, 0}, {"u_tint", 1, GL_FLOAT_VEC4, 1}};
        mProgram = NewProgram();
        Calls().clear();
    }
    void TearDown() override {
        mProgram->release();
        ReleaseEngineState();
        Zazi::palo2dx::UninstallDriver();
    }

    // A program linked against the scripted attributes and uniforms; one reference, the caller's.
    static palo2d::GLProgram* NewProgram() {
        auto* program = new palo2d::GLProgram();
        program->initWithSources("vertex", "fragment");
        program->link();
        program->locateBuiltinUniforms();
        return program;
    }

    std::vector<TestSupport::GlCall>& Calls() { return mGl.mLog.mCalls; }
    size_t CountOf(const char* name) const { return TestSupport::CountOf(mGl, name); }
    // The calls of one entry point, in order.
    std::vector<TestSupport::GlCall> CallsOf(const char* name) const {
        std::vector<TestSupport::GlCall> calls;
        for (const TestSupport::GlCall& call : mGl.mLog.mCalls) {
            if (call.mName == name) calls.push_back(call);
        }
        return calls;
    }

    MeshGl mGl;
    palo2d::GLProgram* mProgram = nullptr;
};

} // namespace PaloRendererTests
