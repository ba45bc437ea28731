// Every built-in program compiles and links on a real GL ES 2.0 context, under its exact key,
// with the attributes at their fixed locations and the user uniforms its texts declare and use;
// each is built when its key is first asked for.
#include "PaloRendererFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/runtime/EventDispatcher.h"

#include <algorithm>
#include <map>
#include <set>

using PaloRendererTests::PaloGlTest;

namespace {

using palo2d::GLProgram;
using palo2d::GLProgramCache;
using Kind = palo2d::GLProgramCache::BuiltinKind;

// Adds nothing of its own: the live context, the shared cache, the event dispatcher and the
// counter of GL calls that the tests lean on come from PaloGlTest.
class GLProgramCacheTest : public PaloGlTest {};

// Works on a copy, so the caller's list keeps its order. The name lists read from a program pass
// through here, so no test depends on the order in which the program's containers are walked.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> UserUniformsOf(const GLProgram* program) {
    std::vector<std::string> names;
    for (const auto& entry : program->getUserUniforms()) names.emplace_back(entry.first.c_str());
    return Sorted(names);
}

std::vector<std::string> AttributesOf(const GLProgram* program) {
    std::vector<std::string> names;
    for (const auto& entry : program->getVertexAttribs()) names.emplace_back(entry.first.c_str());
    return Sorted(names);
}

// What each built-in program declares and uses, by key.
struct Expected {
    // Matched exactly, including case, suffix and a leading '#'.
    const char* key;
    // Has to be written in ascending byte order, because it is compared as it stands with a sorted
    // list. An empty list means that the attribute names of this program are not compared, not
    // that it has none.
    std::vector<std::string> attributes;
    // May be in any order, since it is sorted before the comparison. Unlike the attributes, an
    // empty list is a real expectation: the program must then have no user uniform at all.
    std::vector<std::string> uniforms;
};

// Shared by the rows of the lighting programs; a name added here is expected of all five. Rows
// that need more append to a copy through With.
const std::vector<std::string> kLightUniforms = {
    "u_AmbientLightSourceColor",       "u_DirLightSourceColor",          "u_DirLightSourceDirection",
    "u_PointLightSourceColor",         "u_PointLightSourcePosition",     "u_PointLightSourceRangeInverse",
    "u_SpotLightSourceColor",          "u_SpotLightSourceDirection",     "u_SpotLightSourceInnerAngleCos",
    "u_SpotLightSourceOuterAngleCos",  "u_SpotLightSourcePosition",      "u_SpotLightSourceRangeInverse",
    "u_color",
};

// Takes the list by value, so kLightUniforms itself stays unchanged when a row adds its extra
// names at the end.
std::vector<std::string> With(std::vector<std::string> names, std::initializer_list<const char*> more) {
    for (const char* name : more) names.emplace_back(name);
    return names;
}

