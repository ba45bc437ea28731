/*
 * Stands in for a fixed-function GL context without any graphics hardware. Each override first
 * passes the call to the recording base class, so it appears in the log, and then adds an answer
 * or keeps some state. Binding and colour pointer calls leave behind what a later glDrawElements
 * needs to copy the caller's data. FakeGles1Scope hands the fake to the engine by address, so the
 * fake has to outlive the scope.
 */
#pragma once
// A recording GL ES 1.1 interface that also answers the queries the fixed-function driver
// makes at set-up (strings, limits, new texture and buffer names, enabled lights), installed
// as the engine port's GL ES 1.1 interface for one test.
#include "engine3d/device/EngineGlobals.h"
#include "support/RecordingGl.h"

#include <GLES/gl.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakeGles1 : public TestSupport::RecordingGl11 {
public:
    // These values are public so that a test can change them before the driver asks. glGetString
    // returns a pointer into the string, so changing the string later may invalidate what a caller
    // kept.
    std::string mVersion = "OpenGL ES-CM 1.1 fake";
    std::string mVendor = "fake vendor";
    std::string mExtensions;
    std::map<GLenum, GLint> mIntegers{{GL_MAX_TEXTURE_UNITS, 2}, {GL_MAX_LIGHTS, 8}, {GL_MAX_TEXTURE_SIZE, 2048},
                                      {GL_MAX_CLIP_PLANES, 6}};
    // Starts empty, so every capability reads as disabled until glEnable, including GL_DITHER,
    // which a real context has on from the start.
    std::set<GLenum> mEnabled;
    // Textures and buffers draw from the same counter: two textures get 1 and 2, and the next
    // buffer gets 3. It starts at 1 because GL reserves 0 for no object.
    GLuint mNextName = 1;

    const GLubyte* glGetString(GLenum name) override {
        RecordingGl11::glGetString(name);
        const std::string* text = name == GL_VERSION ? &mVersion : name == GL_VENDOR ? &mVendor
                                  : name == GL_EXTENSIONS ? &mExtensions
                                                          : nullptr;
        return text ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
    }
    void glGetIntegerv(GLenum name, GLint* data) override {
        RecordingGl11::glGetIntegerv(name, data);
        auto found = mIntegers.find(name);
        // A name missing from the map keeps whatever the base class call left in data.
        if (found != mIntegers.end()) *data = found->second;
    }
    void glGenTextures(GLsizei n, GLuint* names) override {
        RecordingGl11::glGenTextures(n, names);
        for (GLsizei i = 0; i < n; ++i) names[i] = mNextName++;
    }
    void glGenBuffers(GLsizei n, GLuint* names) override {
        RecordingGl11::glGenBuffers(n, names);
        for (GLsizei i = 0; i < n; ++i) names[i] = mNextName++;
    }
    void glEnable(GLenum cap) override {
        RecordingGl11::glEnable(cap);
        mEnabled.insert(cap);
    }
    void glDisable(GLenum cap) override {
        RecordingGl11::glDisable(cap);
        mEnabled.erase(cap);
    }
    GLboolean glIsEnabled(GLenum cap) override {
        RecordingGl11::glIsEnabled(cap);
        return mEnabled.count(cap) ? GL_TRUE : GL_FALSE;
    }

    // What the last indexed draw read: its 16-bit indices and the first two colours of the
    // colour array, taken while the caller's arrays are still alive.
    std::vector<uint16_t> mLastIndices;
    std::vector<uint8_t> mLastColors;
    const uint8_t* mColorPointer = nullptr;
    GLsizei mColorStride = 0;

    // With a buffer object bound the array pointers are offsets into it, not addresses.
    GLuint mArrayBuffer = 0;
    // Takes the binding of any target other than GL_ARRAY_BUFFER, which in ES 1.1 means the
    // element array.
    GLuint mElementBuffer = 0;
    void glBindBuffer(GLenum target, GLuint buffer) override {
        RecordingGl11::glBindBuffer(target, buffer);
        (target == GL_ARRAY_BUFFER ? mArrayBuffer : mElementBuffer) = buffer;
    }

    void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) override {
        RecordingGl11::glColorPointer(size, type, stride, pointer);
        // GL ties the array to the buffer bound at this moment, so a later glBindBuffer does not
        // change how the pointer is read.
        mColorPointer = mArrayBuffer ? nullptr : static_cast<const uint8_t*>(pointer);
        mColorStride = stride;
    }
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        RecordingGl11::glDrawElements(mode, count, type, indices);
        // Cleared on each draw, so a draw whose indices cannot be read leaves an empty list
        // instead of the previous one.
        mLastIndices.clear();
        if (type == GL_UNSIGNED_SHORT && indices && !mElementBuffer) {
            const auto* shorts = static_cast<const uint16_t*>(indices);
            mLastIndices.assign(shorts, shorts + count);
        }
        mLastColors.clear();
        // The colour array must still be alive at each draw and hold at least two colours, even if
        // the draw uses one vertex.
        if (mColorPointer) {
            // A stride of 0 means tightly packed, which is 4 bytes for a colour of four unsigned
            // bytes. With a stride of 28, bytes 0 to 3 and 28 to 31 are copied.
            const size_t step = mColorStride ? static_cast<size_t>(mColorStride) : 4u;
            mLastColors.assign(mColorPointer, mColorPointer + 4);
            mLastColors.insert(mLastColors.end(), mColorPointer + step, mColorPointer + step + 4);
        }
    }

    size_t CountCalls(const std::string& name) const {
        size_t count = 0;
        for (const auto& call : mLog.mCalls) count += call.mName == name;
        return count;
    }
    // Matches the complete recorded call, where CountCalls goes by name alone.
    size_t Count(const TestSupport::GlCall& call) const {
        size_t count = 0;
        for (const auto& logged : mLog.mCalls) count += logged == call;
        return count;
    }
};

// Installs the fake for the scope.
class FakeGles1Scope {
public:
    // The fake takes the first interface slot, and the ES 2 slot stays null.
    explicit FakeGles1Scope(FakeGles1& gl) { Zazi::Engine3D::IrrInitZaziBrasqInterface(&gl, nullptr, nullptr, "", nullptr); }
    ~FakeGles1Scope() { Zazi::Engine3D::IrrUninitZaziBrasqInterface(); }
    FakeGles1Scope(const FakeGles1Scope&) = delete;
    FakeGles1Scope& operator=(const FakeGles1Scope&) = delete;
};
