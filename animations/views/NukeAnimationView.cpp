/*
 * Plays an explosion at the power-up's cell, strikes a disc of cells around it and then works
 * outwards through the matrix ring by ring. Step is the state machine: it waits for the explosion,
 * calls Detonate once, and then calls StrikeRing whenever the copies of the previous ring have
 * finished swelling. Struck cells come in as messages, and ShowDestroyedCell puts a copy on each
 * and counts it, which tells Step when to wait and when no minos are left. The completion question
 * is handled apart from this, on a subscription that can outlast the run.
 */
#include "animations/views/NukeAnimationView.h"

#include "animations/ParticlesSystem.h"
#include "animations/views/SingleExplodeAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "data/json/JsonDomNode.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpNuke.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kNukeFlashTint[4] = {255, 238, 158, 255};
constexpr int32_t kNukeFrenzyColumns = 10;

// Names made once: a name handed over as text would be copied into a new string every time.
const irr::core::stringc& NukeCopyTexture(int32_t colour) {
    static const irr::core::stringc kNames[] = {"MinoYellowFull.tga", "MinoLightBlueFull.tga", "MinoPurpleFull.tga",
                                                "MinoOrangeFull.tga", "MinoDarkBlueFull.tga", "MinoGreenFull.tga",
                                                "MinoRedFull.tga"};
    // Colours outside 0 to 6 fall back to the purple texture; ShowDestroyedCell passes -1 for an
    // empty cell and relies on this.
    return colour >= 0 && colour < 7 ? kNames[colour] : kNames[2];
}

// The pixel centre of a cell, in whole pixels as the copies are placed.
void NukeCellCentre(int32_t column, int32_t row, float& x, float& y) {
    // The half cell is a whole-number division. With the corner at 100, the bottom edge at 800 and
    // a cell of 41, column 2 in row 0 has its centre at 100 + 82 + 20 = 202 and 800 - 20 = 780.
    const int32_t cell = Layout::GetCellSize();
    x = static_cast<float>(Layout::GetMatrixCornerX() + column * cell + cell / 2);
    y = static_cast<float>(Layout::GetMatrixBottomEdgeY() - row * cell - cell / 2);
}

} // namespace

NukeAnimationView::NukeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

// Each subscription has its own flag, and the one for the question may still be open long after
// the last run, so both are closed here.
NukeAnimationView::~NukeAnimationView() {
    Listen(VududaDezor::kMsgEffectNukeCell, false, mListeningForCells);
    Listen(RivoriCore::kMsgCompletionQuestion, false, mListeningForQuestion);
    if (IsRegistered()) Unregister();
}

int32_t NukeAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

void NukeAnimationView::BuildView() {
    OnBuildView();
    // Without an explosion the pointer stays null, and Step then detonates on its first tick.
    if (HasExplosion()) {
        mExplosion = new SingleExplodeAnimationView();
        AddChild(mExplosion);
    }
}

