#pragma once
// One GL ES 2.0 program of the UI engine. Both stages are compiled behind a preamble that
// declares the engine's built-in uniforms ("PL_" names), the attributes get fixed locations, and
// after linking the program knows its active attributes and user uniforms. Before each draw it
// feeds the built-in uniforms it uses; every uniform upload is skipped when its bytes equal the
// last upload to the same location. Programs are made by the program cache; main thread only.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class DisplayLinkDirector;
class Mat4;

// An active user uniform of a program. Program states point at it, so it never moves.
struct Uniform {
    int32_t location = -1;
    int32_t size = 0;
    uint32_t type = 0;
    kelvstl::string name;
};

// An active attribute of a program. Program states point at it, so it never moves.
struct VertexAttrib {
    uint32_t index = 0;
    int32_t size = 0;
    uint32_t type = 0;
    kelvstl::string name;
};

class GLProgram : public Ref {
public:
    // Slots of the built-in uniforms.
    enum {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // The fixed attribute locations.
    enum {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_TEX_COORD1 = 3,
        VERTEX_ATTRIB_TEX_COORD2 = 4,
        VERTEX_ATTRIB_TEX_COORD3 = 5,
        VERTEX_ATTRIB_NORMAL = 6,
    };

    // Keys of the built-in programs (GLProgramCache).
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
        "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
    static constexpr const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
    static constexpr const char* SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
    static constexpr const char* SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
    static constexpr const char* SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
    static constexpr const char* SHADER_3D_POSITION = "Shader3DPosition";
    static constexpr const char* SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
    static constexpr const char* SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
    static constexpr const char* SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
    static constexpr const char* SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE = "Shader3DPositionBumpedNormalTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE =
        "Shader3DSkinPositionBumpedNormalTexture";
    static constexpr const char* SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
    static constexpr const char* SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
    static constexpr const char* SHADER_3D_SKYBOX = "Shader3DSkybox";
    static constexpr const char* SHADER_3D_TERRAIN = "Shader3DTerrain";
    static constexpr const char* SHADER_CAMERA_CLEAR = "ShaderCameraClear";
    static constexpr const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR = "#ShaderETC1ASPositionTextureColor";
    static constexpr const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP =
        "#ShaderETC1ASPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY = "#ShaderETC1ASPositionTextureGray";
    static constexpr const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP =
        "#ShaderETC1ASPositionTextureGray_noMVP";

    // The built-in uniform names, by slot, and the alpha-test threshold.
    static const char* const BUILTIN_UNIFORM_NAMES[UNIFORM_MAX];
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "PL_alpha_value";
    // The attribute names with fixed locations, by location.
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
    static constexpr const char* ATTRIBUTE_NAME_NORMAL = "a_normal";
    // Located by the linker, not fixed.
    static constexpr const char* ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
    static constexpr const char* ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
    static constexpr const char* ATTRIBUTE_NAME_TANGENT = "a_tangent";
    static constexpr const char* ATTRIBUTE_NAME_BINORMAL = "a_binormal";

    // The texts every stage gets in front of its own.
    static const char* const VERTEX_PRECISION;
    static const char* const FRAGMENT_PRECISION;
    static const char* const BUILTIN_UNIFORM_DECLARATIONS;

    // No GL object yet; keeps the director's pointer (not retained). One reference, the maker's.
    GLProgram();

    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    // Creates the program object and compiles the stages that are given (null leaves a stage
    // out), each behind the precision line, the built-in declarations and the defines, a list of
    // items separated by ";" (an item "NAME VALUE" defines NAME as VALUE). False as soon as a
    // stage fails to compile; the compiler's log is written to the engine log.
    bool initWithSources(const char* vertexSource, const char* fragmentSource, const kelvstl::string& defines);
    // Binds the fixed attribute locations and links. On success records the active attributes
    // and user uniforms and deletes the shader objects; on failure writes the linker's log,
    // deletes the program object and leaves getProgram() at 0.
    bool link();
    // Looks up the built-in uniforms, decides which of them setBuiltinUniforms feeds, makes the
    // program current and points the four samplers at units 0 to 3.
    void locateBuiltinUniforms();
    void use();

    // Null for a name the program lacks.
    Uniform* getUniform(const kelvstl::string& name);
    VertexAttrib* getVertexAttrib(const kelvstl::string& name);
    const kelvstl::hash_map<kelvstl::string, Uniform>& getUserUniforms() const { return mUserUniforms; }
    const kelvstl::hash_map<kelvstl::string, VertexAttrib>& getVertexAttribs() const { return mVertexAttribs; }
    // Asks GL; works for every name, built-in ones included.
    int32_t getUniformLocation(const char* name) const;
    // Takes effect at the next link.
    void bindAttribLocation(const char* name, uint32_t index) const;

    // Uploads to the current program (the caller has called use), unless the location is -1 or
    // the bytes equal the last upload to the location.
    void setUniform1i(int32_t location, int32_t i1);
    void setUniform1f(int32_t location, float f1);
    void setUniform2f(int32_t location, float f1, float f2);
    void setUniform3f(int32_t location, float f1, float f2, float f3);
    void setUniform4f(int32_t location, float f1, float f2, float f3, float f4);
    void setUniform1fv(int32_t location, const float* values, uint32_t count);
    void setUniform2fv(int32_t location, const float* values, uint32_t count);
    void setUniform3fv(int32_t location, const float* values, uint32_t count);
    void setUniform4fv(int32_t location, const float* values, uint32_t count);
    void setUniformMatrix4fv(int32_t location, const float* values, uint32_t count);
    // True when the value must be uploaded; remembers it then. A negative location is never
    // uploaded.
    bool cacheUniformValue(int32_t location, const void* data, uint32_t bytes);

    // Feeds the built-in uniforms the program uses for a draw with this model-view matrix.
    void setBuiltinUniforms(const Mat4& modelView);
    // The same with the top of the director's model-view stack.
    void setBuiltinUniforms();

    // Forgets the GL objects (without deleting them) and the uploaded values, so that the
    // program can be built again; the attribute and uniform records stay where they are.
    void reset();

    uint32_t getProgram() const { return mProgram; }
    // The built-in uniform's location by slot (-1 when the program lacks it).
    int32_t getBuiltinUniformLocation(int slot) const;
    kelvstl::string getDescription() const;

protected:
    // Deletes the GL objects it still holds.
    ~GLProgram() override;

private:
    struct CachedValue {
        kelvstl::vector<uint8_t> bytes;
    };

    bool compileShader(uint32_t* shader, uint32_t type, const char* source, const kelvstl::string& definesText);
    void parseVertexAttribs();
    void parseUniforms();
    void clearShader(uint32_t* shader);

    uint32_t mProgram = 0;
    uint32_t mVertShader = 0;
    uint32_t mFragShader = 0;
    int32_t mBuiltInUniforms[UNIFORM_MAX] = {};
    kelvstl::hash_map<kelvstl::string, Uniform> mUserUniforms;
    kelvstl::hash_map<kelvstl::string, VertexAttrib> mVertexAttribs;
    kelvstl::hash_map<int32_t, CachedValue> mUniformValueCache;
    DisplayLinkDirector* mDirector = nullptr;
    struct Flags {
        bool usesTime : 1;
        bool usesNormal : 1;
        bool usesMVP : 1;
        bool usesMV : 1;
        bool usesP : 1;
        bool usesRandom : 1;
    } mFlags = {};
};

} // namespace palo2d
