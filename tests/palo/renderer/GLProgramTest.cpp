// Programs compile behind the engine preamble, link with the fixed attribute locations, learn
// their attributes and user uniforms, and skip every upload that would repeat the last one.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/runtime/Mat4.h"

#include <cmath>
#include <cstdlib>

using PaloRendererTests::ActiveVariable;
using PaloRendererTests::PaloRecordingTest;
using TestSupport::Call;
using TestSupport::GlCall;

namespace {

using palo2d::GLProgram;

// Drives a GLProgram against a scripted GL that logs the calls it gets, then compares that log
// with the calls a build, a link or an upload should make. A test sets the scripted attributes and
// uniforms first, because link and the lookups after it read them, and then runs initWithSources,
// link and locateBuiltinUniforms in that order. BuiltProgram does these three steps and clears the
// log, so what a test reads afterwards comes from the call under test alone. The fixture holds the
// programs it hands out and releases them at the end of the test.
class GLProgramTest : public PaloRecordingTest {
protected:
    void TearDown() override {
        // Releasing a program can delete GL objects through the recording GL, so it has to happen
        // before the base fixture is torn down.
        for (GLProgram* program : mPrograms) program->release();
        PaloRecordingTest::TearDown();
    }

    // The list keeps the reference that new gives, so a test must not release the program unless
    // it also takes it off the list.
    GLProgram* NewProgram() {
        mPrograms.push_back(new GLProgram());
        return mPrograms.back();
    }

    // A program built from the scripted variables, as the program cache builds one.
    GLProgram* BuiltProgram() {
        // Set mGl.mUniforms before calling this: the locations are learnt here, and a later change
        // to the script does not reach a program already built. The checks are EXPECTs because the
        // function returns a value, which a fatal gtest assertion does not allow.
        GLProgram* program = NewProgram();
        EXPECT_TRUE(program->initWithSources("vertex", "fragment"));
        EXPECT_TRUE(program->link());
        program->locateBuiltinUniforms();
        Calls().clear();
        return program;
    }

