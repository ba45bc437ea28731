// One board-sized frame (200 textured mesh buffers and a few 2D images) through the GL ES 2
// driver: over a GL interface that does nothing (the driver's own CPU cost and its GL calls
// per frame), on Mesa's llvmpipe through our driver, and, for comparison, through the stock
// engine's desktop OpenGL driver on llvmpipe (needs an X display: run under xvfb-run).
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/video/COGLES2Driver.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/OpenGLES20.h"
#include "support/EglContext.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace {

namespace E3 = Zazi::Engine3D;

// Boxes fill rows of ten, so 200 gives 20 rows. The centring offsets in BoardScene and the camera
// distance in Draw assume that shape and must change with this number.
constexpr int kMeshBuffers = 200;
constexpr irr::u32 kScreen = 64;

// Return value for a generated GL method: null for a pointer, 0 for a number. A void method takes
// the bare return, so one macro body serves both kinds.
template <typename T>
T Zero() {
    if constexpr (std::is_void_v<T>) return;
    else return T{};
}

uint64_t gGlCalls = 0;

// Every GL entry point counts its call and does nothing: the parameters go unread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class CountingNoOpGlBase : public Zazi::Graphics::IOpenGLES20 {
public:
    virtual ~CountingNoOpGlBase() = default;
// Expands to one counted override per entry of the slot list. The slot number and argument list
// are ignored. Because the list generates a body for each name, a method that needs a real answer
// is overridden in a derived class; a second definition here would not compile.
#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) \
    ret name params override {                         \
        ++gGlCalls;                                    \
        return Zero<ret>();                            \
    }
#define ZAZI_GLES3_SLOT ZAZI_GLES2_SLOT
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES3_SLOT
    // These three are not GL entry points, so they leave gGlCalls alone.
    int QueryValue(int) override { return 0; }
    int GetCreationFlags() override { return 0; }
    Zazi::Graphics::IOpenGLES20Ext* GetExtensions() override { return nullptr; }
};
#pragma GCC diagnostic pop

