/*
 * Builds the reel as a chain of text nodes, each parented to the one below, so moving the bottom
 * symbol moves them all. ScrollReel drives a small state machine: it scrolls and recycles symbols
 * while spinning, and the first call after StopSpin starts the landing, whose end calls
 * mOnStopped. SetSymbols has to come first, and mResult must be filled in before StopSpin, which
 * puts it on the symbol due at the pay line. mSymbols holds the chain bottom first, and the end
 * pointers are recomputed from it.
 */
#include "animations/scenes/PaloLayerSlotMachineReel.h"

#include "palo/scene/ActionEase.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriApp {

namespace {
using Rewards = VududaDezor::SuperNovaRewards;
}

PALO_SCREEN_READER(PaloLayerSlotMachineReel);

// The index counts from the bottom of the chain as it stands when the reel stops; any type other
// than power-up and coin gets the multiplier's 5.
int32_t PaloLayerSlotMachineReel::TargetIndex(int32_t reelType) {
    switch (reelType) {
    case Rewards::kReelPowerUp: return 3;
    case Rewards::kReelCoin: return 4;
    default: return 5;
    }
}

float PaloLayerSlotMachineReel::LandingSeconds(int32_t reelType) {
    switch (reelType) {
    case Rewards::kReelPowerUp: return 0.8f;
    case Rewards::kReelCoin: return 0.9f;
    default: return 1.0f;
    }
}

void PaloLayerSlotMachineReel::LoadMembers() {
    mSymbolTemplate = FindMember<palo2d::ui::Text>(kTemplateName);
    mReelPanel = FindMember<palo2d::ui::Layout>(kPanelName);
    mBottomSymbol = nullptr;
    mTopSymbol = nullptr;
    mState = kSpinning;
    mResult.clear();
}

// The chain is not emptied first, so a second call lengthens it.
void PaloLayerSlotMachineReel::SetSymbols(int32_t reelType, const kelvstl::vector<kelvstl::string>& texts) {
    mReelType = reelType;
    if (!mSymbolTemplate || !mReelPanel) return;
    // The template is only the model of the symbols.
    mSymbolTemplate->setVisible(false);
    // An index needs one more text than its value: the coin reel's index 4 takes at least 5 texts.
    const size_t needed = static_cast<size_t>(TargetIndex(reelType)) + 1;
    if (texts.size() < needed) {
        // The pay line lies past the end of a shorter list: such a reel stays empty and reports
        // its stop at once, and the machine pays what it drew all the same.
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "Slot machine: reel %d has %d texts, needs %d", reelType,
                   static_cast<int>(texts.size()), static_cast<int>(needed));
        return;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* symbol = dynamic_cast<palo2d::ui::Text*>(mSymbolTemplate->clone());
        // A failed clone shortens the chain, which is why StartLanding checks the length again.
        if (!symbol) continue;
        symbol->setVisible(true);
        if (mSymbols.empty()) {
            mReelPanel->addChild(symbol);
            symbol->setPosition(palo2d::Vec2(0.0f, 0.0f));
        } else {
            palo2d::ui::Text* previous = mSymbols.back();
            previous->addChild(symbol);
            symbol->setPosition(palo2d::Vec2(0.0f, previous->getContentSize().height));
        }
        symbol->setString(texts[i], true);
        mSymbols.push_back(symbol);
    }
    RefreshEnds();
}

void PaloLayerSlotMachineReel::RefreshEnds() {
    mBottomSymbol = mSymbols.empty() ? nullptr : mSymbols.front();
    mSecondSymbol = mSymbols.size() > 1 ? mSymbols[1] : nullptr;
    mTopSymbol = mSymbols.empty() ? nullptr : mSymbols.back();
}

void PaloLayerSlotMachineReel::StopSpin() {
    ApplyResult();
    mState = kStopRequested;
}

