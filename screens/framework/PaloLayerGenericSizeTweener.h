#pragma once
// A sprite and a text that pulse in and out in a loop, for as long as the owner wants or for a
// play time counted in game time.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d {
class Sprite;
}
namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener : public PaloScreenWidget<PaloLayerGenericSizeTweener>,
                                    public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Common/Layer_GenericSizeTweener.csb";
    static constexpr const char* kSpriteAnimation = "animationTweenInOut";
    static constexpr const char* kTextAnimation = "animationTextInOut";

    // Keeps the class's reader registered (named apart from the game-time registration).
    static bool IsReaderRegistered();

    void SetImage(const kelvstl::string& frameName);
    void SetText(const kelvstl::string& key);
    // Loops the sprite's tween when it is not already showing; a duration of at least 1 ms stops
    // it after that much game time.
    void Play(int32_t durationMs);
    void PlayText(int32_t durationMs);
    void Stop(int32_t unused = 0);

    void Update(int64_t nowMs, int32_t tickMs) override;
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;

    palo2d::Sprite* GetSprite() const { return mSprite; }
    palo2d::ui::Text* GetText() const { return mText; }
    int32_t GetDurationMs() const { return mDurationMs; }

private:
    void PlayNode(palo2d::Node* node, const char* animation, int32_t durationMs);
    void HideAndStop();

    palo2d::Sprite* mSprite = nullptr;
    palo2d::ui::Text* mText = nullptr;
    int32_t mDurationMs = 0;
    int32_t mElapsedMs = 0;
};

} // namespace Zazi::RivoriApp
