#include "sdk/core/VantaLog.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaUtility.h"

#include "data/io/AppFolders.h"
#include "runtime/Trace.h"

#include <json/reader.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Zazi::Vanta {

namespace {

constexpr const char* kLogConfigurationFile = "Assets/VantaLog.json";
constexpr const char* kDefaultDateFormat = "[yyyy-MM-dd HH:mm:ss.SSS]";

struct ConsoleState {
    std::mutex mLock;
    VantaLogImpl::ConsoleSink mSink = nullptr;
    void* mContext = nullptr;
};

ConsoleState& Console() {
    static ConsoleState* state = new ConsoleState;
    return *state;
}

void WriteToConsole(const std::string& line) {
    ConsoleState& console = Console();
    std::lock_guard<std::mutex> lock(console.mLock);
    if (console.mSink) {
        console.mSink(line.c_str(), console.mContext);
        return;
    }
    ZAZI_TRACE(Trace::kTraceKindTrace, "Vanta", 0, "%s", line.c_str());
}

std::string FormatConsole(const char* format, ...) VANTA_PRINTF(1, 2);
std::string FormatConsole(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VantaUtility::formatV(format, args);
    va_end(args);
    return text;
}

// Where a line of at most `units` UTF-16 units ends in its UTF-8 text, counting each character as
// the platform's text does (two units outside the basic plane). A cut never falls inside a
// character. Gives the byte offset, the units kept and the units of the whole text.
struct Utf16Cut {
    size_t mBytes;
    size_t mKeptUnits;
    size_t mTotalUnits;
};

Utf16Cut CutAtUtf16Units(const std::string& text, size_t units) {
    Utf16Cut cut{text.size(), 0, 0};
    bool cutting = false;
    size_t offset = 0;
    while (offset < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[offset]);
        const size_t length = std::min<size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, text.size() - offset);
        const size_t width = lead >= 0xF0 ? 2 : 1;
        if (!cutting && cut.mTotalUnits + width > units) {
            cutting = true;
            cut.mBytes = offset;
            cut.mKeptUnits = cut.mTotalUnits;
        }
        cut.mTotalUnits += width;
        offset += length;
    }
    if (!cutting) cut.mKeptUnits = cut.mTotalUnits;
    return cut;
}

// The local time in the date pattern's letters (y, M, d, H, h, m, s, S, a); other characters,
// and text in single quotes, are printed as they stand.
std::string FormatTimeStamp(const std::string& pattern) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        if (letter == '\'') {
            const size_t close = pattern.find('\'', i + 1);
            const size_t end = close == std::string::npos ? pattern.size() : close;
            out.append(pattern, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter) ++run;
        auto number = [&out, run](int value) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(run), value);
            out += digits;
        };
        switch (letter) {
        case 'y': number(run == 2 ? (local.tm_year + 1900) % 100 : local.tm_year + 1900); break;
        case 'M': number(local.tm_mon + 1); break;
        case 'd': number(local.tm_mday); break;
        case 'H': number(local.tm_hour); break;
        case 'h': number(local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12); break;
        case 'm': number(local.tm_min); break;
        case 's': number(local.tm_sec); break;
        case 'S': {
            // Fractions: the leading digits of the milliseconds.
            char digits[8];
            std::snprintf(digits, sizeof digits, "%03d", millis);
            for (size_t k = 0; k < run; ++k) out += k < 3 ? digits[k] : '0';
            break;
        }
        case 'a': out += local.tm_hour < 12 ? "AM" : "PM"; break;
        default: out.append(run, letter); break;
        }
        i += run;
    }
    return out;
}

bool ReadLogConfiguration(::Json::Value& configuration) {
    kelvstl::string package;
    if (!IO::GetResourceFolderPath(package)) return false;
    std::ifstream in(std::string(package.c_str()) + kLogConfigurationFile, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    configuration = VantaUtility::convertJSONStringToObject(text.str());
    // A file that is not an object is no configuration.
    return configuration.isObject();
}

int32_t PositiveInt(const ::Json::Value& value, int32_t fallback, int32_t least) {
    if (!value.isNumeric()) return fallback;
    const double number = value.asDouble();
    if (!(number >= least) || number > 2147483647.0) return fallback;
    return static_cast<int32_t>(number);
}

} // namespace

void VantaLogImpl::setConsoleSink(ConsoleSink sink, void* context) {
    ConsoleState& console = Console();
    std::lock_guard<std::mutex> lock(console.mLock);
    console.mSink = sink;
    console.mContext = context;
}

VantaLogImpl::VantaLogImpl() : m_cache(std::make_unique<std::vector<HeldBackLine>>()) {}

