// Program states hold one value per user uniform and attribute of their program, hand out
// texture units to samplers, and apply all of it through the program's value cache.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec3.h"
#include "palo/runtime/Vec4.h"

using PaloRendererTests::PaloRecordingTest;
using TestSupport::Call;
using TestSupport::GlCall;

namespace {

using palo2d::GLProgram;
using palo2d::GLProgramState;
using palo2d::UniformValue;

// Runs program states against a recording GL instead of a driver. SetUp lists the attributes and
// uniforms GL is to report and links one program from them; the tests then compare the calls in
// the log with those they expect.
class GLProgramStateTest : public PaloRecordingTest {
protected:
    // The order matters: the base prepares the recorder, the lists are filled next, and only then
    // is the program linked, because linking reads its attributes and uniforms from those lists.
    void SetUp() override {
        PaloRecordingTest::SetUp();
        mGl.mAttributes = {
            {"a_position", 1, GL_FLOAT_VEC4, 0},
            {"a_color", 1, GL_FLOAT_VEC4, 1},
            {"a_texCoord", 1, GL_FLOAT_VEC2, 2},
        };
        // Each entry gives the name, array size, type and location; the tests use the location as
        // a bare number, so 7 stands for u_floats. Of the 13 entries the two that begin with PL_
        // are built-in, which leaves 11 user uniforms.
        mGl.mUniforms = {
            {"PL_MVPMatrix", 1, GL_FLOAT_MAT4, 0},
            {"PL_Texture0", 1, GL_SAMPLER_2D, 1},
            {"u_float", 1, GL_FLOAT, 2},
            {"u_vec3", 1, GL_FLOAT_VEC3, 3},
            {"u_vec4", 1, GL_FLOAT_VEC4, 4},
            {"u_matrix", 1, GL_FLOAT_MAT4, 5},
            {"u_int", 1, GL_INT, 6},
            {"u_floats[0]", 3, GL_FLOAT, 7},
            {"u_points[0]", 2, GL_FLOAT_VEC3, 8},
            {"u_first", 1, GL_SAMPLER_2D, 9},
            {"u_second", 1, GL_SAMPLER_2D, 10},
            {"u_cube", 1, GL_SAMPLER_CUBE, 11},
            {"u_bvec", 1, GL_BOOL_VEC2, 12},
        };
        mProgram = new GLProgram();
        // The sources are not shader code. Nothing is compiled here, and what the program contains
        // comes from the lists above.
        mProgram->initWithSources("vertex", "fragment");
        mProgram->link();
        mProgram->locateBuiltinUniforms();
        // Building the program makes GL calls of its own, which must not show up in what the tests
        // count.
        Calls().clear();
    }
    void TearDown() override {
        // Gives up the fixture's own reference before the base takes down what its SetUp prepared.
        mProgram->release();
        PaloRecordingTest::TearDown();
    }

    // The uploads of one apply, in the order they were made.
    std::vector<GlCall> Uploads() const {
        std::vector<GlCall> uploads;
        for (const GlCall& call : mGl.mLog.mCalls) {
            // A prefix test, so it takes in glUniform1f as well as glUniformMatrix4fv but leaves
            // out glUseProgram.
            if (call.mName.rfind("glUniform", 0) == 0) uploads.push_back(call);
        }
        return uploads;
    }
    // Returns the first upload to the location, or null if there was none, which is how the tests
    // check that nothing was sent. Arguments are logged as text, hence the conversion. The pointer
    // refers to an entry of the log and is invalid once the log is cleared.
    const GlCall* UploadTo(int location) const {
        for (const GlCall& call : mGl.mLog.mCalls) {
            if (call.mName.rfind("glUniform", 0) == 0 && call.mArgs[0] == std::to_string(location)) return &call;
        }
        return nullptr;
    }

    GLProgram* mProgram = nullptr;
};

TEST_F(GLProgramStateTest, OneValuePerUserUniformAndAttribute) {
    GLProgramState* state = GLProgramState::create(mProgram);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getGLProgram(), mProgram);
    EXPECT_EQ(state->getUniformCount(), 11u) << "no PL_ uniform gets a value";
    EXPECT_EQ(state->getUniformValue("PL_MVPMatrix"), nullptr);
    ASSERT_NE(state->getUniformValue("u_floats"), nullptr);
    // The value refers to the program's own record, not to a copy. The array is found by its bare
    // name although GL reported it as "u_floats[0]".
    EXPECT_EQ(state->getUniformValue("u_floats")->getUniform(), mProgram->getUniform("u_floats"));
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);
    // One reference belongs to the fixture, which created the program, and one to the state.
    EXPECT_EQ(mProgram->getReferenceCount(), 2u) << "the state retains its program";
}

