#pragma once
// A GL cube-map texture made of six face images, in face order +X, -X, +Y, -Y, +Z, -Z. The
// camera's sky-box background draws with one. Main thread only.
#include "palo/renderer/PLTexture2D.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class TextureCube : public Texture2D {
public:
    // Autoreleased; null when a face image does not load.
    static TextureCube* create(const kelvstl::string& positiveX, const kelvstl::string& negativeX,
                               const kelvstl::string& positiveY, const kelvstl::string& negativeY,
                               const kelvstl::string& positiveZ, const kelvstl::string& negativeZ);

    // Loads the six faces into a new cube map with linear filtering and edges clamped. False,
    // with nothing made, when a face path does not resolve or its image does not load.
    bool init(const kelvstl::string& positiveX, const kelvstl::string& negativeX, const kelvstl::string& positiveY,
              const kelvstl::string& negativeY, const kelvstl::string& positiveZ, const kelvstl::string& negativeZ);
    // Sets the filters and wraps on the cube map and leaves no cube map bound.
    void setTexParameters(uint32_t minFilter, uint32_t magFilter, uint32_t wrapS, uint32_t wrapT);

    const kelvstl::vector<kelvstl::string>& getImagePaths() const { return mImgPath; }

protected:
    TextureCube() : mImgPath(6) {}
    ~TextureCube() override = default;

private:
    kelvstl::vector<kelvstl::string> mImgPath;
};

} // namespace palo2d