VantaLogImpl::~VantaLogImpl() {
    stopGuardTimer();
    if (m_logFile) std::fclose(m_logFile);
}

void VantaLogImpl::resume() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_interval > 0) startGuardTimer();
}

void VantaLogImpl::write(int32_t level, const VantaLogSource* source, const char* format, ...) {
    if (level < thresholdLevel() || !format || !*format) return;
    va_list args;
    va_start(args, format);
    writeJoined(level, source ? source->getLogSourceTitle() : nullptr, format, args);
    va_end(args);
}

void VantaLogImpl::writeWithTitle(int32_t level, const char* title, const char* format, ...) {
    if (level < thresholdLevel() || !format || !*format) return;
    va_list args;
    va_start(args, format);
    writeJoined(level, title, format, args);
    va_end(args);
}

void VantaLogImpl::writeMessage(int32_t level, const char* format, ...) {
    if (level < thresholdLevel() || !format || !*format) return;
    va_list args;
    va_start(args, format);
    writeJoined(level, nullptr, format, args);
    va_end(args);
}

void VantaLogImpl::writeJoined(int32_t level, const char* title, const char* format, va_list args) {
    const std::string message = VantaUtility::formatV(format, args);
    std::string joined;
    if (title && *title) {
        joined.append(title).append("> ").append(message);
    } else {
        joined.append(" ").append(message);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_cache) {
            m_cache->push_back(HeldBackLine{level, std::move(joined)});
            return;
        }
    }
    writeLine(level, joined);
}

void VantaLogImpl::writeLine(int32_t level, const std::string& text) {
    std::string line = convertLevelToString(level) + ">" + text;
    const uint32_t limit = m_messageLengthLimit.load(std::memory_order_relaxed);
    if (limit != 0) {
        const Utf16Cut cut = CutAtUtf16Units(line, limit);
        if (cut.mTotalUnits > limit) {
            line.resize(cut.mBytes);
            line += FormatConsole("... and %lu chars more", static_cast<unsigned long>(cut.mTotalUnits - cut.mKeptUnits));
        }
    }
    WriteToConsole(line);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_logFile) return;
    const std::string fileLine = FormatTimeStamp(m_dateFormat) + " " + line + "\n";
    if (std::fwrite(fileLine.data(), 1, fileLine.size(), m_logFile) != fileLine.size() || std::fflush(m_logFile) != 0 ||
        ::fsync(fileno(m_logFile)) != 0) {
        WriteToConsole(FormatConsole("VTA LOG> Failed to write to log file: %s", std::strerror(errno)));
        std::clearerr(m_logFile);
    }
}

std::string VantaLogImpl::convertLevelToString(int32_t level) {
    switch (level) {
    case kVantaLogVerbose: return "VTA_VERBOSE";
    case kVantaLogDebug: return "VTA_DEBUG";
    case kVantaLogInfo: return "VTA_INFO";
    case kVantaLogWarn: return "VTA_WARN";
    case kVantaLogError: return "VTA_ERROR";
    case kVantaLogFatal: return "VTA_FATAL";
    default: return FormatConsole("VTA(%d)", level);
    }
}

std::string VantaLogImpl::getLogFilePath() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_filePath;
}

void VantaLogImpl::connectToCore(const std::shared_ptr<VantaBaseCore>& core) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_core = core;
    }
    configure();
    flushCache();
}

void VantaLogImpl::disconnectFromCore() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_core.reset();
}

bool VantaLogImpl::isConnected() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return !m_core.expired();
}

void VantaLogImpl::flushCache() {
    std::unique_ptr<std::vector<HeldBackLine>> held;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        held = std::move(m_cache);
    }
    if (!held) return;
    for (const HeldBackLine& line : *held) writeLine(line.mLevel, line.mMessage);
}

int32_t VantaLogImpl::defaultLevel() const {
    std::shared_ptr<VantaBaseCore> core = m_core.lock();
    const int32_t configuration = core ? core->configuration() : 0;
    return configuration == kVantaConfigurationInt || configuration == kVantaConfigurationStage ? kVantaLogVerbose
                                                                                                 : kVantaLogError;
}

int32_t VantaLogImpl::parseLevel(const ::Json::Value& value) const {
    if (value.isNumeric()) {
        const double number = value.asDouble();
        if (number >= -2147483648.0 && number <= 2147483647.0) return static_cast<int32_t>(number);
        return defaultLevel();
    }
    if (value.isString()) {
        static constexpr struct {
            const char* mName;
            int32_t mLevel;
        } kNames[] = {{"verbose", kVantaLogVerbose}, {"debug", kVantaLogDebug}, {"info", kVantaLogInfo},
                      {"warn", kVantaLogWarn},       {"error", kVantaLogError}, {"fatal", kVantaLogFatal},
                      {"silent", kVantaLogSilent}};
        const std::string text = value.asString();
        for (const auto& entry : kNames) {
            if (strcasecmp(text.c_str(), entry.mName) == 0) return entry.mLevel;
        }
    }
    return defaultLevel();
}