TEST_F(GLProgramStateTest, ValuesAreSetByNameAndUploadedByTheUniformsType) {
    GLProgramState* state = GLProgramState::create(mProgram);
    const float floats[3] = {0.25f, 0.5f, 0.75f};
    const palo2d::Vec3 points[2] = {palo2d::Vec3(1, 2, 3), palo2d::Vec3(4, 5, 6)};
    palo2d::Mat4 matrix;
    palo2d::Mat4::createTranslation(7.0f, 8.0f, 9.0f, &matrix);
    state->setUniformFloat("u_float", 1.5f);
    state->setUniformVec3("u_vec3", palo2d::Vec3(1.0f, 2.0f, 3.0f));
    state->setUniformVec4("u_vec4", palo2d::Vec4(0.1f, 0.2f, 0.3f, 0.4f));
    state->setUniformMat4("u_matrix", matrix);
    state->setUniformFloatv("u_floats", 3, floats);
    state->setUniformVec3v("u_points", 2, points);
    state->setUniformFloat("u_bvec", 1.0f);
    // A name the program does not have is ignored by the setters, so these two calls must neither
    // fail nor lead to an upload.
    state->setUniformFloat("u_missing", 2.0f);
    state->setUniformVec4("u_missing", palo2d::Vec4());

    state->applyUniforms();
    EXPECT_EQ(*UploadTo(2), Call("glUniform1f", 2, 1.5f));
    EXPECT_EQ(*UploadTo(3), Call("glUniform3f", 3, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(*UploadTo(4), Call("glUniform4f", 4, 0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(UploadTo(5)->mName, "glUniformMatrix4fv");
    EXPECT_EQ(*UploadTo(7), Call("glUniform1fv", 7, 3, static_cast<const float*>(floats)));
    // The vectors are read as tightly packed floats: two Vec3 give six floats, passed with a count
    // of 2.
    EXPECT_EQ(*UploadTo(8), Call("glUniform3fv", 8, 2, reinterpret_cast<const float*>(points)));
    EXPECT_EQ(UploadTo(12), nullptr) << "boolean vectors are not uploaded";
    // A value setter does not look at the type: an int uniform reads the stored bytes as an int.
    EXPECT_EQ(*UploadTo(6), Call("glUniform1i", 6, 0));

    Calls().clear();
    // The program remembers what it last uploaded, so equal values are not sent again. Texture
    // bindings are not covered by that, which leaves one bind for each of u_first, u_second and
    // u_cube.
    state->applyUniforms();
    EXPECT_EQ(Uploads().size(), 0u) << "nothing changed, nothing uploaded";
    EXPECT_EQ(CountOf("glBindTexture"), 3u) << "every sampler binds its texture at every apply";
}

TEST_F(GLProgramStateTest, ValuesNeverSetAreUploadedAsZero) {
    GLProgramState* state = GLProgramState::create(mProgram);
    state->applyUniforms();
    EXPECT_EQ(*UploadTo(4), Call("glUniform4f", 4, 0.0f, 0.0f, 0.0f, 0.0f));
    // A value, not an array: one float, one vector.
    EXPECT_EQ(*UploadTo(7), Call("glUniform1f", 7, 0.0f));
    EXPECT_EQ(*UploadTo(8), Call("glUniform3f", 8, 0.0f, 0.0f, 0.0f));
    // A sampler never set selects unit 0 and binds texture 0 there, at every apply.
    EXPECT_EQ(*UploadTo(9), Call("glUniform1i", 9, 0));
    Calls().clear();
    state->applyUniforms();
    size_t unitZeroBinds = 0;
    // Written as i + 1 < size because size() - 1 would wrap to a huge number if the log were
    // empty.
    for (size_t i = 0; i + 1 < Calls().size(); ++i) {
        if (Calls()[i] == Call("glActiveTexture", GL_TEXTURE0) && Calls()[i + 1] == Call("glBindTexture", GL_TEXTURE_2D, 0)) {
            ++unitZeroBinds;
        }
    }
    // u_cube is bound to unit 0 too, but to the cube map target, so it does not match the pair
    // searched for and the count is 2, not 3.
    EXPECT_EQ(unitZeroBinds, 2u) << "u_first and u_second";
}

TEST_F(GLProgramStateTest, SamplersGetUnitsFromFourInTheOrderTheyAreSet) {
    GLProgramState* state = GLProgramState::create(mProgram);
    // Units are handed out at the first setting: u_second gets 4 and u_first gets 5. Setting
    // u_second again changes its texture to 23 but keeps unit 4, and the unknown name uses up no
    // unit, as u_cube in the clone shows by getting 6.
    state->setUniformTexture("u_second", 21u);
    state->setUniformTexture("u_first", 22u);
    state->setUniformTexture("u_second", 23u);
    state->setUniformTexture("u_missing", 24u);
    EXPECT_EQ(state->getUniformValue("u_second")->getTextureUnit(), 4u);
    EXPECT_EQ(state->getUniformValue("u_second")->getTextureId(), 23u);
    EXPECT_EQ(state->getUniformValue("u_first")->getTextureUnit(), 5u);

    GLProgramState* copy = state->clone();
    copy->setUniformTexture("u_first", 30u);
    copy->setUniformTexture("u_cube", 31u);
    EXPECT_EQ(copy->getUniformValue("u_first")->getTextureUnit(), 5u) << "a clone keeps the units";
    EXPECT_EQ(copy->getUniformValue("u_cube")->getTextureUnit(), 6u) << "and goes on counting from its source";
    EXPECT_EQ(state->getUniformValue("u_first")->getTextureId(), 22u) << "the source keeps its own values";

    copy->applyUniforms();
    std::vector<GlCall> binds;
    for (size_t i = 0; i + 1 < Calls().size(); ++i) {
        if (Calls()[i].mName == "glActiveTexture" && Calls()[i + 1].mName == "glBindTexture") {
            binds.push_back(Calls()[i]);
            binds.push_back(Calls()[i + 1]);
        }
    }
    const std::vector<GlCall> expected = {
        Call("glActiveTexture", GL_TEXTURE0 + 5), Call("glBindTexture", GL_TEXTURE_2D, 30),
        Call("glActiveTexture", GL_TEXTURE0 + 4), Call("glBindTexture", GL_TEXTURE_2D, 23),
        Call("glActiveTexture", GL_TEXTURE0 + 6), Call("glBindTexture", GL_TEXTURE_CUBE_MAP, 31),
    };
    // Each step looks for one pair of calls side by side, the unit selected and then the texture
    // bound. The order of the pairs among themselves is left open, since it follows the order in
    // which the state walks its uniforms.
    for (size_t i = 0; i < expected.size(); i += 2) {
        const auto found = std::search(binds.begin(), binds.end(), expected.begin() + i, expected.begin() + i + 2);
        EXPECT_NE(found, binds.end()) << expected[i] << " " << expected[i + 1];
    }
    // The sampler uniform receives the plain unit number 6, neither the GL_TEXTURE0 based constant
    // nor the texture's id.
    EXPECT_EQ(*UploadTo(11), Call("glUniform1i", 11, 6));
}

TEST_F(GLProgramStateTest, AttributePointersSetTheirBitAndApplyWithOrWithoutEnabling) {
    GLProgramState* state = GLProgramState::create(mProgram);
    state->applyAttributes(true);
    EXPECT_TRUE(Calls().empty()) << "no attribute has data";

    const float colours[4] = {};
    state->setVertexAttribPointer("a_color", 4, GL_UNSIGNED_BYTE, true, 24, colours);
    state->setVertexAttribPointer("a_normal", 3, GL_FLOAT, false, 12, colours);
    // a_color sits at location 1, so its bit is 1 << 1 = 0x2. The program has no a_normal, so the
    // second pointer is dropped and sets no bit.
    EXPECT_EQ(state->getVertexAttribsFlags(), 0x2u);
    state->applyAttributes(false);
    EXPECT_EQ(Calls(), (std::vector<GlCall>{Call("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24,
                                                  static_cast<const void*>(colours))}));
    Calls().clear();
    // With true the array is enabled just before its pointer is set, which makes two calls instead
    // of one.
    state->applyAttributes(true);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0], Call("glEnableVertexAttribArray", 1));

    GLProgramState* copy = state->clone();
    EXPECT_EQ(copy->getVertexAttribsFlags(), 0x2u);
}

TEST_F(GLProgramStateTest, ApplyMakesTheProgramCurrentAndFeedsEverything) {
    GLProgramState* state = GLProgramState::create(mProgram);
    const float positions[8] = {};
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0, positions);
    state->setUniformFloat("u_float", 3.0f);
    state->apply(palo2d::Mat4::IDENTITY);
    std::vector<std::string> names;
    for (const GlCall& call : Calls()) names.push_back(call.mName);
    // Guards the indexing below: four calls are checked by position, and at least the upload of
    // u_float follows.
    ASSERT_GE(names.size(), 5u);
    // Has to come first, because glUniform calls act on whichever program is current.
    EXPECT_EQ(names[0], "glUseProgram");
    EXPECT_EQ(names[1], "glUniformMatrix4fv") << "the model-view-projection matrix";
    EXPECT_EQ(names[2], "glEnableVertexAttribArray");
    EXPECT_EQ(names[3], "glVertexAttribPointer");
    EXPECT_EQ(*UploadTo(2), Call("glUniform1f", 2, 3.0f));
}

TEST_F(GLProgramStateTest, ACallbackValueIsCalledInsteadOfAnUploadAndCopiedWithTheState) {
    GLProgramState* state = GLProgramState::create(mProgram);
    // create returns a state whose reference belongs to the autorelease pool. The extra reference
    // keeps it alive when the pool is cleared, so that the release further down is the one that
    // destroys it.
    state->retain();
    int calls = 0;
    palo2d::Uniform* seen = nullptr;
    // The function captures locals by reference, so the clone's copy of it raises the same
    // counter.
    state->getUniformValue("u_vec4")->setCallback([&](GLProgram* program, palo2d::Uniform* uniform) {
        EXPECT_EQ(program, mProgram);
        seen = uniform;
        ++calls;
    });
    GLProgramState* copy = state->clone();
    copy->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    state->release();  // gone with its function object: the clone has one of its own
    copy->applyUniforms();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, mProgram->getUniform("u_vec4"));
    EXPECT_EQ(UploadTo(4), nullptr);
    // Setting a plain value takes the place of the callback and turns the entry back into an
    // ordinary one.
    copy->getUniformValue("u_vec4")->setFloat(1.0f);
    EXPECT_EQ(copy->getUniformValue("u_vec4")->getType(), UniformValue::Type::VALUE);
    copy->release();
}

