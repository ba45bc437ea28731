/*
 * Shows a taunt's text in a small or big bubble and reports it as read when the big bubble is
 * tapped. The owner sets ownerData after LoadMembers, which clears it, and that item is what the
 * tap sends with the message.
 */
#include "screens/battles/PaloLayerTauntBubble.h"

#include "app/AssetMisses.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTauntBubble);

bool PaloLayerTauntBubble::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerTauntBubble.className.empty(); }

void PaloLayerTauntBubble::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
    mTauntText = FindBattlePart<palo2d::ui::Text>(this, "Text_Taunt", kSceneFile);
    mBigBubbleImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_BubbleBig", kSceneFile);
    bubbleSize = kBubbleSmall;
    ownerData.reset();
}

void PaloLayerTauntBubble::OnViewUnload() {
    mTauntText = nullptr;
    mBigBubbleImage = nullptr;
    ownerData.reset();
    PaloScreenWidgetBase::OnViewUnload();
}

// The size is stored even when it is neither small nor big; the animation name is then empty.
void PaloLayerTauntBubble::PlayBubble(int32_t size) {
    bubbleSize = size;
    const char* name = size == kBubbleBig ? "animation_BigBubble" : size == kBubbleSmall ? "animation_SmallBubble" : "";
    PlayBattleAnimation(GetTimeline(), this, name, false, kSceneFile);
}

void PaloLayerTauntBubble::SetTauntText(const kelvstl::string& stringId) {
    if (!mTauntText) return;
    AssetMisses::CheckStringId(stringId.c_str());
    mTauntText->setString(stringId);
}

void PaloLayerTauntBubble::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (sender == mBigBubbleImage && mBigBubbleImage) {
        // A tap before the owner set its item, or on an item its list has let go, would tell the
        // lobby of no taunt at all.
        BattlesLobbyItemPtr item = ownerData.lock();
        // Leaves the bubble visible, and the base class does not get the touch either.
        if (!item) return;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgTauntRead, item.get());
        // Runs whether or not there was a server to tell.
        setVisible(false);
        return;
    }
    // Reached only for touches that ended on something other than the big bubble.
    PaloScreenWidgetBase::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
