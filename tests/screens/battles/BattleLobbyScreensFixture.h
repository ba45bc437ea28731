#pragma once
// The battles lobby's screens over the shipped registry and scene files (the boot screens'
// fixture: a fresh home, the player record, the command layer's online flag, the test's clock),
// with the battle tiers, the scripted social network and every view change (913) kept by name.
#include "../menus/BootScreensFixture.h"

#include "palo/loader/CSLoader.h"
#include "palo/widgets/Button.h"
#include "runtime/MessageRC.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/BattleWidgetReaders.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "server/AppEngineCommandFactory.h"
#include "server/CommandBase.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "support/ScriptedSocialProvider.h"

#include <string>
#include <vector>

namespace BattleLobbyTesting {

using namespace Zazi::RivoriApp;

// The battle screens' messages: a view change (913) as "913 <view name>", a sound (698) as
// "698 <sound>", any other as "<id>".
class BattleMessages : public Zazi::Messaging::IHandler {
public:
    static constexpr unsigned kIds[] = {913, 698, 899, 932, 933, 338, 340, 962};
    bool HandleMessage(unsigned int id, void* data) override {
        std::string entry = std::to_string(id);
        if (id == 698 && data) entry += std::string(" ") + static_cast<const char*>(data);
        if (id == 913) {
            auto* message = dynamic_cast<Zazi::Messaging::MessageBasicRC<1>*>(static_cast<Zazi::Messaging::IMessageRC*>(data));
            std::string name = "?";
            for (const char* view : {"ShopView", "PaloSceneBattlesLeaderboard", "BattlesTierInfo", "PaloSceneBattlesLobby", "PUSelection",
                                     "WrapScreenBattles", "CoverFlow"}) {
                if (message && static_cast<uint32_t>(message->GetInt()) == PaloSceneHelpers::HashString(view)) name = view;
            }
            entry += " " + name;
        }
        heard.push_back(entry);
        return false;
    }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

inline constexpr const char16_t* kLobbyTiers = uR"({"battleTiers":[
 {"index":0,"name":"WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0}]},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":100},{"subIndex":2,"gainingPoint":200},{"subIndex":3,"gainingPoint":300}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":400},{"subIndex":2,"gainingPoint":500}]},
 {"index":3,"name":"GOLD","subBattleTiers":[{"subIndex":1,"gainingPoint":600},{"subIndex":2,"gainingPoint":700}]}]})";

class BattleLobbyScreensTest : public BootScreens::BootScreensTest {
protected:
    BattleLobbyScreensTest() {
        (void)BattleWidgetReadersRegistered();
        Store()->AddContainer(new JsonSettingsStore::Container(kLobbyTiers, u"BattleTiers"));
        BattleTierManager::GetInstance()->LoadTiers();
        Player()->SetPlayerDataString(u"RivoriId", "42");
        Player()->SetPlayerDataString(u"AvatarName", "Ana");
        for (unsigned id : BattleMessages::kIds) Game()->AddHandler(&mMessages, id, false, 1000);
        // The battle commands are made by the game server's factory, as the application starts it.
        NARC::CommandManager::GetInstance()->Init();
        NARC::AppEngineCommandFactory::GetInstance()->Init();
    }
    ~BattleLobbyScreensTest() override {
        for (unsigned id : BattleMessages::kIds) Game()->RemoveHandler(&mMessages, id);
        for (palo2d::Node* node : mNodes) node->removeFromParentAndCleanup(true);
        BattleTierManager::DestroyInstance();
        NARC::AppEngineCommandFactory::DestroyInstance();
        SocialNetworkWrapper::DestroyInstance();
        SetSocialNetworkProvider(nullptr);
    }
    // The layer of the scene file on the root scene, its widgets (the nested ones too) bound and
    // attached.
    template <typename T>
    T* Layer() {
        auto* layer = dynamic_cast<T*>(BuildBattleLayer(T::kSceneFile));
        if (!layer) return nullptr;
        mScenes->GetRootScene()->addChild(layer);
        mNodes.push_back(layer);
        return layer;
    }
    void SetTiers(const char* tier, const char* previous) {
        Player()->SetPlayerDataString(u"Tier", tier);
        Player()->SetPlayerDataString(u"PrevTier", previous);
    }
    // Signs the player in through the scripted social network, with these friends (id, name).
    void SignIn(const std::vector<std::pair<std::string, std::string>>& friends) {
        std::vector<TestSupport::ScriptedSocialProvider::SocialValue> entries;
        for (const auto& [id, name] : friends) entries.push_back(TestSupport::ScriptedSocialProvider::Friend(id, name, true));
        mSocial.mLoginOutcome = ISocialNetworkProvider::LoginOutcome::kGranted;
        mSocial.mFriendPages = {TestSupport::ScriptedSocialProvider::Page(entries)};
        mSocial.mPagesServed = 0;
        SetSocialNetworkProvider(&mSocial);
        SocialNetworkWrapper::DestroyInstance();
        SocialNetworkWrapper::GetInstance()->Init();
        SocialNetworkWrapper::GetInstance()->Login();
        Player()->SetPlayerDataString(u"FacebookId", mSocial.mLoginUserId.c_str());
    }
    // A released touch on the node, handed to the screen class its scene file binds it to.
    template <typename Screen>
    static void Release(Screen* screen, palo2d::Node* node) {
        screen->OnTouch(node, palo2d::ui::Widget::TouchEventType::ENDED);
    }
    // The types of the queued commands, in queue order.
    static std::vector<int32_t> Queued() {
        std::vector<int32_t> types;
        for (const NARC::CommandBase* command : NARC::CommandManager::GetInstance()->GetQueuedCommands()) types.push_back(command->GetTypeId());
        return types;
    }
    static int QueuedOfType(int32_t type) {
        int count = 0;
        for (int32_t queued : Queued()) count += queued == type;
        return count;
    }

    BattleMessages mMessages;
    TestSupport::ScriptedSocialProvider mSocial;
    std::vector<palo2d::Node*> mNodes;
};

} // namespace BattleLobbyTesting
