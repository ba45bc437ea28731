#include "screens/framework/PaloGenericPositionTweener.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/Sprite.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdlib>
#include <new>

namespace Zazi::RivoriApp {

namespace {

// The share of the image's width around the start point that the copies leave from.
constexpr float kSpread = 0.2f;

float ScreenHeight() {
    palo2d::Director* director = palo2d::Director::peekInstance();
    const float height = director ? director->getWinSize().height : 0.0f;
    return height > 0.0f ? height : 960.0f;
}

float Jitter(float range) { return (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 0.5f) * range; }

} // namespace

PaloGenericPositionTweener* PaloGenericPositionTweener::create(const Settings& settings) {
    auto* tweener = new (std::nothrow) PaloGenericPositionTweener();
    if (!tweener || !tweener->init()) {
        delete tweener;
        return nullptr;
    }
    tweener->mSettings = settings;
    tweener->autorelease();
    return tweener;
}

void PaloGenericPositionTweener::Start() {
    mArrivals = 0;
    mArrivalPoint = mSettings.mEnd;
    for (int32_t i = 0; i < mSettings.mCount; ++i) {
        palo2d::Sprite* sprite = palo2d::Sprite::createWithName(mSettings.mImage);
        if (!sprite) sprite = palo2d::Sprite::create();
        if (!sprite) continue;
        const float width = sprite->getContentSize().width;
        const palo2d::Vec2 from(mSettings.mStart.x + Jitter(kSpread * width), mSettings.mStart.y + Jitter(kSpread * width));
        sprite->setPosition(from);
        sprite->setVisible(false);
        addChild(sprite);
        const float distance = from.distance(mSettings.mEnd);
        const float flight = mSettings.mFlightSeconds * distance / ScreenHeight();
        sprite->runAction(palo2d::Sequence::create(
            palo2d::DelayTime::create(mSettings.mStaggerSeconds * static_cast<float>(i)),
            palo2d::CallFunc::create([sprite]() { sprite->setVisible(true); }), palo2d::MoveTo::create(flight, mSettings.mEnd),
            palo2d::CallFunc::create([this]() { OnArrived(); }), palo2d::FadeTo::create(mSettings.mFadeSeconds, 0)));
    }
    if (mSettings.mCount <= 0) OnArrived();
}

void PaloGenericPositionTweener::OnArrived() {
    ++mArrivals;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mArrivals == 1 && server && mSettings.mArrivalMessage) server->MessageSend(mSettings.mArrivalMessage, &mArrivalPoint);
    if (mArrivals < mSettings.mCount) return;
    // The last copy ends the flight: nothing of it stays, and its owner hears of it last.
    retain();
    stopAllActions();
    if (getParent()) removeFromParentAndCleanup(true);
    if (server && mSettings.mCompletionMessage) server->MessageSend(mSettings.mCompletionMessage, nullptr);
    release();
}

} // namespace Zazi::RivoriApp
