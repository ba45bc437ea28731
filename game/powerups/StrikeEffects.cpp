// The area strikes (bomb, quake, nuke, Donira, insta-frenzy) and the hole fillers (mino vortex,
// Pellin, Trevalle vortex): their classes and the scripts that play their views where no views
// run. Each script calls the effect's step operations in the order and at the times its view's
// animation would, and ends the effect the way the view does.
#include "game/powerups/EffectFamilies.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpBomb.h"
#include "game/powerups/PowerUpFrenzy.h"
#include "game/powerups/PowerUpMinoVortex.h"
#include "game/powerups/PowerUpNuke.h"
#include "game/powerups/PowerUpQuake.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstdint>

namespace Zazi::VududaDezor {

namespace {

using ViewPlay = HeadlessViewDriver::ViewPlay;
using ViewProgress = HeadlessViewDriver::ViewProgress;
namespace EngineMessaging = RivoriCore::EngineMessaging;

enum StrikeTypeId : int32_t {
    kQuakeTypeId = 0,
    kBombTypeId = 4,
    kNukeTypeId = 17,
    kFrenzyTypeId = 19,
    kDoniraTypeId = 23,
    kMinoVortexTypeId = 31,
    kTrevalleVortexTypeId = 35,
    kPellinTypeId = 37,
};

// ---- Shared pieces of the views ----

// A struck mino's copy swells and shrinks back in this time; the next step waits for it.
constexpr int32_t kPopMs = 100;
// The burst at the trigger cell: its last flash leaves the screen this long after it starts.
constexpr int32_t kExplosionMs = 429;

// The driver keeps two words of progress per view. The scripts need a handful of small counters
// and times each, so they share the 64 bits out between named fields.
struct Field {
    uint32_t mOffset;
    uint32_t mWidth;
};

class Progress {
public:
    explicit Progress(const ViewPlay& play)
        : mBits(static_cast<uint64_t>(static_cast<uint32_t>(play.mStep)) |
                static_cast<uint64_t>(static_cast<uint32_t>(play.mValue)) << 32) {}

    int32_t Get(Field field) const { return static_cast<int32_t>((mBits >> field.mOffset) & Mask(field)); }
    // A value past the field's range sticks at its largest value, a negative one at 0.
    void Set(Field field, int64_t value) {
        const uint64_t stored = value < 0 ? 0 : std::min(static_cast<uint64_t>(value), Mask(field));
        mBits = (mBits & ~(Mask(field) << field.mOffset)) | stored << field.mOffset;
    }
    void Store(ViewPlay& play) const {
        play.mStep = static_cast<int32_t>(static_cast<uint32_t>(mBits));
        play.mValue = static_cast<int32_t>(static_cast<uint32_t>(mBits >> 32));
    }

private:
    static uint64_t Mask(Field field) { return (uint64_t{1} << field.mWidth) - 1; }

    uint64_t mBits;
};

// Times since the view started, in milliseconds (over an hour of room).
constexpr uint32_t kTimeBits = 22;

// Counts the announcements of one message while it lives, as a view that shows one copy per
// announced cell sees them.
class AnnouncementCounter : public Messaging::IHandler {
public:
    explicit AnnouncementCounter(uint32_t id) : mId(id), mServer(EngineMessaging::GetServer()) {
        if (mServer) mServer->AddHandler(this, mId);
    }
    ~AnnouncementCounter() override {
        if (mServer) mServer->RemoveHandler(this, mId);
    }
    AnnouncementCounter(const AnnouncementCounter&) = delete;
    AnnouncementCounter& operator=(const AnnouncementCounter&) = delete;