// What the driver asks at set-up and when it builds programs is answered like a context with
// every uniform of every built-in program active, so the per-draw uniform calls all happen.
class CountingNoOpGl : public CountingNoOpGlBase {
public:
    const GLubyte* glGetString(GLenum name) override {
        ++gGlCalls;
        // Only the extension query gets a real list, offering 32-bit indices and BGRA textures;
        // any other name gets the same fixed text.
        const char* text = name == GL_EXTENSIONS ? "GL_OES_element_index_uint GL_EXT_texture_format_BGRA8888"
                                                 : "OpenGL ES 2.0 no-op";
        return reinterpret_cast<const GLubyte*>(text);
    }
    void glGetIntegerv(GLenum name, GLint* data) override {
        ++gGlCalls;
        *data = name == GL_MAX_TEXTURE_SIZE ? 2048 : name == GL_MAX_TEXTURE_IMAGE_UNITS ? 8 : 0;
    }
    // Programs, shaders and textures draw from one counter. It is incremented before use, so the
    // first name is 1: GL keeps 0 for "no object", and glCreateProgram returns 0 on failure. This
    // and the following overrides do not add to gGlCalls.
    GLuint glCreateProgram() override { return ++mNames; }
    GLuint glCreateShader(GLenum) override { return ++mNames; }
    void glGenTextures(GLsizei n, GLuint* names) override {
        for (GLsizei i = 0; i < n; ++i) names[i] = ++mNames;
    }
    // Answers GL_TRUE to whatever is asked, so a compile status check passes although nothing was
    // compiled.
    void glGetShaderiv(GLuint, GLenum, GLint* params) override { *params = GL_TRUE; }
    // Link status falls into the last case and reads as success. The 32 must cover the longest
    // name in kUniforms with its terminator; uAlphaThreshold needs 16.
    void glGetProgramiv(GLuint, GLenum name, GLint* params) override {
        *params = name == GL_ACTIVE_UNIFORMS ? static_cast<GLint>(kUniformCount) : name == GL_ACTIVE_UNIFORM_MAX_LENGTH ? 32 : GL_TRUE;
    }
    // Index must be below the count reported for GL_ACTIVE_UNIFORMS, as the table is read without
    // a check. Each program reports the same table.
    void glGetActiveUniform(GLuint, GLuint index, GLsizei bufSize, GLsizei*, GLint* size, GLenum* type,
                            GLchar* name) override {
        *size = 1;
        *type = kUniforms[index].mType;
        // strncpy adds no terminator when the name fills the buffer; with the 32 bytes announced
        // above, every name in the table fits with room to spare.
        std::strncpy(name, kUniforms[index].mName, static_cast<size_t>(bufSize));
    }
    // The location is the position in kUniforms whatever the program: uMvpMatrix is 0, uLightPos1
    // is 2. An unknown name gives -1, which GL's uniform calls silently ignore.
    GLint glGetUniformLocation(GLuint, const GLchar* name) override {
        for (size_t i = 0; i < kUniformCount; ++i)
            if (std::strcmp(kUniforms[i].mName, name) == 0) return static_cast<GLint>(i);
        return -1;
    }

private:
    struct Uniform {
        const char* mName;
        GLenum mType;
    };
    // Names are matched exactly by glGetUniformLocation, so a uniform absent from this table is
    // reported as inactive. The count below follows the table by itself.
    static constexpr Uniform kUniforms[] = {
        {"uMvpMatrix", GL_FLOAT_MAT4},   {"uLightPos0", GL_FLOAT_VEC4},      {"uLightPos1", GL_FLOAT_VEC4},
        {"uLightColor0", GL_FLOAT_VEC4}, {"uLightColor1", GL_FLOAT_VEC4},    {"uLightAmbient", GL_FLOAT_VEC4},
        {"texture0", GL_SAMPLER_2D},     {"texture1", GL_SAMPLER_2D},        {"uTexMatrix0", GL_FLOAT_MAT4},
        {"uNormalMatrix", GL_FLOAT_MAT4}, {"uTexScale", GL_FLOAT},          {"uAlphaThreshold", GL_FLOAT},
        {"uEyePos", GL_FLOAT_VEC3},      {"uHeightScale", GL_FLOAT},
        {"uOrthoMatrix", GL_FLOAT_MAT4}, {"uTextureUnit", GL_SAMPLER_2D},
    };
    static constexpr size_t kUniformCount = sizeof(kUniforms) / sizeof(kUniforms[0]);
    GLuint mNames = 0;
};

// The board: 200 small boxes in a grid, most solid and textured, every eighth transparent.
struct BoardScene {
    // The three vectors run in parallel: entry i of each describes box i. This one holds a
    // reference to each buffer, released in the destructor.
    std::vector<irr::scene::SMeshBuffer*> mBuffers;
    std::vector<irr::core::matrix4> mWorlds;
    std::vector<irr::video::SMaterial> mMaterials;
    // Borrowed from the driver, which owns textures made by addTexture, so a scene must end before
    // its driver does.
    irr::video::ITexture* mImage = nullptr;

