#pragma once
// Hooks of a context's implementation: loss and restoration of the GL context and the state
// record, which only a managed context keeps.

namespace Zazi::Graphics {

namespace OGLES20 {
class State;
}

class IOpenGLES20Impl {
public:
    virtual ~IOpenGLES20Impl() = default;
    virtual void OnContextLost() = 0;
    virtual int OnContextRestored() = 0;
    virtual OGLES20::State* GetState() = 0;
};

} // namespace Zazi::Graphics
