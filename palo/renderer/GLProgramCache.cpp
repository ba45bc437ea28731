/*
 * Hands out shader programs by key, compiling a built-in one on first request from a table that
 * pairs each kind with its key and stage texts. getGLProgram() looks in the map of built programs
 * first, then in the table, and stores a program only if it linked. Programs with lighting get the
 * light counts from Configuration written in front of their source. When the "config_file_loaded"
 * event arrives, those already built are rebuilt in place with the new counts. The cache holds one
 * reference to each stored program and to its event listener, and drops them in its destructor.
 */
#include "palo/renderer/GLProgramCache.h"

#include "palo/renderer/GLProgram.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "palo/renderer/BuiltinShaders.inl"

namespace palo2d {

namespace {

// Holds the reference that came from new. Null before the first getInstance() and again after
// destroyInstance(), so a later getInstance() makes a fresh, empty cache.
GLProgramCache* gProgramCache = nullptr;

using Kind = GLProgramCache::BuiltinKind;

// What a kind is made of: its key, its stage texts, and whether the light counts (and the
// normal-mapping define) go in front of both texts.
struct BuiltinProgram {
    Kind kind;
    // The text callers ask for. getGLProgram() compares keys in table order, so two rows with the
    // same key would leave the second unreachable.
    const char* key;
    // Plain pointers to shader texts defined outside the table. Several rows share one text, so
    // editing a shader can change more than one kind.
    const char* vertex;
    const char* fragment;
    // A row that sets this must also be listed in kLightKinds, or its program keeps old light
    // counts after a configuration load.
    bool lights;
    // Has an effect only together with lights, because loadBuiltinProgram() reads it inside that
    // branch.
    bool normalMapping;
};

namespace sh = shaders;

// The row number must equal the kind's enum value, since keyOf() and loadBuiltinProgram() index
// straight into this table. A new kind needs its row at the matching position.
constexpr BuiltinProgram kBuiltinPrograms[] = {
    {Kind::POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, sh::kPositionTextureColorVert,
     sh::kPositionTextureColorFrag, false, false},
    {Kind::POSITION_TEXTURE_COLOR_NO_MVP, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
     sh::kPositionTextureColorNoMvpVert, sh::kPositionTextureColorFrag, false, false},
    {Kind::POSITION_TEXTURE_COLOR_ALPHA_TEST, GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST,
     sh::kPositionTextureColorVert, sh::kPositionTextureColorAlphaTestFrag, false, false},
    {Kind::POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MV, GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV,
     sh::kPositionTextureColorNoMvpVert, sh::kPositionTextureColorAlphaTestFrag, false, false},
    {Kind::POSITION_COLOR, GLProgram::SHADER_NAME_POSITION_COLOR, sh::kPositionColorVert, sh::kPositionColorFrag,
     false, false},
    {Kind::POSITION_COLOR_TEXASPOINTSIZE, GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE,
     sh::kPositionColorTexAsPointsizeVert, sh::kPositionColorFrag, false, false},
    {Kind::POSITION_COLOR_NO_MVP, GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, sh::kPositionTextureColorNoMvpVert,
     sh::kPositionColorFrag, false, false},
    {Kind::POSITION_TEXTURE, GLProgram::SHADER_NAME_POSITION_TEXTURE, sh::kPositionTextureVert,
     sh::kPositionTextureFrag, false, false},
    {Kind::POSITION_TEXTURE_U_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, sh::kPositionTextureVert,
     sh::kPositionTextureUColorFrag, false, false},
    {Kind::POSITION_TEXTURE_A8_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, sh::kPositionTextureColorVert,
     sh::kPositionTextureA8ColorFrag, false, false},
    {Kind::POSITION_U_COLOR, GLProgram::SHADER_NAME_POSITION_U_COLOR, sh::kPositionUColorVert, sh::kPositionColorFrag,
     false, false},
    {Kind::POSITION_LENGTH_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
     sh::kPositionLengthTextureColorVert, sh::kPositionLengthTextureColorFrag, false, false},
    {Kind::LABEL_DISTANCEFIELD_NORMAL, GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL,
     sh::kPositionTextureColorVert, sh::kLabelDistanceFieldNormalFrag, false, false},
    {Kind::LABEL_DISTANCEFIELD_GLOW, GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, sh::kPositionTextureColorVert,
     sh::kLabelDistanceFieldGlowFrag, false, false},
    {Kind::UI_GRAYSCALE, GLProgram::SHADER_NAME_POSITION_GRAYSCALE, sh::kPositionTextureColorNoMvpVert,
     sh::kGrayScaleFrag, false, false},
    {Kind::LABEL_NORMAL, GLProgram::SHADER_NAME_LABEL_NORMAL, sh::kPositionTextureColorVert, sh::kLabelNormalFrag,
     false, false},
    {Kind::LABEL_OUTLINE, GLProgram::SHADER_NAME_LABEL_OUTLINE, sh::kPositionTextureColorVert, sh::kLabelOutlineFrag,
     false, false},
    {Kind::POSITION_3D, GLProgram::SHADER_3D_POSITION, sh::kPositionTexture3DVert, sh::kColor3DFrag, false, false},
    {Kind::POSITION_TEXTURE_3D, GLProgram::SHADER_3D_POSITION_TEXTURE, sh::kPositionTexture3DVert,
     sh::kColorTexture3DFrag, false, false},
    {Kind::SKINPOSITION_TEXTURE_3D, GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, sh::kSkinPositionTexture3DVert.data(),
     sh::kColorTexture3DFrag, false, false},
    {Kind::POSITION_NORMAL_3D, GLProgram::SHADER_3D_POSITION_NORMAL, sh::kPositionNormalTexture3DVert.data(),
     sh::kColorNormal3DFrag.data(), true, false},
    {Kind::POSITION_NORMAL_TEXTURE_3D, GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, sh::kPositionNormalTexture3DVert.data(),
     sh::kColorNormalTexture3DFrag.data(), true, false},
    {Kind::SKINPOSITION_NORMAL_TEXTURE_3D, GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE,
     sh::kSkinPositionNormalTexture3DVert.data(), sh::kColorNormalTexture3DFrag.data(), true, false},
    {Kind::POSITION_BUMPEDNORMAL_TEXTURE_3D, GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE,
     sh::kPositionNormalTexture3DVert.data(), sh::kColorNormalTexture3DFrag.data(), true, true},
    {Kind::SKINPOSITION_BUMPEDNORMAL_TEXTURE_3D, GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE,
     sh::kSkinPositionNormalTexture3DVert.data(), sh::kColorNormalTexture3DFrag.data(), true, true},
    {Kind::PARTICLE_TEXTURE_3D, GLProgram::SHADER_3D_PARTICLE_TEXTURE, sh::kParticle3DVert,
     sh::kParticleTexture3DFrag, false, false},
    {Kind::PARTICLE_COLOR_3D, GLProgram::SHADER_3D_PARTICLE_COLOR, sh::kParticle3DVert, sh::kParticleColor3DFrag,
     false, false},
    {Kind::SKYBOX_3D, GLProgram::SHADER_3D_SKYBOX, sh::kSkyboxVert, sh::kSkyboxFrag, false, false},
    {Kind::TERRAIN_3D, GLProgram::SHADER_3D_TERRAIN, sh::kTerrainVert, sh::kTerrainFrag, false, false},
    {Kind::CAMERA_CLEAR, GLProgram::SHADER_CAMERA_CLEAR, sh::kCameraClearVert, sh::kCameraClearFrag, false, false},
    {Kind::ETC1AS_POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR,
     sh::kPositionTextureColorVert, sh::kEtc1AsPositionTextureColorFrag, false, false},
    {Kind::ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP, GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP,
     sh::kPositionTextureColorNoMvpVert, sh::kEtc1AsPositionTextureColorFrag, false, false},
    {Kind::ETC1AS_POSITION_TEXTURE_GRAY, GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY,
     sh::kPositionTextureColorVert, sh::kEtc1AsPositionTextureGrayFrag, false, false},
    {Kind::ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP, GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP,
     sh::kPositionTextureColorNoMvpVert, sh::kEtc1AsPositionTextureGrayFrag, false, false},
};
// Catches a kind added without a row, or a row without a kind. The order check below cannot see a
// missing last row by itself.
static_assert(std::size(kBuiltinPrograms) == static_cast<size_t>(Kind::COUNT));

// Evaluated at compile time. Swapping two rows makes the kind at the first of them differ from its
// index, and the build stops instead of handing out the wrong shader.
constexpr bool KindsInOrder() {
    for (size_t i = 0; i < std::size(kBuiltinPrograms); ++i) {
        if (static_cast<size_t>(kBuiltinPrograms[i].kind) != i) return false;
    }
    return true;
}
static_assert(KindsInOrder(), "the table is indexed by kind");

// The kinds whose rows have lights set to true. No assertion ties this list to the table, so the
// two have to be changed together.
constexpr Kind kLightKinds[] = {
    Kind::POSITION_NORMAL_3D,
    Kind::POSITION_NORMAL_TEXTURE_3D,
    Kind::SKINPOSITION_NORMAL_TEXTURE_3D,
    Kind::POSITION_BUMPEDNORMAL_TEXTURE_3D,
    Kind::SKINPOSITION_BUMPEDNORMAL_TEXTURE_3D,
};

} // namespace

// Created on first use. The result is null if the allocation fails, and the next call then tries
// again.
GLProgramCache* GLProgramCache::getInstance() {
    if (!gProgramCache) {
        gProgramCache = new (std::nothrow) GLProgramCache();
        if (gProgramCache) gProgramCache->init();
    }
    return gProgramCache;
}

// Drops the creating reference. Programs that others have retained outlive the cache; the rest go
// with it.
void GLProgramCache::destroyInstance() {
    if (gProgramCache) gProgramCache->release();
    gProgramCache = nullptr;
}

GLProgramCache::~GLProgramCache() {
    // A listener left behind would call into this cache after it is gone.
    if (mConfigListener) {
        // The director may already be gone at shutdown, in which case there is no dispatcher to
        // unregister from, but the listener's reference still has to be dropped.
        if (DisplayLinkDirector* director = DisplayLinkDirector::peekInstance()) {
            director->getEventDispatcher()->removeEventListener(mConfigListener);
        }
        mConfigListener->release();
    }
    // Gives back the one reference that getGLProgram() left in the map for each program.
    for (auto& entry : mPrograms) entry.second->release();
}

bool GLProgramCache::init() {
    // The callback captures this as a bare pointer, which is why the destructor has to unregister
    // the listener before the cache goes away.
    mConfigListener = EventListenerCustom::create("config_file_loaded", [this](EventCustom*) { reloadLightPrograms(); });
    if (mConfigListener) {
        // The cache's own reference, needed because mConfigListener is used again in the
        // destructor. The release there balances it.
        mConfigListener->retain();
        // A director that could not start (its bridges missing) has no dispatcher to listen on.
        if (DisplayLinkDirector* director = DisplayLinkDirector::getInstance()) {
            director->getEventDispatcher()->addEventListenerWithFixedPriority(mConfigListener, -1);
        }
    }
    return true;
}

// Gives null for a value outside the table, such as Kind::COUNT, so check the result before
// building a string from it.
const char* GLProgramCache::keyOf(BuiltinKind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kBuiltinPrograms) ? kBuiltinPrograms[index].key : nullptr;
}

