/*
 * Shared helper functions for the power-up selection's widgets. They keep nothing between calls:
 * what they change lies in the nodes, timelines and message registrations handed to them. A widget
 * takes a timeline with LoadPartTimeline, plays ranges of it through PlayPart and gives it back
 * with ReleasePartTimeline. The messaging functions go through the one game message server and do
 * nothing without it, so a widget can call them at any stage of its life.
 */
#include "screens/powerups/PowerUpSelectionParts.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "services/store/FinisherManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp::PowerUpSelectionParts {

namespace {

Messaging::Server* PartsServer() { return GameFoundation::GameMessaging::GetServer(); }

} // namespace

void ReportMissingPart(const char* name) { AssetMisses::Report(AssetMisses::Kind::kScenePart, name ? name : "", -1); }

palostudio::timeline::ActionTimeline* LoadPartTimeline(const char* sceneFile) {
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(sceneFile));
    if (!timeline) {
        ReportMissingPart(sceneFile);
        return nullptr;
    }
    // This is the caller's own reference. It keeps the timeline alive while PlayPart takes it off
    // a node and runs it again, and it must be given back through ReleasePartTimeline.
    timeline->retain();
    return timeline;
}

void ReleasePartTimeline(palostudio::timeline::ActionTimeline*& timeline) {
    // The pointer is passed by reference and nulled at the end, so a second call returns here
    // instead of releasing twice.
    if (!timeline) return;
    timeline->stop();
    timeline->release();
    timeline = nullptr;
}

bool PlayPart(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name, int32_t repeat,
              const AnimationEnd& ended) {
    // All checks come before the first change, so a failed call leaves a running animation alone.
    // A missing node or timeline is reported under the range's name as well.
    if (!node || !timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) {
        ReportMissingPart(name.c_str());
        return false;
    }
    // This also ends actions that other code started on the node, such as a delayed step. It takes
    // off the same timeline from an earlier play before it is run again.
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, repeat);
    // A play without an end step leaves the callback of an earlier play in place. That step then
    // hears the end of this range too and has to tell ranges apart by the name it receives.
    if (ended) {
        timeline->setAnimationStartedCallback([](kelvstl::string) {});
        // The lambda holds a copy of the step, as the caller's argument may be gone by the time
        // the range ends.
        timeline->setAnimationFinishedCallback([ended](kelvstl::string played) { ended(played); });
    }
    return true;
}

VududaDezor::FervoHelper* FindHelper(intptr_t uId) {
    if (uId == 0) return nullptr;
    return FervoHelperManager::GetInstance()->FindByDefinition(static_cast<int32_t>(uId));
}

void ReportFinisherChoice(const VududaDezor::FervoHelper* helper, bool used) {
    // The selection offers one finisher among several: the choice is reported as such.
    RivoriTelemetryCoordinator::GetInstance()->LogFinisherUse(helper, used ? 1 : 0, FinisherManager::GetInstance()->GetChoiceModeText(), 1);
}

int32_t OwnedUses(const VududaDezor::FervoHelper* helper) {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    const VududaDezor::FervoHelperInventory* entry = player && helper ? player->GetHelperInventory(helper->GetUId(), false) : nullptr;
    return entry ? entry->GetQuantity() : 0;
}

namespace {

// The helper's icon frame name when a loaded sheet holds it; empty (an image miss) otherwise.
kelvstl::string LoadedIconFrame(const VududaDezor::FervoHelper* helper) {
    const kelvstl::string icon = helper->GetIconPath();
    if (palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) return icon;
    AssetMisses::Report(AssetMisses::Kind::kImage, icon.c_str(), -1);
    return {};
}

} // namespace

void LoadHelperIcon(palo2d::ui::ImageView* image, const VududaDezor::FervoHelper* helper) {
    if (!image || !helper) return;
    // Without a loaded frame the picture already shown stays as it is.
    const kelvstl::string icon = LoadedIconFrame(helper);
    if (!icon.empty()) image->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
}

void LoadHelperIcon(palo2d::Sprite* sprite, const VududaDezor::FervoHelper* helper) {
    if (!sprite || !helper) return;
    const kelvstl::string icon = LoadedIconFrame(helper);
    if (!icon.empty()) sprite->setSpriteFrame(icon);
}

kelvstl::string FormatCount(const char* templateId, const char* englishTemplate, int32_t value) {
    return FormatCheckedTemplate(templateId, englishTemplate, {value});
}

kelvstl::string FormatUnlockLevel(int32_t level) {
    // Level 12 gives "Unlocks at level 12" in English, and level 0 gives the single space.
    return level < 1 ? kelvstl::string(" ") : FormatCount("STRID_CORE_PU_UNLOCK", "Unlocks at level %d", level);
}

// With a comma as separator, 1500 of 20000 reads "1,500 / 20,000".
kelvstl::string FormatProgress(int32_t progress, int32_t target) {
    const kelvstl::string separator = GetThousandsSeparator();
    return FormatNumberWithSeparator(progress, separator) + " / " + FormatNumberWithSeparator(target, separator);
}

void SetPartText(palo2d::ui::Text* text, const kelvstl::string& value, bool raw) {
    if (text) text->setString(value, raw);
}

void ShowGoalBar(palo2d::ui::LoadingBar* bar, int32_t progress, int32_t target) {
    // Progress 3 of 12 gives 25 percent. The result is not capped here: 15 of 10 hands 150 to the
    // bar.
    if (bar) bar->setPercent(target > 0 ? static_cast<float>(progress) / static_cast<float>(target) * 100.0f : 0.0f);
}

bool HasUnmetSkillConditions(const Goal* goal) {
    const GoalCondition* condition = goal ? goal->FindCondition(kConditionRequiresHelperUnlock) : nullptr;
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // A goal without the condition, or a player profile not yet there, counts as nothing unmet.
    return condition && player && !player->IsUnlocked(condition->mParam);
}

void Listen(Messaging::IHandler* handler, unsigned int id) {
    Messaging::Server* server = PartsServer();
    if (server && handler && !server->IsHandlerRegistered(handler, id)) server->AddHandler(handler, id, false, 0);
}

void StopListening(Messaging::IHandler* handler, unsigned int id) {
    Messaging::Server* server = PartsServer();
    if (!server || !handler) return;
    // RemoveHandler is repeated until it reports nothing left, whatever priority a registration
    // was made with.
    while (server->RemoveHandler(handler, id, Messaging::Server::kAnyPriority)) {
    }
}

bool IsListening(Messaging::IHandler* handler, unsigned int id) {
    Messaging::Server* server = PartsServer();
    return server && handler && server->IsHandlerRegistered(handler, id);
}

void Send(unsigned int id, intptr_t payload) {
    // The number travels in the pointer's own bits. A receiver of a helper message casts it back
    // to a uId and must not dereference it.
    if (Messaging::Server* server = PartsServer()) server->MessageSend(id, reinterpret_cast<void*>(payload));
}

void PlaySound(const char* sound) {
    if (Messaging::Server* server = PartsServer()) server->MessageSend(PowerUpSelectionMessages::kPlaySound, const_cast<char*>(sound));
}

void Announce(Messaging::IHandler* handler, unsigned int id, intptr_t payload) {
    // The earlier state is remembered so that a handler that was not listening is not registered
    // by the call. The handler stays silent only for what is delivered before Send returns, and it
    // comes back with one registration at priority 0.
    const bool listening = IsListening(handler, id);
    if (listening) StopListening(handler, id);
    Send(id, payload);
    if (listening) Listen(handler, id);
}

} // namespace Zazi::RivoriApp::PowerUpSelectionParts
