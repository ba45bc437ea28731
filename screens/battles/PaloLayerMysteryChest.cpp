/*
 * Drives a chest button whose picture follows a tier and whose tap opens one of two views. The
 * owner sets tier, mode and animation separately, and has to do so after AttachToScene, which
 * resets the first two.
 */
#include "screens/battles/PaloLayerMysteryChest.h"

#include "palo/widgets/Button.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/framework/PaloLayerBurstAnim.h"
#include "screens/framework/PaloSceneManager.h"

#include <cstdint>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerMysteryChest);

bool PaloLayerMysteryChest::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerMysteryChest.className.empty(); }

kelvstl::string PaloLayerMysteryChest::MysteryBoxImagePath(int32_t tierIndex) {
    if (tierIndex < 0) return "Common/icon_mystery_box.png";
    char name[48];
    // The longest result fits the buffer: 18 characters before the number, up to 10 digits, 4 for
    // the extension and the terminator make 33 of 48.
    std::snprintf(name, sizeof(name), "Common/MysteryBox_%d.png", tierIndex);
    return name;
}

const char* PaloLayerMysteryChest::StateAnimation(int32_t state) {
    switch (state) {
    case kMysteryChestDefault: return "animation_default";
    case kMysteryChestLoop: return "animation_loop";
    case kMysteryChestOut: return "animation_out";
    case kMysteryChestStaticNoBurst: return "animation_StaticNoBurst";
    default: return "";
    }
}

void PaloLayerMysteryChest::LoadMembers() {
    mChestButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Image_Claim", kSceneFile);
    mBurst = FindBattlePart<PaloLayerBurstAnim>(this, "FileNode_Burst", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
}

// Resets the stored values only. The button keeps its picture until SetTier is called.
void PaloLayerMysteryChest::AttachToScene() {
    mTierIndex = 0;
    mMode = kModeInfo;
}

void PaloLayerMysteryChest::OnViewUnload() {
    mChestButton = nullptr;
    mBurst = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerMysteryChest::SetTier(int32_t tierIndex) {
    mTierIndex = tierIndex;
    if (mChestButton) mChestButton->loadTextureNormal(MysteryBoxImagePath(tierIndex), palo2d::ui::Widget::TextureResType::PLIST);
}

// The loop state alone starts the burst and passes true for the repeat flag. An unknown state
// reaches PlayBattleAnimation with an empty name.
void PaloLayerMysteryChest::PlayState(int32_t state) {
    if (state == kMysteryChestLoop && mBurst) mBurst->Play(PaloLayerBurstAnim::kModeTwice);
    PlayBattleAnimation(GetTimeline(), this, StateAnimation(state), state == kMysteryChestLoop, kSceneFile);
}

void PaloLayerMysteryChest::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    OnChestTouched(sender, type);
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloLayerMysteryChest::OnChestTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender || sender != mChestButton) return;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (mMode == kModeInfo) {
        // The tier travels inside the pointer value itself and must never be dereferenced: tier 3
        // arrives as the pointer value 3, and tier 0 as null.
        scenes->ShowViewByName(kInfoView, reinterpret_cast<void*>(static_cast<intptr_t>(mTierIndex)));
    } else if (mMode == kModeClaim) {
        scenes->ShowViewByName(kClaimView, nullptr);
        // One claim per SetMode: the next tap opens the information view until the owner sets
        // claim mode again.
        mMode = kModeInfo;
    }
}

} // namespace Zazi::RivoriApp
