/*
 * Answers every named shader-constant request on the driver with a logged hint and false. Vertex
 * overloads forward to the pixel overload of the same value type, and the bool and integer pixel
 * overloads forward to the float one, which alone logs.
 */
#include "engine3d/video/GlesDriverServices.h"

#include "engine3d/EngineLog.h"

namespace Zazi::Engine3D {

bool GlesDriverServices::setVertexShaderConstant(const irr::c8* name, const irr::f32* floats, int count) {
    return setPixelShaderConstant(name, floats, count);
}
bool GlesDriverServices::setVertexShaderConstant(const irr::c8* name, const bool* bools, int count) {
    return setPixelShaderConstant(name, bools, count);
}
bool GlesDriverServices::setVertexShaderConstant(const irr::c8* name, const irr::s32* ints, int count) {
    return setPixelShaderConstant(name, ints, count);
}
bool GlesDriverServices::setPixelShaderConstant(const irr::c8*, const irr::f32*, int) {
    Log("Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant().",
        irr::ELL_INFORMATION);
    return false;
}
bool GlesDriverServices::setPixelShaderConstant(const irr::c8* name, const bool*, int count) {
    // The cast picks the float overload, since a bare nullptr would fit all three pointer types.
    // That overload reads none of its arguments.
    return setPixelShaderConstant(name, static_cast<const irr::f32*>(nullptr), count);
}
bool GlesDriverServices::setPixelShaderConstant(const irr::c8* name, const irr::s32*, int count) {
    return setPixelShaderConstant(name, static_cast<const irr::f32*>(nullptr), count);
}

} // namespace Zazi::Engine3D
