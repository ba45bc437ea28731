#pragma once
// Announces special moves over the board (special-move clears, back-to-back, the four-line clear,
// clears of more than four lines and the three cascade levels) as one or two lines of text on
// animated plates; the big moves also play a picture sequence over the board. Announcements
// queue: a new one waits until the current plate has played out.
#include "board/CoBaseViewIrr.h"
#include "board/FragmentAnimator.h"
#include "board/Quad.h"
#include "board/Text.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriScore;
}

namespace Zazi::RivoriApp {

class CoFervoBannerView : public CoBaseViewIrr,
                          public IMeshAnimationEndCallBack,
                          public GameFoundation::GameTimeControlled {
public:
    enum Plate : int32_t { kPlate1In = 0, kPlate1Out, kPlate2In, kPlate2Out, kPlateCount };
    enum PictureKind : int32_t {
        kNoPictures = -1,
        kFourLines = 1,
        kMoreThanFourLines = 2,
        kCascade = 3,
        kMegaCascade = 4,
        kUltraCascade = 5
    };
    static constexpr int32_t kLineMs = 1000;
    static constexpr int32_t kPictureStepMs = 32;
    static constexpr int32_t kPlateLayer = 30;
    static constexpr int32_t kPictureLayer = 49;
    static constexpr int32_t kTextLayer = 61;
    static constexpr int32_t kLineStyle = 103;
    // Kept free of text at each side of the screen, before the content scale.
    static constexpr float kLineMargin = 8.0f;
    static constexpr const char* kPlateMesh = "combosFx.x";

    // Not owned; may be null. Listens on the engine server from here to the destructor.
    explicit CoFervoBannerView(RivoriCore::RivoriScore* score = nullptr);
    ~CoFervoBannerView() override;

    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Hide() override;
    void Refresh(uint32_t nowMs, int32_t tickMs) override;
    void OnMeshAnimationEnd(int32_t fragment) override;
    void Update(int64_t nowMs, int32_t tickMs) override { StepPictures(nowMs, tickMs); }
    const char* GetName() const override { return "CoFervoBannerView"; }

    void StepPictures(int64_t nowMs, int32_t tickMs);
    // The game stops and starts again: the pictures freeze hidden and come back where they were.
    void Pause();
    void Resume();

    // Frames and picture names of a kind; 0 and null for an unknown kind.
    static int32_t PictureFrameCount(int32_t kind);
    static const char* PicturePattern(int32_t kind);

    int32_t GetPlateFragment(int32_t plate) const { return mPlates[plate]; }
    UI::Text& GetLine(int32_t line) { return line == 0 ? mLine1 : mLine2; }
    UI::Quad& GetPicture(int32_t index) { return index == 0 ? mPicture1 : mPicture2; }
    // The string ids waiting for line 1 or line 2 ("" for an empty second line).
    const kelvstl::list<kelvstl::string>& GetQueue(int32_t line) const { return line == 0 ? mQueue1 : mQueue2; }
    int32_t GetPictureKind() const { return mPictureKind; }
    int32_t GetNextFrame() const { return mNextFrame; }
    bool IsSequenceRunning() const { return mSequenceRunning; }
    bool IsLineShown(int32_t line);
    // The widest a line's text may be laid out: the screen's width less a margin at each side.
    static float GetLineWidthLimit();

private:
    void Subscribe(bool on);
    void QueueSpecialMove(const void* lockInfo);
    void AfterQueued(int32_t kind, int32_t variant);
    void PlayPlate(int32_t plate, int32_t first, int32_t last);
    bool PlateShown(int32_t plate) const;
    // After plate 1 started: an empty second line is dropped, else plate 2 starts too.
    void StartSecondPlate(int32_t first, int32_t last);
    void ShowLine(int32_t line);
    // A line's style and wrapping box for its text, so that it lies inside the screen.
    static void FitLine(UI::Text& text);
    void PlaceLines();
    void HideLines();
    void StartPictures(int32_t kind, int32_t variant);
    void AdvancePicture();
    void StopPictures();

    UI::Text mLine1;
    UI::Text mLine2;
    // Where each line is centred when the two leave each other room: the centres of the plates.
    float mLineY[2] = {0.0f, 0.0f};
    int32_t mPlates[kPlateCount] = {-1, -1, -1, -1};
    UI::Quad mPicture1;
    UI::Quad mPicture2;
    const char* mPattern = nullptr;
    int32_t mLineTimer = 0;
    kelvstl::list<kelvstl::string> mQueue1;
    kelvstl::list<kelvstl::string> mQueue2;
    [[maybe_unused]] RivoriCore::RivoriScore* mScore;
    int32_t mPictureKind = kNoPictures;
    int32_t mNextFrame = 1;
    int32_t mFrameTimer = 0;
    bool mSequenceRunning = false;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