// The table is built on the first call and the same object is returned afterwards, so the tests
// can loop over it by reference. It needs one row per built-in kind, in any order, because the
// tests look programs up by key and not by position.
const std::vector<Expected>& ExpectedPrograms() {
    static const std::vector<Expected> expected = {
        {"ShaderPositionTextureColor", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderPositionTextureColor_noMVP", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderPositionTextureColorAlphaTest", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderPositionTextureColorAlphaTest_NoMV", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderPositionColor", {"a_color", "a_position"}, {}},
        {"ShaderPositionColorTexAsPointsize", {"a_color", "a_position", "a_texCoord"}, {}},
        // The texture coordinate of the world-space stage goes nowhere here; whether the linker
        // keeps it is its own affair.
        {"ShaderPositionColor_noMVP", {}, {}},
        {"ShaderPositionTexture", {"a_position", "a_texCoord"}, {}},
        {"ShaderPositionTexture_uColor", {"a_position", "a_texCoord"}, {"u_color"}},
        {"ShaderPositionTextureA8Color", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderPosition_uColor", {"a_position"}, {"u_color", "u_pointSize"}},
        {"ShaderPositionLengthTextureColor", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderLabelDFNormal", {"a_color", "a_position", "a_texCoord"}, {"u_textColor"}},
        {"ShaderLabelDFGlow", {"a_color", "a_position", "a_texCoord"}, {"u_effectColor", "u_textColor"}},
        {"ShaderUIGrayScale", {"a_color", "a_position", "a_texCoord"}, {}},
        {"ShaderLabelNormal", {"a_color", "a_position", "a_texCoord"}, {"u_textColor"}},
        {"ShaderLabelOutline", {"a_color", "a_position", "a_texCoord"}, {"u_effectColor", "u_effectType", "u_textColor"}},
        {"Shader3DPosition", {}, {"u_color"}},
        {"Shader3DPositionTexture", {"a_position", "a_texCoord"}, {"u_color"}},
        {"Shader3DSkinPositionTexture", {"a_blendIndex", "a_blendWeight", "a_position", "a_texCoord"},
         {"u_color", "u_matrixPalette"}},
        {"Shader3DPositionNormal", {}, kLightUniforms},
        {"Shader3DPositionNormalTexture", {"a_normal", "a_position", "a_texCoord"}, kLightUniforms},
        {"Shader3DSkinPositionNormalTexture", {"a_blendIndex", "a_blendWeight", "a_normal", "a_position", "a_texCoord"},
         With(kLightUniforms, {"u_matrixPalette"})},
        {"Shader3DPositionBumpedNormalTexture", {"a_binormal", "a_normal", "a_position", "a_tangent", "a_texCoord"},
         With(kLightUniforms, {"u_normalTex"})},
        {"Shader3DSkinPositionBumpedNormalTexture",
         {"a_binormal", "a_blendIndex", "a_blendWeight", "a_normal", "a_position", "a_tangent", "a_texCoord"},
         With(kLightUniforms, {"u_matrixPalette", "u_normalTex"})},
        {"Shader3DParticleTexture", {"a_color", "a_position", "a_texCoord"}, {"u_color"}},
        {"Shader3DParticleColor", {}, {"u_color"}},
        {"Shader3DSkybox", {"a_position"}, {"u_Env", "u_cameraRot", "u_color"}},
        {"Shader3DTerrain", {"a_normal", "a_position", "a_texCoord"},
         {"u_alphaMap", "u_detailSize", "u_has_alpha", "u_has_light_map", "u_lightDir", "u_lightMap", "u_texture0",
          "u_texture1", "u_texture2", "u_texture3"}},
        {"ShaderCameraClear", {"a_color", "a_position"}, {"depth"}},
        {"#ShaderETC1ASPositionTextureColor", {"a_color", "a_position", "a_texCoord"}, {}},
        {"#ShaderETC1ASPositionTextureColor_noMVP", {"a_color", "a_position", "a_texCoord"}, {}},
        {"#ShaderETC1ASPositionTextureGray", {"a_color", "a_position", "a_texCoord"}, {}},
        {"#ShaderETC1ASPositionTextureGray_noMVP", {"a_color", "a_position", "a_texCoord"}, {}},
    };
    return expected;
}

TEST_F(GLProgramCacheTest, EveryBuiltinProgramLinksUnderItsOwnKey) {
    // Ties the table to the enumeration: a new built-in kind without a row stops the test here,
    // instead of going unchecked by the loops over the table.
    ASSERT_EQ(ExpectedPrograms().size(), static_cast<size_t>(Kind::COUNT));
    // Two keys could share an object, or two objects could share a GL name. Collecting both in
    // sets shows either case, because a duplicate leaves the set smaller than the table.
    std::set<const GLProgram*> objects;
    std::set<uint32_t> names;
    for (const Expected& expected : ExpectedPrograms()) {
        const GLProgram* program = Cache()->getGLProgram(expected.key);
        ASSERT_NE(program, nullptr) << expected.key;
        EXPECT_NE(program->getProgram(), 0u) << expected.key << " did not link (the log says why)";
        objects.insert(program);
        names.insert(program->getProgram());
    }
    EXPECT_EQ(objects.size(), ExpectedPrograms().size());
    EXPECT_EQ(names.size(), ExpectedPrograms().size());
    // Near misses have to give null, not the closest program: the alpha-test key ends in "_NoMV",
    // so both "_noMVP" and "_NoMVP" fail, and so do a wrong case, a trailing space and a missing
    // '#'.
    for (const char* near : {"ShaderPositionTextureColorAlphaTest_noMVP", "ShaderPositionTextureColorAlphaTest_NoMVP",
                             "shaderpositioncolor", "ShaderPositionColor ", "", "ShaderETC1ASPositionTextureColor"}) {
        EXPECT_EQ(Cache()->getGLProgram(near), nullptr) << near;
    }
}

TEST_F(GLProgramCacheTest, AttributesSitAtTheirFixedLocationsAndUniformsAreThoseDeclared) {
    // Vertex data is bound by these numbers whatever the program, so they have to hold across all
    // of them. Attributes without an entry here, such as a_tangent or a_blendIndex, may sit at any
    // location.
    const std::map<std::string, uint32_t> fixed = {
        {"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}, {"a_texCoord1", 3},
        {"a_texCoord2", 4}, {"a_texCoord3", 5}, {"a_normal", 6},
    };
    for (const Expected& expected : ExpectedPrograms()) {
        GLProgram* program = Cache()->getGLProgram(expected.key);
        ASSERT_NE(program, nullptr) << expected.key;
        // Skipped for rows with an empty list, while the locations of whatever attributes the
        // linker kept are still checked below.
        if (!expected.attributes.empty()) EXPECT_EQ(AttributesOf(program), expected.attributes) << expected.key;
        for (const auto& entry : program->getVertexAttribs()) {
            const auto location = fixed.find(entry.first.c_str());
            if (location != fixed.end()) EXPECT_EQ(entry.second.index, location->second) << expected.key << " " << location->first;
        }
        EXPECT_EQ(UserUniformsOf(program), Sorted(expected.uniforms)) << expected.key;
        for (const auto& entry : program->getUserUniforms()) {
            // GL gives -1 for a name that is not an active uniform and silently ignores uploads to
            // it, so a record with that location would lose its values without an error.
            EXPECT_NE(entry.second.location, -1) << expected.key << " " << entry.first.c_str();
        }
    }
    // The colour-only particle program reads no texture; the texture one does.
    EXPECT_EQ(Cache()->getGLProgram("Shader3DParticleColor")->getBuiltinUniformLocation(GLProgram::UNIFORM_SAMPLER0), -1);
    EXPECT_NE(Cache()->getGLProgram("Shader3DParticleTexture")->getBuiltinUniformLocation(GLProgram::UNIFORM_SAMPLER0), -1);
    // The separate alpha texture is read from unit 1.
    GLProgram* etc = Cache()->getGLProgram("#ShaderETC1ASPositionTextureColor");
    // Checked before the query below, which needs a real location.
    EXPECT_NE(etc->getBuiltinUniformLocation(GLProgram::UNIFORM_SAMPLER1), -1);
    // Starts at a value that is no texture unit, so a query that fails and writes nothing cannot
    // pass for unit 1.
    GLint unit = -1;
    Managed()->glGetUniformiv(etc->getProgram(), etc->getBuiltinUniformLocation(GLProgram::UNIFORM_SAMPLER1), &unit);
    EXPECT_EQ(unit, 1);
    // The alpha-test threshold is no user uniform but the program has it.
    GLProgram* alphaTest = Cache()->getGLProgram("ShaderPositionTextureColorAlphaTest_NoMV");
    EXPECT_NE(alphaTest->getUniformLocation("PL_alpha_value"), -1);
    // Arrays: the bare names carry the sizes.
    const struct {
        const char* key;
        const char* uniform;
        // The number of array elements, not of bytes or floats: four for u_detailSize, and one for
        // an array declared with a single element.
        int size;
    } arrays[] = {
        {"Shader3DTerrain", "u_detailSize", 4},
        {"Shader3DSkinPositionTexture", "u_matrixPalette", 180},
        {"Shader3DPositionNormal", "u_PointLightSourceColor", 1},
    };
    for (const auto& array : arrays) {
        // GL reports an array uniform under its first element, as in "u_detailSize[0]". The lookup
        // by bare name works only if the program strips that suffix when it makes its records.
        const palo2d::Uniform* uniform = Cache()->getGLProgram(array.key)->getUniform(array.uniform);
        ASSERT_NE(uniform, nullptr) << array.key << " " << array.uniform;
        EXPECT_EQ(uniform->size, array.size) << array.key << " " << array.uniform;
    }
}

TEST_F(GLProgramCacheTest, BuiltinFlagsFollowWhatEachProgramDeclares) {
    struct Case {
        const char* key;
        // Each flag says whether the program has a location other than -1 for that matrix.
        // Shader3DPositionNormalTexture, for instance, has the projection, model-view and normal
        // matrices but no combined one, which gives true, true, false, true.
        bool p, mv, mvp, normal;
    };
    const Case cases[] = {
        {"ShaderPositionTextureColor", false, false, true, false},
        {"ShaderPositionTextureColor_noMVP", true, false, false, false},
        {"Shader3DPositionNormalTexture", true, true, false, true},
        {"Shader3DSkybox", false, false, false, false},
    };
    for (const Case& c : cases) {
        const GLProgram* program = Cache()->getGLProgram(c.key);
        EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_P_MATRIX) != -1, c.p) << c.key;
        EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_MV_MATRIX) != -1, c.mv) << c.key;
        EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX) != -1, c.mvp) << c.key;
        EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_NORMAL_MATRIX) != -1, c.normal) << c.key;
        // None of the programs in these cases uses the time uniform, so its slot has to stay at
        // -1.
        EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_TIME), -1) << c.key;
    }
}