// Const for callers, though a first request adds to the map and issues GL calls, so it belongs
// where a context is current. The returned pointer is the cache's: retain it to keep it beyond the
// cache's life. A null result means an unknown key, no memory, or a failed build.
GLProgram* GLProgramCache::getGLProgram(const kelvstl::string& key) const {
    const auto found = mPrograms.find(key);
    if (found != mPrograms.end()) return found->second;
    // A program is compiled the first time it is asked for: the driver keeps megabytes of
    // compiled code a program, and a game uses only a handful of the kinds.
    for (const BuiltinProgram& builtin : kBuiltinPrograms) {
        // This search runs only when the map has no entry, so its cost falls on first requests,
        // unknown keys and programs that failed to build.
        if (key != builtin.key) continue;
        auto* program = new (std::nothrow) GLProgram();
        if (!program) return nullptr;
        // Reports no result; success shows in the program handle, which link() leaves at 0 on
        // failure.
        loadBuiltinProgram(program, builtin.kind);
        // A program that did not link (no context current yet, as when a scene is built before
        // the window exists) is not kept: kept, the key would answer it for the rest of the
        // cache's life, in the context that comes next too, where every draw with it is refused.
        // It is built again when next asked for.
        if (program->getProgram() == 0) {
            // Drops the only reference, so the object is destroyed together with any GL shaders it
            // still holds.
            program->release();
            return nullptr;
        }
        // The reference from new passes to the map, so there is no retain here.
        mPrograms.emplace(builtin.key, program);
        return program;
    }
    return nullptr;
}

