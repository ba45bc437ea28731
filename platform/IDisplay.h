#pragma once
// The display module as the engines above the platform see it: the owner of the graphics
// context, the screen size and the end of a frame.
namespace Zazi::Brasq {

class IDisplay {
public:
    virtual ~IDisplay() = default;
    // The current context's interface of that name ("Zazi::Graphics::IOpenGLES20", ...); null
    // without a context or when the context has no such interface.
    virtual void* GetGraphicsInterface(const char* name) = 0;
    // In pixels for the current orientation.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Ends the frame: the context's present, then the view's end of rendering.
    virtual void Present() = 0;
};

} // namespace Zazi::Brasq
