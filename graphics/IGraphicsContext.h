#pragma once
// A graphics context owns its GL interfaces and hands them out by name; the context is
// destroyed through this interface only.

namespace Zazi::Graphics {

class IGraphicsContext {
public:
    virtual ~IGraphicsContext() = default;
    // The interface of that name, or null. Names are compared byte for byte.
    virtual void* QueryInterface(const char* name) = 0;
    // A diagnostic description of the GL state the context keeps; contexts without a state
    // record write nothing.
    virtual void DumpState() = 0;
};

} // namespace Zazi::Graphics
