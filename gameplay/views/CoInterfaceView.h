#pragma once
// An empty view of the game scene: it observes the queue's engine part and the frenzy with the
// other views but draws nothing and ignores what it is told.
#include "board/CoBaseViewIrr.h"

namespace Zazi::RivoriCore {
class Observable;
}
namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class CoInterfaceView : public CoBaseViewIrr {
public:
    // Observes the queue and the frenzy's list 1 when given (neither owned), until destroyed.
    explicit CoInterfaceView(VududaDezor::FervoFrenzy* frenzy = nullptr, RivoriCore::Observable* queue = nullptr);
    ~CoInterfaceView() override;

    // Never marked for a refresh: there is nothing to draw.
    void OnNotify(int32_t) override {}
    void BuildView() override { OnBuildView(); }
    void OnOpenedHook() override { OnNotify(0); }
    void OnClosingHook() override {}
    void Refresh(uint32_t, int32_t) override {}

    VududaDezor::FervoFrenzy* GetFrenzy() const { return mFrenzy; }

private:
    VududaDezor::FervoFrenzy* mFrenzy;
    RivoriCore::Observable* mQueue;
};

} // namespace Zazi::RivoriApp
