#pragma once
// The screen every single-player game ends on ("WrapScreenSingleplayer"). It replays the game's
// outcome as a chain of steps, each an animation of its scene file: the equipped power-ups and
// finisher, a count-up of the score and the coins won, the coins flying to the purse, the lines,
// multiplier and experience rings, and a celebration of a new best score. Then the player may
// share the score, double the coins with a rewarded video, or continue to the main menu; before
// the menu comes, the screen plays out and opens, one after another, the level-up popup, the
// finisher-share popup and one power-up-unlock popup per power-up goal the game completed.
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/WrapPopupChain.h"

#include <cstdint>
#include <memory>

namespace palo2d {
class ParticleSystemQuad;
class Sprite;
} // namespace palo2d
namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui
namespace Zazi::RivoriApp::UI::Easing {
class IntegerTweener;
}

namespace Zazi::RivoriApp {

class PaloLayer2xCoins;
class PaloLayerProgressTimer;

// What the results screen shows of the last game, read from the player's game summary.
struct SinglePlayerResult {
    int32_t score = 0;
    int32_t coins = 0;
    int32_t lines = 0;
    int32_t multiplier = 0;
    int32_t xp = 0;
    bool newBest = false;
};

// The three rings' fills, as fractions of a full ring, each at most a full ring (a game above the
// mode's cap fills it in the longest time, 2 seconds); a cap of 0 or less divides nothing: the
// ring is full for any positive value and empty otherwise.
struct ResultRingFills {
    float xp = 0.0f;
    float lines = 0.0f;
    float multiplier = 0.0f;
    static ResultRingFills For(const SinglePlayerResult& result, int32_t maxXp, int32_t maxLines, int32_t maxMultiplier);
};

class PaloSceneWrapSinglePlayer : public PaloScreenWidget<PaloSceneWrapSinglePlayer>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "WrapScreenSingleplayer";
    static constexpr const char* kSceneFile = "Scene_WrapScreen/Scene_WrapScreen_SinglePlayer.csb";
    static constexpr unsigned int kMsgShowAnimationDone = 338;
    static constexpr unsigned int kMsgCoinMultiplierVideo = 541;
    static constexpr unsigned int kMsgLoggedIn = 674;
    static constexpr unsigned int kMsgLoginFailed = 679;
    static constexpr unsigned int kMsgLoginCancelled = 680;
    static constexpr int32_t kCoinMultiplierReason = 22;
    static constexpr int32_t kWrapPlacement = 2;
    static constexpr int32_t kCountUpMs = 250;
    // The steps (0 idle).
    static constexpr int32_t kStepCountUp = 7;
    static constexpr int32_t kStepXp = 10;
    static constexpr int32_t kStepHighScore = 11;
    static constexpr int32_t kStepOut = 12;
    static constexpr const char* kAnimCountUpDone = "animation_SPWrapScoreAndCoinsTweener";
    static constexpr const char* kAnimHighScoreLoop = "animationHighSoreLoop";

    PaloSceneWrapSinglePlayer();
    ~PaloSceneWrapSinglePlayer() override;
    static bool IsRegistered();
    // The step's animation; null for steps without one.
    static const char* StepAnimation(int32_t step);
    static SinglePlayerResult ReadLastGame();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    bool OnBackPressed() override;
    void BeginHide() override;
    void OnPopupClosed(const kelvstl::string& popupName) override;
    void OnViewHidden() override;
    void OnViewUnload() override;

    void OnContinue();
    void ShareScore();
    // The rewarded video's reward: the coins won once more for each multiple above one.
    void DoubleCoins(int64_t multiplier);

    int32_t GetAppliedStep() const { return mAppliedStep; }
    int32_t GetRequestedStep() const { return mRequestedStep; }
    const WrapPopupChain& GetPopupChain() const { return mPopups; }
    bool IsReplaying() const;
    bool IsShareAfterLogin() const { return mShareAfterLogin; }
    const SinglePlayerResult& GetResult() const { return mResult; }
    palo2d::ui::Button* GetContinueButton() const { return mContinueButton; }

private:
    void PlayStep(int32_t step);
    void OnAnimationFinished(const kelvstl::string& name);
    void AdvanceStep(const kelvstl::string& name);
    void FinalReveal();
    void AnimateProgressLayers();
    void StartCountTweeners();
    void SetScoreTexts(int32_t value);
    void ResetResultTexts();
    void ShowPowerUpIcons();
    void ShowFinisherIcon();
    void FinishScreen();
    void Subscribe(bool subscribe);

    palo2d::ui::Button* mContinueButton = nullptr;
    palo2d::ui::Button* mShareButton = nullptr;
    PaloLayerProgressTimer* mLinesRing = nullptr;
    PaloLayerProgressTimer* mMultiplierRing = nullptr;
    PaloLayerProgressTimer* mXpRing = nullptr;
    palo2d::ui::Text* mScoreText = nullptr;
    palo2d::ui::Text* mHighScoreText = nullptr;
    palo2d::ui::Text* mCoinsText = nullptr;
    palo2d::Sprite* mPowerUpIcons[3] = {};
    palo2d::Sprite* mFinisherIcon = nullptr;
    palo2d::ParticleSystemQuad* mXpBurst = nullptr;
    PaloLayer2xCoins* mDoubleCoins = nullptr;
    palo2d::ui::ImageView* mCoinsImage = nullptr;
    palo2d::ui::Layout* mTouchAbsorber = nullptr;
    float mShownScore = 0.0f;
    float mShownCoins = 0.0f;
    std::unique_ptr<UI::Easing::IntegerTweener> mScoreTweener;
    std::unique_ptr<UI::Easing::IntegerTweener> mCoinsTweener;
    int32_t mAppliedStep = 0;
    int32_t mRequestedStep = 0;
    WrapPopupChain mPopups;
    bool mNewBest = false;
    // Tied to one login the share button started: cleared when that login ends either way.
    bool mShareAfterLogin = false;
    bool mFinisherUsed = false;
    bool mFirstRun = false;
    // The screen has reported itself finished to its view for this hide.
    bool mReportedDone = false;
    SinglePlayerResult mResult;
};

} // namespace Zazi::RivoriApp
