#pragma once
// The board views that the game scene creates and whose own issues have not landed yet. Each is
// a stand-in under its real class name: it takes its place in the scene's slots, opens, closes
// and ticks with the others, and shows nothing.
#include "board/CoBaseViewIrr.h"
#include "game/core/EngineMessages.h"
#include "runtime/MessageServer.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the banner view lands: nothing to pause or resume.
class CoFervoBannerView : public CoBaseViewIrr {
public:
    void Pause() {}
    void Resume() {}
};

// Stand-in until the interface view lands.
class CoInterfaceView : public CoBaseViewIrr {};

// Stand-in until the score view lands: it shows nothing, but counts each score pop-up that has
// arrived off the engine's pop-ups in flight, as the score view does, so that the end of the game
// is not held by pop-ups that are over.
class CoScoreView : public CoBaseViewIrr {
public:
    ~CoScoreView() override { Listen(false); }

    bool Activate() override {
        CoBaseViewIrr::Activate();
        Listen(true);
        return true;
    }

    bool Deactivate() override {
        Listen(false);
        return CoBaseViewIrr::Deactivate();
    }

    bool HandleMessage(unsigned int id, void* data) override {
        if (id != RivoriCore::kMsgScorePopUpArrived) return CoBaseViewIrr::HandleMessage(id, data);
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgEndSequenceUnblock, nullptr);
        return true;
    }

private:
    void Listen(bool on) {
        if (on == mListening) return;
        Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
        if (!server) return;
        if (on)
            server->AddHandler(this, RivoriCore::kMsgScorePopUpArrived, false, 0);
        else
            server->RemoveHandler(this, RivoriCore::kMsgScorePopUpArrived, Messaging::Server::kAnyPriority);
        mListening = on;
    }

    bool mListening = false;
};

// Stand-in until the coin view lands.
class CoCoinView : public CoBaseViewIrr {};

// Stand-in until the frenzy view lands.
class CoFrenzyView : public CoBaseViewIrr {};

// Stand-in until the playback controls view lands.
class CoPlaybackControlsView : public CoBaseViewIrr {};

} // namespace Zazi::RivoriApp
