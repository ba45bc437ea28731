/*
 * Builds and copies the technique list of a material. Both factories hand out an autoreleased
 * object, and each technique in the list carries one reference taken here, which the destructor
 * gives back. The current technique is a plain pointer into that list, so it is valid only while
 * the list holds it.
 */
#include "palo/renderer/Material.h"

#include "palo/renderer/Technique.h"

#include <new>

namespace palo2d {

Material* Material::createWithGLProgramState(GLProgramState* glProgramState) {
    auto* material = new (std::nothrow) Material();
    if (!material) return nullptr;
    if (!material->initWithGLProgramState(glProgramState)) {
        // The material is not in the autorelease pool yet, so a failed one is released directly.
        material->release();
        return nullptr;
    }
    material->autorelease();
    return material;
}

bool Material::initWithGLProgramState(GLProgramState* glProgramState) {
    Technique* technique = Technique::createWithGLProgramState(this, glProgramState);
    if (!technique) return false;
    technique->retain();
    mTechniques.push_back(technique);
    mCurrentTechnique = technique;
    return true;
}

Material* Material::clone() const {
    auto* material = new (std::nothrow) Material();
    if (!material) return nullptr;
    cloneMaterialInto(material);
    material->autorelease();
    return material;
}

void Material::cloneMaterialInto(Material* material) const {
    cloneInto(material);
    for (Technique* technique : mTechniques) {
        Technique* copy = technique->clone();
        // A technique that could not be copied is left out, as a failed copy leaves none.
        if (!copy) continue;
        copy->setParent(material);
        copy->retain();
        material->mTechniques.push_back(copy);
    }
    // Looking the name up in the new list keeps the pointer on a copy; the original's technique
    // belongs to another material.
    if (mCurrentTechnique) material->mCurrentTechnique = material->getTechniqueByName(mCurrentTechnique->getName());
}

Technique* Material::getTechniqueByName(const kelvstl::string& name) const {
    for (Technique* technique : mTechniques) {
        if (technique->getName() == name) return technique;
    }
    return nullptr;
}

Technique* Material::getTechniqueByIndex(size_t index) const {
    return index < mTechniques.size() ? mTechniques[index] : nullptr;
}

Material::~Material() {
    for (Technique* technique : mTechniques) technique->release();
}

} // namespace palo2d
