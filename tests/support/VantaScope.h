#pragma once
// A fresh platform SDK for one test: its own package and data root, an information dictionary of
// the test's choosing, the SDK log's lines captured, the SDK's timers on a clock the test moves,
// and no core until the test asks for one. Everything is put back afterwards.
#include "support/EngineFolders.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaMainRunLoop.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class VantaScope {
public:
    using Info = std::map<std::string, std::string>;

    explicit VantaScope(Info info = {{"VantaConfiguration", "int"},
                                     {"BundleIdentifier", "org.vududa.test"},
                                     {"BundleDisplayName", "Vududa Test"},
                                     {"BundleVersion", "9.9"}}) {
        // The dictionary is filled before the scope is published: the SDK's tracking thread of
        // an earlier launch may read it at any time.
        mInfo = std::move(info);
        Current().store(this, std::memory_order_release);
        Zazi::Vanta::VantaInfoDictionary::setReader(&Lookup);
        Zazi::Vanta::VantaLogImpl::setConsoleSink(&Capture, this);
        Zazi::Vanta::VantaMainRunLoop::setClock(&Clock, this);
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
    }

    ~VantaScope() {
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Zazi::Vanta::VantaMainRunLoop::setClock(nullptr, nullptr);
        Zazi::Vanta::VantaLogImpl::setConsoleSink(nullptr, nullptr);
        Zazi::Vanta::VantaInfoDictionary::setReader(nullptr);
        Current().store(nullptr, std::memory_order_release);
    }

    VantaScope(const VantaScope&) = delete;
    VantaScope& operator=(const VantaScope&) = delete;

    EngineFolders& Folders() { return mFolders; }
    // An entry of the information dictionary, set before the core reads it.
    void SetInfo(const std::string& key, const std::string& value) { mInfo[key] = value; }

    // The core, started as the host starts it: made, then told of the launch.
    std::shared_ptr<Zazi::Vanta::VantaBaseCore> Launch() {
        std::shared_ptr<Zazi::Vanta::VantaBaseCore> core = Zazi::Vanta::VantaBaseCore::getInstance();
        Zazi::Brasq::NotificationCenter::Post(Zazi::Brasq::NotificationCenter::kApplicationDidFinishLaunching);
        return core;
    }

    // Moves the clock and runs the timers then due, as a frame does.
    uint32_t Advance(double seconds) {
        mNow.store(mNow.load() + seconds);
        return Zazi::Vanta::VantaMainRunLoop::runDueTimers();
    }

    const std::vector<std::string>& Lines() const { return mLines; }
    // The network worker writes lines too: these two take the lines' lock.
    void ClearLines() {
        std::lock_guard<std::mutex> guard(mLinesLock);
        mLines.clear();
    }
    size_t CountLines(const std::string& part) const {
        std::lock_guard<std::mutex> guard(mLinesLock);
        return static_cast<size_t>(
            std::count_if(mLines.begin(), mLines.end(), [&part](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
    bool HasLine(const std::string& part) const { return CountLines(part) > 0; }

private:
    static std::atomic<VantaScope*>& Current() {
        static std::atomic<VantaScope*> current{nullptr};
        return current;
    }
    static const char* Lookup(const char* key) {
        VantaScope* scope = Current().load(std::memory_order_acquire);
        if (!scope) return nullptr;
        auto found = scope->mInfo.find(key);
        return found == scope->mInfo.end() ? nullptr : found->second.c_str();
    }
    static void Capture(const char* line, void* context) {
        auto* scope = static_cast<VantaScope*>(context);
        std::lock_guard<std::mutex> guard(scope->mLinesLock);
        scope->mLines.emplace_back(line);
    }
    static double Clock(void* context) { return static_cast<VantaScope*>(context)->mNow.load(); }

    EngineFolders mFolders;
    Info mInfo;
    std::vector<std::string> mLines;
    mutable std::mutex mLinesLock;
    // Read by timers scheduled from other threads (the network worker, the stores' writers).
    std::atomic<double> mNow{1000.0};
};

} // namespace TestSupport
