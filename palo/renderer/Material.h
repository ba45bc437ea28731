#pragma once
// The material of a mesh: render states in three levels. A material holds techniques (one of
// them current), a technique holds passes, and a pass holds the program state and the vertex
// attribute binding it draws with. Each level owns a state block; binding a pass applies the
// blocks of pass, technique and material, the material's first. Made from one program state or
// by cloning; the 3D nodes set the target node, the bindings and the blocks' values afterwards.
// Main thread only.
#include "palo/renderer/RenderState.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class GLProgramState;
class Node;
class Technique;

class Material : public RenderState {
public:
    // A material with one technique of one pass drawing with the program state, autoreleased;
    // null when no technique could be made.
    static Material* createWithGLProgramState(GLProgramState* glProgramState);

    // A new material, autoreleased, with the same block values, name and texture, clones of
    // every technique (each with the new material as parent) and the clone of the current
    // technique as its current one (by name; none when no clone has it). The target is not
    // copied.
    virtual Material* clone() const;

    // The first technique of that name; null for none.
    Technique* getTechniqueByName(const kelvstl::string& name) const;
    Technique* getTechniqueByIndex(size_t index) const;
    const kelvstl::vector<Technique*>& getTechniques() const { return mTechniques; }
    size_t getTechniqueCount() const { return mTechniques.size(); }
    Technique* getTechnique() const { return mCurrentTechnique; }

    // The node the material draws (not retained); a pass without a program state of its own
    // draws with this node's.
    Node* getTarget() const { return mTarget; }
    void setTarget(Node* target) { mTarget = target; }

protected:
    Material() = default;
    // Releases every technique.
    ~Material() override;

    bool initWithGLProgramState(GLProgramState* glProgramState);
    // Fills a new material (of this class or a derived one) as clone describes.
    void cloneMaterialInto(Material* material) const;

private:
    kelvstl::vector<Technique*> mTechniques;
    // One of mTechniques, not retained; null when none.
    Technique* mCurrentTechnique = nullptr;
    Node* mTarget = nullptr;
};

} // namespace palo2d
