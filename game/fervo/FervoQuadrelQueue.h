#pragma once
// The game's preview queue: each generated piece may be chosen by the power-up pace bag to carry
// an equipped power-up, or by the gold pace bag to carry a golden mino. Every choice draws from
// the engine's random source, so a replay or a restored game attaches exactly the same.
#include "game/core/QuadrelQueue.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriRand;
class RivoriTimer;
} // namespace Zazi::RivoriCore

namespace Zazi::RivoriCore {
class IOutputStream;
class ResumeReader;
}

namespace Zazi::VududaDezor {

class FervoPowerUpPaceBag;
class FervoPowerUpBag;
class FervoGoldBag;

class FervoQuadrelQueue : public RivoriCore::QuadrelQueue,
                          public Messaging::IHandler,
                          public RivoriBaseApp::IObserver {
public:
    // What the power-up pace bag says is due for a piece.
    static constexpr int32_t kDueNothing = 0;
    static constexpr int32_t kDuePowerUp = 1;
    static constexpr int32_t kDueGold = 2;

    // Takes over both pace bags (either may be null: nothing is then due from it). Listens on
    // the engine server for as long as it lives, and registers an observer with the timer.
    FervoQuadrelQueue(RivoriCore::RivoriRand& random, RivoriCore::IQuadrelGenerator* generator, int32_t capacity,
                      RivoriCore::RivoriTimer* timer, FervoPowerUpPaceBag* powerUpPaceBag,
                      FervoPowerUpPaceBag* goldPaceBag);
    ~FervoQuadrelQueue() override;

    // Neither the engine server's queue message nor the timer's events change the queue.
    bool HandleMessage(unsigned int id, void* data) override;
    void OnNotify(int32_t event) override;

    // A plain piece from the bag, then the power-up or gold the pace bags choose for it.
    void Generate(RivoriCore::QuadrelDescription& description) override;

    // Take over the bag, deleting the one held before (the end sequence hands in a fresh
    // power-up bag while play goes on).
    void SetPowerUpBag(FervoPowerUpBag* bag);
    void SetGoldBag(FervoGoldBag* bag);
    // The serial for the next piece that gets something attached.
    // The resume-state block of a saved game; ReadState applies only when the reader does.
    void WriteState(RivoriCore::IOutputStream& stream) const;
    void ReadState(RivoriCore::ResumeReader& reader);
    int32_t TakeSerial();

    void SetPowerUpsEnabled(bool enabled) { mPowerUpsEnabled = enabled; }
    bool ArePowerUpsEnabled() const { return mPowerUpsEnabled; }
    int32_t GetNextSerial() const { return mNextSerial; }
    FervoPowerUpPaceBag* GetPowerUpPaceBag() const { return mPowerUpPaceBag; }
    FervoPowerUpPaceBag* GetGoldPaceBag() const { return mGoldPaceBag; }
    FervoPowerUpBag* GetPowerUpBag() const { return mPowerUpBag; }
    FervoGoldBag* GetGoldBag() const { return mGoldBag; }
    RivoriCore::RivoriRand& GetRandom() const { return mRandom; }

private:
    void Attach(RivoriCore::QuadrelDescription& description, int32_t id);

    FervoPowerUpPaceBag* mPowerUpPaceBag;
    FervoPowerUpPaceBag* mGoldPaceBag;
    FervoPowerUpBag* mPowerUpBag = nullptr;
    FervoGoldBag* mGoldBag = nullptr;
    RivoriCore::RivoriRand& mRandom;
    int32_t mNextSerial = 0;
    bool mPowerUpsEnabled = true;
};

} // namespace Zazi::VududaDezor
