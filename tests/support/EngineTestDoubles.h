#pragma once
// Pieces the 3D engine's suites share: device parameters for a window of a given size, a texture
// that belongs to no driver of ours, and the whole content of an opened file.
#include <irrlicht.h>

#include <string>

namespace TestSupport {

inline irr::SIrrlichtCreationParameters WindowOf(irr::u32 width, irr::u32 height, bool stencil = false) {
    irr::SIrrlichtCreationParameters parameters;
    parameters.WindowSize = irr::core::dimension2du(width, height);
    parameters.Stencilbuffer = stencil;
    return parameters;
}

// A texture made by some other driver: ours must refuse to draw with it.
class ForeignTexture : public irr::video::ITexture {
public:
    ForeignTexture() : irr::video::ITexture("foreign") {}
    void* lock(irr::video::E_TEXTURE_LOCK_MODE, irr::u32) override { return nullptr; }
    void unlock() override {}
    const irr::core::dimension2du& getOriginalSize() const override { return mSize; }
    const irr::core::dimension2du& getSize() const override { return mSize; }
    irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_OPENGL; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_A8R8G8B8; }
    irr::u32 getPitch() const override { return 0; }
    void regenerateMipMapLevels(void*) override {}

private:
    irr::core::dimension2du mSize{1, 1};
};

// Everything an opened file holds, or what could be read of it.
inline std::string ReadAll(irr::io::IReadFile* file) {
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    const irr::s32 got = file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

} // namespace TestSupport
