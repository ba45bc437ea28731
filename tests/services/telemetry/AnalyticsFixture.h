#pragma once
// The analytics layer over a player record: the command manager, the analytics factory and
// sweeper, usage data shared, the game clock moved by hand, and the batch read back as text.
#include "../../profile/PlayerRecordFixture.h"
#include "data/json/JsonUtil.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "services/telemetry/AnalyticsCommandFactory.h"
#include "services/telemetry/AnalyticsCommandSweeper.h"

#include <string>

namespace PlayerRecordTesting {

class AnalyticsFixture : public PlayerRecordFixture {
protected:
    using CommandManager = Zazi::RivoriApp::NARC::CommandManager;
    using AnalyticsCommandFactory = Zazi::RivoriApp::Network::Analytics::AnalyticsCommandFactory;
    using AnalyticsCommandSweeper = Zazi::RivoriApp::Network::Analytics::AnalyticsCommandSweeper;

    void SetUp() override {
        PlayerRecordFixture::SetUp();
        mCommands = CommandManager::GetInstance();
        mFactory = AnalyticsCommandFactory::GetInstance();
        mSweeper = AnalyticsCommandSweeper::GetInstance();
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
    }
    void TearDown() override {
        AnalyticsCommandSweeper::DestroyInstance();
        AnalyticsCommandFactory::DestroyInstance();
        CommandManager::DestroyInstance();
        AnalyticsCommandFactory::SetAppVersion("");
        Zazi::RivoriApp::NARC::BackendSettings::Reset();
        PlayerRecordFixture::TearDown();
    }
    // The application ends and starts again on the same device: the layer is made anew and reads
    // back only what its files keep (the store's copy in memory is forgotten first).
    void Restart() {
        AddContainer(u"AnalyticsQueue", u"{}");
        AnalyticsCommandSweeper::DestroyInstance();
        AnalyticsCommandFactory::DestroyInstance();
        CommandManager::DestroyInstance();
        mCommands = CommandManager::GetInstance();
        mFactory = AnalyticsCommandFactory::GetInstance();
        mSweeper = AnalyticsCommandSweeper::GetInstance();
        mSweeper->Init();
    }
    // The game clock of the next batch.
    static void Frame(int64_t ms) { Zazi::RivoriApp::TimeManager::GetInstance()->Update(ms, 30); }
    static std::string WithoutLineBreaks(const kelvstl::string& text) {
        std::string out;
        for (char c : text) {
            if (c != '\n') out += c;
        }
        return out;
    }
    // The next batch's text; its commands move to the in-flight list.
    std::string Batch() {
        Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
        mSweeper->WriteBatch(writer);
        return WithoutLineBreaks(writer.GetText());
    }
    // A whole batch of a player without an id, no game id and no key, written at the time.
    static std::string Body(const std::string& events, int time) {
        return "{\"user\":\"0\",\"version\":\"2\",\"app_version\":\"\",\"session_token\":\"0=0=" + std::to_string(time) +
               "=\",\"data\":[" + events + "]}";
    }

    CommandManager* mCommands = nullptr;
    AnalyticsCommandFactory* mFactory = nullptr;
    AnalyticsCommandSweeper* mSweeper = nullptr;
};

} // namespace PlayerRecordTesting
