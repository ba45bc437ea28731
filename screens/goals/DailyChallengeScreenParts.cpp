/*
 * Works out what a daily challenge requires and puts it on screen, keeping no state between calls.
 * RequiredPowerUps reads the ids from the challenge's rules, and ShowRequiredPowerUps turns such a
 * list into icons and an animation started through PlayOnce. LoadTimeline and ReleaseTimeline
 * bracket the use of a timeline, which the caller holds in between.
 */
#include "screens/goals/DailyChallengeScreenParts.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "game/core/CustomRules.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp::DailyChallengeScreenParts {

const char* ThemeWord(int32_t gameMode) {
    if (gameMode == DailyChallenge::kModeRetro) return "Retro";
    if (gameMode == DailyChallenge::kModeHoliday) return "Holiday";
    return "";
}

// For example 0xFF8000 gives red 255, green 128 and blue 0.
palo2d::Color3B ThemeColour(int32_t rgb) {
    const auto bits = static_cast<uint32_t>(rgb);
    return palo2d::Color3B(static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
                           static_cast<uint8_t>(bits & 0xFF));
}

void ReportMissing(const char* sceneFile, const char* part) {
    kelvstl::string name = sceneFile ? sceneFile : "";
    name += "#";
    name += part ? part : "";
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

palostudio::timeline::ActionTimeline* LoadTimeline(const char* sceneFile) {
    // The cast gives null both when nothing was loaded and when the result is of another class, so
    // one check covers the two.
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(sceneFile));
    if (!timeline) {
        ReportMissing(sceneFile, "timeline");
        return nullptr;
    }
    // This reference belongs to the caller, who gives it back through ReleaseTimeline.
    timeline->retain();
    return timeline;
}

// Takes the caller's pointer by reference and nulls it, so a second call does nothing.
void ReleaseTimeline(palostudio::timeline::ActionTimeline*& timeline) {
    if (!timeline) return;
    timeline->stop();
    timeline->release();
    timeline = nullptr;
}

bool HasAnimation(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name) {
    return timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(name);
}

bool PlayOnce(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* target, const kelvstl::string& name) {
    if (!target || !HasAnimation(timeline, name)) return false;
    // Ends every action on the target, not just an earlier run of this timeline, so a node
    // animated in some other way loses that too.
    target->stopAllActions();
    target->runAction(timeline);
    timeline->play(name, 0);
    return true;
}

void PlaySound(const char* name) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgPlaySound, const_cast<char*>(name));
}

std::vector<int32_t> RequiredPowerUps(const DailyChallenge& challenge) {
    std::vector<int32_t> ids;
    const RivoriCore::CustomRules* rules = challenge.mCustomRules;
    if (!rules || rules->mForceNoPowerups >= 1) return ids;
    // Zero or negative slots are dropped and the rest close up: 12, 0, 7 becomes 12, 7, so a
    // position in the list is not the rule's slot number. Repeated ids stay.
    for (int32_t id : {rules->mRequiredPowerupId1, rules->mRequiredPowerupId2, rules->mRequiredPowerupId3}) {
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

kelvstl::string ShowRequiredPowerUps(const std::vector<int32_t>& ids, palo2d::ui::ImageView* const icons[3], palo2d::Node* statesNode,
                                     palostudio::timeline::ActionTimeline* statesTimeline, bool retroIcons) {
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    for (size_t i = 0; i < ids.size() && i < 3; ++i) {
        VududaDezor::FervoHelper* helper = helpers ? helpers->FindByDefinition(ids[i]) : nullptr;
        if (!helper || !icons[i]) continue;
        icons[i]->loadTexture(retroIcons ? helper->GetIconPathAnyEvent() : helper->GetIconPath(),
                              palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (ids.empty() || ids.size() > 3) return kelvstl::string();
    // The number is the count of ids, not of icons loaded: with two ids, one of them unknown to
    // the helpers, the two-power-up animation still plays.
    const kelvstl::string name = FormatCheckedTemplate(nullptr, "animation_DC_%dPU", {static_cast<int32_t>(ids.size())});
    return PlayOnce(statesTimeline, statesNode, name) ? name : kelvstl::string();
}

DailyChallengeStatus* CurrentStatus() {
    return StatsManager::HasInstance() ? StatsManager::GetInstance()->GetDailyChallengeStatus() : nullptr;
}

} // namespace Zazi::RivoriApp::DailyChallengeScreenParts
