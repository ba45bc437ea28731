#include "game/fervo/FervoQuadrelQueue.h"
#include "game/core/ResumeState.h"
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"

#include "game/core/EngineMessages.h"
#include "game/core/RivoriTimer.h"
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/FervoPowerUpPaceBag.h"
#include "runtime/MessageServer.h"

#include <limits>

namespace Zazi::VududaDezor {

namespace {

// The timer's events mean nothing to the queue, and the engine deletes its timer before its
// queue: an observer that the queue had to take back in its destructor would be taken back from
// a timer that is already gone (and left dangling in the timer if the order were the other way
// round). This observer lives as long as the program, so neither order leaves anything behind.
class TimerListener : public RivoriBaseApp::IObserver {
public:
    void OnNotify(int32_t event) override { (void)event; }
};

RivoriBaseApp::IObserver* GetTimerListener() {
    static TimerListener listener;
    return &listener;
}

} // namespace

FervoQuadrelQueue::FervoQuadrelQueue(RivoriCore::RivoriRand& random, RivoriCore::IQuadrelGenerator* generator,
                                     int32_t capacity, RivoriCore::RivoriTimer* timer,
                                     FervoPowerUpPaceBag* powerUpPaceBag, FervoPowerUpPaceBag* goldPaceBag)
    : RivoriCore::QuadrelQueue(generator, capacity), mPowerUpPaceBag(powerUpPaceBag), mGoldPaceBag(goldPaceBag),
      mRandom(random) {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
        server->AddHandler(this, RivoriCore::kMsgGameQueueRequest);
    if (timer) timer->AddObserver(GetTimerListener());
}

FervoQuadrelQueue::~FervoQuadrelQueue() {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
        server->RemoveHandler(this, RivoriCore::kMsgGameQueueRequest);
    delete mGoldBag;
    delete mPowerUpBag;
    delete mGoldPaceBag;
    delete mPowerUpPaceBag;
}

bool FervoQuadrelQueue::HandleMessage(unsigned int id, void* data) {
    (void)id;
    (void)data;
    return false;
}

void FervoQuadrelQueue::OnNotify(int32_t event) { (void)event; }

void FervoQuadrelQueue::SetPowerUpBag(FervoPowerUpBag* bag) {
    if (bag != mPowerUpBag) delete mPowerUpBag;
    mPowerUpBag = bag;
}

void FervoQuadrelQueue::SetGoldBag(FervoGoldBag* bag) {
    if (bag != mGoldBag) delete mGoldBag;
    mGoldBag = bag;
}

int32_t FervoQuadrelQueue::TakeSerial() {
    const int32_t serial = mNextSerial;
    // Serials only have to differ between pieces in play; wrapping keeps them non-negative.
    mNextSerial = serial == std::numeric_limits<int32_t>::max() ? 0 : serial + 1;
    return serial;
}

void FervoQuadrelQueue::Attach(RivoriCore::QuadrelDescription& description, int32_t id) {
    description.mPowerUpSerial = TakeSerial();
    description.mPowerUpCount = 1;
    description.mPowerUpType = id;
}

void FervoQuadrelQueue::Generate(RivoriCore::QuadrelDescription& description) {
    RivoriCore::QuadrelQueue::Generate(description);
    bool attached = false;

    const int32_t due = mPowerUpPaceBag ? mPowerUpPaceBag->Draw() : kDueNothing;
    if (due != kDueNothing && mPowerUpsEnabled) {
        int32_t id = -1;
        if (due == kDueGold) {
            if (mGoldBag) id = mGoldBag->Draw();
        } else if (mPowerUpBag) {
            id = mPowerUpBag->Draw();
        }
        if (id != -1) {
            Attach(description, id);
            attached = true;
        }
    }

    // Drawn for every piece, so that the gold pace runs on whatever the power-up pace decided.
    const int32_t goldDue = mGoldPaceBag ? mGoldPaceBag->Draw() : kDueNothing;
    if (goldDue != kDueNothing && mGoldBag && !attached) {
        const int32_t id = mGoldBag->Draw();
        if (id != -1) {
            Attach(description, id);
            attached = true;
        }
    }

    if (!attached) {
        description.mPowerUpSerial = -1;
        description.mPowerUpCount = -1;
    }
}

// ---- Resume state ----

void FervoQuadrelQueue::WriteState(RivoriCore::IOutputStream& stream) const {
    stream.WriteInt32(mNextSerial);
    stream.WriteBool(mPowerUpsEnabled);
    stream.WriteInt32(GetCount());
    for (int32_t i = 0; i < GetCount(); ++i) {
        const RivoriCore::QuadrelDescription* description = GetAt(i);
        RivoriCore::WriteDescription(stream, description ? *description : RivoriCore::QuadrelDescription::None());
    }
    stream.WriteBool(mPowerUpPaceBag != nullptr);
    if (mPowerUpPaceBag) mPowerUpPaceBag->WriteState(stream);
    stream.WriteBool(mGoldPaceBag != nullptr);
    if (mGoldPaceBag) mGoldPaceBag->WriteState(stream);
    stream.WriteBool(mPowerUpBag != nullptr);
    if (mPowerUpBag) mPowerUpBag->WriteState(stream);
    stream.WriteBool(mGoldBag != nullptr);
    if (mGoldBag) mGoldBag->WriteState(stream);
}

void FervoQuadrelQueue::ReadState(RivoriCore::ResumeReader& reader) {
    const int32_t serial = reader.IntIn(0, INT32_MAX);
    const bool enabled = reader.Bool();
    // The kinds come back through the saved queue itself; the block adds what they carry.
    const int32_t count = reader.IntIn(0, GetCapacity());
    RivoriCore::QuadrelDescription descriptions[16];
    for (int32_t i = 0; i < count; ++i) {
        const RivoriCore::QuadrelDescription description = reader.Description();
        if (i < 16) descriptions[i] = description;
    }
    // Which bags exist is decided by the game's set-up; a block that disagrees is not ours.
    if (reader.Bool() != (mPowerUpPaceBag != nullptr)) reader.Fail();
    if (mPowerUpPaceBag && reader.Ok()) mPowerUpPaceBag->ReadState(reader);
    if (reader.Bool() != (mGoldPaceBag != nullptr)) reader.Fail();
    if (mGoldPaceBag && reader.Ok()) mGoldPaceBag->ReadState(reader);
    if (reader.Bool() != (mPowerUpBag != nullptr)) reader.Fail();
    if (mPowerUpBag && reader.Ok()) mPowerUpBag->ReadState(reader);
    if (reader.Bool() != (mGoldBag != nullptr)) reader.Fail();
    if (mGoldBag && reader.Ok()) mGoldBag->ReadState(reader);
    if (!reader.Applying() || !reader.Ok()) return;
    mNextSerial = serial;
    mPowerUpsEnabled = enabled;
    if (count != GetCount() || count > 16 || !mSlots) return;
    for (int32_t i = 0; i < count; ++i) {
        RivoriCore::QuadrelDescription& slot = mSlots[(mHead + i) % GetCapacity()];
        if (slot.mKind == descriptions[i].mKind) slot = descriptions[i];
    }
}

} // namespace Zazi::VududaDezor