// Expects a program without GL objects, either newly made or just reset, because initWithSources()
// overwrites the handles. Both getGLProgram() and reloadLightPrograms() meet this.
void GLProgramCache::loadBuiltinProgram(GLProgram* program, BuiltinKind kind) const {
    const auto index = static_cast<size_t>(kind);
    // Leaves the program untouched for a null pointer or a kind outside the table.
    if (!program || index >= std::size(kBuiltinPrograms)) return;
    const BuiltinProgram& builtin = kBuiltinPrograms[index];
    if (builtin.lights) {
        // Read at build time, so a rebuild picks up the counts Configuration holds at that moment.
        kelvstl::string front = lightDefines();
        if (builtin.normalMapping) front += shaders::kNormalMappingDefine;
        // Both stages get the same front text, so declarations sized by the light counts agree
        // between them. The text is part of the source and therefore lands after the built-in
        // declarations that compileShader() puts first.
        const kelvstl::string vertex = front + builtin.vertex;
        const kelvstl::string fragment = front + builtin.fragment;
        program->initWithSources(vertex.c_str(), fragment.c_str());
    } else {
        program->initWithSources(builtin.vertex, builtin.fragment);
    }
    // A stage that failed to compile needs no check before this: its program has no stages
    // attached, so linking fails too and the handle becomes 0.
    program->link();
    // Must follow link(), since uniform locations exist only in a linked program. It also changes
    // which program is current, so building one in the middle of drawing means calling use() again
    // on the program being drawn with.
    program->locateBuiltinUniforms();
}

