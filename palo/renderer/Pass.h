#pragma once
// One draw of a technique: the program state it draws with and the binding of the mesh's vertex
// layout to that program's attributes. Binding a pass makes the program current with its
// uniforms and applies the state blocks of its chain; unbinding puts GL's fixed-function state
// back to the defaults. Main thread only.
#include "palo/renderer/RenderState.h"

namespace palo2d {

class GLProgramState;
class Mat4;
class Technique;
class VertexAttribBinding;

class Pass : public RenderState {
public:
    // A pass of the technique drawing with the program state (retained; none draws with the
    // material's target node's), autoreleased; null when memory is short.
    static Pass* createWithGLProgramState(Technique* technique, GLProgramState* glProgramState);

    // A new pass, autoreleased, with this one's block values, name, texture and parent, a clone
    // of the program state and the same binding.
    Pass* clone() const;

    GLProgramState* getGLProgramState() const { return mGLProgramState; }
    VertexAttribBinding* getVertexAttributeBinding() const { return mVertexAttribBinding; }
    // Retains the new binding and releases the old one; nothing when it is the current one.
    void setVertexAttribBinding(VertexAttribBinding* binding);

    // bind(modelView, true).
    void bind(const Mat4& modelView);
    // Binds the vertex attributes when asked and there is a binding, makes the program current
    // with the built-in uniforms for the model-view matrix and the user uniforms, then binds the
    // chain's render states.
    void bind(const Mat4& modelView, bool bindAttributes);
    // Puts every state GL holds away from the defaults back, then unbinds the attributes.
    void unbind();

protected:
    friend class Technique;
    Pass() = default;
    // Releases the program state and the binding.
    ~Pass() override;

    void setParent(RenderState* parent) { mParent = parent; }

private:
    // The program state to draw with: the pass's own, else its material's target node's.
    GLProgramState* programStateForDrawing() const;

    GLProgramState* mGLProgramState = nullptr;
    VertexAttribBinding* mVertexAttribBinding = nullptr;
};

} // namespace palo2d
