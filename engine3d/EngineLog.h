#pragma once
// The engine's process-wide logger. The device hands it out as its ILogger; engine code of
// ours logs through Log(), which filters by the level the device was created with (the game
// creates it with "none", so nothing is printed there). Tests install a sink to see the lines.
#include <ILogger.h>

namespace Zazi::Engine3D {

class EngineLogger : public irr::ILogger {
public:
    // Told every line that passes the level, with its hint (may be null).
    using Sink = void (*)(const char* text, const char* hint, irr::ELOG_LEVEL level, void* context);

    // The process's logger, made on first use; callers that keep it grab it.
    static EngineLogger* Get();

    irr::ELOG_LEVEL getLogLevel() const override { return mLevel; }
    void setLogLevel(irr::ELOG_LEVEL level) override { mLevel = level; }
    void log(const irr::c8* text, irr::ELOG_LEVEL level = irr::ELL_INFORMATION) override;
    void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL level = irr::ELL_INFORMATION) override;
    void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL level = irr::ELL_INFORMATION) override;
    void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL level = irr::ELL_INFORMATION) override;
    void log(const wchar_t* text, irr::ELOG_LEVEL level = irr::ELL_INFORMATION) override;

    // A null sink prints to stderr again.
    void SetSink(Sink sink, void* context);

private:
    EngineLogger() = default;
    void Emit(const char* text, const char* hint, irr::ELOG_LEVEL level);

    irr::ELOG_LEVEL mLevel = irr::ELL_INFORMATION;
    Sink mSink = nullptr;
    void* mSinkContext = nullptr;
};

// Shorthand for EngineLogger::Get()->log.
void Log(const char* text, irr::ELOG_LEVEL level);
void Log(const char* text, const char* hint, irr::ELOG_LEVEL level);

} // namespace Zazi::Engine3D
