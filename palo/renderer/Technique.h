#pragma once
// One way of drawing a material: its passes, drawn in order. A technique's own name picks it
// out of its material's techniques. Main thread only.
#include "palo/renderer/RenderState.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class GLProgramState;
class Pass;

class Technique : public RenderState {
public:
    // A technique under the parent with one pass drawing with the program state, autoreleased;
    // null when memory is short.
    static Technique* createWithGLProgramState(RenderState* parent, GLProgramState* glProgramState);

    // A new technique, autoreleased, with this one's name, block values, texture and parent and
    // a clone of every pass (each with the new technique as parent).
    Technique* clone() const;

    // The technique's own name, by which its material finds it.
    kelvstl::string getName() const { return mTechniqueName; }
    void setName(const kelvstl::string& name) { mTechniqueName = name; }
    // Null for an index past the last pass.
    Pass* getPassByIndex(size_t index) const;
    size_t getPassCount() const { return mPasses.size(); }
    const kelvstl::vector<Pass*>& getPasses() const { return mPasses; }

protected:
    friend class Material;
    Technique() = default;
    // Releases every pass.
    ~Technique() override;

    void setParent(RenderState* parent) { mParent = parent; }

private:
    kelvstl::string mTechniqueName;
    kelvstl::vector<Pass*> mPasses;
};

} // namespace palo2d
