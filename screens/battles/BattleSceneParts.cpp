/*
 * Free functions that build battle scene nodes, hold and play their timelines, and pass sounds,
 * view changes and handler registrations to the game server. A timeline goes from
 * LoadBattleTimeline through PlayBattleAnimation to ReleaseBattleTimeline, and the caller holds
 * one reference in between. Failed loads go through ReportBattleScenePart and come back as null or
 * false. The messaging functions fetch the server anew on each call and do nothing without one.
 */
#include "screens/battles/BattleSceneParts.h"

#include "app/AssetMisses.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "server/CommandManager.h"
#include <cstdint>

#include <vector>

namespace Zazi::RivoriApp {

void ReportBattleScenePart(const char* sceneFile, const char* part) {
    // Null parts become empty text, so a null scene file with part "root" is reported as "#root".
    kelvstl::string name = sceneFile ? sceneFile : "";
    name += "#";
    name += part ? part : "";
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

palostudio::timeline::ActionTimeline* LoadBattleTimeline(const char* sceneFile) {
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(sceneFile));
    if (!timeline) {
        ReportBattleScenePart(sceneFile, "timeline");
        return nullptr;
    }
    // This reference is the one ReleaseBattleTimeline gives back, so each successful load needs
    // one release.
    timeline->retain();
    return timeline;
}

void ReleaseBattleTimeline(palostudio::timeline::ActionTimeline*& timeline) {
    if (!timeline) return;
    timeline->stop();
    timeline->release();
    timeline = nullptr;
}

bool BattleTimelineHas(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name) {
    return timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(name);
}

bool PlayBattleAnimation(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* target, const kelvstl::string& name,
                         bool loop, const char* sceneFile) {
    if (name.empty()) return false;
    if (!target || !BattleTimelineHas(timeline, name)) {
        ReportBattleScenePart(sceneFile, name.c_str());
        return false;
    }
    // Stopping first also takes this same timeline off the target if an earlier play left it
    // there; the reference from LoadBattleTimeline keeps it alive meanwhile.
    target->stopAllActions();
    target->runAction(timeline);
    timeline->play(name, loop ? -1 : 0);
    return true;
}

palo2d::Node* BuildBattleLayer(const char* sceneFile) {
    std::vector<IPaloViewLifeCycle*> widgets;
    // The callback just collects widgets, because the tree is not complete until this call
    // returns.
    palo2d::Node* node = palo2d::CSLoader::createNodeWithCallback(sceneFile, [&widgets](palo2d::Ref* created) {
        if (auto* widget = dynamic_cast<IPaloViewLifeCycle*>(created)) widgets.push_back(widget);
    });
    if (!node) {
        ReportBattleScenePart(sceneFile, "root");
        return nullptr;
    }
    // Two passes, so that no widget is attached while another still has unbound members.
    for (IPaloViewLifeCycle* widget : widgets) widget->LoadMembers();
    for (IPaloViewLifeCycle* widget : widgets) widget->AttachToScene();
    return node;
}

void PlayBattleSound(const char* sound) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(PaloScreenWidgetBase::kMsgPlaySound, const_cast<char*>(sound));
    }
}

void PostBattleView(const char* viewName) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || !viewName) return;
    // The message carries the hash of the name, not the pointer, so viewName need not outlive this
    // call.
    server->MessagePost(PaloSceneManager::kMsgChangeScene,
                        new Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString(viewName))));
}

void ListenToBattleMessages(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids, bool listen) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || !handler) return;
    for (unsigned int id : ids) {
        if (!listen) server->RemoveHandler(handler, id);
        else if (!server->IsHandlerRegistered(handler, id)) server->AddHandler(handler, id);
    }
}

bool BattleCommandsOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

} // namespace Zazi::RivoriApp
