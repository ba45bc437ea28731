#pragma once
// The base of every GL ES 2 material renderer: one GLSL program, built from two shader files
// read through the engine file system or from two program texts, with the seven vertex
// attributes at fixed locations and the renderer's expected uniforms resolved once at link
// time into an index-addressed list.
#include "engine3d/video/VertexLayout.h"

#include <IMaterialRenderer.h>
#include <IMaterialRendererServices.h>
#include <IShaderConstantSetCallBack.h>

#include <cstdint>
#include <vector>

namespace irr::io {
class IFileSystem;
}

namespace Zazi::Engine3D {

class COGLES2Driver;

// The callback hooks our renderers add: attributes before the constants of a draw, and a
// hook after the draw.
class IShaderConstantSetCallBackExt : public irr::video::IShaderConstantSetCallBack {
public:
    virtual void OnSetAttributes(irr::video::IMaterialRendererServices*, irr::s32) {}
    virtual void OnPostRenderCallback(irr::video::IMaterialRendererServices*, irr::s32) {}
};

class COGLES2SLMaterialRenderer : public irr::video::IMaterialRenderer,
                                  public irr::video::IMaterialRendererServices {
public:
    struct SUniformInfo {
        uint32_t type;
        int32_t location;
    };
    static constexpr int kAttributeCount = 7;
    static const char* const kAttributeNames[kAttributeCount];

    // Builds nothing: subclasses build in buildProgram with initProgram.
    COGLES2SLMaterialRenderer(COGLES2Driver* driver, irr::io::IFileSystem* fileSystem,
                              irr::video::IShaderConstantSetCallBack* callback,
                              irr::video::IMaterialRenderer* baseMaterial, const char* const* uniformNames,
                              uint32_t uniformCount, irr::s32 userData);
    // Builds the program from the texts at once and registers itself with the driver;
    // materialType receives the new type (-1 when registration failed).
    COGLES2SLMaterialRenderer(COGLES2Driver* driver, irr::s32& materialType, const char* vertexText,
                              const char* pixelText, irr::video::IShaderConstantSetCallBack* callback,
                              irr::video::IMaterialRenderer* baseMaterial, irr::s32 userData);
    ~COGLES2SLMaterialRenderer() override;

    void OnSetMaterial(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial,
                       bool resetAllRenderstates, irr::video::IMaterialRendererServices* services) override;
    // The stock hook: the standard layout of that vertex type.
    bool OnRender(irr::video::IMaterialRendererServices* services, irr::video::E_VERTEX_TYPE vertexType) override;
    virtual bool OnRender(irr::video::IMaterialRendererServices* services, const SVertexLayout& layout);
    virtual bool OnPostRender(irr::video::IMaterialRendererServices* services, const SVertexLayout& layout);
    void OnUnsetMaterial() override;
    bool isTransparent() const override;
    irr::s32 getRenderCapability() const override { return 0; }
    virtual void buildProgram() {}

    // IMaterialRendererServices: constants by name are looked up on every call.
    void setBasicRenderStates(const irr::video::SMaterial& material, const irr::video::SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    bool setVertexShaderConstant(const irr::c8* name, const irr::f32* floats, int count) override;
    bool setVertexShaderConstant(const irr::c8* name, const bool* bools, int count) override;
    bool setVertexShaderConstant(const irr::c8* name, const irr::s32* ints, int count) override;
    void setVertexShaderConstant(const irr::f32* data, irr::s32 startRegister, irr::s32 constantAmount) override;
    bool setPixelShaderConstant(const irr::c8* name, const irr::f32* floats, int count) override;
    bool setPixelShaderConstant(const irr::c8* name, const bool* bools, int count) override;
    bool setPixelShaderConstant(const irr::c8* name, const irr::s32* ints, int count) override;
    void setPixelShaderConstant(const irr::f32* data, irr::s32 startRegister, irr::s32 constantAmount) override;
    irr::video::IVideoDriver* getVideoDriver() override;

    // Sets uniform `index` of the expected-name table with the GL call its type needs; count
    // is the number of array elements. False for a uniform the program does not have.
    bool setUniform(uint32_t index, const void* data, int count = 1);

    uint32_t getProgram() const { return Program; }
    const std::vector<SUniformInfo>& getUniformInfo() const { return UniformInfo; }
    const SVertexLayout& getCurrentLayout() const { return CurrentLayout; }

protected:
    // The fragment shader's text follows fragmentPrefix (definitions its preprocessor reads).
    void initProgram(const char* vertexShaderPath, const char* fragmentShaderPath, const char* fragmentPrefix = "");
    bool loadShader(uint32_t type, const char* path, const char* prefix = "");
    bool createShader(uint32_t type, const char* text, const char* name);
    bool linkProgram();

    COGLES2Driver* Driver;
    irr::video::IShaderConstantSetCallBack* CallBack;
    irr::video::IMaterialRenderer* BaseMaterial;
    irr::io::IFileSystem* FileSystem;
    SVertexLayout CurrentLayout;
    uint32_t Program = 0;
    bool InitFailed = false;
    std::vector<SUniformInfo> UniformInfo;
    irr::s32 UserData;
    const char* const* UniformNames;
    uint32_t UniformCount;
};

} // namespace Zazi::Engine3D
