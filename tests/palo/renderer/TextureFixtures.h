#pragma once
// Fixtures of the texture and image tests. TextureRecordingTest installs the UI engine's GL
// driver over a scripted recording GL that answers the extension string and the maximum
// texture size the test chooses (so the configuration's support flags can be forced both
// ways) and reports the GL errors the test queues.
#include "PaloRendererFixtures.h"
#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "support/ImageFileWriters.h"

#include <deque>
#include <string>

namespace PaloRendererTests {

class TextureGl : public ScriptedGl {
public:
    std::string mExtensions;
    GLint mMaxTextureSize = 4096;
    std::deque<GLenum> mErrors;  // answered by glGetError in turn, then GL_NO_ERROR

    const GLubyte* glGetString(GLenum name) override {
        ScriptedGl::glGetString(name);
        return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(mExtensions.c_str()) : nullptr;
    }
    void glGetIntegerv(GLenum pname, GLint* data) override {
        ScriptedGl::glGetIntegerv(pname, data);
        *data = pname == GL_MAX_TEXTURE_SIZE ? mMaxTextureSize : 0;
    }
    GLenum glGetError() override {
        ScriptedGl::glGetError();
        if (mErrors.empty()) return GL_NO_ERROR;
        const GLenum error = mErrors.front();
        mErrors.pop_front();
        return error;
    }
};

inline constexpr const char* kAllCompressed =
    "GL_OES_compressed_ETC1_RGB8_texture GL_EXT_texture_compression_s3tc GL_AMD_compressed_ATC_texture "
    "GL_IMG_texture_compression_pvrtc GL_IMG_texture_format_BGRA888";

class TextureRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(&mGl));
        palo2d::RenderState::initialize();
        Probe("");
    }
    void TearDown() override {
        ReleaseEngineState();
        Zazi::palo2dx::UninstallDriver();
    }

    // The configuration as a GL with these extensions reports it.
    void Probe(const std::string& extensions) {
        palo2d::Configuration::destroyInstance();
        mGl.mExtensions = extensions;
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        mGl.mLog.mCalls.clear();
    }

    // The arguments of every call of that name, in order.
    std::vector<std::vector<std::string>> ArgsOf(const char* name) const {
        std::vector<std::vector<std::string>> found;
        for (const TestSupport::GlCall& call : mGl.mLog.mCalls) {
            if (call.mName == name) found.push_back(call.mArgs);
        }
        return found;
    }
    size_t CountOf(const char* name) const { return TestSupport::CountOf(mGl, name); }

    TextureGl mGl;
};

// A decoded image from file bytes, or null.
inline palo2d::Image* DecodeImage(const TestSupport::ImageBytes& bytes) {
    auto* image = new palo2d::Image;
    if (image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()))) return image;
    image->release();
    return nullptr;
}

inline std::vector<uint8_t> PixelsOf(const palo2d::Image& image) {
    return std::vector<uint8_t>(image.getPixels(), image.getPixels() + image.getDataLen());
}

} // namespace PaloRendererTests
