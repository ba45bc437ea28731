/*
 * Fills the header from the settings store when one of the two tab messages arrives. AttachToScene
 * starts the listening and OnViewHidden ends it with the same ids, so a tab message sent in
 * between changes nothing here. HandleMessage turns the message into a board and a tier for
 * Refresh, which reads one JSON entry and either hides the header or swaps its icons. New icons go
 * straight over the old ones, with no clearing first.
 */
#include "screens/battles/PaloLayerBattlesLB_TrendingHeader.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/ImageView.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/BattleSceneParts.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLB_TrendingHeader);

namespace {

namespace TrendingJson = GameFoundation::JsonUtil;

// The "uId" of the member, -1 when it is absent or no whole number.
int32_t TrendingHelperUid(Json::JsonDomNode* object, const char* name) {
    int32_t uid = -1;
    // A failed read returns -1 outright, whatever the reader left in uid. Refresh takes -1 as no
    // finisher, and TrendingHelper turns it into null without a lookup.
    if (!Json::OutsideAmount::ReadGain(TrendingJson::GetMember(object, name), Json::OutsideAmount::Kind::kId, uid, "trending helper")) return -1;
    return uid;
}

VududaDezor::FervoHelper* TrendingHelper(int32_t uid) { return uid == -1 ? nullptr : FervoHelperManager::GetInstance()->FindByDefinition(uid); }

} // namespace

bool PaloLayerBattlesLB_TrendingHeader::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLB_TrendingHeader.className.empty(); }

void PaloLayerBattlesLB_TrendingHeader::LoadMembers() {
    for (int i = 0; i < kPowerUpImages; ++i) {
        const std::string name = "Image_PU" + std::to_string(i + 1);
        mPowerUpImages[i] = FindBattlePart<palo2d::ui::ImageView>(this, name.c_str(), kSceneFile);
    }
    mFinisherImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_Fin", kSceneFile);
}

void PaloLayerBattlesLB_TrendingHeader::OnViewUnload() {
    for (auto*& image : mPowerUpImages) image = nullptr;
    mFinisherImage = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLB_TrendingHeader::AttachToScene() { ListenToBattleMessages(this, {kMsgTierTabSelected, kMsgGlobalTabSelected}, true); }

void PaloLayerBattlesLB_TrendingHeader::OnViewHidden() {
    ListenToBattleMessages(this, {kMsgTierTabSelected, kMsgGlobalTabSelected}, false);
}

bool PaloLayerBattlesLB_TrendingHeader::HandleMessage(unsigned int id, void*) {
    if (id != kMsgTierTabSelected && id != kMsgGlobalTabSelected) return true;
    NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    Refresh(id == kMsgGlobalTabSelected, profile ? profile->GetCurrentBattleTier() : -1);
    return true;
}

void PaloLayerBattlesLB_TrendingHeader::Refresh(bool global, int32_t tierIndex) {
    const std::u16string key = global ? std::u16string(u"GameDesignerCoefficients.MostUsedHelpers.GLOBAL")
                                      : u"GameDesignerCoefficients.MostUsedHelpers.Tier" +
                                            [&] {
                                                // Digits and a minus sign are plain ASCII, so
                                                // widening each char gives valid UTF-16. Tier 4
                                                // makes the key end in MostUsedHelpers.Tier4;
                                                // without a profile the index is -1.
                                                const std::string number = std::to_string(tierIndex);
                                                return std::u16string(number.begin(), number.end());
                                            }();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomNode* entry = store->FindNode(key.c_str(), nullptr, true);
    // Leaves before anything is touched, so the header also keeps its visibility from the last
    // entry.
    if (!TrendingJson::AsObject(entry)) return;
    bool kill = false;
    TrendingJson::GetBool(TrendingJson::GetMember(entry, "killTrending"), kill);
    for (palo2d::ui::ImageView* image : mPowerUpImages) {
        if (image) image->setVisible(!kill);
    }
    if (mFinisherImage) mFinisherImage->setVisible(!kill);
    // Runs for both values of the flag, so an entry that is not switched off brings back a header
    // that an earlier entry had hidden.
    setVisible(!kill);
    if (kill) return;

    const int32_t finisherUid = TrendingHelperUid(entry, "finisherUid");
    // No finisher uid gives the generic icon, while a uid that finds no helper, or one that is no
    // finisher, keeps the icon already shown.
    if (finisherUid == -1) {
        if (mFinisherImage) mFinisherImage->loadTexture(kGenericFinisherIcon, palo2d::ui::Widget::TextureResType::PLIST);
    } else if (VududaDezor::FervoHelper* finisher = TrendingHelper(finisherUid); finisher && finisher->IsFinisher() && mFinisherImage) {
        mFinisherImage->loadTexture(finisher->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
    }
    Json::JsonDomNode* powerUps = TrendingJson::GetArrayMember(entry, "powerUpUids");
    // Capped by the images: a list of five uses its first three, and a list of two leaves the
    // third image with its earlier icon.
    const int32_t count = powerUps ? std::min(TrendingJson::GetArraySize(powerUps), static_cast<int32_t>(kPowerUpImages)) : 0;
    for (int32_t i = 0; i < count; ++i) {
        VududaDezor::FervoHelper* helper = TrendingHelper(TrendingHelperUid(TrendingJson::GetArrayElement(powerUps, i), "uId"));
        // The image index follows the list index, so a skipped element moves nothing up: if the
        // second uid is no power-up, the second image stays and the third uid still goes to the
        // third image.
        if (helper && helper->IsPowerUp() && mPowerUpImages[i]) mPowerUpImages[i]->loadTexture(helper->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
    }
}

} // namespace Zazi::RivoriApp