    bool HandleMessage(unsigned int id, void* data) override {
        (void)data;
        if (id == mId) ++mCount;
        return false;
    }
    int32_t GetCount() const { return mCount; }

private:
    uint32_t mId;
    Messaging::Server* mServer;
    int32_t mCount = 0;
};

bool IsRowInside(const FervoMatrix* matrix, int64_t row) {
    return matrix && row >= 0 && row < matrix->GetHeight();
}

int32_t CountMinos(const FervoMatrix* matrix) {
    int32_t count = 0;
    for (int32_t row = 0; matrix && row < matrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) count += matrix->GetMino(column, row) ? 1 : 0;
    }
    return count;
}

// Reads a time of the view's tuning; a negative one counts as none.
int32_t TimeParam(const MatrixAnimatorBase::ParamReader& params, const char16_t* key, int32_t defaultValue) {
    return std::max(params.Int(key, defaultValue), 0);
}

// ---- Bomb ----

namespace BombView {
constexpr Field kStarted{0, 1};
constexpr Field kStep{1, 10};
constexpr Field kPopsEndMs{32, kTimeBits};
} // namespace BombView

ViewProgress StepBombView(PowerUpBomb& bomb, Progress& progress, int32_t now) {
    using namespace BombView;
    if (!progress.Get(kStarted)) {
        progress.Set(kStarted, 1);
        EngineMessaging::Send(kMsgEffectEngineWait);
    }
    if (now < progress.Get(kPopsEndMs)) return ViewProgress::kPlaying;

    const FervoMatrix* matrix = MatrixOf(bomb);
    const int64_t triggerRow = bomb.GetDetails().GetCell(0).mRow;
    const int32_t step = progress.Get(kStep);
    bool struckBelow = false;
    bool struckAbove = false;
    AnnouncementCounter pops(kMsgEffectCellReached);
    if (IsRowInside(matrix, triggerRow - step)) {
        bomb.StrikeRow(static_cast<int32_t>(triggerRow - step));
        struckBelow = true;
    }
    // Upwards the band only goes as far as the stack does.
    if (IsRowInside(matrix, triggerRow + step + 1) && triggerRow + step < matrix->GetHighestFilledRow()) {
        bomb.StrikeRow(static_cast<int32_t>(triggerRow + step + 1));
        struckAbove = true;
    }
    progress.Set(kStep, step + 1);
    if (pops.GetCount() > 0) progress.Set(kPopsEndMs, int64_t{now} + kPopMs);
    if (struckBelow || struckAbove) return ViewProgress::kPlaying;
    if (now < kExplosionMs) return ViewProgress::kPlaying;
    EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    EngineMessaging::Send(kMsgEffectEngineGravitate);
    return ViewProgress::kFinish;
}

ViewProgress PlayBombView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result = StepBombView(static_cast<PowerUpBomb&>(animator), progress, play.mElapsedMs);
    progress.Store(play);
    return result;
}

// ---- Quake ----

namespace QuakeView {
constexpr Field kStep{0, 8};
constexpr Field kPopsEndMs{32, kTimeBits};
// The shaking lasts at least this long, however few columns there are to shake.
constexpr int32_t kMinimumMs = 750;
} // namespace QuakeView

ViewProgress StepQuakeView(PowerUpQuake& quake, Progress& progress, int32_t now) {
    using namespace QuakeView;
    if (now < progress.Get(kPopsEndMs)) return ViewProgress::kPlaying;

    // Two columns at a time from the middle outwards.
    const FervoMatrix* matrix = MatrixOf(quake);
    const int32_t width = matrix ? matrix->GetWidth() : 0;
    const int32_t step = progress.Get(kStep);
    if (step < (width + 1) / 2) {
        const int32_t left = (width - 1) / 2 - step;
        const int32_t right = width / 2 + step;
        AnnouncementCounter pops(kMsgEffectCellReached);
        quake.StrikeColumn(left);
        if (right != left) quake.StrikeColumn(right);
        progress.Set(kStep, step + 1);
        if (pops.GetCount() > 0) progress.Set(kPopsEndMs, int64_t{now} + kPopMs);
        return ViewProgress::kPlaying;
    }
    if (now < kMinimumMs) return ViewProgress::kPlaying;
    // The quake's own end restarts the timer and sends the engine on; the view adds nothing, so
    // the engine takes that step once.
    quake.Finish();
    return ViewProgress::kEndWithoutFinish;
}

ViewProgress PlayQuakeView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result = StepQuakeView(static_cast<PowerUpQuake&>(animator), progress, play.mElapsedMs);
    progress.Store(play);
    return result;
}

