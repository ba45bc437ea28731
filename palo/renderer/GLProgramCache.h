#pragma once
// Owns every GL program of the UI engine: the 34 built-in programs, each under its fixed key (the
// SHADER_ names of GLProgram), each built the first time its key is asked for and answered from
// then on. The lighting programs built so far are rebuilt, in place, when the configuration
// announces a newly loaded configuration file. Main thread only.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class EventListenerCustom;
class GLProgram;

class GLProgramCache : public Ref {
public:
    // The built-in program kinds, in the order of their texts.
    enum class BuiltinKind : int {
        POSITION_TEXTURE_COLOR = 0,
        POSITION_TEXTURE_COLOR_NO_MVP,
        POSITION_TEXTURE_COLOR_ALPHA_TEST,
        POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MV,
        POSITION_COLOR,
        POSITION_COLOR_TEXASPOINTSIZE,
        POSITION_COLOR_NO_MVP,
        POSITION_TEXTURE,
        POSITION_TEXTURE_U_COLOR,
        POSITION_TEXTURE_A8_COLOR,
        POSITION_U_COLOR,
        POSITION_LENGTH_TEXTURE_COLOR,
        LABEL_DISTANCEFIELD_NORMAL,
        LABEL_DISTANCEFIELD_GLOW,
        UI_GRAYSCALE,
        LABEL_NORMAL,
        LABEL_OUTLINE,
        POSITION_3D,
        POSITION_TEXTURE_3D,
        SKINPOSITION_TEXTURE_3D,
        POSITION_NORMAL_3D,
        POSITION_NORMAL_TEXTURE_3D,
        SKINPOSITION_NORMAL_TEXTURE_3D,
        POSITION_BUMPEDNORMAL_TEXTURE_3D,
        SKINPOSITION_BUMPEDNORMAL_TEXTURE_3D,
        PARTICLE_TEXTURE_3D,
        PARTICLE_COLOR_3D,
        SKYBOX_3D,
        TERRAIN_3D,
        CAMERA_CLEAR,
        ETC1AS_POSITION_TEXTURE_COLOR,
        ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP,
        ETC1AS_POSITION_TEXTURE_GRAY,
        ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP,
        COUNT,
    };

    // Made on the first call, empty; null only when memory for the cache itself is short.
    static GLProgramCache* getInstance();
    // Releases the cache and with it its reference to every program built; the next cache
    // builds them anew as they are asked for.
    static void destroyInstance();

    // Listens for "config_file_loaded"; true.
    bool init();
    // The program of one of the 34 keys, compared as whole texts, compiled and linked on the
    // first call for its key (with a GL context current); null for any other key, and null
    // while it does not link (it is built again on the next call).
    GLProgram* getGLProgram(const kelvstl::string& key) const;

    // Compiles, links and locates the program of a kind; the results are not checked here: a
    // program that fails is left with program name 0 (and says why in the log).
    void loadBuiltinProgram(GLProgram* program, BuiltinKind kind) const;
    // Rebuilds the lighting programs built so far in their same objects with the
    // configuration's current light counts.
    void reloadLightPrograms();
    // The light-count defines with the configuration's counts.
    kelvstl::string lightDefines() const;

    // The key of a kind; null for COUNT.
    static const char* keyOf(BuiltinKind kind);

private:
    GLProgramCache() = default;
    // Stops listening and releases every program.
    ~GLProgramCache() override;

    // Filled as keys are asked for.
    mutable kelvstl::hash_map<kelvstl::string, GLProgram*> mPrograms;
    EventListenerCustom* mConfigListener = nullptr;
};

} // namespace palo2d
