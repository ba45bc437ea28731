#pragma once
// Hooks of the managed context: the GL context was lost, a new one replaced it (every shadowed
// object is rebuilt on it), and the shadow itself.

namespace Zazi::Graphics {

namespace OGLES20 {
class State;
}

class IOpenGLES20ManagedImpl {
public:
    virtual ~IOpenGLES20ManagedImpl() = default;
    virtual void OnContextLost() = 0;
    virtual void OnContextRestored() = 0;
    virtual OGLES20::State* GetState() = 0;
};

} // namespace Zazi::Graphics
