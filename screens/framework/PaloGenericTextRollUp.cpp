/*
 * Shows one label that pulses and then takes its whole node off the scene. create() attaches the
 * node with a hidden label, Start() applies the parameters and runs the pulses, and OnFinished()
 * is the last step of that action. Nothing is shown or removed until Start() is called.
 */
#include "screens/framework/PaloGenericTextRollUp.h"

#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/PropertyActions.h"
#include "palo/widgets/Text.h"
#include "screens/framework/PaloSceneManager.h"

#include <new>

namespace Zazi::RivoriApp {

PaloGenericTextRollUp* PaloGenericTextRollUp::create(const Params& params) {
    auto* rollUp = new (std::nothrow) PaloGenericTextRollUp();
    if (!rollUp || !rollUp->init()) {
        delete rollUp;
        return nullptr;
    }
    rollUp->autorelease();
    PaloSceneManager::GetInstance()->AddToRootScene(rollUp, "Near");
    rollUp->mLabel = palo2d::ui::Text::create();
    if (rollUp->mLabel) {
        rollUp->mLabel->setAnchorPoint(palo2d::Vec2(0.5f, 0.5f));
        rollUp->mLabel->setVisible(false);
        rollUp->addChild(rollUp->mLabel);
    }
    rollUp->mParams = params;
    return rollUp;
}

void PaloGenericTextRollUp::Start() {
    if (!mLabel) return;
    mLabel->setPosition(mParams.position);
    mLabel->setFontName(kFont);
    // The plus sign is added here, so a text of "250" shows as "+250"; callers pass it without the
    // sign.
    mLabel->setString("+" + mParams.text, true);
    mLabel->setVisible(true);
    mLabel->setFontSize(static_cast<float>(mParams.fontSize));
    mLabel->setTextColor(palo2d::Color4B(mParams.colour, 255));
    // One pulse is 0.2 seconds up and 0.2 down, so three take 1.2. The second and third are clones
    // because each step needs its own action object with its own progress.
    palo2d::Sequence* pulse = palo2d::Sequence::create(palo2d::ScaleTo::create(0.2f, 1.5f), palo2d::ScaleTo::create(0.2f, 1.0f));
    mLabel->runAction(palo2d::Sequence::create(pulse, pulse->clone(), pulse->clone(), palo2d::CallFunc::create([this] { OnFinished(); })));
}

void PaloGenericTextRollUp::OnFinished() {
    // Removed from inside its label's action: alive until the frame ends.
    retain();
    autorelease();
    stopAllActions();
    removeFromParentAndCleanup(true);
}

} // namespace Zazi::RivoriApp