void VantaLogImpl::configure() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int32_t before = thresholdLevel();
    ::Json::Value configuration;
    if (!ReadLogConfiguration(configuration)) {
        const int32_t level = defaultLevel();
        if (level != before) {
            setThresholdLevel(level);
            WriteToConsole(FormatConsole("VTA LOG> Default log level(%d) without log configuration file", level));
        }
        return;
    }
    const int32_t level = parseLevel(configuration["Level"]);
    if (level != before) {
        setThresholdLevel(level);
        WriteToConsole(FormatConsole("VTA LOG> Log level(%d)", level));
    }
    if (level > kVantaLogVerbose) {
        const ::Json::Value& limit = configuration["MessageLengthLimit"];
        if (limit.isNumeric() && limit.asDouble() >= 0 && limit.asDouble() <= 4294967295.0) {
            m_messageLengthLimit.store(static_cast<uint32_t>(limit.asDouble()), std::memory_order_relaxed);
        } else {
            WriteToConsole(FormatConsole("VTA LOG> Default message size limit %d without MessageLengthLimit configuration",
                                         static_cast<int>(kDefaultMessageLengthLimit)));
            m_messageLengthLimit.store(kDefaultMessageLengthLimit, std::memory_order_relaxed);
        }
    } else {
        m_messageLengthLimit.store(0, std::memory_order_relaxed);
    }

    const ::Json::Value& file = configuration["File"];
    if (file.isString() && !file.asString().empty()) {
        kelvstl::string documents;
        IO::GetDocumentsFolderPath(documents);
        const std::string path = std::string(documents.c_str()) + file.asString();
        if (path != m_filePath) {
            m_filePath = path;
            if (m_logFile) {
                std::fclose(m_logFile);
                m_logFile = nullptr;
            }
            // Append mode creates a missing file and keeps every write at the end.
            m_logFile = std::fopen(path.c_str(), "a");
            if (!m_logFile) {
                WriteToConsole(FormatConsole("VTA LOG> Cannot create a log file at path %s", path.c_str()));
                m_interval = 0;
                return;
            }
            WriteToConsole(FormatConsole("VTA LOG> Log file path: %s", path.c_str()));
        }
        if (!m_logFile) return;  // the same path failed before: it is not tried again
        const ::Json::Value& format = configuration["DateFormat"];
        m_dateFormat = format.isString() && !format.asString().empty() ? format.asString() : kDefaultDateFormat;
        m_interval = PositiveInt(configuration["FileCheckInterval"], kDefaultFileCheckInterval, 1);
        m_sizeLimit = PositiveInt(configuration["MaxFileSize"], kDefaultMaxFileSize, 1);
        startGuardTimer();
        return;
    }
    if (before == 0 || !m_filePath.empty()) {
        m_filePath.clear();
        if (m_logFile) {
            std::fclose(m_logFile);
            m_logFile = nullptr;
        }
        m_interval = 0;
        stopGuardTimer();
        WriteToConsole("VTA LOG: Disable log to file since no filename provided");
    }
}

void VantaLogImpl::startGuardTimer() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    stopGuardTimer();
    onTimer();
    if (m_interval <= 0) return;
    // The log lives for the whole process, so the timer may hold it plainly.
    m_guardTimer = VantaMainRunLoop::scheduleTimer(m_interval, true, [this] { onTimer(); });
}

void VantaLogImpl::stopGuardTimer() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_guardTimer) VantaMainRunLoop::invalidateTimer(m_guardTimer);
    m_guardTimer = 0;
}

void VantaLogImpl::onTimer() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_logFile) return;
    const long offset = std::ftell(m_logFile);
    if (offset > static_cast<long>(m_sizeLimit) * 1024) clearLog();
}

void VantaLogImpl::clearLog() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_logFile) return;
    std::fflush(m_logFile);
    if (::ftruncate(fileno(m_logFile), 0) == 0) std::rewind(m_logFile);
}

VantaLogImpl& VantaLog::getComponent() { return *getSharedComponent(); }

std::shared_ptr<VantaLogImpl> VantaLog::getSharedComponent() {
    // Made once and never destroyed: lines may be written while the process exits.
    static std::shared_ptr<VantaLogImpl>* log = new std::shared_ptr<VantaLogImpl>(std::make_shared<VantaLogImpl>());
    return *log;
}

} // namespace Zazi::Vanta