    explicit BoardScene(irr::video::IVideoDriver* driver) {
        // A 32 x 32 gradient: the largest channel value from a coordinate is 31 * 8 = 248, inside
        // the 0 to 255 range.
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(32, 32));
        for (irr::u32 y = 0; y < 32; ++y)
            for (irr::u32 x = 0; x < 32; ++x) image->setPixel(x, y, irr::video::SColor(255, x * 8, y * 8, 128));
        irr::video::ITexture* textures[4];
        for (int i = 0; i < 4; ++i) {
            // Distinct names give four separate textures with equal pixels, so neighbouring boxes
            // differ in texture and the driver has to switch between them.
            char name[16];
            std::snprintf(name, sizeof(name), "mino%d", i);
            textures[i] = driver->addTexture(name, image);
        }
        mImage = textures[0];
        // Releases the reference from createImage once the last texture has been made from it.
        image->drop();
        for (int i = 0; i < kMeshBuffers; ++i) {
            mBuffers.push_back(Box());
            irr::core::matrix4 world;
            // Centres the 10 x 20 grid on the origin: x runs from -4.5 to 4.5, y from -9.5 to 9.5.
            // Box 37 is column 7, row 3, at (2.5, -6.5).
            world.setTranslation(irr::core::vector3df(static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 9.5f, 0));
            // Scale writes the matrix diagonal and leaves the translation as set. A box spans -1
            // to 1, so it becomes 0.9 wide and leaves a gap of 0.1 to its neighbour.
            world.setScale(0.45f);
            mWorlds.push_back(world);
            irr::video::SMaterial material;
            material.Lighting = false;
            material.setTexture(0, textures[i % 4]);
            // Picks boxes 7, 15 and so on up to 199, 25 in all, so the material type changes back
            // and forth within the frame.
            if (i % 8 == 7) material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
            mMaterials.push_back(material);
        }
    }
    ~BoardScene() {
        for (irr::scene::SMeshBuffer* buffer : mBuffers) buffer->drop();
    }

    // Builds a cube of 24 vertices and 36 indices; corners are not shared between faces because
    // each face has its own normal. The caller owns the returned reference.
    static irr::scene::SMeshBuffer* Box() {
        auto* box = new irr::scene::SMeshBuffer();
        const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
        for (const auto& n : faces) {
            const irr::core::vector3df normal(n[0], n[1], n[2]);
            // Rotating the components of an axis-aligned normal gives a perpendicular axis, and
            // the cross product gives the third. For (0, 0, -1), u is (0, -1, 0) and v is (-1, 0,
            // 0), so corner (-1, -1) lands at (1, 1, -1). A slanted normal would not work here.
            const irr::core::vector3df u(normal.Y, normal.Z, normal.X);
            const irr::core::vector3df v = normal.crossProduct(u);
            // Read before this face's corners are added, so it is the index of the first one: 0,
            // 4, 8 up to 20.
            const auto base = static_cast<irr::u16>(box->Vertices.size());
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& c : corners) {
                box->Vertices.push_back(irr::video::S3DVertex(normal + u * c[0] + v * c[1], normal,
                                                              irr::video::SColor(255, 255, 255, 255),
                                                              irr::core::vector2df(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f)));
            }
            // Two triangles sharing the diagonal from corner 0 to corner 2; the second face gets
            // 4, 5, 6, 4, 6, 7.
            for (irr::u16 index : {0, 1, 2, 0, 2, 3}) box->Indices.push_back(static_cast<irr::u16>(base + index));
        }
        // Pushing into Vertices directly does not update the bounding box.
        box->recalculateBoundingBox();
        return box;
    }

    void Draw(irr::video::IVideoDriver* driver) const {
        driver->beginScene(true, true, irr::video::SColor(255, 20, 20, 40));
        irr::core::matrix4 projection;
        // Aspect 1 matches the square window. At distance 22 a field of view of 0.9 radians shows
        // about 10.6 units above and below the centre, enough for the board's 9.95.
        projection.buildProjectionMatrixPerspectiveFovLH(0.9f, 1.0f, 1.0f, 100.0f);
        irr::core::matrix4 view;
        view.buildCameraLookAtMatrixLH(irr::core::vector3df(0, 0, -22), irr::core::vector3df(0, 0, 0),
                                       irr::core::vector3df(0, 1, 0));
        driver->setTransform(irr::video::ETS_PROJECTION, projection);
        driver->setTransform(irr::video::ETS_VIEW, view);
        for (size_t i = 0; i < mBuffers.size(); ++i) {
            // World matrix and material are driver state that the next draw call uses, so both are
            // set before drawMeshBuffer.
            driver->setTransform(irr::video::ETS_WORLD, mWorlds[i]);
            driver->setMaterial(mMaterials[i]);
            driver->drawMeshBuffer(mBuffers[i]);
        }
        // Four 16-pixel tiles at x = 0, 16, 32 and 48 span the 64-pixel window, drawn last so that
        // they lie over the board.
        for (int i = 0; i < 4; ++i) {
            driver->draw2DImage(mImage, irr::core::position2di(i * 16, 0), irr::core::recti(0, 0, 16, 16), nullptr,
                                irr::video::SColor(255, 255, 255, 255), true);
        }
        driver->endScene();
    }
};

