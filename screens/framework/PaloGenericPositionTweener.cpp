/*
 * Builds a set of hidden sprites, sends them off one after another with one action sequence each,
 * and counts the arrivals to know when to report and leave. create() attaches the node, onEnter()
 * fills mSprites, and Start() must come after that, since it does nothing while mSprites is empty.
 * OnSpriteArrived() ends each sequence; the size of mSprites is the number of arrivals it waits
 * for.
 */
#include "screens/framework/PaloGenericPositionTweener.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/scene/Sprite.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"

#include <cmath>
#include <new>

namespace Zazi::RivoriApp {

PaloGenericPositionTweener* PaloGenericPositionTweener::create(const Params& params) {
    auto* tweener = new (std::nothrow) PaloGenericPositionTweener();
    if (!tweener || !tweener->init()) {
        delete tweener;
        return nullptr;
    }
    tweener->autorelease();
    // Stored before the node joins the root scene, because joining a running scene can call
    // onEnter(), which reads the image and the count.
    tweener->mParams = params;
    PaloSceneManager::GetInstance()->AddToRootScene(tweener, "Near");
    return tweener;
}

PaloGenericPositionTweener::~PaloGenericPositionTweener() {
    // Balances the retain() made for each sprite in onEnter().
    for (palo2d::Sprite* sprite : mSprites) sprite->release();
}

void PaloGenericPositionTweener::onEnter() {
    palo2d::Scene::onEnter();
    // Entering again (a scene that leaves and comes back) keeps the sprites it has.
    if (!mSprites.empty()) return;
    const kelvstl::string frame = "Common/" + (mParams.image.empty() ? kelvstl::string("Coin_Big.png") : mParams.image);
    for (int32_t i = 0; i < mParams.count; ++i) {
        palo2d::Sprite* sprite = palo2d::Sprite::create();
        if (!sprite) continue;
        sprite->setSpriteFrame(frame);
        // The extra reference keeps the pointers in mSprites valid until the destructor, whatever
        // happens to the child list.
        sprite->retain();
        sprite->setScale(kEndScale);
        addChild(sprite);
        sprite->setVisible(false);
        mSprites.push_back(sprite);
    }
}

float PaloGenericPositionTweener::FlightTime(const Params& params, float screenHeight) {
    // A screen of no height (no display yet) flies in no time rather than dividing by zero.
    if (!(screenHeight > 0)) return 0;
    // With speed 1, the default path from (0, 0) to (640, 960) is about 1154 long, so a screen 960
    // high gives about 1.2 seconds.
    return params.speed * params.start.distance(params.end) / screenHeight;
}

void PaloGenericPositionTweener::Start() {
    mArrived = 0;
    if (mSprites.empty()) return;
    mScatter.clear();
    const float radius = 0.2f * mSprites.front()->getContentSize().width;
    for (size_t i = 0; i < mSprites.size(); ++i) {
        const float u1 = mRandom.NextFloat();
        const float u2 = mRandom.NextFloat();
        // The square root spreads the points evenly over the disc; a plain u1 would crowd them at
        // the centre. For u1 = 0.25, r is half the radius.
        const float r = radius * std::sqrt(u1);
        const float angle = 2.0f * static_cast<float>(M_PI) * u2;
        mScatter.push_back(palo2d::Vec2(mParams.start.x + r * std::cos(angle), mParams.start.y + r * std::sin(angle)));
    }
    palo2d::Director* director = palo2d::Director::getInstance();
    const float flight = FlightTime(mParams, director ? director->getVisibleSize().height : 0.0f);
    for (size_t i = 0; i < mSprites.size(); ++i) {
        palo2d::Sprite* sprite = mSprites[i];
        // The delay is also the length of the fade-in and growth, so sprite 0 leaves at once and,
        // with a stagger of 0.1, sprite 6 leaves after 0.6 seconds.
        const float delay = static_cast<float>(i) * mParams.stagger;
        sprite->setOpacity(0);
        sprite->setVisible(true);
        sprite->setPosition(mScatter[i]);
        // Grows from 0.35 to 0.7 while waiting, then shrinks to 0.6 in flight.
        sprite->setScale(kPeakScale * 0.5f);
        sprite->runAction(palo2d::Sequence::create(
            palo2d::Spawn::create(palo2d::FadeIn::create(delay), palo2d::ScaleTo::create(delay, kPeakScale)),
            palo2d::EaseOut::create(palo2d::Spawn::create(palo2d::MoveTo::create(flight, mParams.end), palo2d::ScaleTo::create(flight, kEndScale)), 2.0f),
            palo2d::FadeOut::create(mParams.fadeOut), palo2d::CallFunc::create([this] { OnSpriteArrived(); })));
    }
}

void PaloGenericPositionTweener::OnSpriteArrived() {
    const int32_t before = mArrived++;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (before == 0 && server) server->MessageSend(mParams.firstMessage, &mParams.payload);
    // Sprites that could not be created are not in mSprites, so they are not waited for. With a
    // single sprite, the first and the done message both go out from this one call, in that order.
    if (mArrived != static_cast<int32_t>(mSprites.size())) return;
    // Removal releases this tweener from inside its last sprite's action: it stays alive until
    // the frame ends, and the done message is read before the removal.
    const unsigned int done = mParams.doneMessage;
    retain();
    autorelease();
    stopAllActions();
    removeFromParentAndCleanup(true);
    if (server) server->MessageSend(done);
}

} // namespace Zazi::RivoriApp
