#pragma once
// The SDK's one log. A line has a level, an optional title naming its source and a printf-style
// message; lines below the threshold are dropped before they are formatted. Written lines go to
// the console (the game's trace output, or a sink a test installs) and, when the log
// configuration names one, to a file in the documents folder with a time stamp. Lines written
// before the core connects the log are held back and written, whatever their level, once it
// does.
//
// The optional configuration is "VantaLog.json" in the package's Assets folder, an object with
// "Level" (a number or a level name), "MessageLengthLimit", "File", "DateFormat",
// "FileCheckInterval" (seconds) and "MaxFileSize" (KiB).
#include "sdk/core/VantaComponent.h"

#include <json/value.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define VANTA_PRINTF(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define VANTA_PRINTF(formatIndex, firstArg)
#endif

namespace Zazi::Vanta {

class VantaBaseCore;

enum VantaLogLevel : int32_t {
    kVantaLogVerbose = 100,
    kVantaLogDebug = 200,
    kVantaLogInfo = 300,
    kVantaLogWarn = 400,
    kVantaLogError = 500,
    kVantaLogFatal = 600,
    kVantaLogSilent = 700,  // a threshold only: no line reaches it
};

// A class that names itself in the log.
class VantaLogSource {
public:
    virtual const char* getLogSourceTitle() const = 0;

protected:
    ~VantaLogSource() = default;
};

class VantaLogImpl final : public VantaComponent {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.log";
    static constexpr uint32_t kDefaultMessageLengthLimit = 1000;
    static constexpr int32_t kDefaultFileCheckInterval = 3600;
    static constexpr int32_t kDefaultMaxFileSize = 1024;  // KiB

    // The console, where every written line goes. Null restores the game's trace output.
    using ConsoleSink = void (*)(const char* line, void* context);
    static void setConsoleSink(ConsoleSink sink, void* context);

    VantaLogImpl();
    ~VantaLogImpl() override;
    VantaLogImpl(const VantaLogImpl&) = delete;
    VantaLogImpl& operator=(const VantaLogImpl&) = delete;

    const char* getComponentId() const override { return kComponentId; }
    void setup() override { configure(); }
    void suspend() override { stopGuardTimer(); }
    void resume() override;
    void teardown() override { stopGuardTimer(); }

    // The title is the source's own; without a source there is none.
    void write(int32_t level, const VantaLogSource* source, const char* format, ...) VANTA_PRINTF(4, 5);
    // An empty title counts as none.
    void writeWithTitle(int32_t level, const char* title, const char* format, ...) VANTA_PRINTF(4, 5);
    void writeMessage(int32_t level, const char* format, ...) VANTA_PRINTF(3, 4);

    std::string getLogFilePath() const;
    int32_t thresholdLevel() const { return m_level.load(std::memory_order_relaxed); }
    // A later configuration that computes another level replaces it.
    void setThresholdLevel(int32_t level) { m_level.store(level, std::memory_order_relaxed); }

    // Called by the core: the core gives the SDK configuration the default threshold depends on.
    void connectToCore(const std::shared_ptr<VantaBaseCore>& core);
    void disconnectFromCore();
    bool isConnected() const;
    // Reads the configuration file again (or takes the configuration's default without one).
    void configure();
    // A number as it is, a level name in any case, anything else the default threshold.
    int32_t parseLevel(const ::Json::Value& value) const;
    static std::string convertLevelToString(int32_t level);

    // The guard timer's check: empties the file once it is larger than the size limit.
    void onTimer();
    void clearLog();

private:
    struct HeldBackLine {
        int32_t mLevel;
        std::string mMessage;
    };

    void writeJoined(int32_t level, const char* title, const char* format, va_list args);
    void writeLine(int32_t level, const std::string& text);
    void flushCache();
    int32_t defaultLevel() const;
    void startGuardTimer();
    void stopGuardTimer();

    std::atomic<int32_t> m_level{0};
    std::atomic<uint32_t> m_messageLengthLimit{0};
    std::string m_filePath;
    std::FILE* m_logFile = nullptr;
    std::string m_dateFormat;
    uint64_t m_guardTimer = 0;
    double m_interval = 0;
    int32_t m_sizeLimit = kDefaultMaxFileSize;
    std::weak_ptr<VantaBaseCore> m_core;
    std::unique_ptr<std::vector<HeldBackLine>> m_cache;
    // Guards the file, the held-back lines and the configuration against writers on other threads.
    mutable std::recursive_mutex m_lock;
};

// The log's class-level access: the one log of the process, made on first use (exactly once
// when first calls race) and answering whatever the core's state.
class VantaLog {
public:
    static VantaLogImpl& getComponent();
    static std::shared_ptr<VantaLogImpl> getSharedComponent();
};

} // namespace Zazi::Vanta
