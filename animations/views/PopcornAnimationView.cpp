/*
 * Runs a clocked loop that fetches a batch of kernel cells from the finisher, shows them as pops
 * and waits for them to end. Update spends one cell a tick, LaunchPop moves a quad from the free
 * pool to the in-use queue, and the quad's end message brings it back through HandleMessage, which
 * also has the finisher pop a kernel. The next batch waits until the cells are spent and the queue
 * is empty. Init has to run before Activate, since it fills the pool and Activate then gives the
 * quads the runs and tweens that pops and throws start.
 */
#include "animations/views/PopcornAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "app/Atlas.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/FervoMatrix.h"
#include "game/core/RivoriRand.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/FinisherPopcorn.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kPopcornBank = "FINISHER_POPCORN_BANK";
constexpr int32_t kPopcornAtlas = 16;
constexpr int32_t kPopLayer = 74;
constexpr int32_t kBagLayer = 91;
constexpr int32_t kRiseMs = 160;
constexpr int32_t kFallMs = 370;
constexpr int32_t kThrowDx = 60;
constexpr int32_t kRise = 120;
// Measured from the top of the rise: 120 up and then 144 down leaves the bag 24 below the cell it
// came from.
constexpr int32_t kFallDrop = 144;
// The rise's tweens, then the fall's, in this order on each bag.
enum BagTween : int32_t { kRiseMove, kRiseFade, kRiseTurn, kRiseScale, kFallMove, kFallFade, kFallTurn, kFallScale };
// Bag 1 and bag 2 of the throws.
constexpr int32_t kBagOne = 0;
constexpr int32_t kBagTwo = 1;

using UI::Easing::AlphaTweener;
using UI::Easing::PositionTweener;
using UI::Easing::RotateTweener;
using UI::Easing::ScaleTweener;

} // namespace

PopcornAnimationView::PopcornAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager),
      mPopPool(kelvstl::allocator<UI::Quad*>("Animations/Popcorn")),
      mPopsInUse(kelvstl::allocator<UI::Quad*>("Animations/Popcorn")),
      mBatchCells(kelvstl::allocator<Cell>("Animations/Popcorn")) {}

PopcornAnimationView::~PopcornAnimationView() {
    Subscribe(false);
    if (IsRegistered()) Unregister();
}

int32_t PopcornAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

