/*
 * Fills a popup's labels from one battle, read through a borrowed pointer. OnViewShown takes the
 * battle from the owning view's user data, and ShowBattle writes the common fields, then runs
 * ShowSide once for each player. Each text goes through SetLabel, which finds the label by name
 * and reports a missing one instead of failing, so the scene may leave fields out.
 */
#include "devtools/PaloSceneBattleDebugMenu.h"

#include "app/AssetMisses.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

#include <cinttypes>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneBattleDebugMenu);

namespace {

const char* BattleDebugFlag(bool value) { return value ? "TRUE" : "FALSE"; }

// A field the scene file has no node for is skipped, and told as the scene's miss.
void ReportBattleDebugMiss(const kelvstl::string& name) {
    // The part is named as file and node together, for example
    // "Developer/Scene_BattleDebugMenu.csb#OppTier".
    const kelvstl::string part = kelvstl::string(PaloSceneBattleDebugMenu::kSceneFile) + "#" + name;
    AssetMisses::Report(AssetMisses::Kind::kScenePart, part.c_str(), -1);
}

kelvstl::string BattleDebugNumber(int64_t value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters and the terminator, so
    // 24 bytes hold any number.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRId64, value);
    return kelvstl::string(text);
}

} // namespace

bool PaloSceneBattleDebugMenu::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneBattleDebugMenu.className.empty();
}

const char* PaloSceneBattleDebugMenu::BattleRecordTypeToText(int32_t type) {
    static const char* const kTypes[] = {"QUICK INITIATE", "FACEBOOK INITIATE", "IN PROGRESS", "HISTORY"};
    // The range is tested before the table is indexed, as the type comes from battle data. The 4
    // must follow the table's length when a text is added.
    return type >= 0 && type < 4 ? kTypes[type] : "INVALID";
}

void PaloSceneBattleDebugMenu::OnViewShown() {
    PaloView* view = GetOwner();
    // The user data carries no type, so whoever opens this view must pass a Battle or null;
    // another type would be read as a battle.
    mBattle = view ? static_cast<const Battle*>(view->mUserData) : nullptr;
    ShowBattle();
}

void PaloSceneBattleDebugMenu::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // Closing unloads the popup's scene, this widget with it: it is kept until the tap is done.
    retain();
    if (PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->CloseTopView();
    PaloScreenWidgetBase::OnTouch(sender, type);
    release();
}

void PaloSceneBattleDebugMenu::SetLabel(const char* name, const kelvstl::string& text) {
    // Values are shown as they are: a server-sent name is never a template or a string id.
    if (auto* label = FindMember<palo2d::ui::Text>(name)) label->setString(text, true);
    else ReportBattleDebugMiss(name);
}

void PaloSceneBattleDebugMenu::ShowBattle() {
    // With no battle the labels keep the texts they already had.
    if (!mBattle) return;
    SetLabel("BattleId", mBattle->mBattleId);
    SetLabel("IsFriendlyBattle", BattleDebugFlag(mBattle->mFriend));
    SetLabel("IsRematch", BattleDebugFlag(mBattle->mRematch));
    SetLabel("BattleRecordType", BattleRecordTypeToText(mBattle->mSource));
    ShowSide("My", mBattle->mMyBattleRecord);
    ShowSide("Opp", mBattle->mOppBattleRecord);
}

// Label names are the prefix joined to the field: "My" and "Level" make "MyLevel", "Opp" and
// "Level" make "OppLevel". A field added here therefore needs two labels in the scene file.
void PaloSceneBattleDebugMenu::ShowSide(const char* prefix, const BattleRecord& side) {
    const kelvstl::string start(prefix);
    // Returns a temporary string; the c_str() pointers taken from it below last until the end of
    // the full statement, long enough for the call but not to be kept.
    const auto name = [&start](const char* field) { return start + field; };
    if (auto* picture = FindMember<palo2d::ui::ImageView>(name("ProfilePic").c_str()))
        picture->loadTexture(GetBattleRecordPicturePath(side), palo2d::ui::Widget::TextureResType::PLIST);
    else ReportBattleDebugMiss(name("ProfilePic"));
    SetLabel(name("RivoriId").c_str(), side.mRivoriId);
    SetLabel(name("FacebookId").c_str(), side.mFacebookId);
    SetLabel(name("FacebookName").c_str(), side.mUserName);
    SetLabel(name("AvatarName").c_str(), side.mAvatarName);
    SetLabel(name("AvatarIconId").c_str(), BattleDebugNumber(side.mAvatarIconId));
    SetLabel(name("Level").c_str(), BattleDebugNumber(side.mLevel));
    SetLabel(name("Score").c_str(), BattleDebugNumber(side.mScore));
    SetLabel(name("Trophies").c_str(), BattleDebugNumber(side.mTrophies));
    SetLabel(name("BattleAction").c_str(), BattleActionName(side.mBattleAction));
    SetLabel(name("CanTaunt").c_str(), BattleDebugFlag(side.mCanTaunt));
    SetLabel(name("LastSeenTauntTime").c_str(), BattleDebugNumber(side.mLastTauntSentTime));
    SetLabel(name("TauntId").c_str(), BattleDebugNumber(side.mTauntId));
    SetLabel(name("TotalBattles").c_str(), BattleDebugNumber(side.mTotalBattles));
    SetLabel(name("Wins").c_str(), BattleDebugNumber(side.mWins));
    SetLabel(name("IsBot").c_str(), BattleDebugFlag(side.mBot));
    SetLabel(name("MaxBattlesReached").c_str(), BattleDebugFlag(side.mMaxBattlesReached));
    SetLabel(name("BattleResult").c_str(), BattleResultName(side.mBattleResult));
    SetLabel(name("Tier").c_str(), side.mTier);
    SetLabel(name("PendingTrophiesGL").c_str(), BattleDebugNumber(side.mPbTrophies));
}

} // namespace Zazi::RivoriApp
