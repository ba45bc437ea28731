#pragma once
// The textures of the UI engine by key, with a loader thread for asynchronous loads.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

// Stand-in until textures are built: nothing loads a texture yet, so it holds none and has no
// loader thread to stop.
class TextureCache : public Ref {
public:
    TextureCache() = default;

    void removeUnusedTextures() {}
    kelvstl::string getCachedTextureInfo() const;
    void waitForQuit() {}
};

} // namespace palo2d
