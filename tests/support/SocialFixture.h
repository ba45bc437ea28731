/*
 * Sets up a message server, player data, a switchable network and a recording telemetry around
 * each social test, and takes them down again. Messages flow from the server into MessageLog,
 * which keeps the ids in order of arrival and unpacks the payload of a few of them into lists of
 * their own. Tests act through Wrapper() and Player(), then call TakeIds(), which runs the queue
 * before it reads the log. SetUp does not itself pass mProvider to the social layer, while
 * TearDown clears the provider in any case. The network flag is a global shared by the tests, so
 * SetUp turns it on again.
 */
#pragma once
// The social layer over a scripted provider: a game message server whose messages are recorded
// by id (sent and posted ones alike, posts once the queue runs), the game's data and a player
// record, and the social singletons taken down again afterwards.
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "server/BackendAccess.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/social/SocialTelemetry.h"
#include "support/GameDataScope.h"
#include "support/ScriptedSocialProvider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// Every social report as it would reach telemetry.
class RecordingSocialTelemetry : public Zazi::RivoriApp::ISocialTelemetry {
public:
    // Each report becomes one line, its kind first and its values after it in argument order, so a
    // test can compare whole strings: LogRateAnswer(1, 5) gives "rate 1 5".
    void LogEvent10010(const char* schemeAndPath) override { mEvents.push_back("10010 " + std::string(schemeAndPath)); }
    void LogEvent2010(int32_t friendCount) override { mEvents.push_back("2010 " + std::to_string(friendCount)); }
    void LogProfileAction(int32_t source, int32_t account, int32_t action) override {
        mEvents.push_back("profile " + std::to_string(source) + " " + std::to_string(account) + " " + std::to_string(action));
    }
    void LogEvent80063(const char* kind, const char* detail) override {
        mEvents.push_back("80063 " + std::string(kind) + " " + detail);
    }
    void LogRateAnswer(int32_t answer, int32_t sessions) override {
        mEvents.push_back("rate " + std::to_string(answer) + " " + std::to_string(sessions));
    }
    std::vector<std::string> mEvents;
};

// The machine's network as the test sets it: one addressed interface (Wi-Fi) or none.
inline bool gSocialNetworkUp = true;
// The flag is read at each probe, so a test can drop the network halfway. No network is a
// successful probe with an empty list, not a failed one.
inline bool SocialNetworkProbe(std::vector<Zazi::Network::InterfaceState>* interfaces) {
    interfaces->clear();
    if (gSocialNetworkUp) interfaces->push_back(Zazi::Network::InterfaceState{"eth0", true, false, true});
    return true;
}

class SocialFixture : public ::testing::Test {
protected:
    // The messages of the social layer that the tests watch.
    static constexpr uint32_t kWatched[] = {340, 674, 675, 678, 679, 680, 682, 689, 690, 438, 132, 564, 565,
                                            588, 590, 591, 601, 622, 624, 648, 649};

    // Payloads arrive as void pointers, so the id alone decides how each is read. An id handled
    // here must therefore be sent with the matching type, or with null where that is checked.
    class MessageLog : public Zazi::Messaging::IHandler {
    public:
        bool HandleMessage(unsigned int id, void* data) override {
            mIds.push_back(id);
            if (id == 674 && data) {
                // A void pointer carries no type for dynamic_cast, so it is first turned back into
                // IMessageRC. A message of another class gives null and is logged as not asked by
                // the player.
                auto* message = dynamic_cast<Zazi::RivoriApp::MessageFacebookLoggedIn*>(
                    static_cast<Zazi::Messaging::IMessageRC*>(data));
                mLoginAsked.push_back(message && message->IsPlayerAsked());
            }
            if (id == 438 && data) {
                auto* message = dynamic_cast<Zazi::Messaging::MessageBasicRC<1>*>(static_cast<Zazi::Messaging::IMessageRC*>(data));
                // -1 marks a message of another class; one without data adds no entry, so mPopups
                // can be shorter than the number of 438 ids.
                mPopups.push_back(message ? static_cast<int>(message->GetInt()) : -1);
            }
            // Here the pointer's own value is the datum: it is stored as a number and not
            // followed.
            if (id == 678) mLogoutData.push_back(reinterpret_cast<intptr_t>(data));
            // The text is copied into a string, so the log does not depend on the sender's buffer
            // afterwards.
            if (id == 682) mChallenged.push_back(data ? static_cast<const char*>(data) : "(null)");
            if (id == 591 || id == 624) mCodes.push_back(data ? *static_cast<int32_t*>(data) : -1);
            return true;
        }
        std::vector<uint32_t> mIds;
        std::vector<bool> mLoginAsked;
        std::vector<int> mPopups;
        std::vector<intptr_t> mLogoutData;
        std::vector<std::string> mChallenged;
        std::vector<int32_t> mCodes;
    };

    void SetUp() override {
        // A failed ASSERT leaves SetUp and skips the test body, but GoogleTest still runs
        // TearDown.
        ASSERT_TRUE(mData.IsLoaded());
        gSocialNetworkUp = true;
        ZaziMNetworkUtil::SetInterfaceProbe(&SocialNetworkProbe);
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        // The server has to exist before handlers can be added. Ids outside kWatched are not
        // registered here and so do not show up in TakeIds().
        for (uint32_t id : kWatched) Server()->AddHandler(&mLog, id, false, -100);
        Player()->EnsurePlayerData();
        Zazi::RivoriApp::SetSocialTelemetry(&mTelemetry);
    }
    void TearDown() override {
        // The social singletons go first, while provider, telemetry, profile and server are still
        // there. The pointers to fixture members are cleared before those members are destroyed.
        Zazi::RivoriApp::SocialNetworkWrapper::DestroyInstance();
        Zazi::RivoriApp::RivoriSPManager::DestroyInstance();
        Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
        Zazi::RivoriApp::SetSocialTelemetry(nullptr);
        Zazi::RivoriApp::BackendAccess::Reset();
        // A test may not have created the statistics manager, so its instance is asked for before
        // it is destroyed.
        if (Zazi::RivoriApp::StatsManager::HasInstance()) Zazi::RivoriApp::StatsManager::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    static Zazi::Messaging::Server* Server() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    static Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    static Zazi::RivoriApp::SocialNetworkWrapper* Wrapper() { return Zazi::RivoriApp::SocialNetworkWrapper::GetInstance(); }
    // Runs the posted messages, then answers every id recorded so far and forgets them.
    std::vector<uint32_t> TakeIds() {
        Server()->ProcessQueue();
        std::vector<uint32_t> ids;
        // The swap empties the id log alone; mPopups, mCodes and the other lists keep growing
        // until the test ends.
        ids.swap(mLog.mIds);
        return ids;
    }
    // Puts a container of the given JSON into the data store under its name.
    static void AddContainer(const char16_t* name, const std::string& json) {
        // Each byte becomes one UTF-16 unit without decoding, so the JSON has to be plain ASCII; a
        // two-byte UTF-8 letter would turn into two units.
        const std::u16string wide(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), name));
    }

    GameDataScope mData;
    MessageLog mLog;
    RecordingSocialTelemetry mTelemetry;
    ScriptedSocialProvider mProvider;
};

} // namespace TestSupport
