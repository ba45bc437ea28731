#pragma once
// A sweeper that sends nothing and writes each life-cycle hook it hears into a log, one letter
// per hook: R resume, P pause, B background, F foreground, S a request to send at once.
#include "server/CommandManager.h"

#include <string>

namespace TestSupport {

class RecordingSweeper : public Zazi::RivoriApp::NARC::ICommandSweeper {
public:
    bool HandlesType(int32_t) const override { return false; }
    const char* GetCommandName(int32_t) const override { return ""; }
    void SweepNow() override { mLog += 'S'; }
    void OnResume() override { mLog += 'R'; }
    void OnPause() override { mLog += 'P'; }
    void OnBackground() override { mLog += 'B'; }
    void OnForeground() override { mLog += 'F'; }

    // The hooks heard since the last call.
    std::string Take() {
        std::string log;
        log.swap(mLog);
        return log;
    }

private:
    std::string mLog;
};

} // namespace TestSupport
