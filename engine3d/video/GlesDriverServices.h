#pragma once
// The material-renderer services both GL ES drivers give alike: shader constants are set
// through a renderer's own services, never the driver's, so the driver answers every request
// with a hint and false.
#include <IMaterialRendererServices.h>

namespace Zazi::Engine3D {

class GlesDriverServices : public irr::video::IMaterialRendererServices {
public:
    bool setVertexShaderConstant(const irr::c8* name, const irr::f32* floats, int count) override;
    bool setVertexShaderConstant(const irr::c8* name, const bool* bools, int count) override;
    bool setVertexShaderConstant(const irr::c8* name, const irr::s32* ints, int count) override;
    void setVertexShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    bool setPixelShaderConstant(const irr::c8* name, const irr::f32* floats, int count) override;
    bool setPixelShaderConstant(const irr::c8* name, const bool* bools, int count) override;
    bool setPixelShaderConstant(const irr::c8* name, const irr::s32* ints, int count) override;
    void setPixelShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
};

} // namespace Zazi::Engine3D