// ---- Nuke and Donira ----

namespace NukeView {
constexpr Field kStarted{0, 1};
constexpr Field kDetonated{1, 1};
constexpr Field kRingStep{2, 10};
constexpr Field kCopiesShown{12, 12};
constexpr Field kMinosAtDetonation{24, 12};
constexpr Field kPopsEndMs{36, kTimeBits};
constexpr int32_t kDefaultRadius = 4;
// Donira's sponsor images: the last of their tweens ends this long after the start.
constexpr int32_t kSponsorImagesMs = 2032;
} // namespace NukeView

// The nuke's view waits for its explosion before the disc goes; Donira's has none but ends no
// earlier than its sponsor images.
ViewProgress StepNukeView(PowerUpNuke& nuke, Progress& progress, int32_t now, bool hasExplosion) {
    using namespace NukeView;
    if (!progress.Get(kStarted)) {
        progress.Set(kStarted, 1);
        EngineMessaging::Send(kMsgEffectEngineWait);
    }
    const FervoMatrix* matrix = MatrixOf(nuke);
    const MatrixAnimatorDetails::Cell centre = nuke.GetDetails().GetCell(0);
    if (!progress.Get(kDetonated)) {
        if (hasExplosion && now < kExplosionMs) return ViewProgress::kPlaying;
        progress.Set(kDetonated, 1);
        nuke.StrikeDisc(centre.mColumn, centre.mRow, nuke.GetIntParam(u"radius", kDefaultRadius));
        // Counted after the disc has gone: the rings end once they have reached every mino left.
        progress.Set(kMinosAtDetonation, CountMinos(matrix));
    }
    if (now < progress.Get(kPopsEndMs)) return ViewProgress::kPlaying;

    const int32_t ring = progress.Get(kRingStep);
    const int32_t copies = progress.Get(kCopiesShown);
    progress.Set(kRingStep, ring + 1);
    if (copies < progress.Get(kMinosAtDetonation) &&
        (IsRowInside(matrix, int64_t{centre.mRow} - ring) || IsRowInside(matrix, int64_t{centre.mRow} + ring + 1))) {
        AnnouncementCounter pops(kMsgEffectNukeCell);
        nuke.StrikeRing(centre.mColumn, centre.mRow, ring);
        progress.Set(kCopiesShown, int64_t{copies} + pops.GetCount());
        if (pops.GetCount() > 0) progress.Set(kPopsEndMs, int64_t{now} + kPopMs);
        return ViewProgress::kPlaying;
    }
    if (!hasExplosion && now < kSponsorImagesMs) return ViewProgress::kPlaying;
    EngineMessaging::Send(kMsgEffectEngineGravitate);
    return ViewProgress::kFinish;
}

ViewProgress PlayNukeView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result = StepNukeView(static_cast<PowerUpNuke&>(animator), progress, play.mElapsedMs, true);
    progress.Store(play);
    return result;
}

ViewProgress PlayDoniraView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result = StepNukeView(static_cast<PowerUpNuke&>(animator), progress, play.mElapsedMs, false);
    progress.Store(play);
    return result;
}

// ---- Insta-frenzy ----

namespace FrenzyView {
constexpr Field kStarted{0, 1};
constexpr Field kPairsDone{1, 8};
constexpr Field kEnding{9, 1};
constexpr Field kPopsEndMs{32, kTimeBits};
// Conversions announced after this show no pop.
constexpr int32_t kPopsShownUntilMs = 750;
constexpr int32_t kFrenzyStartMs = 1500;
} // namespace FrenzyView

