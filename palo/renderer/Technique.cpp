/*
 * Builds techniques, fresh or cloned, and holds one reference on each pass in the list, which the
 * destructor gives back.
 */
#include "palo/renderer/Technique.h"

#include "palo/renderer/Pass.h"

#include <new>

namespace palo2d {

Technique* Technique::createWithGLProgramState(RenderState* parent, GLProgramState* glProgramState) {
    auto* technique = new (std::nothrow) Technique();
    if (!technique) return nullptr;
    technique->mParent = parent;
    Pass* pass = Pass::createWithGLProgramState(technique, glProgramState);
    if (!pass) {
        // The technique is not autoreleased yet, so its creating reference is dropped directly.
        technique->release();
        return nullptr;
    }
    // Pairs with the release in the destructor.
    pass->retain();
    technique->mPasses.push_back(pass);
    technique->autorelease();
    return technique;
}

Technique* Technique::clone() const {
    auto* technique = new (std::nothrow) Technique();
    if (!technique) return nullptr;
    technique->mTechniqueName = mTechniqueName;
    cloneInto(technique);
    for (Pass* pass : mPasses) {
        Pass* copy = pass->clone();
        // A pass that fails to clone is left out, and the copy then has fewer passes.
        if (!copy) continue;
        copy->setParent(technique);
        copy->retain();
        technique->mPasses.push_back(copy);
    }
    technique->autorelease();
    return technique;
}

Pass* Technique::getPassByIndex(size_t index) const { return index < mPasses.size() ? mPasses[index] : nullptr; }

Technique::~Technique() {
    for (Pass* pass : mPasses) pass->release();
}

} // namespace palo2d
