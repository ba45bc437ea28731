/*
 * Keeps named texts while the program runs and, when one of five fatal signals arrives, writes
 * them with a stack trace to a file before the process dies. Callers change the keys under a lock,
 * and each change rebuilds a flat text that the signal handler reads without that lock. Install
 * has to succeed before a report is possible, since it fixes the paths and hooks the signals; keys
 * may be set before or after it.
 */
#include "services/ads/CrashReporter.h"

#include "data/io/AppFolders.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace Zazi::Ads {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = static_cast<int>(std::size(kFatalSignals));
constexpr int kMaxFrames = 64;
constexpr size_t kMaxPath = 4096;
// Room to report a stack overflow from.
constexpr size_t kAlternateStackSize = 64 * 1024;

// Guards the map and the rebuilding of the text. The signal handler must not take it: the thread
// it interrupted may be the one holding it, and the report would hang.
std::mutex gKeysLock;
std::map<std::string, std::string>& Keys() {
    static std::map<std::string, std::string> keys;
    return keys;
}

// Two texts of the keys: the handler reads the active one while the other is rewritten.
char gKeyText[2][CrashReporter::kMaxKeyText];
size_t gKeyLength[2] = {0, 0};
std::atomic<int> gActiveKeyText{0};

char gReportPath[kMaxPath];
char gReportTemporaryPath[kMaxPath];
bool gInstalled = false;
// Filled by Install for Uninstall to put back; on a crash these handlers are not called.
struct sigaction gPrevious[kSignalCount];
alignas(16) char gAlternateStack[kAlternateStackSize];
std::atomic<bool> gReporting{false};

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

void WriteNumber(int fd, int value) {
    char digits[16];
    int at = static_cast<int>(sizeof(digits));
    // Negating as unsigned keeps INT_MIN from overflowing. For -11 the loop stores two digits and
    // leaves the index at 14, the sign goes to 13, and three bytes are written.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && at > 1);
    if (value < 0) digits[--at] = '-';
    WriteAll(fd, digits + at, sizeof(digits) - static_cast<size_t>(at));
}

void WriteReport(int signal) {
    const int fd = ::open(gReportTemporaryPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteText(fd, "signal: ");
    WriteNumber(fd, signal);
    WriteText(fd, " (");
    WriteText(fd, SignalName(signal));
    WriteText(fd, ")\nkeys:\n");
    const int active = gActiveKeyText.load(std::memory_order_acquire);
    WriteAll(fd, gKeyText[active], gKeyLength[active]);
    WriteText(fd, "stack:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    // The report appears whole or not at all.
    ::rename(gReportTemporaryPath, gReportPath);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    // A second fault while reporting goes straight to the default action.
    if (!gReporting.exchange(true)) {
        WriteReport(signal);
        WriteText(STDERR_FILENO, "vududa: stopped by ");
        WriteText(STDERR_FILENO, SignalName(signal));
        WriteText(STDERR_FILENO, "; crash report in ");
        WriteText(STDERR_FILENO, gReportPath);
        WriteText(STDERR_FILENO, "\n");
    }
    // The program still dies of the signal, so that whoever started it sees how it ended.
    struct sigaction fallback {};
    // The signal is blocked while its own handler runs, so the raised one is delivered when this
    // function returns and then meets the default action.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void Clean(std::string& text) {
    for (char& c : text) {
        // Without the cast, a signed char would make the bytes of UTF-8 letters negative, and they
        // would all become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
}

// Under the keys' lock.
void RebuildKeyText() {
    const int next = 1 - gActiveKeyText.load(std::memory_order_relaxed);
    size_t length = 0;
    for (const auto& [key, value] : Keys()) {
        const std::string line = key + ": " + value + "\n";
        // Lines go in by the map's sorted key order, and the first that does not fit ends the
        // text: at 16380 bytes a line of 10 stops the loop, even if a shorter one follows.
        if (length + line.size() > CrashReporter::kMaxKeyText) break;
        std::memcpy(gKeyText[next] + length, line.data(), line.size());
        length += line.size();
    }
    gKeyLength[next] = length;
    // Release pairs with the handler's acquire load: whoever sees the new index also sees the text
    // and length written before it.
    gActiveKeyText.store(next, std::memory_order_release);
}

bool CopyPath(char* target, const std::string& path) {
    if (path.size() + 1 > kMaxPath) return false;
    std::memcpy(target, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

bool CrashReporter::Install() {
    kelvstl::string folder;
    if (!IO::GetCachesFolderPath(folder)) return false;
    std::error_code error;
    std::filesystem::create_directories(folder.c_str(), error);
    if (error) return false;
    // No separator is added, so the folder's path has to end with one.
    const std::string report = std::string(folder.c_str()) + kReportFileName;
    if (!CopyPath(gReportPath, report) || !CopyPath(gReportTemporaryPath, report + ".tmp")) return false;
    // Going on a second time would save OnFatalSignal itself in gPrevious, and Uninstall could no
    // longer restore the earlier handlers.
    if (gInstalled) return true;
    // The first call loads what the stack walk needs, which must not happen inside the handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    stack_t alternate {};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof(gAlternateStack);
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK moves the handler to the stack given above, since after an overflow the normal
    // one has no room. sigaltstack counts for the calling thread only.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i], &action, &gPrevious[i]);
    gInstalled = true;
    return true;
}

void CrashReporter::Uninstall() {
    if (!gInstalled) return;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

bool CrashReporter::IsInstalled() { return gInstalled; }

void CrashReporter::SetCustomKey(const char* key, const char* value) {
    if (!key) return;
    std::string cleanKey = key;
    std::string cleanValue = value ? value : "";
    Clean(cleanKey);
    Clean(cleanValue);
    std::lock_guard<std::mutex> hold(gKeysLock);
    Keys()[cleanKey] = cleanValue;
    RebuildKeyText();
}

kelvstl::string CrashReporter::GetCustomKey(const char* key) {
    if (!key) return kelvstl::string();
    std::string cleanKey = key;
    // Keys are stored cleaned, so the lookup has to clean too: a key set with a line break in it
    // is held with '?' in that place.
    Clean(cleanKey);
    std::lock_guard<std::mutex> hold(gKeysLock);
    const auto found = Keys().find(cleanKey);
    return found == Keys().end() ? kelvstl::string() : kelvstl::string(found->second.c_str());
}

kelvstl::string CrashReporter::GetReportPath() { return kelvstl::string(gReportPath); }

} // namespace Zazi::Ads