ViewProgress StepFrenzyView(PowerUpFrenzy& frenzy, Progress& progress, int32_t now) {
    using namespace FrenzyView;
    if (!progress.Get(kStarted)) {
        progress.Set(kStarted, 1);
        EngineMessaging::Send(kMsgEffectEngineWait);
    }
    if (progress.Get(kEnding)) {
        EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
        EngineMessaging::Send(kMsgEffectEngineGravitate);
        return ViewProgress::kFinish;
    }
    // Two columns at a time from the edges inwards, each pair once the previous pair's pops
    // are over.
    if (now >= progress.Get(kPopsEndMs)) {
        const FervoMatrix* matrix = MatrixOf(frenzy);
        const int32_t width = matrix ? matrix->GetWidth() : 0;
        const int32_t pair = progress.Get(kPairsDone);
        if (pair < (width + 1) / 2) {
            AnnouncementCounter pops(kMsgEffectCellReached);
            frenzy.ConvertColumn(pair);
            if (width - 1 - pair != pair) frenzy.ConvertColumn(width - 1 - pair);
            progress.Set(kPairsDone, pair + 1);
            if (pops.GetCount() > 0 && now < kPopsShownUntilMs) progress.Set(kPopsEndMs, int64_t{now} + kPopMs);
        } else if (now < kPopsShownUntilMs) {
            return ViewProgress::kPlaying;
        }
    }
    if (now >= kFrenzyStartMs) {
        if (frenzy.GetFrenzyUnlimitedMarker() != FervoFrenzy::kUnlimitedFrenzySize) frenzy.ToggleFrenzy();
        progress.Set(kEnding, 1);
    }
    return ViewProgress::kPlaying;
}

ViewProgress PlayFrenzyView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result = StepFrenzyView(static_cast<PowerUpFrenzy&>(animator), progress, play.mElapsedMs);
    progress.Store(play);
    return result;
}

// ---- Mino vortex and Pellin ----

namespace VortexView {
constexpr Field kPhase{0, 3};
constexpr Field kSpawned{3, 12};
constexpr Field kPhaseStartMs{32, kTimeBits};
enum Phase : int32_t {
    kIdle = 0,
    kEntry = 1,
    kSpawning = 2,
    kLastFlight = 3,
    kExitCushion = 4,
    kFadeOut = 5,
};
} // namespace VortexView

ViewProgress StepVortexView(PowerUpMinoVortex& vortex, Progress& progress, int32_t now) {
    using namespace VortexView;
    const FervoMatrix* matrix = MatrixOf(vortex);
    // More minos than cells could never land anywhere; the run is kept to what the matrix holds.
    const int32_t cells = matrix ? matrix->GetWidth() * matrix->GetHeight() : 0;
    const MatrixAnimatorBase::ParamReader params(vortex);
    const int32_t minoCount = std::clamp(params.Int(u"numMinos", 7), 0, cells);
    const int32_t flightMs = TimeParam(params, u"minoAnimationTimeMs", 1700);
    const int32_t intervalMs = TimeParam(params, u"minoPukeIntervalMs", 333);
    const int32_t fadeOutMs = TimeParam(params, u"vortexFadeOutTime", 750);
    const int32_t entryMs = TimeParam(params, u"minoEntryCushion", 150);
    const int32_t exitMs = TimeParam(params, u"minoExitCushion", 150);

    if (progress.Get(kPhase) == kIdle) progress.Set(kPhase, kEntry);
    const int64_t inPhase = int64_t{now} - progress.Get(kPhaseStartMs);
    switch (progress.Get(kPhase)) {
    case kEntry:
        if (inPhase >= entryMs) {
            progress.Set(kPhaseStartMs, now);
            progress.Set(kPhase, kSpawning);
        }
        break;
    case kSpawning:
        if (inPhase >= intervalMs) {
            progress.Set(kPhaseStartMs, now);
            const int32_t spawned = progress.Get(kSpawned);
            if (spawned < minoCount) {
                vortex.PlaceFillMino();
                progress.Set(kSpawned, spawned + 1);
            } else {
                progress.Set(kPhase, kExitCushion);
            }
        }
        break;
    // The exit cushion, the last flight and the fade-out all count from the last interval.
    case kExitCushion:
        if (inPhase >= exitMs) progress.Set(kPhase, kLastFlight);
        break;
    case kLastFlight:
        if (inPhase >= flightMs) progress.Set(kPhase, kFadeOut);
        break;
    case kFadeOut:
        if (inPhase >= int64_t{fadeOutMs} + exitMs) {
            vortex.RevealFillMinos();
            return ViewProgress::kFinish;
        }
        break;
    default:
        break;
    }
    return ViewProgress::kPlaying;
}