// Runs when the configuration event arrives. The light counts are compiled into the shader text,
// so new counts need new programs, while kinds without lights are unaffected.
void GLProgramCache::reloadLightPrograms() {
    for (const Kind kind : kLightKinds) {
        // A program not asked for yet is built with the new counts when it is.
        const auto found = mPrograms.find(keyOf(kind));
        // Only built programs are refreshed. If one of the five light kinds is in the map, just
        // that one is compiled here.
        if (found == mPrograms.end()) continue;
        GLProgram* program = found->second;
        // The old GL objects are forgotten, not deleted: the same object is built again so
        // that the program states holding it stay valid.
        program->reset();
        // Must come straight after reset(), which leaves the object without a program. Uniform
        // records of the same name are updated in place with their new locations.
        loadBuiltinProgram(program, kind);
    }
}

// Produces the text that opens each lit shader stage, filled in from the current configuration.
kelvstl::string GLProgramCache::lightDefines() const {
    Configuration* configuration = Configuration::getInstance();
    char text[255];
    // The arguments must stay in the order the format expects: directional, point, then spot
    // lights. snprintf cuts the result at 254 characters, so a longer format needs a larger
    // buffer.
    std::snprintf(text, sizeof(text), shaders::kLightCountFormat, configuration->getMaxSupportDirLightInShader(),
                  configuration->getMaxSupportPointLightInShader(), configuration->getMaxSupportSpotLightInShader());
    return text;
}

} // namespace palo2d
