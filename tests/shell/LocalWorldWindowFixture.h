#pragma once
// The launched application in its window, at each of two sizes, with the local world (tests/peers/world/world.json)
// served by the loopback backend as every one of its services, as scripts/local-backend.sh serves
// it to a player: the game server, the inbox and the asset server named by the same variables,
// the backend's certificate authority given by the CA setting. The world's player is the one the
// game plays as. The window's frames run beside the network, whose answers arrive in real time. A
// test program that uses it defines VUDUDA_PYTHON3 (the backend's interpreter).
#include "ScreensWindowFixture.h"

#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "shell/GstGamePlayState.h"

#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/LoopbackBackend.h"
#include "support/SourceTree.h"
#include "support/WifiInterfaceProbe.h"

#include <cctype>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace ShellTest {

// The sizes the world is walked at: a tall phone's and a small one's.
inline constexpr WalkSize kLocalWorldSizes[] = {{"phone", 640, 1136}, {"small", 480, 800}};

class LocalWorldWindowFixture : public ScreensWindowFixture, public ::testing::WithParamInterface<WalkSize> {
protected:
    static constexpr const char* kWorldPlayer = "local-1";

    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    // Every flow waits for the world's sign-in, set or downloads before it leaves the program's
    // own first game; none plays that game to its end.
    bool FirstGameOutlastsTheWaits() const override { return true; }
    // The world file of tests/peers/world/ the backend serves.
    virtual const char* WorldFile() const { return "world.json"; }
    // Frames until the manager is idle in the scene, the world's answers arriving in real time
    // beside them: a change of scene here waits for the world (the sign-in, the downloads the
    // loading screen runs), and in the product configuration, where a frame takes a few
    // milliseconds, the game time a settling may take passed before a loaded machine's world had
    // answered.
    bool SettleIn(const char* scene) {
        Zazi::RivoriApp::PaloSceneManager* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
        return FramesWithNetworkUntil([&] {
            return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
        }, 15);
    }
    // Frames until done() holds, each one moving the game's time by four frames' steps, at most
    // the game's time given; whether it held. For a wait through the game's own intros, replays
    // and transitions, whose frames at rest cost about the same whatever step they move: the
    // same moment comes in a quarter of the frames. The game's rules tick in steps of their own
    // (GameTimeSystem), as many within a longer frame. Not for a wait on another process or
    // thread, whose answers come in real time, nor over a game being played.
    template <typename Condition>
    bool QuickFramesUntil(Condition done, uint64_t gameMs) {
        constexpr uint64_t kSteps = 4;
        for (uint64_t frames = TestSupport::SteppedTime::FramesFor(gameMs) / kSteps + 1; frames > 0 && !done(); --frames) {
            for (uint64_t step = 1; step < kSteps; ++step) mTime.Step();
            Pump(1);
        }
        return done();
    }
    // So much of the game's time in quickened frames (QuickFramesUntil).
    void QuickPump(uint64_t gameMs) {
        QuickFramesUntil([] { return false; }, gameMs);
    }
    // Drops so many pieces with the key, one each few frames, from the first piece on: the start
    // rain lands first, and a drop before a piece comes drops nothing.
    void DropPieces(int count) {
        FramesUntil([&] { return Play() && Play()->GetEngine() && Play()->GetEngine()->GetQuadrelManager()->GetCurrent(); }, 60000);
        for (int i = 0; i < count; ++i) {
            Key(SDLK_UP);
            Pump(8);
        }
    }
    // A picture of the whole window, named for its size (test-screenshots/ in the build folder).
    void Shot(const std::string& name, Colour colour) { Shoot(std::string(GetParam().name) + "-" + name, 0, 0, 0, 0, colour); }