bool NukeAnimationView::Init() {
    CoBaseView::Init();
    mFlash.InitFromMesh(UI::kAnchorCenter, kFlashLayer, UI::kFlipNone, nullptr);
    mFlashFade = new UI::Easing::AlphaTweener();
    mFlashFade->SetEasing(UI::Easing::kLinear, UI::Easing::kIn);
    mFlashFade->Start(static_cast<float>(kFlashFadeMs), 255, 0);
    mFlash.AddBehavior(mFlashFade);
    // The clamp bounds the number of emitters by that of the default radius and turns zero or a
    // negative value into 1. The sum is the cell count of a diamond: radius 3 gives 9 + 4 = 13, in
    // rows of 1, 3, 5, 3 and 1.
    const int64_t radius = std::clamp(GetIntParam(u"radius", kDefaultRadius), 1, kDefaultRadius);
    mEmitterCount = static_cast<int32_t>(radius * radius + (radius - 1) * (radius - 1));
    const int32_t halfCell = Layout::GetCellSize() / 2;
    // The emitters are built once and reused; Detonate only moves them and fires a burst.
    for (int32_t i = 0; i < mEmitterCount; ++i) {
        auto emitter = std::make_unique<ParticlesSystemAttractRepulse>(0.0f, 40, 60, 280, 330, 0, 2, 3.0f, 90.0f);
        emitter->Create("circleParticle.x", 260, 600, false);
        emitter->setScale(1.3f, 0.2f);
        emitter->setColors(0xFFFFFECEu, 0xFFD62600u);
        emitter->setSpawnArea(halfCell, halfCell);
        mEmitters[i] = std::move(emitter);
    }
    for (int32_t i = 0; i < kCopyCount; ++i) {
        mCopies[i].InitFromMesh(UI::kAnchorCenter, kLayer, UI::kFlipNone, nullptr);
        mCopyTweens[i] = UI::Easing::ScaleTweener::Create();
        mCopyTweens[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kOut);
        // Ping-pong takes a copy up to its full swell and back to cell size.
        mCopyTweens[i]->mPlayMode = UI::Easing::kPingPong;
        mCopies[i].AddBehavior(mCopyTweens[i]);
    }
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool NukeAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    const float cell = static_cast<float>(Layout::GetCellSize());
    for (int32_t i = 0; i < kCopyCount; ++i) {
        mCopies[i].Init("MinoPurpleFull.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        const float width = mCopies[i].PixelWidth();
        // The scale that makes the texture one cell wide: a cell of 40 and a texture of 80 give
        // 0.5, so the copy swells from 0.5 to 1.0. A width of zero falls back to 1 instead of
        // dividing by it.
        const float s = width > 0.0f ? cell / width : 1.0f;
        if (mCopyTweens[i]) mCopyTweens[i]->Start(static_cast<float>(kCopySwellMs), s, s, 2.0f * s, 2.0f * s);
    }
    mFlash.Init("pureWhite.tga", UI::kAnchorCenter, 0.0f, 0.0f);
    mFlash.FillScreen();
    mFlash.SetColor(kNukeFlashTint[0], kNukeFlashTint[1], kNukeFlashTint[2], kNukeFlashTint[3]);
    // Set once here rather than at every start: the scale ramp is the same for every run, and
    // setting it allocates.
    if (mExplosion) mExplosion->SetFinalScale(kExplosionScale);
    return true;
}

bool NukeAnimationView::Release() {
    CoBaseView::Release();
    // The explosion is a child and goes with the base's release; later uses test the pointer for
    // null.
    mExplosion = nullptr;
    if (IsRegistered()) Unregister();
    for (auto& emitter : mEmitters) {
        if (emitter) emitter->Release();
        emitter.reset();
    }
    for (int32_t i = 0; i < kCopyCount; ++i) {
        mCopies[i].Release();
        mCopyTweens[i] = nullptr;
    }
    mFlash.Release();
    mFlashFade = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool NukeAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool NukeAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

// The flag belongs to one message id and must be passed with it each time. Repeated calls do
// nothing, so OnStart may ask again while the last run's question is still unanswered.
void NukeAnimationView::Listen(uint32_t id, bool on, bool& listening) {
    if (on == listening) return;
    AnimationMessages::SubscribeEngine(this, id, on);
    listening = on;
}

bool NukeAnimationView::HandleMessage(unsigned int id, void* data) {
    // The base sees the message first, but for the two ids below its result is dropped and the
    // message counts as handled, even when a cell message carries no data.
    const bool handled = BasePowerUpAnimationView::HandleMessage(id, data);
    if (id == VududaDezor::kMsgEffectNukeCell) {
        if (const auto* cell = static_cast<const VududaDezor::CellPayload*>(data)) ShowDestroyedCell(cell->mColumn, cell->mRow);
        return true;
    }
    if (id == RivoriCore::kMsgCompletionQuestion) {
        AnswerCompletionQuestion(static_cast<uint8_t*>(data));
        return true;
    }
    return handled;
}

// The burst count is left out on purpose of order: OnStart zeroes it, so it stays readable after
// EndRun has cleared the rest.
void NukeAnimationView::ClearCounters() {
    mRunningMs = 0;
    mDetonated = false;
    mRingStep = 0;
    mShownInRing = 0;
    mCopiesShown = 0;
    mMinosAtDetonation = 0;
}

void NukeAnimationView::OnStart() {
    ClearCounters();
    mBurstCount = 0;
    // Kept as the view's own copy, since the completion question reads the kind and type id from
    // it and may come after the run. With no animator the previous details stay in place.
    if (GetAnimator()) mDetails = GetAnimator()->GetDetails();
    Listen(RivoriCore::kMsgCompletionQuestion, true, mListeningForQuestion);
    Listen(VududaDezor::kMsgEffectNukeCell, true, mListeningForCells);
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    if (!IsRegistered()) Register();
    const VududaDezor::MatrixAnimatorDetails::Cell centre = mDetails.GetCell(0);
    Layout::CellPoint point;
    Layout::GetCellCenter(point, static_cast<float>(centre.mColumn), static_cast<float>(centre.mRow));
    if (HasExplosion() && mExplosion) mExplosion->Start(static_cast<float>(point.x), static_cast<float>(point.y));
    ViewSounds::Play(kSound);
}

void NukeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    if (HasExplosion()) {
        mFlash.SetVisible(false);
        if (mExplosion) mExplosion->Stop();
    }
    for (UI::Quad& copy : mCopies) copy.SetVisible(false);
    // A run cut short leaves nothing to answer: its copies are gone with it.
    Listen(VududaDezor::kMsgEffectNukeCell, false, mListeningForCells);
    // With the copies hidden there is no ring left to wait for.
    mShownInRing = 0;
}

void NukeAnimationView::OnPause() {
    if (HasExplosion()) {
        if (mExplosion) mExplosion->Pause();
        mFlash.Pause(mFlash.IsShown());
    }
    for (UI::Quad& copy : mCopies) copy.Pause(copy.IsShown());
}

void NukeAnimationView::OnResume() {
    if (HasExplosion()) {
        if (mExplosion) mExplosion->Resume();
        mFlash.Resume();
    }
    for (UI::Quad& copy : mCopies) copy.Resume();
}

void NukeAnimationView::Detonate() {
    // Set first, so Step comes here only once per run.
    mDetonated = true;
    if (HasExplosion()) {
        // Hidden first, so that showing it starts the fade again.
        mFlash.SetVisible(false);
        mFlash.SetVisible(true);
    }
    auto* nuke = dynamic_cast<VududaDezor::PowerUpNuke*>(GetAnimator());
    const VududaDezor::MatrixAnimatorDetails::Cell centre = mDetails.GetCell(0);
    const int32_t radius = GetIntParam(u"radius", kDefaultRadius);
    // With an animator of another type, or none, nothing is struck and no emitter fires.
    const int32_t struck = nuke ? nuke->StrikeDisc(centre.mColumn, centre.mRow, radius, mDiscCells, mEmitterCount) : 0;
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // Counted after the disc strike, so this is the matrix as StrikeDisc leaves it. Step compares
    // the copies shown with this number: with 30 minos counted, no further ring is struck once 30
    // copies have been shown.
    mMinosAtDetonation = 0;
    for (int32_t row = 0; matrix && row < matrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) mMinosAtDetonation += matrix->GetMino(column, row) ? 1 : 0;
    }
    // Cells past the emitters get no burst.
    mBurstCount = std::min(struck, mEmitterCount);
    for (int32_t k = 0; k < mBurstCount; ++k) {
        if (!mEmitters[k]) continue;
        Layout::CellPoint point;
        Layout::GetCellCenter(point, static_cast<float>(mDiscCells[k].mColumn), static_cast<float>(mDiscCells[k].mRow));
        mEmitters[k]->setPosition(static_cast<float>(point.x), static_cast<float>(point.y));
        mEmitters[k]->emitBurst();
    }
}

