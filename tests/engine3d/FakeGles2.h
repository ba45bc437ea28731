/*
 * Lets a shader-based driver start and upload textures without a real GL context. Calls go to the
 * recording base class first, and the overrides then supply strings, limits and object names or
 * save pixel data. Both upload functions share Keep, so a test inspects the bytes in one place
 * whichever call was used. FakeGlScope passes the fake by address, so the fake has to be declared
 * before the scope and outlive it.
 */
#pragma once
// A recording GL ES 2 interface that also answers the queries a driver makes at set-up
// (strings, limits, new texture names) and keeps the bytes of every level-0 upload, installed
// as the engine port's GL interface for one test.
#include "engine3d/device/EngineGlobals.h"
#include "support/RecordingGl.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class FakeGles2 : public TestSupport::RecordingGl {
public:
    std::string mVersion = "OpenGL ES 2.0 fake";
    std::string mVendor = "fake vendor";
    std::string mExtensions;
    std::map<GLenum, GLint> mIntegers{{GL_MAX_TEXTURE_IMAGE_UNITS, 8},
                                      {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
                                      {GL_MAX_TEXTURE_SIZE, 2048}};
    // Bytes of the last level-0 upload (full or partial).
    std::vector<uint8_t> mUploaded;
    // Shared by textures and buffers, so no two objects of either kind get the same name. 0 is
    // left out because GL uses it for no object.
    GLuint mNextName = 1;

    const GLubyte* glGetString(GLenum name) override {
        RecordingGl::glGetString(name);
        const std::string* text = name == GL_VERSION ? &mVersion : name == GL_VENDOR ? &mVendor
                                  : name == GL_EXTENSIONS ? &mExtensions
                                                          : nullptr;
        // A name other than these three gives null. The pointer stays good only while the string
        // is unchanged.
        return text ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
    }
    // Limits missing from the map read as 0, so data is set on every call.
    void glGetIntegerv(GLenum name, GLint* data) override {
        RecordingGl::glGetIntegerv(name, data);
        auto found = mIntegers.find(name);
        *data = found == mIntegers.end() ? 0 : found->second;
    }
    void glGenTextures(GLsizei n, GLuint* names) override {
        RecordingGl::glGenTextures(n, names);
        for (GLsizei i = 0; i < n; ++i) names[i] = mNextName++;
    }
    void glGenBuffers(GLsizei n, GLuint* names) override {
        RecordingGl::glGenBuffers(n, names);
        for (GLsizei i = 0; i < n; ++i) names[i] = mNextName++;
    }
    void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const void* pixels) override {
        RecordingGl::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
        // Smaller mipmap levels are recorded as calls but not kept, so uploading a full chain
        // leaves the bytes of the base image in place.
        if (level == 0) Keep(width, height, format, type, pixels);
    }
    void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                         GLenum type, const void* pixels) override {
        RecordingGl::glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
        if (level == 0) Keep(width, height, format, type, pixels);
    }

    // Goes by name alone and ignores the arguments.
    size_t CountCalls(const std::string& name) const {
        size_t count = 0;
        for (const auto& call : mLog.mCalls) count += call.mName == name;
        return count;
    }

private:
    // Replaces the stored bytes on each upload. A partial upload therefore leaves just its own
    // rectangle, not the whole texture with a patch applied. Rows are taken as tightly packed, so
    // a 2 by 2 GL_RGB image of unsigned bytes has 2 * 2 * 3 = 12 bytes.
    void Keep(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
        size_t bytesPerPixel = 4;
        // The packed types are tested before the format, because 5_6_5 data also comes as GL_RGB
        // and would otherwise be counted as 3 bytes per pixel instead of 2.
        if (type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_SHORT_5_6_5) bytesPerPixel = 2;
        else if (format == GL_RGB) bytesPerPixel = 3;
        mUploaded.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel);
        // Null pixels reserve storage without data. The size then follows the new texture, but
        // bytes of an earlier upload can remain.
        if (pixels) std::memcpy(mUploaded.data(), pixels, mUploaded.size());
    }
};

// Installs the fake for the scope.
class FakeGlScope {
public:
    // The fake takes the second interface slot, and the ES 1.1 slot stays null.
    explicit FakeGlScope(FakeGles2& gl) { Zazi::Engine3D::IrrInitZaziBrasqInterface(nullptr, &gl, nullptr, "", nullptr); }
    ~FakeGlScope() { Zazi::Engine3D::IrrUninitZaziBrasqInterface(); }
    // A copy would shut the interface down a second time when it is destroyed.
    FakeGlScope(const FakeGlScope&) = delete;
    FakeGlScope& operator=(const FakeGlScope&) = delete;
};