TEST_F(GLProgramCacheTest, ANewConfigurationRebuildsExactlyTheFiveLightingPrograms) {
    const std::set<std::string> lighting = {
        "Shader3DPositionNormal", "Shader3DPositionNormalTexture", "Shader3DSkinPositionNormalTexture",
        "Shader3DPositionBumpedNormalTexture", "Shader3DSkinPositionBumpedNormalTexture",
    };
    // Keeps the object and its GL name for each key, as a rebuild must change the second and leave
    // the first alone. Filling the map also builds all programs, without which the event would
    // find no lighting program to rebuild.
    std::map<std::string, std::pair<GLProgram*, uint32_t>> before;
    for (const Expected& expected : ExpectedPrograms()) {
        GLProgram* program = Cache()->getGLProgram(expected.key);
        before[expected.key] = {program, program->getProgram()};
    }
    palo2d::Uniform* record = Cache()->getGLProgram("Shader3DPositionNormal")->getUniform("u_color");

    // Drops the links made while filling the map, so that the count below belongs to the event
    // alone.
    Counting()->Reset();
    Dispatcher()->dispatchCustomEvent("config_file_loaded");
    // Read before any program is asked for again, which shows that the rebuild happens during the
    // dispatch and is not put off until the next lookup.
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 5);
    for (const Expected& expected : ExpectedPrograms()) {
        GLProgram* program = Cache()->getGLProgram(expected.key);
        EXPECT_EQ(program, before[expected.key].first) << "the same object: " << expected.key;
        EXPECT_NE(program->getProgram(), 0u) << expected.key;
        // The object stays the same through a rebuild, so a changed GL name is what tells a
        // rebuilt program from an untouched one.
        const bool rebuilt = program->getProgram() != before[expected.key].second;
        EXPECT_EQ(rebuilt, lighting.count(expected.key) == 1) << expected.key;
    }
    EXPECT_EQ(Cache()->getGLProgram("Shader3DPositionNormal")->getUniform("u_color"), record)
        << "records keep their addresses, so states pointing at them stay valid";

    // Other events reach no program.
    Counting()->Reset();
    Dispatcher()->dispatchCustomEvent("config_file_saved");
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 0);
}

