#pragma once
// The end-of-game finisher layer: answers the engine's finisher request (engine message 1200).
//
// Stand-in until the in-game HUD lands: it has no scene file and plays no deploy animation, and it
// makes no last-chance offer (a game without an equipped finisher ends without one). On the
// request for the equipped finisher it answers on the next frame what the layer answers once its
// deploy animation ends: the deploy's start (1151) and the chosen finisher (1152), each with the
// finisher id.
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloLayerEndOfGameFinisher : public Messaging::IHandler {
public:
    PaloLayerEndOfGameFinisher() = default;
    ~PaloLayerEndOfGameFinisher() override;
    PaloLayerEndOfGameFinisher(const PaloLayerEndOfGameFinisher&) = delete;
    PaloLayerEndOfGameFinisher& operator=(const PaloLayerEndOfGameFinisher&) = delete;

    // The layer is shown with the game: subscribes on the engine server.
    void OnViewShown();
    // The layer is hidden: unsubscribes and forgets an answer not given yet.
    void OnViewHidden();
    // One frame: gives the answer the last request is waiting for.
    void Update();
    bool HandleMessage(unsigned int id, void* data) override;

    // The finisher whose deploy is due on the next frame, -1 for none.
    int32_t GetPendingFinisher() const { return mPending; }

private:
    bool mShown = false;
    int32_t mPending = -1;
};

} // namespace Zazi::RivoriApp
