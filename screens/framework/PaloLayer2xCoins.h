#pragma once
// The offer to double a game's coins by watching a rewarded video, nested in the end-of-game
// screens ("FileNode_2XCoins"): the single-player results, a battle's and a tournament's. It shows
// the coins won, plays its "available" look when the rewarded-video manager can offer the coins
// multiplier for that amount (and its "not available" look, which hides the button, otherwise),
// and a tap starts the video for "GAME_COINS_MULTIPLIER". The reward (message 541) is paid by the
// owning screen, which then closes the offer.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayer2xCoins : public PaloScreenWidget<PaloLayer2xCoins> {
public:
    static constexpr const char* kSceneFile = "Scene_WrapScreen/PaloLayerButton2x.csb";
    static constexpr const char* kLabelName = "Text_LastGameCoinsWon";
    static constexpr const char* kAnimAvailable = "animation_AdsAvailable";
    static constexpr const char* kAnimNotAvailable = "animation_AdsNotAvailable";
    static constexpr const char* kAnimAvailableCoin = "animation_AdsAvailable_Coin";
    static constexpr const char* kAnimNotAvailableCoin = "animation_AdsNotAvailable_Coin";
    // The variant of the plain animation names (without "_Coin").
    static constexpr int32_t kVariantPlain = 1;
    static constexpr const char* kPlacement = "GAME_COINS_MULTIPLIER";
    // A rewarded video or the offer wall closed.
    static constexpr unsigned int kMsgVideoEnded = 769;

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnViewUnload() override;

    // Stores the amount and shows it with the localised thousands separator.
    void ShowCoinAmount(int32_t amount);
    // Non-zero: the plain animation names; zero: the names ending in "_Coin".
    void SetAnimationVariant(int32_t variant) { mPlainAnimations = variant != 0; }
    // With force, the not-available look whatever a video could do; without, the look of
    // whether a video can double the coins now.
    void UpdateAdAvailability(bool force);
    void SetOfferOpen(bool open) { mOfferOpen = open; }
    bool IsOfferOpen() const { return mOfferOpen; }
    int32_t GetCoinAmount() const { return mCoinAmount; }
    bool HasPlainAnimations() const { return mPlainAnimations; }
    // The animation played last ("" before any).
    const kelvstl::string& GetPlayedAnimation() const { return mPlayed; }

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

private:
    void OnButtonReleased();

    int32_t mCoinAmount = 0;
    palo2d::ui::Text* mLabel = nullptr;
    bool mOfferOpen = false;
    bool mPlainAnimations = true;
    bool mListening = false;
    kelvstl::string mPlayed;
};

} // namespace Zazi::RivoriApp