ViewProgress PlayVortexView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result = StepVortexView(static_cast<PowerUpMinoVortex&>(animator), progress, play.mElapsedMs);
    progress.Store(play);
    return result;
}

// ---- Trevalle vortex ----

namespace TrevalleView {
constexpr int32_t kMinoCount = 7;
constexpr Field kState{0, 3};
constexpr Field MinoState(int32_t mino) { return Field{3 + 2 * static_cast<uint32_t>(mino), 2}; }
constexpr Field MinoColour(int32_t mino) { return Field{17 + 3 * static_cast<uint32_t>(mino), 3}; }
constexpr Field kTimerStartMs{38, kTimeBits};
enum State : int32_t {
    kIdle = 0,
    kSlideIn = 1,
    kBeforeDrop = 2,
    kDropping = 3,
    kFlying = 4,
    kLanded = 5,
    kClosing = 6,
};
enum MinoState : int32_t {
    kMinoIdle = 0,
    kMinoOut = 1,
    kMinoIn = 2,
    kMinoDone = 3,
};

struct Timing {
    int32_t mTextInMs;
    int32_t mTextOutMs;
    int32_t mMinoMs;
    int32_t mStaggerMs;
    int32_t mDropMs;
    int32_t mLastMino;
};

Timing ReadTiming(const MatrixAnimatorBase& animator) {
    const MatrixAnimatorBase::ParamReader params(animator);
    Timing timing;
    timing.mTextInMs = TimeParam(params, u"textInTime", 800);
    timing.mTextOutMs = TimeParam(params, u"textOutTime", 400);
    timing.mMinoMs = TimeParam(params, u"minoAnimTime", 1500);
    timing.mStaggerMs = TimeParam(params, u"timeBetweenMinoAnim", 100);
    timing.mDropMs = TimeParam(params, u"IconDownTime", 450);
    // Only seven minos fly; the count names the one whose landing ends the run.
    const int32_t count = params.Int(u"totalMinoCount", kMinoCount);
    if (count < 1 || count > kMinoCount) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "Trevalle vortex view: totalMinoCount %d taken as %d",
                   count, std::clamp(count, 1, kMinoCount));
    }
    timing.mLastMino = std::clamp(count, 1, kMinoCount) - 1;
    return timing;
}
} // namespace TrevalleView

// Every mino is set up with two draws, the second one being its colour.
void SetUpTrevalleMino(PowerUpTrevalleVortex& vortex, Progress& progress, int32_t mino) {
    using namespace TrevalleView;
    progress.Set(MinoColour(mino), vortex.PlaceFillMino(false, 0).mColour);
    progress.Set(MinoState(mino), kMinoOut);
}

// One tick of one flying mino. The minos leave the pool one stagger apart once the box starts
// to drop, spiral out for a third of their time and into their cell for the rest; the mino is
// placed (hidden) when its spiral in starts and shown when it lands. The spiral in is timed from
// the end of the spiral out, or from the box landing when that comes later.
void AdvanceTrevalleMino(PowerUpTrevalleVortex& vortex, Progress& progress, const TrevalleView::Timing& timing,
                         int32_t mino, int64_t now) {
    using namespace TrevalleView;
    const int64_t setUpAt = progress.Get(kTimerStartMs);
    const int64_t outEnds = setUpAt + int64_t{mino + 1} * timing.mStaggerMs + timing.mMinoMs / 3;
    const int64_t inStarts = std::max(outEnds, setUpAt + timing.mDropMs);
    switch (progress.Get(MinoState(mino))) {
    case kMinoIdle:
        SetUpTrevalleMino(vortex, progress, mino);
        break;
    case kMinoOut:
        if (now >= outEnds) {
            vortex.PlaceFillMino(true, progress.Get(MinoColour(mino)));
            progress.Set(MinoState(mino), kMinoIn);
        }
        break;
    case kMinoIn:
        if (now >= inStarts + 2 * timing.mMinoMs / 3) {
            progress.Set(MinoState(mino), kMinoDone);
            vortex.RevealFillMinoAt(progress.Get(MinoColour(mino)), mino);
            if (mino == timing.mLastMino) {
                vortex.RevealFillMinos();
                progress.Set(kState, kLanded);
            }
        }
        break;
    default:
        break;
    }
}