TEST_F(GLProgramCacheTest, DestroyedCacheIsBuiltAnewAndStopsListening) {
    // Fetched once at the start, so the events sent before and after the cache is replaced go
    // through the same dispatcher.
    palo2d::EventDispatcher* dispatcher = Dispatcher();
    // Programs are built on demand, so all of them have to be asked for first; otherwise fewer
    // than COUNT would exist to be deleted below.
    for (const Expected& expected : ExpectedPrograms()) ASSERT_NE(Cache()->getGLProgram(expected.key), nullptr);
    Counting()->Reset();
    GLProgramCache::destroyInstance();
    dispatcher->dispatchCustomEvent("config_file_loaded");
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 0) << "a gone cache hears nothing";
    EXPECT_EQ(Counting()->Count("glDeleteProgram"), static_cast<int>(Kind::COUNT));

    Counting()->Reset();
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);
    for (const Expected& expected : ExpectedPrograms()) {
        // Each key is looked up twice in this loop, yet the link count afterwards equals the
        // number of kinds, so the second lookup returns the program already built.
        ASSERT_NE(cache->getGLProgram(expected.key), nullptr);
        EXPECT_NE(cache->getGLProgram(expected.key)->getProgram(), 0u) << expected.key;
    }
    EXPECT_EQ(Counting()->Count("glLinkProgram"), static_cast<int>(Kind::COUNT));
    Counting()->Reset();
    dispatcher->dispatchCustomEvent("config_file_loaded");
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 5) << "the new cache listens";
}