void NukeAnimationView::Step(int64_t nowMs, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mRunningMs += tickMs;
    // Ticked until it is done: a done explosion would restart the game timer again every tick.
    if (HasExplosion() && mExplosion && !mExplosion->IsDone()) mExplosion->Update(nowMs, tickMs);
    if (!mDetonated) {
        if (HasExplosion() && mExplosion && !mExplosion->IsDone()) return;
        Detonate();
    }
    if (mShownInRing > 0) {
        // One copy still in motion holds back the next ring. When all have stopped they are hidden
        // together, and their slots are free for the next ring.
        for (int32_t i = 0; i < mShownInRing && i < kCopyCount; ++i) {
            if (mCopyTweens[i] && mCopyTweens[i]->IsRunning()) return;
        }
        for (int32_t i = 0; i < mShownInRing && i < kCopyCount; ++i) mCopies[i].SetVisible(false);
        mShownInRing = 0;
    }
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    const int64_t centreRow = mDetails.GetCell(0).mRow;
    // Each step pairs one row below with one above, starting at the centre row and the row over
    // it. From centre row 5, step 0 tests rows 5 and 6 and step 3 rows 2 and 9. At a height of 40,
    // step 6 gives -1 and 12 and still counts, and step 34 is the first with both rows outside.
    const int64_t below = centreRow - mRingStep;
    const int64_t above = centreRow + mRingStep + 1;
    const bool rowLeft = matrix && ((below >= 0 && below < matrix->GetHeight()) || (above >= 0 && above < matrix->GetHeight()));
    auto* nuke = dynamic_cast<VududaDezor::PowerUpNuke*>(GetAnimator());
    if (mCopiesShown < mMinosAtDetonation && rowLeft && nuke) {
        nuke->StrikeRing(mDetails.GetCell(0).mColumn, mDetails.GetCell(0).mRow, mRingStep);
        ++mRingStep;
        // The copies play from the next tick on. A ring that showed none leaves nothing to wait
        // for, so the next tick goes straight to the following ring.
        return;
    }
    ++mRingStep;
    // A view that does not end by itself stays registered and passes here on each further tick.
    if (!EndsByItself()) return;
    EndRun();
    Finish();
}

void NukeAnimationView::EndRun() {
    // Must come before ClearCounters, which resets the detonated flag: one more tick after that
    // would detonate again. The question subscription is left open and closes with the first
    // answer or the destructor.
    if (IsRegistered()) Unregister();
    Listen(VududaDezor::kMsgEffectNukeCell, false, mListeningForCells);
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
    ClearCounters();
}

