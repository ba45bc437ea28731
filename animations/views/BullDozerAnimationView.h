#pragma once
// The sponsored bulldozer's board animation. The sponsor's logo pops up below the matrix with a
// sparkle around it, the sponsor's picture slides through the band of rows the blade rebuilds,
// and a single-cell destroy effect plays on every cell the sweep reaches. Both pictures are
// named by the power-up's definition, which the server may update: a name is used only when it
// is a plain file name, and the view leaves that part out otherwise, as when it is missing.
#include "animations/BasePowerUpAnimationView.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

class SingleDestroyerAnimationView;
class SparkleAnimationView;

class BullDozerAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 20;
    static constexpr int32_t kIdleTypeId = 13;
    static constexpr int32_t kLayer = 208;
    static constexpr int32_t kBandRows = 3;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kSweepStepMs = 67;
    static constexpr int32_t kFirstSweepColumn = 2;
    static constexpr int32_t kDestroyPlacement = 2;
    static constexpr int32_t kDestroyStyle = 32;
    // Game-server messages of the sparkle's listeners, sent only when the definition enables it.
    static constexpr unsigned int kGameMsgSparkleStarted = 734;
    static constexpr unsigned int kGameMsgPictureIn = 732;
    static constexpr unsigned int kGameMsgPictureOut = 733;

    BullDozerAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~BullDozerAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    void BuildView() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override;
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;

    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    const char* GetName() const override { return "BullDozerAnimationView"; }
    virtual void Step(int64_t nowMs, int32_t dtMs);
    virtual void Sequence(int32_t dtMs);

    // The name of a picture from the definition, or empty when it may not be used as one.
    static kelvstl::string PictureName(const kelvstl::string16& value);

    int32_t GetSequenceStep() const { return mStep; }
    int32_t GetSweepColumn() const { return mSweepColumn; }
    bool HasPicture() const { return mHasPicture; }
    bool HasLogo() const { return mHasLogo; }
    SingleDestroyerAnimationView* GetDestroyer(int32_t bandRow, int32_t column) const;
    SparkleAnimationView* GetSparkle() const { return mSparkle.get(); }
    UI::UrlQuad& GetPicture() { return mPicture; }
    UI::UrlQuad& GetLogo() { return mLogo; }

private:
    void Listen(bool on);
    int32_t TargetRow() const;

    int32_t mElapsedMs = 0;
    // Children of the view, which owns them.
    SingleDestroyerAnimationView* mDestroyers[kBandRows][kColumns] = {};
    std::unique_ptr<SparkleAnimationView> mSparkle;
    UI::UrlQuad mLogo;
    UI::UrlQuad mPicture;
    int32_t mSweepColumn = kFirstSweepColumn;
    int32_t mSweepMs = 0;
    int32_t mBandRows = 3;
    int32_t mRowsBelowTarget = 2;
    int32_t mHoldMs = 600;
    int32_t mStep = 0;
    int32_t mCountdownMs = 0;
    bool mHasLogo = false;
    bool mHasPicture = false;
    bool mSoundPlayed = false;
    bool mPictureInSent = false;
    bool mPictureOutSent = false;
    bool mStartSent = false;
    bool mSparkleEnabled = false;
    bool mListening = false;
    float mPictureY = 0;
    float mLogoWidth = 0, mLogoHeight = 0, mLogoWidthLarge = 0, mLogoHeightLarge = 0;
    float mPictureHeight = 0, mPictureWidth = 0, mPictureWidthNarrow = 0;
    float mPicturePercent = 100;
};

} // namespace Zazi::RivoriApp