// The driver keeps compiled code for every linked program: a cache links a program only when
// its key is first asked for, once, and a new configuration rebuilds only lighting programs
// already built.
TEST_F(GLProgramCacheTest, AProgramIsBuiltOnceWhenItsKeyIsFirstAskedFor) {
    palo2d::EventDispatcher* dispatcher = Dispatcher();
    GLProgramCache::destroyInstance();
    // The counter is not reset again in this test, so the totals add up: 0 for the new cache and
    // the unknown key, 1 after the first program, still 1 after the first event, 2 with the
    // lighting program and 3 once that is rebuilt.
    Counting()->Reset();
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 0) << "a new cache builds nothing";
    EXPECT_EQ(cache->getGLProgram("ShaderPositionColorTexAsPointsize "), nullptr);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 0) << "an unknown key builds nothing";

    GLProgram* first = cache->getGLProgram("ShaderPositionTextureColor");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getProgram(), 0u);
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor"), first);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 1);

    dispatcher->dispatchCustomEvent("config_file_loaded");
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 1) << "no lighting program was asked for yet";
    GLProgram* lit = cache->getGLProgram("Shader3DPositionNormalTexture");
    ASSERT_NE(lit, nullptr);
    EXPECT_NE(lit->getProgram(), 0u);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 2);
    dispatcher->dispatchCustomEvent("config_file_loaded");
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 3) << "the one lighting program built is rebuilt";
    // Callers may keep the pointer across a new configuration: the rebuild happens inside the
    // object, and only its GL name is replaced.
    EXPECT_EQ(cache->getGLProgram("Shader3DPositionNormalTexture"), lit);
    EXPECT_NE(lit->getProgram(), 0u);
}

TEST_F(GLProgramCacheTest, ABrokenStageIsReportedAndLeavesAProgramThatDrawsNothing) {
    auto* program = new GLProgram();
    // Only the vertex stage is wrong, as it uses a name that is not declared; the fragment stage
    // is valid. One bad stage is enough for the whole call to report failure.
    EXPECT_FALSE(program->initWithSources("void main() { gl_Position = undeclared; }", "void main() {}"));
    EXPECT_FALSE(program->link());
    // Has to be harmless on a program that did not link: the checks below expect GL name 0, no
    // user uniforms and -1 in each built-in slot.
    program->locateBuiltinUniforms();
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_TRUE(program->getUserUniforms().empty());
    for (int slot = 0; slot < GLProgram::UNIFORM_MAX; ++slot) EXPECT_EQ(program->getBuiltinUniformLocation(slot), -1);
    program->release();
    // The failed steps may leave GL errors behind. glGetError returns one flag per call and clears
    // it, so it is called until none is left, and no error reaches a later check.
    while (Zazi::palo2dx::glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(GLProgramCacheTest, DefinesReachTheCompiler) {
    auto* program = new GLProgram();
    // The vertex stage needs SCALE and the fragment stage needs RED, so the successful run below
    // proves that the definitions reach both stages and not just one.
    const char* vertex = "attribute vec4 a_position;\nvoid main() { gl_Position = a_position * SCALE; }\n";
    const char* fragment = "void main() { gl_FragColor = vec4(RED, 0.0, 0.0, 1.0); }\n";
    EXPECT_FALSE(program->initWithSources(vertex, fragment, "")) << "SCALE is not defined";
    program->release();
    // The second attempt gets a new object instead of reusing the one whose compilation failed.
    program = new GLProgram();
    // Definitions are separated by semicolons, each a name, a space and its value: SCALE becomes
    // 2.0 and RED becomes 1.0.
    ASSERT_TRUE(program->initWithSources(vertex, fragment, "SCALE 2.0;RED 1.0"));
    EXPECT_TRUE(program->link());
    program->release();
}

} // namespace