ViewProgress StepTrevalleView(PowerUpTrevalleVortex& vortex, Progress& progress, int32_t now) {
    using namespace TrevalleView;
    const Timing timing = ReadTiming(vortex);
    if (progress.Get(kState) == kIdle) progress.Set(kState, kSlideIn);
    const int64_t timer = int64_t{now} - progress.Get(kTimerStartMs);
    switch (progress.Get(kState)) {
    case kSlideIn:
        progress.Set(kState, kBeforeDrop);
        progress.Set(kTimerStartMs, now);
        break;
    case kBeforeDrop:
        if (timer > timing.mTextInMs - timing.mDropMs) {
            progress.Set(kTimerStartMs, now);
            progress.Set(kState, kDropping);
            for (int32_t mino = 0; mino < kMinoCount && progress.Get(MinoState(mino)) == kMinoIdle; ++mino) {
                vortex.PlaceFillMino(false, 0);
                SetUpTrevalleMino(vortex, progress, mino);
            }
        }
        break;
    case kDropping:
        if (timer >= timing.mDropMs) progress.Set(kState, kFlying);
        break;
    case kFlying:
        for (int32_t mino = 0; mino < kMinoCount; ++mino) {
            vortex.PlaceFillMino(false, 0);
            AdvanceTrevalleMino(vortex, progress, timing, mino, now);
            // Nothing is placed after the last reveal: a mino placed then would stay hidden.
            if (progress.Get(kState) == kLanded) break;
        }
        break;
    case kLanded:
        progress.Set(kState, kClosing);
        progress.Set(kTimerStartMs, now);
        break;
    case kClosing:
        if (timer > timing.mTextOutMs) return ViewProgress::kFinish;
        break;
    default:
        break;
    }
    return ViewProgress::kPlaying;
}

ViewProgress PlayTrevalleView(MatrixAnimatorBase& animator, ViewPlay& play) {
    Progress progress(play);
    const ViewProgress result =
        StepTrevalleView(static_cast<PowerUpTrevalleVortex&>(animator), progress, play.mElapsedMs);
    progress.Store(play);
    return result;
}

} // namespace

bool FindStrikeEffect(int32_t kind, int32_t typeId, EffectEntry& entry) {
    if (kind != MatrixAnimatorDetails::kKindPowerUp) return false;
    switch (typeId) {
    case kQuakeTypeId:
        entry.mCreate = &CreateEffect<PowerUpQuake>;
        entry.mView = &PlayQuakeView;
        return true;
    case kBombTypeId:
        entry.mCreate = &CreateEffect<PowerUpBomb>;
        entry.mView = &PlayBombView;
        return true;
    case kNukeTypeId:
        entry.mCreate = &CreateEffect<PowerUpNuke>;
        entry.mView = &PlayNukeView;
        return true;
    case kFrenzyTypeId:
        entry.mCreate = &CreateEffect<PowerUpFrenzy>;
        entry.mView = &PlayFrenzyView;
        return true;
    case kDoniraTypeId:
        entry.mCreate = &CreateEffect<PowerUpDonira>;
        entry.mView = &PlayDoniraView;
        return true;
    case kMinoVortexTypeId:
        entry.mCreate = &CreateEffect<PowerUpMinoVortex>;
        entry.mView = &PlayVortexView;
        return true;
    case kTrevalleVortexTypeId:
        entry.mCreate = &CreateEffect<PowerUpTrevalleVortex>;
        entry.mView = &PlayTrevalleView;
        return true;
    case kPellinTypeId:
        entry.mCreate = &CreateEffect<PowerUpPellin>;
        entry.mView = &PlayVortexView;
        return true;
    default:
        return false;
    }
}

} // namespace Zazi::VududaDezor
