/*
 * Installs itself as the engine logger's sink while it lives, stores the text of each line that
 * arrives, and puts the former log level back at the end.
 */
#pragma once
// Collects the engine's log lines for one test, at every level.
#include "engine3d/EngineLog.h"

#include <algorithm>
#include <string>
#include <vector>

// Use one at a time: the destructor clears the sink instead of restoring an earlier one. Copying
// is off because the logger holds this object's address.
class EngineLogCapture {
public:
    EngineLogCapture() {
        auto* logger = Zazi::Engine3D::EngineLogger::Get();
        mLevel = logger->getLogLevel();
        logger->setLogLevel(irr::ELL_DEBUG);
        logger->SetSink(&EngineLogCapture::Collect, this);
    }
    ~EngineLogCapture() {
        auto* logger = Zazi::Engine3D::EngineLogger::Get();
        logger->SetSink(nullptr, nullptr);
        logger->setLogLevel(mLevel);
    }
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;

    // Compares whole lines, so part of a message counts as 0.
    size_t Count(const std::string& text) const { return static_cast<size_t>(std::count(mLines.begin(), mLines.end(), text)); }
    void Clear() { mLines.clear(); }
    const std::vector<std::string>& Lines() const { return mLines; }

private:
    static void Collect(const char* text, const char*, irr::ELOG_LEVEL, void* context) {
        static_cast<EngineLogCapture*>(context)->mLines.emplace_back(text);
    }
    std::vector<std::string> mLines;
    irr::ELOG_LEVEL mLevel;
};