void PopcornAnimationView::Subscribe(bool on) {
    // The flag keeps a repeated call from adding a second handler. Without a server it stays as it
    // was, so a later call tries again.
    if (on == mSubscribed) return;
    Messaging::Server* game = GameFoundation::GameMessaging::GetServer();
    if (!game) return;
    if (on) {
        game->AddHandler(this, kGameMsgPopEnded, false, 0);
    } else {
        game->RemoveHandler(this, kGameMsgPopEnded, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

bool PopcornAnimationView::Init() {
    if (Atlas* atlas = Atlas::GetInstance()) atlas->LoadAtlas(kPopcornAtlas);
    CoBaseView::Init();
    ViewSounds::LoadBank(kPopcornBank);
    mPopPool.reserve(kPopCount);
    mPopsInUse.reserve(kPopCount);
    // A batch holds at most a share of the largest kernel budget.
    mBatchCells.reserve(64);
    // Emptied first, so a second Init does not list a quad twice.
    mPopPool.clear();
    for (int32_t i = 0; i < kPopCount; ++i) {
        mPops[i].InitFromMesh(UI::kAnchorCenter, kPopLayer, UI::kFlipNone, nullptr);
        mPopPool.push_back(&mPops[i]);
    }
    for (UI::Quad& bag : mBags) bag.InitFromMesh(UI::kAnchorCenter, kBagLayer, UI::kFlipNone, nullptr);
    Subscribe(true);
    return true;
}

void PopcornAnimationView::MakeBagTweens(int32_t bag) {
    UI::Quad& quad = mBags[bag];
    // The old tweens belong to the quad and go with its behaviours; the loop below replaces the
    // pointers to them.
    quad.ClearBehaviors();
    // The order has to follow BagTween: ThrowBag picks a tween by that index and casts it to its
    // concrete class without a check.
    UI::Easing::Tweener* tweens[kBagTweens] = {PositionTweener::Create(), new AlphaTweener(), RotateTweener::Create(),
                                                ScaleTweener::Create(),    PositionTweener::Create(), new AlphaTweener(),
                                                RotateTweener::Create(),   ScaleTweener::Create()};
    for (int32_t i = 0; i < kBagTweens; ++i) {
        tweens[i]->SetEasing(UI::Easing::kLinear, UI::Easing::kInOut);
        tweens[i]->SetAutoStart(false);
        // A tween the quad did not take is kept as null, and ThrowBag then leaves this bag out.
        mBagTweens[bag][i] = quad.AddBehavior(tweens[i]) ? tweens[i] : nullptr;
    }
}

bool PopcornAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    for (int32_t i = 0; i < kPopCount; ++i) {
        UI::Quad& pop = mPops[i];
        pop.ClearBehaviors();
        pop.Init("MinoPopcorn1Single.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
        auto* run = new UI::SetScaleQuadBehavior(kPopKeys, kPopKeyCount);
        run->SetAutoStart(false);
        // All pops report under one id, and HandleMessage does not look at the payload: it relies
        // on the order of launch to know which pop ended.
        run->SetEndMessageId(kGameMsgPopEnded);
        mPopRuns[i] = pop.AddBehavior(run) ? run : nullptr;
    }
    mBags[kBagOne].Init("popcorn_01.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    mBags[kBagTwo].Init("popcorn_02.tga", UI::kAnchorTopLeft, 0.0f, 0.0f);
    for (int32_t bag = 0; bag < 2; ++bag) MakeBagTweens(bag);
    return true;
}

bool PopcornAnimationView::Release() {
    CoBaseView::Release();
    if (Atlas::HasInstance()) Atlas::GetInstance()->UnloadAtlas(kPopcornAtlas);
    ViewSounds::UnloadBank(kPopcornBank);
    Subscribe(false);
    for (UI::Quad& pop : mPops) {
        pop.ClearBehaviors();
        pop.Release();
    }
    // The runs and tweens belonged to the quads cleared here, so the pointers to them must not
    // outlive them.
    for (UI::SetScaleQuadBehavior*& run : mPopRuns) run = nullptr;
    for (int32_t bag = 0; bag < 2; ++bag) {
        mBags[bag].ClearBehaviors();
        mBags[bag].Release();
        for (UI::Easing::Tweener*& tween : mBagTweens[bag]) tween = nullptr;
    }
    // Both lists only point into mPops. Init fills the pool again.
    mPopsInUse.clear();
    mPopPool.clear();
    return true;
}

bool PopcornAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool PopcornAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void PopcornAnimationView::OnStart() {
    // Counting from zero, the first batch comes once more than 999 ms have gone by.
    mElapsedMs = 0;
    mBatchCount = 0;
    mBatchCells.clear();
    mNextCell = 0;
    // A run cut short by a reset leaves its pops on screen: they go back first.
    for (UI::Quad* pop : mPopsInUse) {
        pop->SetVisible(false);
        mPopPool.push_back(pop);
    }
    mPopsInUse.clear();
    mBagThrows[kBagOne] = mBagThrows[kBagTwo] = 0;
    if (!IsRegistered()) Register();
}

void PopcornAnimationView::Reset() {
    // Only the updates stop here. Pops in use stay in the queue until their end messages arrive or
    // the next OnStart takes them back.
    if (IsRegistered()) Unregister();
}

bool PopcornAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id != kGameMsgPopEnded) return BasePowerUpAnimationView::HandleMessage(id, data);
    // OnStart may have emptied the queue before this message came, and then there is no pop to
    // match it with.
    if (mPopsInUse.empty()) return true;
    UI::Quad* pop = mPopsInUse.front();
    mPopsInUse.erase(mPopsInUse.begin());
    mPopPool.push_back(pop);
    // The run stays with its quad for the next pop; the quad only leaves the screen.
    pop->SetVisible(false);
    // Moving the clock to 1000, just past the gap, lets the next batch begin at the next update
    // instead of a full gap later. Cells still waiting in this batch go first, because Update
    // looks at them before it looks at the clock.
    if (mPopsInUse.empty()) mElapsedMs = kBatchGapMs + 1;
    // The pops of a batch all last as long and start in order: the oldest pop has ended, and
    // the finisher's oldest kernel is the one it showed.
    if (auto* popcorn = dynamic_cast<VududaDezor::FinisherPopcorn*>(GetAnimator())) popcorn->Pop(-1, -1);
    return true;
}

void PopcornAnimationView::LaunchPop(float x, float y) {
    // Quads leave the pool at its back and join the queue at its back, so the front of the queue
    // is the pop launched first. With all 200 in use the call does nothing.
    if (mPopPool.empty()) return;
    UI::Quad* pop = mPopPool.back();
    mPopPool.pop_back();
    mPopsInUse.push_back(pop);
    pop->SetPosition(x, y);
    pop->SetVisible(true);
    // Run i sits on quad i, so the quad's place in mPops also finds its run.
    const size_t index = static_cast<size_t>(pop - mPops);
    if (mPopRuns[index]) mPopRuns[index]->Start();
}

void PopcornAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    // Null when the animator is not a popcorn finisher. The batches then stay empty and the clock
    // alone carries the view to its end.
    auto* popcorn = dynamic_cast<VududaDezor::FinisherPopcorn*>(GetAnimator());
    // Counts 1 to 8 fetch cells, count 9 only waits out another gap, and at 10 the closing time
    // runs: after more than 799 ms the view leaves game time and finishes.
    if (mBatchCount >= kBatchCount + 2) {
        if (mElapsedMs > kClosingMs) {
            if (IsRegistered()) Unregister();
            Finish();
        }
        return;
    }
    if (mNextCell < mBatchCells.size()) {
        const Cell cell = mBatchCells[mNextCell++];
        // A kernel outside these limits gets no image, so no end message would pop it. The
        // finisher is told at once, by cell.
        if (cell.mColumn <= 10 && cell.mRow <= VududaDezor::FinisherPopcorn::kHighestPopRow) {
            Layout::CellPoint centre;
            Layout::GetCellCenter(centre, static_cast<float>(cell.mColumn), static_cast<float>(cell.mRow));
            LaunchPop(static_cast<float>(centre.x), static_cast<float>(centre.y));
        } else if (popcorn) {
            popcorn->Pop(cell.mColumn, cell.mRow);
        }
        return;
    }
    // A batch that showed pops gets past this as soon as its last one has ended, since
    // HandleMessage moves the clock on; a batch without any waits the full 999 ms.
    if (mElapsedMs <= kBatchGapMs || !mPopsInUse.empty()) return;
    mElapsedMs = 0;
    ++mBatchCount;
    if (mBatchCount == 1) ViewSounds::Play("SFX_Popcorn_Low");
    if (mBatchCount > kBatchCount) return;
    mBatchCells.clear();
    mNextCell = 0;
    if (popcorn) {
        const VududaDezor::FinisherPopcorn::CellList cells = popcorn->PopStep();
        // Copied into a member because the cells are spent over the following ticks.
        mBatchCells.assign(cells.begin(), cells.end());
    }
    ThrowBags();
}

void PopcornAnimationView::ThrowBags() {
    const int32_t n = static_cast<int32_t>(mBatchCells.size());
    // A batch without cells has nowhere to throw a bag from.
    if (n == 0) return;
    VududaDezor::FervoMatrix* matrix = GetEngine() ? GetEngine()->GetFervoMatrix() : nullptr;
    // Seeded from the board, so a replay throws from the same cells.
    RivoriCore::RivoriRand random(matrix ? static_cast<uint32_t>(matrix->GetBoardSignature()) : 0u);
    // The first and last batches throw from the first cell, the sixth throws both bags, one from
    // each half of the list, and the others throw one bag from a drawn cell. With 10 cells the
    // sixth splits the list at index 5.
    if (mBatchCount == 1 || mBatchCount == kBatchCount) {
        ThrowBag(random.Range(0, 1) == 0 ? kBagTwo : kBagOne, mBatchCells[0]);
    } else if (mBatchCount == 6) {
        const int32_t first = random.Range(0, n / 2);
        const int32_t second = random.Range(n / 2, n - 1);
        ThrowBag(kBagOne, mBatchCells[static_cast<size_t>(first)]);
        ThrowBag(kBagTwo, mBatchCells[static_cast<size_t>(second)]);
    } else {
        // The index is drawn before the bag. Swapping the two draws would change what a given
        // board shows.
        const size_t index = random.Next() % static_cast<uint32_t>(n);
        ThrowBag(random.Range(0, 1) == 0 ? kBagTwo : kBagOne, mBatchCells[index]);
    }
}

void PopcornAnimationView::ThrowBag(int32_t bag, const Cell& cell) {
    if (bag < 0 || bag > 1) return;
    UI::Quad& quad = mBags[bag];
    UI::Easing::Tweener* const* tweens = mBagTweens[bag];
    // Checked before the quad is made visible, so a bag that cannot be animated does not appear at
    // all.
    for (int32_t i = 0; i < kBagTweens; ++i) {
        if (!tweens[i]) return;
    }
    Layout::CellPoint centre;
    Layout::GetCellCenter(centre, static_cast<float>(cell.mColumn), static_cast<float>(cell.mRow));
    const float cx = static_cast<float>(centre.x);
    const float cy = static_cast<float>(centre.y);
    quad.SetVisible(true);
    quad.SetPosition(cx, cy);
    // Columns 0 to 4 throw to the left, the others to the right. For a cell in column 3 centred at
    // (300, 500), dx is -60, the rise ends at (240, 380) and the fall goes from there to (120,
    // 524).
    const int32_t dx = cell.mColumn < 5 ? -kThrowDx : kThrowDx;
    const int32_t x0 = static_cast<int32_t>(static_cast<float>(dx) + cx);
    const int32_t y0 = static_cast<int32_t>(cy - static_cast<float>(kRise));
    const int32_t x1 = 2 * dx + x0;
    // The bag turns the other way when it is thrown to the left.
    const int32_t turnMode = dx < 0 ? UI::Easing::kBackward : UI::Easing::kForward;
    static_cast<PositionTweener*>(tweens[kRiseMove])->SetupTarget(kRiseMs, dx, -kRise);
    static_cast<AlphaTweener*>(tweens[kRiseFade])->Start(kRiseMs, 255, 204);
    static_cast<RotateTweener*>(tweens[kRiseTurn])->Setup(kRiseMs, 0, 120);
    static_cast<ScaleTweener*>(tweens[kRiseScale])->Start(kRiseMs, 0.2f, 0.2f, 1.5f, 1.5f);
    // Each fall tween begins at the value its rise twin ended on (alpha 204, turn 120, scale 1.5),
    // so the two halves join without a jump.
    static_cast<PositionTweener*>(tweens[kFallMove])->Setup(kFallMs, x0, y0, x1, y0 + kFallDrop);
    static_cast<AlphaTweener*>(tweens[kFallFade])->Start(kFallMs, 204, 0);
    static_cast<RotateTweener*>(tweens[kFallTurn])->Setup(kFallMs, 120, 360);
    static_cast<ScaleTweener*>(tweens[kFallScale])->Start(kFallMs, 1.5f, 1.5f, 0.5f, 0.5f);
    tweens[kRiseTurn]->mPlayMode = turnMode;
    tweens[kFallTurn]->mPlayMode = turnMode;
    // All eight are started together, and the delay holds the fall back until the rise is over:
    // 160 + 370 ms makes a throw of 530 ms.
    for (int32_t i = 0; i < kBagTweens; ++i) tweens[i]->mStartDelayMs = i < kFallMove ? 0 : kRiseMs;
    for (int32_t i = 0; i < kBagTweens; ++i) tweens[i]->Start();
    ++mBagThrows[bag];
}

} // namespace Zazi::RivoriApp
