/*
 * Keeps one prototype material per built-in shader and hands out clones of them. The first
 * createBuiltInMaterial call fills the table through createBuiltInMaterials, and later calls pick
 * an entry by kind and skinning and clone it. The table owns its prototypes until
 * releaseBuiltInMaterial, while clones belong to the autorelease pool and to whoever retains them.
 */
#include "palo/scene3d/Sprite3DMaterial.h"

#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"

#include <new>

namespace palo2d {

namespace {

// The table, in the order it is made.
struct BuiltIns {
    Sprite3DMaterial* skinnedUnlit = nullptr;
    Sprite3DMaterial* skinnedDiffuse = nullptr;
    Sprite3DMaterial* diffuse = nullptr;
    Sprite3DMaterial* unlit = nullptr;
    Sprite3DMaterial* unlitNoTexture = nullptr;
    Sprite3DMaterial* diffuseNoTexture = nullptr;
    Sprite3DMaterial* bumpedDiffuse = nullptr;
    Sprite3DMaterial* skinnedBumpedDiffuse = nullptr;

    // Points at the fields above so that release can loop over them. A copy of the struct would
    // still point into the original, so Table() hands out a reference.
    Sprite3DMaterial** all[8] = {&skinnedUnlit,   &skinnedDiffuse,   &diffuse,       &unlit,
                                 &unlitNoTexture, &diffuseNoTexture, &bumpedDiffuse, &skinnedBumpedDiffuse};
};

BuiltIns& Table() {
    static BuiltIns table;
    return table;
}

} // namespace

Sprite3DMaterial* Sprite3DMaterial::createWithProgram(const char* programKey, MaterialType type) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(programKey) : nullptr;
    GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
    // A missing program or state gives null, and the table then simply has an empty entry for that
    // kind.
    if (!state) return nullptr;
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material) return nullptr;
    if (!material->initWithGLProgramState(state)) {
        material->release();
        return nullptr;
    }
    material->mMaterialType = type;
    // Held by the table, not by the pool.
    return material;
}

void Sprite3DMaterial::createBuiltInMaterials() {
    // Drops the old prototypes first, so filling the table again does not leak them.
    releaseBuiltInMaterial();
    BuiltIns& t = Table();
    // Skinned and unskinned entries share a material type; only the program tells them apart.
    t.skinnedUnlit = createWithProgram(GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, MaterialType::Unlit);
    t.skinnedDiffuse = createWithProgram(GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, MaterialType::Diffuse);
    t.diffuse = createWithProgram(GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, MaterialType::Diffuse);
    t.unlit = createWithProgram(GLProgram::SHADER_3D_POSITION_TEXTURE, MaterialType::Unlit);
    t.unlitNoTexture = createWithProgram(GLProgram::SHADER_3D_POSITION, MaterialType::UnlitNoTexture);
    t.diffuseNoTexture = createWithProgram(GLProgram::SHADER_3D_POSITION_NORMAL, MaterialType::DiffuseNoTexture);
    t.bumpedDiffuse =
        createWithProgram(GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE, MaterialType::BumpedDiffuse);
    t.skinnedBumpedDiffuse =
        createWithProgram(GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE, MaterialType::BumpedDiffuse);
}

void Sprite3DMaterial::releaseBuiltInMaterial() {
    for (Sprite3DMaterial** entry : Table().all) {
        // Clones handed out earlier are separate objects and stay valid for their holders.
        if (*entry) (*entry)->release();
        *entry = nullptr;
    }
}

Sprite3DMaterial* Sprite3DMaterial::createBuiltInMaterial(MaterialType type, bool skinned) {
    BuiltIns& t = Table();
    // The diffuse entry stands for the whole table: while it is null, the table is filled before
    // the lookup.
    if (!t.diffuse) createBuiltInMaterials();
    Sprite3DMaterial* source = nullptr;
    switch (type) {
    case MaterialType::Unlit: source = skinned ? t.skinnedUnlit : t.unlit; break;
    // The kinds without a texture have one entry each, so the skinned flag changes nothing for
    // them.
    case MaterialType::UnlitNoTexture: source = t.unlitNoTexture; break;
    case MaterialType::Diffuse: source = skinned ? t.skinnedDiffuse : t.diffuse; break;
    case MaterialType::DiffuseNoTexture: source = t.diffuseNoTexture; break;
    case MaterialType::BumpedDiffuse: source = skinned ? t.skinnedBumpedDiffuse : t.bumpedDiffuse; break;
    }
    // The cast holds because clone() below creates a Sprite3DMaterial.
    return source ? static_cast<Sprite3DMaterial*>(source->clone()) : nullptr;
}

Material* Sprite3DMaterial::clone() const {
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material) return nullptr;
    cloneMaterialInto(material);
    material->mMaterialType = mMaterialType;
    // The clone starts with a single reference, which the pool will drop. Sprite3D::genMaterial
    // relies on that count of 1 to tell a fresh material from one a mesh has already taken.
    material->autorelease();
    return material;
}

} // namespace palo2d
