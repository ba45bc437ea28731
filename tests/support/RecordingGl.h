#pragma once
// Recording fakes of the GL ES interface and its extension table: every slot appends its name
// and arguments to one shared log and answers what the test's answer function gives (zero
// by default), so tests can check which GL calls a caller makes, in which order, with which
// values.
#include "graphics/IOpenGLES11.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/IOpenGLES20Ext.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace TestSupport {

struct GlCall {
    std::string mName;
    std::vector<std::string> mArgs;

    bool operator==(const GlCall& other) const { return mName == other.mName && mArgs == other.mArgs; }
};

inline std::ostream& operator<<(std::ostream& out, const GlCall& call) {
    out << call.mName << '(';
    for (size_t i = 0; i < call.mArgs.size(); ++i) out << (i ? ", " : "") << call.mArgs[i];
    return out << ')';
}

template <typename T>
std::string FormatGlArg(const T& value) {
    char text[64];
    if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        if (value == nullptr) return "null";
        std::snprintf(text, sizeof(text), "%p", static_cast<const void*>(value));
    } else {
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    }
    return text;
}

// The record a call with these arguments leaves, for expectations.
template <typename... Args>
GlCall Call(const char* name, const Args&... args) {
    return GlCall{name, {FormatGlArg(args)...}};
}

class GlCallLog {
public:
    std::vector<GlCall> mCalls;
    // Answers a call from its record; the default answers zero.
    std::function<intptr_t(const GlCall&)> mAnswer;

    template <typename R, typename... Args>
    R Record(const char* name, const Args&... args) {
        mCalls.push_back(Call(name, args...));
        const intptr_t answer = mAnswer ? mAnswer(mCalls.back()) : 0;
        if constexpr (std::is_void_v<R>) {
            (void)answer;
        } else if constexpr (std::is_pointer_v<R>) {
            return reinterpret_cast<R>(answer);
        } else {
            return static_cast<R>(answer);
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const GlCall& call : mCalls) names.push_back(call.mName);
        return names;
    }
};

// Splices a parenthesised argument list after the call's name.
#define ZAZI_TEST_GL_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

class RecordingGlExt : public Zazi::Graphics::IOpenGLES20Ext {
public:
    explicit RecordingGlExt(GlCallLog& log) : mLog(log) {}
    virtual ~RecordingGlExt() = default;

#define ZAZI_GLES2_EXT_SLOT(slot, ret, name, params, args) \
    ret name params override { return RecordCall<ret>(#name ZAZI_TEST_GL_ARGS args); }
#define ZAZI_GLES2_EXT_RESERVED(slot) \
    void Reserved##slot() override { RecordCall<void>("Reserved" #slot); }
#include "graphics/OpenGLES20ExtSlots.inl"
#undef ZAZI_GLES2_EXT_SLOT
#undef ZAZI_GLES2_EXT_RESERVED

private:
    template <typename R, typename... Args>
    R RecordCall(const char* name, const Args&... args) {
        return mLog.Record<R>(name, args...);
    }
    GlCallLog& mLog;
};

class RecordingGl : public Zazi::Graphics::IOpenGLES20 {
public:
    GlCallLog mLog;
    RecordingGlExt mExt{mLog};
    bool mHasExtensions = false;

    virtual ~RecordingGl() = default;

#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) \
    ret name params override { return RecordCall<ret>(#name ZAZI_TEST_GL_ARGS args); }
#define ZAZI_GLES3_SLOT ZAZI_GLES2_SLOT
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES3_SLOT


    int QueryValue(int key) override { return RecordCall<int>("QueryValue", key); }
    int GetCreationFlags() override { return 0; }
    Zazi::Graphics::IOpenGLES20Ext* GetExtensions() override { return mHasExtensions ? &mExt : nullptr; }

private:
    template <typename R, typename... Args>
    R RecordCall(const char* name, const Args&... args) {
        return mLog.Record<R>(name, args...);
    }
};

class RecordingGl11 : public Zazi::Graphics::IOpenGLES11 {
public:
    GlCallLog mLog;

    virtual ~RecordingGl11() = default;

#define ZAZI_GLES11_SLOT(slot, ret, name, params, args) \
    ret name params override { return RecordCall<ret>(#name ZAZI_TEST_GL_ARGS args); }
#include "graphics/OpenGLES11Slots.inl"
#undef ZAZI_GLES11_SLOT

private:
    template <typename R, typename... Args>
    R RecordCall(const char* name, const Args&... args) {
        return mLog.Record<R>(name, args...);
    }
};
#undef ZAZI_TEST_GL_ARGS

// How many times the named entry point was called.
inline size_t CountOf(const RecordingGl& gl, const char* name) {
    size_t count = 0;
    for (const GlCall& call : gl.mLog.mCalls) count += call.mName == name ? 1 : 0;
    return count;
}

} // namespace TestSupport