    void PrepareHome(const std::filesystem::path&) override {
        // The walks drop their games' pieces with the keys: swipe play, as --swipe chooses it.
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSwipe);
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::WifiInterfaceProbe);
        const std::string world = (std::filesystem::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / WorldFile()).string();
        mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, TestSupport::LoopbackBackend::World{world});
        ASSERT_TRUE(mBackend->IsRunning()) << "the local world did not start";
        const std::string host = "127.0.0.1:" + std::to_string(mBackend->Port()) + "/";
        using Settings = Zazi::RivoriApp::NARC::BackendSettings;
        for (const char* variable : {Settings::kGameServerHostVariable, Settings::kInboxHostVariable, Settings::kAssetServerVariable})
            setenv(variable, host.c_str(), 1);
        setenv(Settings::kCaFileVariable, mBackend->CaFile().c_str(), 1);
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSetting);
        using Settings = Zazi::RivoriApp::NARC::BackendSettings;
        for (const char* variable : {Settings::kGameServerHostVariable, Settings::kInboxHostVariable, Settings::kAssetServerVariable,
                                     Settings::kCaFileVariable})
            unsetenv(variable);
        Settings::Reset();
        Zazi::RivoriApp::BackendAccess::Reset();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        mBackend.reset();
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    // The world's player, past the first games' tutorials, at the level and with the unlocks
    // that open the online screens (what the developer menu's setters give).
    void BecomeTheWorldsPlayer() {
        Zazi::RivoriApp::NetworkUserProfile* player = Player();
        player->SetPlayerDataString(u"RivoriId", kWorldPlayer);
        player->SetStutsRub("local-token");
        player->SetPlayerDataString(u"AvatarName", "Ana");
        for (int32_t unlock : {1022, 1024, 2000, 1104, 1110, 1123, 1145, 1146}) player->AddUnlock(unlock);
    }
    // On the power-up selection: its console's play, and, with nothing chosen, the prompt's "play
    // anyway", each clicked where the window draws it at this size.
    void PlayAnywayFromTheSelection() {
        using Zazi::RivoriApp::PaloSceneManager;
        using Zazi::RivoriApp::PaloScenePowerUpSelection;
        using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
        ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
        auto* selection = ViewNode<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName);
        ASSERT_TRUE(selection && selection->GetPlayConsole());
        ClickDrawn(selection->GetPlayConsole()->GetPlayButton());
        Pump(10);
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        if (!scenes->HasOpenPopups() && scenes->IsViewOpen(PaloScenePowerUpSelection::kViewName) &&
            selection->GetPlayConsole()->GetMode() == PaloPowerUpSelectionPlayConsole::kModeFinisherSelection) {
            Pump(20);
            ClickDrawn(selection->GetPlayConsole()->GetPlayButton());
            Pump(10);
        }
        if (Zazi::RivoriApp::PaloView* prompt = scenes->FindView("Popup_NoPowerUps"); prompt && scenes->HasOpenPopups() && prompt->GetNode()) {
            Pump(20);
            ClickDrawn(prompt->GetNode()->getChildByName("Button_Play"));
        }
    }
    // How many requests carried the command and were applied (a repeat of a request id is not).
    int Applied(const char* command) const {
        int count = 0;
        const std::string quoted = std::string("\\\"cmd\\\": \\\"") + command + "\\\"";
        const std::string compact = std::string("\\\"cmd\\\":\\\"") + command + "\\\"";
        for (const std::string& request : mBackend->Requests()) {
            if (request.find("\"applied\": true") == std::string::npos) continue;
            if (request.find(quoted) != std::string::npos || request.find(compact) != std::string::npos) ++count;
        }
        return count;
    }

    // The figures of a record compared between the world and the game: coins, spins, energy and
    // its maximum, experience, trophies, the level and its experience, the bonus board's squares,
    // the purchases made, the quantity of each helper ("Helper <id>"), the games played in all
    // ("Games"), and each goal's progress and state ("Goal <id>", "Goal <id> state"), so that a
    // game counted for a goal is counted once on both sides.
    using RecordFigures = std::map<std::string, int64_t>;
    static RecordFigures FiguresOf(Zazi::Json::JsonDomNode* record) {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        const auto value = [](const char* key, Zazi::Json::JsonDomNode* in) {
            int64_t number = 0;
            JsonUtil::GetInt64(JsonUtil::GetMember(in, key), number);
            return number;
        };
        RecordFigures figures;
        for (const char* key : {"Coins", "Spins", "Energy", "EnergyMax", "XP", "Trophies", "BonusSquares"}) figures[key] = value(key, record);
        Zazi::Json::JsonDomNode* level = JsonUtil::GetMember(record, "LevelData");
        figures["Level"] = value("Level", level);
        figures["CurrentXp"] = value("CurrentXp", level);
        // The purchases made with real money, which both records count.
        figures["NumPurchases"] = value("NumPurchases", JsonUtil::GetMember(record, "SpenderData"));
        Zazi::Json::JsonDomArray* helpers = JsonUtil::GetArrayMember(record, "HelperInventory");
        for (int32_t i = 0; i < JsonUtil::GetArraySize(helpers); ++i) {
            Zazi::Json::JsonDomObject* helper = JsonUtil::GetArrayObject(helpers, i);
            figures["Helper " + std::to_string(value("Id", helper))] = value("Quantity", helper);
        }
        figures["Games"] = value("NumGames", JsonUtil::GetMember(JsonUtil::GetMember(record, "GameStats"), "Lifetime"));
        Zazi::Json::JsonDomArray* goals = JsonUtil::GetArrayMember(record, "GoalData");
        for (int32_t i = 0; i < JsonUtil::GetArraySize(goals); ++i) {
            Zazi::Json::JsonDomObject* goal = JsonUtil::GetArrayObject(goals, i);
            const std::string name = "Goal " + std::to_string(value("Id", goal));
            figures[name] = value("Value", goal);
            figures[name + " state"] = value("State", goal);
        }
        return figures;
    }
    // Both records' figures, once the game has told the world all it has of the record (nothing
    // of the game server's range queued, in flight or kept to be sent again).
    std::pair<RecordFigures, RecordFigures> BothRecords(const char* when) {
        namespace NARC = Zazi::RivoriApp::NARC;
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        NARC::CommandManager* manager = NARC::CommandManager::GetInstance();
        NARC::AppEngineCommandSweeper* sweeper = NARC::AppEngineCommandSweeper::GetInstance();
        const auto told = [&] {
            for (const NARC::CommandBase* command : manager->GetInFlightCommands())
                if (sweeper->HandlesType(command->GetTypeId())) return false;
            return !sweeper->HasPendingCommands() && !sweeper->HasSentBatch();
        };
        manager->SweepNow();
        EXPECT_TRUE(FramesWithNetworkUntil(told)) << when << ": the game's record commands reach the world";
        const std::string text = mBackend->ServerRecord();
        JsonUtil::JsonDocument world;
        JsonUtil::LoadDocumentFromBuffer(&world, text.data(), text.size(), true);
        EXPECT_NE(JsonUtil::GetRootObject(&world), nullptr) << when << ": the world's record reads: " << text;
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        return {FiguresOf(JsonUtil::GetRootObject(&world)), FiguresOf(store->GetRoot(u"PlayerData"))};
    }
    // Where a flow starts: what the world and the game hold then.
    void RecordsAtStart() { mRecordsAtStart = BothRecords("at the start"); }
    // After a flow: every figure has moved by as much in the world's record as in the game's (so
    // that nothing was applied twice on either side), and, for a player the world signed in with
    // its record, the two are the same.
    void ExpectRecordsAgree(const char* after, bool same = false) {
        const auto [world, game] = BothRecords(after);
        RecordFigures keys = world;
        keys.insert(game.begin(), game.end());
        const auto at = [](const RecordFigures& figures, const std::string& key) {
            const auto found = figures.find(key);
            return found == figures.end() ? int64_t{0} : found->second;
        };
        // Beside the pictures: both records, figure by figure, to read with the screenshots.
        const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "test-screenshots";
        std::filesystem::create_directories(folder);
        std::string name = std::string(GetParam().name) + "-world-records-" + after + ".txt";
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.'; }, '-');
        std::ofstream table(folder / name);
        table << "figure\tworld's record\tgame's record\n";
        for (const auto& [key, unused] : keys) table << key << "\t" << at(world, key) << "\t" << at(game, key) << "\n";
        for (const auto& [key, unused] : keys) {
            const int64_t worldMoved = at(world, key) - at(mRecordsAtStart.first, key);
            const int64_t gameMoved = at(game, key) - at(mRecordsAtStart.second, key);
            // A figure the test set in the game alone before the flow (the developer menu's setters
            // do the same) differs from the start; once the game tells its value, the two agree.
            const bool toldSince = at(mRecordsAtStart.first, key) != at(mRecordsAtStart.second, key) && at(world, key) == at(game, key);
            EXPECT_TRUE(worldMoved == gameMoved || toldSince)
                << after << ": " << key << " moved by " << worldMoved << " in the world's record (to " << at(world, key) << ") and by "
                << gameMoved << " in the game's (to " << at(game, key) << ")" << CommandsNaming(key);
            if (same) {
                EXPECT_EQ(at(world, key), at(game, key)) << after << ": " << key << " in the world's record and the game's" << CommandsNaming(key);
            }
        }
    }
    // The record commands the world was sent that name the figure, for a failure to say which of
    // the game's commands moved the world's record where the game's did not follow (a race seen
    // once, on a loaded machine, and gone with the backend's folder at the teardown).
    std::string CommandsNaming(const std::string& key) const {
        // The log holds each body as an escaped string: its quotes are spelled \".
        const std::string quoted = "\\\"" + key + "\\\"";
        const std::string_view command = "\\\"cmd\\\":\\\"";
        std::string said;
        int shown = 0;
        for (const std::string& line : mBackend->Requests()) {
            for (size_t field = line.find(quoted); field != std::string::npos && shown < 12; field = line.find(quoted, field + 1)) {
                const size_t at = line.rfind(command, field);
                if (at == std::string::npos || !std::string_view(line).substr(at + command.size()).starts_with("updatePlayer")) continue;
                ++shown;
                said += "\n  the world was sent: " + line.substr(at, std::min<size_t>(field - at + 160, 600));
            }
        }
        return said;
    }

    std::pair<RecordFigures, RecordFigures> mRecordsAtStart;
    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

} // namespace ShellTest