    std::vector<GLProgram*> mPrograms;
};

TEST_F(GLProgramTest, StagesGetThePreambleAndTheDefines) {
    struct Case {
        const char* defines;
        const char* text;
    };
    // The defines are split at semicolons. A non-empty list starts with one newline and a
    // non-empty part becomes its own #define line, with its inner space kept: "B 2" gives "#define
    // B 2". Empty parts add nothing, so ";;" leaves just the newline and an empty list leaves an
    // empty string.
    const Case cases[] = {
        {"", ""},
        {"A", "\n#define A\n"},
        {"A;B 2;", "\n#define A\n#define B 2\n"},
        {"A;;B", "\n#define A\n#define B\n"},
        {";;", "\n"},
    };
    for (const Case& c : cases) {
        // Sources pile up from row to row, and the size check below expects just the two stages of
        // this round.
        mGl.mShaderSources.clear();
        GLProgram* program = NewProgram();
        // The two bodies differ by one space, so stages handed over in the wrong order would fail
        // the comparison.
        ASSERT_TRUE(program->initWithSources("void main() {}", "void main() { }", c.defines));
        ASSERT_EQ(mGl.mShaderSources.size(), 2u) << c.defines;
        const std::vector<std::string> vertex = {GLProgram::VERTEX_PRECISION, GLProgram::BUILTIN_UNIFORM_DECLARATIONS,
                                                 c.text, "void main() {}"};
        const std::vector<std::string> fragment = {GLProgram::FRAGMENT_PRECISION,
                                                   GLProgram::BUILTIN_UNIFORM_DECLARATIONS, c.text, "void main() { }"};
        EXPECT_EQ(mGl.mShaderSources[0], vertex) << c.defines;
        EXPECT_EQ(mGl.mShaderSources[1], fragment) << c.defines;
    }
    // The comparisons above use the constants themselves and would follow a change to them, so
    // their text is pinned here once.
    EXPECT_EQ(std::string(GLProgram::VERTEX_PRECISION), "precision highp float;\n precision highp int;\n");
    EXPECT_EQ(std::string(GLProgram::FRAGMENT_PRECISION), "precision mediump float;\n precision mediump int;\n");
}

TEST_F(GLProgramTest, AStageThatFailsStopsTheBuildAndTheLinkLeavesNoProgram) {
    mGl.mFailingShaderTypes = {GL_VERTEX_SHADER};
    GLProgram* program = NewProgram();
    EXPECT_FALSE(program->initWithSources("broken", "fragment"));
    EXPECT_EQ(CountOf("glCreateShader"), 1u) << "the fragment stage is not compiled";
    EXPECT_EQ(CountOf("glAttachShader"), 0u);
    // The program object exists even though its vertex stage failed. Its name is kept now because
    // the failed link sets it to 0, and the deletion is checked against it.
    const uint32_t made = program->getProgram();
    EXPECT_NE(made, 0u);

    mGl.mLinkStatus = GL_FALSE;
    EXPECT_FALSE(program->link());
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_EQ(mGl.mLog.mCalls.back(), Call("glDeleteProgram", made));
    EXPECT_EQ(CountOf("glDeleteShader"), 0u) << "the failed stage stays until the program goes";
    // 41 is the name the recording GL gave the failed vertex stage. The fragment stage was never
    // created and stays 0.
    EXPECT_NE(program->getDescription().find("Program = 0, VertexShader = 41, FragmentShader = 0"), std::string::npos)
        << program->getDescription();

    Calls().clear();
    program->release();
    // The test has released the program itself, so the list must be emptied or TearDown would
    // release it a second time. The log then holds one call: the program's name was already 0, so
    // just the shader is deleted.
    mPrograms.clear();
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glDeleteShader", 41)}));
}

TEST_F(GLProgramTest, LinkBindsTheFixedLocationsAndRecordsWhatIsActive) {
    // The attribute is spelt a_texcoord, unlike the fixed name a_texCoord, and GL reports it at 5.
    // The checks below show that the index recorded is the one GL reports, under GL's spelling.
    mGl.mAttributes = {{"a_position", 1, GL_FLOAT_VEC4, 0}, {"a_texcoord", 1, GL_FLOAT_VEC2, 5}};
    mGl.mUniforms = {
        {"PL_MVPMatrix", 1, GL_FLOAT_MAT4, 0},
        {"PL_alpha_value", 1, GL_FLOAT, 1},
        {"u_lights[0]", 4, GL_FLOAT_VEC3, 2},
        {"u_color", 1, GL_FLOAT_VEC4, 7},
    };
    GLProgram* program = NewProgram();
    ASSERT_TRUE(program->initWithSources("vertex", "fragment"));
    // The calls of the compile are dropped so that the seven bindings sit at places 0 to 6 of the
    // log.
    Calls().clear();
    ASSERT_TRUE(program->link());
    const char* fixed[] = {"a_position", "a_color", "a_texCoord", "a_texCoord1", "a_texCoord2", "a_texCoord3", "a_normal"};
    // GL applies bound locations at the next link, so the bindings have to come before anything
    // else that link does. Argument 1 is the location, and the log keeps arguments as text.
    for (int location = 0; location < 7; ++location) {
        ASSERT_EQ(Calls()[location].mName, "glBindAttribLocation");
        EXPECT_EQ(Calls()[location].mArgs[1], std::to_string(location)) << fixed[location];
    }
    EXPECT_EQ(program->getVertexAttribs().size(), 2u);
    ASSERT_NE(program->getVertexAttrib("a_texcoord"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_texcoord")->index, 5u);
    EXPECT_EQ(program->getVertexAttrib("a_texcoord")->type, static_cast<uint32_t>(GL_FLOAT_VEC2));

    // Four uniforms are active and two of them start with PL_, which leaves u_lights and u_color.
    EXPECT_EQ(program->getUserUniforms().size(), 2u) << "no PL_ uniform is a user uniform";
    EXPECT_EQ(program->getUniform("PL_alpha_value"), nullptr);
    const palo2d::Uniform* lights = program->getUniform("u_lights");
    ASSERT_NE(lights, nullptr) << "an array is kept under its bare name";
    EXPECT_EQ(lights->location, 2);
    EXPECT_EQ(lights->size, 4);
    EXPECT_EQ(program->getUniform("u_lights[0]"), nullptr);
    EXPECT_EQ(program->getUniform("u_color")->location, 7);
    EXPECT_EQ(CountOf("glDeleteShader"), 2u) << "a linked program needs its stages no more";
    // The alpha-test threshold is found through GL, not the user uniforms.
    EXPECT_EQ(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 1);
}

TEST_F(GLProgramTest, TheSamplersGetTheirUnitsOnceTheBuiltinsAreLocated) {
    // PL_Texture1 is left out on purpose: the unit comes from the sampler's number, not from its
    // place among those found, so PL_Texture2 at location 4 still gets unit 2.
    mGl.mUniforms = {{"PL_Texture0", 1, GL_SAMPLER_2D, 3}, {"PL_Texture2", 1, GL_SAMPLER_2D, 4}};
    GLProgram* program = NewProgram();
    program->initWithSources("vertex", "fragment");
    program->link();
    Calls().clear();
    program->locateBuiltinUniforms();
    std::vector<GlCall> uploads;
    for (const GlCall& call : Calls()) {
        // Whatever else the lookup logs is ignored. The order of these two kinds matters, since
        // glUniform1i writes to the program in use.
        if (call.mName == "glUseProgram" || call.mName == "glUniform1i") uploads.push_back(call);
    }
    EXPECT_EQ(uploads, (std::vector<GlCall>{Call("glUseProgram", program->getProgram()), Call("glUniform1i", 3, 0),
                                            Call("glUniform1i", 4, 2)}));
    EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_SAMPLER1), -1);
}

TEST_F(GLProgramTest, UnchangedUniformValuesAreNotUploadedAgain) {
    GLProgram* program = BuiltProgram();
    program->setUniform4f(2, 1.0f, 2.0f, 3.0f, 4.0f);
    program->setUniform4f(2, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(CountOf("glUniform4f"), 1u);
    // One changed component out of four is enough to send the whole value again.
    program->setUniform4f(2, 1.0f, 2.0f, 3.0f, 5.0f);
    EXPECT_EQ(CountOf("glUniform4f"), 2u);

    const float two[] = {0.5f, 0.25f};
    program->setUniform1fv(3, two, 2);
    program->setUniform1fv(3, two, 1);
    EXPECT_EQ(CountOf("glUniform1fv"), 1u) << "a shorter value equal to the front of the stored one";
    const float other[] = {0.75f};
    // The stored value goes from {0.5, 0.25} to {0.75, 0.25}, as a shorter upload overwrites just
    // the front. Setting {0.5, 0.25} again therefore differs and makes the third upload.
    program->setUniform1fv(3, other, 1);
    program->setUniform1fv(3, two, 2);
    EXPECT_EQ(CountOf("glUniform1fv"), 3u) << "the shorter upload changed the stored front";

    program->setUniform1f(4, 0.0f);
    program->setUniform1f(4, -0.0f);
    EXPECT_EQ(CountOf("glUniform1f"), 2u) << "bytes are compared, not numbers";

    Calls().clear();
    // Location -1 is what GL answers for a uniform the program does not have. The setter makes no
    // call for it, and the cache answers false, meaning nothing to upload.
    program->setUniform1i(-1, 5);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(program->cacheUniformValue(-1, two, sizeof(two)));

    // One location shares one entry whatever setter fills it.
    program->setUniform2f(6, 1.0f, 0.0f);
    // The four bytes of 1.0 match the front of the eight bytes stored by setUniform2f, so this
    // upload is skipped too.
    program->setUniform1f(6, 1.0f);
    EXPECT_EQ(CountOf("glUniform2f"), 1u);
    EXPECT_EQ(CountOf("glUniform1f"), 0u);

    // A program built again uploads everything again.
    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);
    ASSERT_TRUE(program->initWithSources("vertex", "fragment"));
    ASSERT_TRUE(program->link());
    program->locateBuiltinUniforms();
    Calls().clear();
    // This is the value location 2 held before the reset. It would be skipped if the stored values
    // outlived the old program.
    program->setUniform4f(2, 1.0f, 2.0f, 3.0f, 5.0f);
    EXPECT_EQ(CountOf("glUniform4f"), 1u);
}

TEST_F(GLProgramTest, BuiltinMatricesFollowTheDirectorsStacks) {
    mGl.mUniforms = {
        {"PL_PMatrix", 1, GL_FLOAT_MAT4, 1},
        {"PL_MVMatrix", 1, GL_FLOAT_MAT4, 2},
        {"PL_MVPMatrix", 1, GL_FLOAT_MAT4, 3},
        {"PL_NormalMatrix", 1, GL_FLOAT_MAT3, 4},
    };
    GLProgram* program = BuiltProgram();
    using Stack = palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE;
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
    palo2d::Mat4 projection;
    palo2d::Mat4::createOrthographicOffCenter(0.0f, 64.0f, 0.0f, 64.0f, -1.0f, 1.0f, &projection);
    director->loadMatrix(Stack::MATRIX_STACK_PROJECTION, projection);
    palo2d::Mat4 modelView;
    palo2d::Mat4::createTranslation(5.0f, 6.0f, 0.0f, &modelView);
    // The scale keeps the normal matrix from being plain identity, so its upload carries a real
    // value.
    modelView.scale(2.0f, 2.0f, 2.0f);
    director->loadMatrix(Stack::MATRIX_STACK_MODELVIEW, modelView);

    program->setBuiltinUniforms();
    std::vector<std::string> names;
    // Argument 0 of these calls is the uniform's location, so an entry such as
    // glUniformMatrix4fv@2 says which matrix went up.
    for (const GlCall& call : Calls()) names.push_back(call.mName + "@" + call.mArgs[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"glUniformMatrix4fv@1", "glUniformMatrix4fv@2", "glUniformMatrix4fv@3",
                                               "glUniformMatrix3fv@4"}));
    Calls().clear();
    program->setBuiltinUniforms(modelView);
    EXPECT_TRUE(Calls().empty()) << "the same matrices again";

