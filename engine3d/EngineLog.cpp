/*
 * Funnels the log overloads into Emit, which filters by level and then hands the line to the
 * installed sink or, without one, to stderr. Wide strings go through Narrow first, so a sink sees
 * char text only. Level and sink belong to the one process-wide logger, so setting either affects
 * all callers.
 */
#include "engine3d/EngineLog.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace Zazi::Engine3D {

namespace {

// Null gives an empty string, so a null wide hint reaches a sink as "" and not as null.
std::string Narrow(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

} // namespace

EngineLogger* EngineLogger::Get() {
    // Never destroyed: scene nodes of the stock engine may log from static destruction.
    static EngineLogger* logger = new EngineLogger();
    return logger;
}

void EngineLogger::log(const irr::c8* text, irr::ELOG_LEVEL level) { Emit(text, nullptr, level); }
void EngineLogger::log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL level) { Emit(text, hint, level); }
void EngineLogger::log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL level) {
    // The narrowed temporary dies once Emit returns; a sink must copy what it keeps.
    Emit(text, Narrow(hint).c_str(), level);
}
void EngineLogger::log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL level) {
    Emit(Narrow(text).c_str(), Narrow(hint).c_str(), level);
}
void EngineLogger::log(const wchar_t* text, irr::ELOG_LEVEL level) { Emit(Narrow(text).c_str(), nullptr, level); }

void EngineLogger::SetSink(Sink sink, void* context) {
    mSink = sink;
    mSinkContext = context;
}

void EngineLogger::Emit(const char* text, const char* hint, irr::ELOG_LEVEL level) {
    // ELL_NONE needs its own test: a line logged at ELL_NONE would otherwise pass the comparison.
    if (level < mLevel || mLevel == irr::ELL_NONE) return;
    if (!text) text = "";
    if (mSink) {
        mSink(text, hint, level, mSinkContext);
        return;
    }
    // The text is data (file names among it), so it is printed as a string, never as a format.
    if (hint && *hint) std::fprintf(stderr, "%s: %s\n", text, hint);
    else std::fprintf(stderr, "%s\n", text);
}

void Log(const char* text, irr::ELOG_LEVEL level) { EngineLogger::Get()->log(text, level); }
void Log(const char* text, const char* hint, irr::ELOG_LEVEL level) { EngineLogger::Get()->log(text, hint, level); }

} // namespace Zazi::Engine3D
