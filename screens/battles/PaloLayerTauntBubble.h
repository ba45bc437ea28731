#pragma once
// The speech bubble of a taunt received from the opponent, on a battle row. The row picks the
// text, shows the bubble small and grows it after a second; a tap on the big bubble marks the
// taunt read (329 with the row's item) and hides the bubble. The bubble keeps no timer.
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerTauntBubble : public PaloScreenWidget<PaloLayerTauntBubble> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/LayerTauntBubble.csb";
    // The taunt shown was read; payload: the row's BattlesLobbyItem.
    static constexpr unsigned int kMsgTauntRead = 329;
    enum BubbleSize : int32_t { kBubbleSmall = 0, kBubbleBig = 1 };

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Stores the size and plays its animation; a size other than small or big plays nothing.
    void PlayBubble(int32_t size);
    // The text of the string id in the current language.
    void SetTauntText(const kelvstl::string& stringId);

    // The owner's item, sent with 329. Held weakly: a tap before the owner set it, or after the
    // owner's list replaced it, does nothing.
    BattlesLobbyItemRef ownerData;
    int32_t bubbleSize = kBubbleSmall;

    palo2d::ui::Text* GetTauntText() const { return mTauntText; }
    palo2d::ui::ImageView* GetBigBubbleImage() const { return mBigBubbleImage; }

private:
    palo2d::ui::Text* mTauntText = nullptr;
    palo2d::ui::ImageView* mBigBubbleImage = nullptr;
};

} // namespace Zazi::RivoriApp