void PaloLayerSlotMachineReel::ScrollReel(int32_t tickMs) {
    switch (mState) {
    case kSpinning: {
        if (!mBottomSymbol) return;
        // The rate is in units per millisecond. With symbols 40 high, a rate of 1 and ticks of 16
        // ms, y runs 0, -16, -32, -48; only the last is below -40 and recycles the bottom symbol.
        const float y = mBottomSymbol->getPositionY() - static_cast<float>(tickMs) * mScrollRate;
        mBottomSymbol->setPositionY(y);
        if (y < -mBottomSymbol->getContentSize().height) RotateSymbols();
        return;
    }
    case kStopRequested: StartLanding(); return;
    default: return;
    }
}

void PaloLayerSlotMachineReel::StartLanding() {
    // Set before anything else, so the landing starts once and later ticks leave the chain to the
    // easing action.
    mState = kLanding;
    const size_t target = static_cast<size_t>(TargetIndex(mReelType));
    if (!mBottomSymbol || !mReelPanel || target >= mSymbols.size()) {
        // A reel without its chain has nothing to land, but the machine still waits for it.
        if (mOnStopped) mOnStopped(mReelType);
        return;
    }
    const float height = mBottomSymbol->getContentSize().height;
    // The target comes to rest one symbol height above the panel's origin. With the panel at 100,
    // a height of 40 and the target at 220, the chain moves by 100 + 40 - 220 = -80 and the target
    // ends at 140.
    const float distance = mReelPanel->getWorldPosition().y + height - mSymbols[target]->getWorldPosition().y;
    auto* move = palo2d::EaseElasticOut::create(palo2d::MoveBy::create(LandingSeconds(mReelType), palo2d::Vec2(0.0f, distance)), 0.3f);
    const int32_t reelType = mReelType;
    auto* report = palo2d::CallFunc::create([this, reelType]() {
        if (mOnStopped) mOnStopped(reelType);
    });
    mBottomSymbol->runAction(palo2d::Sequence::create(move, report));
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMsgPlaySound, const_cast<char*>(kHitSound));
    }
}

void PaloLayerSlotMachineReel::RotateSymbols() {
    if (mSymbols.size() < 2 || !mBottomSymbol || !mSecondSymbol || !mTopSymbol || !mReelPanel) return;
    palo2d::ui::Text* bottom = mBottomSymbol;
    palo2d::ui::Text* second = mSecondSymbol;
    palo2d::ui::Text* top = mTopSymbol;
    // The second symbol hangs from the bottom one, so it must move to the panel before the bottom
    // can be hung on the top; otherwise the chain would close into a loop. The retain keeps each
    // node alive while it has no parent. The order A B C D becomes B C D A.
    second->retain();
    bottom->removeChild(second, true);
    mReelPanel->addChild(second);
    second->setPositionY(0.0f);
    second->release();
    bottom->retain();
    mReelPanel->removeChild(bottom, true);
    top->addChild(bottom);
    bottom->setPosition(palo2d::Vec2(0.0f, top->getContentSize().height));
    bottom->release();
    mSymbols.erase(mSymbols.begin());
    mSymbols.push_back(bottom);
    RefreshEnds();
}

void PaloLayerSlotMachineReel::ApplyResult() {
    const size_t target = static_cast<size_t>(TargetIndex(mReelType));
    if (target < mSymbols.size()) {
        palo2d::ui::Text* landing = mSymbols[target];
        // Swapping the two texts keeps the reel's set of symbols unchanged. The old text is copied
        // because the landing symbol is overwritten first; if that symbol already shows the
        // result, the swap changes nothing. A result found on no symbol leaves the chain as it is.
        const kelvstl::string former = landing->getString();
        for (palo2d::ui::Text* symbol : mSymbols) {
            if (symbol->getString() != mResult) continue;
            landing->setString(mResult, true);
            symbol->setString(former, true);
            break;
        }
    }
    RefreshEnds();
}

} // namespace Zazi::RivoriApp