void NukeAnimationView::ShowDestroyedCell(int32_t column, int32_t row) {
    // One ring of a ten-column matrix holds far fewer cells than there are copies; a larger one
    // would show its first two hundred only.
    if (mShownInRing >= kCopyCount) return;
    const VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // The colour is read from the matrix, so the message has to arrive while the mino is still in
    // its cell; an empty cell gets the fallback texture.
    const RivoriCore::Mino* mino = matrix ? matrix->GetMino(column, row) : nullptr;
    UI::Quad& copy = mCopies[mShownInRing];
    copy.SetTexture(NukeCopyTexture(mino ? mino->mColour : -1), false);
    copy.SetVisible(true);
    float x = 0.0f, y = 0.0f;
    NukeCellCentre(column, row, x, y);
    copy.SetPosition(x, y);
    ++mShownInRing;
    ++mCopiesShown;
}

// Takes the first entry whose type and type id both match and skips entries where either cannot be
// read. The first match decides: if its params or score are missing, or the score is negative, the
// result is 0, which the caller takes as no bonus.
int32_t NukeAnimationView::ReadBaseScore(int32_t kind, int32_t typeId) {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    Json::JsonDomArray* helpers = store ? store->GetArray(u"helper.helpers", nullptr, true) : nullptr;
    if (!helpers) return 0;
    for (Json::JsonDomNode* entry : helpers->mElements) {
        if (!entry) continue;
        int32_t type = -1;
        int32_t id = -1;
        if (!store->ReadField(u"type", INT32_MIN, INT32_MAX, type, entry) || !store->ReadGain(u"typeId", Zazi::Json::OutsideAmount::Kind::kId, id, entry)) continue;
        if (type != kind || id != typeId) continue;
        Json::JsonDomNode* params = store->FindNode(u"params", entry, true);
        int32_t baseScore = 0;
        if (!params || !store->ReadGain(u"baseScore", Zazi::Json::OutsideAmount::Kind::kScore, baseScore, params)) return 0;
        return baseScore > 0 ? baseScore : 0;
    }
    return 0;
}

void NukeAnimationView::AnswerCompletionQuestion(uint8_t* claimed) {
    // Answered once per run: a later question of the same run is the engine's own business.
    Listen(RivoriCore::kMsgCompletionQuestion, false, mListeningForQuestion);
    VududaDezor::FervoEngine* engine = GetEngine();
    VududaDezor::FervoFrenzy* frenzy = engine ? engine->GetFrenzy() : nullptr;
    const bool frenzyActive = frenzy && frenzy->IsActive();
    if (frenzyActive) {
        const VududaDezor::FervoMatrix* matrix = engine->GetFervoMatrix();
        const int32_t rows = frenzy->GetGarbageRows();
        int32_t cleared = 0;
        // Counts the rows of the garbage zone that hold no garbage mino any more. With 4 garbage
        // rows, of which rows 0 and 1 still hold some, 2 are reported as cleared.
        for (int32_t row = 0; matrix && row < rows; ++row) {
            bool garbage = false;
            for (int32_t column = 0; column < kNukeFrenzyColumns; ++column) {
                const RivoriCore::Mino* mino = matrix->GetMino(column, row);
                garbage = garbage || (mino && mino->GetKind() == RivoriCore::Mino::kKindGarbage);
            }
            cleared += garbage ? 0 : 1;
        }
        frenzy->GarbageRowCleared(cleared);
        AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineEliminate);
    }
    const int32_t baseScore = ReadBaseScore(mDetails.mKind, mDetails.mTypeId);
    if (baseScore > 0) {
        const RivoriCore::RivoriScore* score = engine ? engine->GetCore()->GetScore() : nullptr;
        const int64_t level = score ? std::max(score->GetLevel(), 1) : 1;
        // Worked out in 64 bits and capped below, as the product can pass the 32-bit range. A base
        // score of 400 in an active frenzy at level 5 gives 400 * 2 * 5 = 4000; without a score
        // object the level counts as 1.
        const int64_t points = int64_t{baseScore} * (frenzyActive ? 2 : 1) * level;
        RivoriCore::ScoreAnimationResult bonus;
        bonus.mX = Layout::GetCenterXf();
        bonus.mY = Layout::GetCenterYf();
        bonus.mPoints = static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX));
        bonus.mAddToScore = 1;
        bonus.mForce = 0;
        AnimationMessages::SendEngine(RivoriCore::kMsgScoreAnimationResult, &bonus);
    }
    // The question is claimed even when there was neither a frenzy nor a bonus.
    if (claimed) *claimed = 1;
}

} // namespace Zazi::RivoriApp
