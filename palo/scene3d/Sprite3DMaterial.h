#pragma once
// The built-in materials of 3D sprites, one per vertex layout kind and skinning: a sprite asks
// for a clone of the kind its mesh data can feed, lit or unlit. The table of eight is made on
// first demand and kept until released. Main thread only.
#include "palo/renderer/Material.h"

#include <cstdint>

namespace palo2d {

class Sprite3DMaterial : public Material {
public:
    // Codes 2 and above 5 have no built-in material.
    enum class MaterialType : int32_t {
        Unlit = 0,
        UnlitNoTexture = 1,
        Diffuse = 3,
        DiffuseNoTexture = 4,
        BumpedDiffuse = 5,
    };

    // A clone of the built-in material of the kind, autoreleased; null for a kind without one or
    // when its program is missing.
    static Sprite3DMaterial* createBuiltInMaterial(MaterialType type, bool skinned);
    static void releaseBuiltInMaterial();

    Material* clone() const override;
    MaterialType getMaterialType() const { return mMaterialType; }

protected:
    Sprite3DMaterial() = default;
    ~Sprite3DMaterial() override = default;

private:
    static void createBuiltInMaterials();
    static Sprite3DMaterial* createWithProgram(const char* programKey, MaterialType type);

    MaterialType mMaterialType = MaterialType::Unlit;
};

} // namespace palo2d