TEST_F(GLProgramStateTest, SharedStatesOnePerProgram) {
    palo2d::GLProgramStateCache* cache = palo2d::GLProgramStateCache::getInstance();
    GLProgramState* first = GLProgramState::getOrCreateWithGLProgram(mProgram);
    GLProgramState* second = cache->getGLProgramState(mProgram);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the cache holds the one reference";
    // create makes a separate state and leaves the shared one in the cache alone.
    EXPECT_NE(GLProgramState::create(mProgram), first);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(nullptr), nullptr);
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
    // Taken while the state from create still holds its own reference to the program. Destroying
    // the cache frees only the shared state, so the count drops by exactly one.
    const uint32_t held = mProgram->getReferenceCount();
    palo2d::GLProgramStateCache::destroyInstance();
    EXPECT_EQ(mProgram->getReferenceCount(), held - 1);
}

TEST_F(GLProgramStateTest, ABoundNodeIsRememberedAndOfferedToTheResolvers) {
    struct Resolver : GLProgramState::AutoBindingResolver {
        bool resolveAutoBinding(GLProgramState*, palo2d::Node*, const kelvstl::string&, const kelvstl::string&) override {
            ++asked;
            return true;
        }
        int asked = 0;
    } resolver;
    GLProgramState* state = GLProgramState::create(mProgram);
    // Only an address is needed: it points at the resolver and not at a real node, so the binding
    // has to be stored without looking into the node.
    auto* node = reinterpret_cast<palo2d::Node*>(&resolver);
    state->setNodeBinding(node);
    EXPECT_EQ(state->getNodeBinding(), node);
    EXPECT_EQ(resolver.asked, 0) << "no automatic binding to offer";
    // A clone starts without a node, although it takes over values, units and attribute flags.
    EXPECT_EQ(state->clone()->getNodeBinding(), nullptr);
}

} // namespace