irr::SIrrlichtCreationParameters Parameters() {
    irr::SIrrlichtCreationParameters parameters;
    parameters.WindowSize = irr::core::dimension2du(kScreen, kScreen);
    return parameters;
}

// The stock engine's OpenGL driver on llvmpipe. Registered first: its GLX context must not be
// current at the same time as the EGL context of the benchmarks after it.
void BM_BoardFrameStockOpenGL(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    // Makes Mesa choose its software renderer. It has to be set before the device creates its
    // context, and it stays set for the rest of the process.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    irr::SIrrlichtCreationParameters parameters = Parameters();
    parameters.DriverType = irr::video::EDT_OPENGL;
    // A display server just started may refuse the first GLX context.
    irr::IrrlichtDevice* device = nullptr;
    // At most five tries with 200 ms before each retry, so a display that keeps refusing costs 0.8
    // s of waiting.
    for (int attempt = 0; attempt < 5 && !device; ++attempt) {
        if (attempt > 0) usleep(200000);
        device = irr::createDeviceEx(parameters);
    }
    if (!device) {
        state.SkipWithError("no stock OpenGL device");
        return;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    {
        // The inner block ends the scene, and with it the buffers, while the driver still exists.
        BoardScene scene(driver);
        for (auto _ : state) scene.Draw(driver);
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    device->closeDevice();
    device->drop();
}
BENCHMARK(BM_BoardFrameStockOpenGL)->Unit(benchmark::kMillisecond);

void BM_BoardFrameOurGles2(benchmark::State& state) {
    TestSupport::EglContext& context = TestSupport::EglContext::Shared();
    if (!context.IsReady()) {
        state.SkipWithError("no EGL");
        return;
    }
    // Built after the shared EGL context is known to be ready, and declared outside the driver's
    // lifetime because the engine is handed its address.
    Zazi::Graphics::OpenGLES20 gl(nullptr, 0);
    E3::IrrInitZaziBrasqInterface(nullptr, &gl, nullptr, (TestSupport::SourceDir() + "/assets/Assets/Irrlicht").c_str(), nullptr);
    auto* files = new E3::CFileSystem();
    auto* driver = new E3::COGLES2Driver(Parameters(), files);
    {
        BoardScene scene(driver);
        for (auto _ : state) {
            scene.Draw(driver);
            // The stock driver's frame ends in a buffer swap; a pbuffer's does not wait.
            gl.glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    // Teardown runs against set-up: driver, then file system, then the engine interface, all
    // before gl leaves scope.
    driver->drop();
    files->drop();
    E3::IrrUninitZaziBrasqInterface();
}
BENCHMARK(BM_BoardFrameOurGles2)->Unit(benchmark::kMillisecond);

void BM_BoardFrameNoOpGl(benchmark::State& state) {
    // Without shader files the set-up would log every missing one.
    E3::EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
    CountingNoOpGl gl;
    E3::IrrInitZaziBrasqInterface(nullptr, &gl, nullptr, "", nullptr);
    auto* driver = new E3::COGLES2Driver(Parameters(), nullptr);
    {
        BoardScene scene(driver);
        // One frame outside the timed loop, so work the driver does only on a first draw enters
        // neither the time nor the call count.
        scene.Draw(driver);
        uint64_t calls = 0;
        for (auto _ : state) {
            // The counter already holds the set-up and the warm-up frame, so only the growth
            // across this Draw is added.
            const uint64_t before = gGlCalls;
            scene.Draw(driver);
            calls += gGlCalls - before;
        }
        // An average over all timed frames; the fallback to 1 avoids dividing by zero when no
        // iteration ran.
        state.counters["gl_calls_per_frame"] =
            static_cast<double>(calls) / static_cast<double>(state.iterations() ? state.iterations() : 1);
    }
    driver->drop();
    E3::IrrUninitZaziBrasqInterface();
}
BENCHMARK(BM_BoardFrameNoOpGl)->Unit(benchmark::kMicrosecond);

} // namespace