    // A changed model-view changes all but the projection; a pure translation leaves the
    // normal matrix as it was.
    palo2d::Mat4 moved = modelView;
    // Element 12 is the x translation of the column-major matrix. The upper 3 x 3 part, from which
    // normals are worked out, is untouched.
    moved.m[12] += 10.0f;
    program->setBuiltinUniforms(moved);
    names.clear();
    for (const GlCall& call : Calls()) names.push_back(call.mName + "@" + call.mArgs[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"glUniformMatrix4fv@2", "glUniformMatrix4fv@3"}));
}

TEST_F(GLProgramTest, TimeIsComputedOnlyForProgramsThatAskForIt) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
    director->setAnimationInterval(0.5);
    // Four frames of half a second bring the time to 2, so the upload expected below is 0.25, 0.5,
    // 1 and sin(2).
    for (int frame = 0; frame < 4; ++frame) director->mainLoop();

    // Only the sine of the time: the flag is set and the two absent slots are skipped.
    mGl.mUniforms = {{"PL_SinTime", 1, GL_FLOAT_VEC4, 6}};
    GLProgram* sine = BuiltProgram();
    sine->setBuiltinUniforms(palo2d::Mat4::IDENTITY);
    const float t = 4 * 0.5f;
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glUniform4f", 6, t / 8, t / 4, t / 2, std::sin(t))}));

    mGl.mUniforms = {{"u_color", 1, GL_FLOAT_VEC4, 1}};
    GLProgram* plain = BuiltProgram();
    plain->setBuiltinUniforms(palo2d::Mat4::IDENTITY);
    EXPECT_TRUE(Calls().empty());

    mGl.mUniforms = {{"PL_Random01", 1, GL_FLOAT_VEC4, 8}};
    GLProgram* random = BuiltProgram();
    // The four numbers are drawn in the order x, y, z, w and the generator is then seeded alike,
    // so the program has to draw the same four in the same order. Separate statements fix that
    // order, which function arguments would not.
    std::srand(7);
    const float scale = 1.0f / 2147483648.0f;
    const float x = static_cast<float>(std::rand()) * scale;
    const float y = static_cast<float>(std::rand()) * scale;
    const float z = static_cast<float>(std::rand()) * scale;
    const float w = static_cast<float>(std::rand()) * scale;
    std::srand(7);
    random->setBuiltinUniforms(palo2d::Mat4::IDENTITY);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glUniform4f", 8, x, y, z, w)}));
}

TEST_F(GLProgramTest, DescriptionNamesTheObjects) {
    GLProgram* program = NewProgram();
    EXPECT_NE(program->getDescription().find("| Program = 0, VertexShader = 0, FragmentShader = 0>"), std::string::npos);
    // Searching backwards from position 0 can match at the very start only, so this tests a
    // prefix.
    EXPECT_EQ(program->getDescription().rfind("<GLProgram = ", 0), 0u);
}

} // namespace
