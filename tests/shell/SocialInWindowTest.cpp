// The social layer in the product's window over the local sandbox (the shipped profile file, named
// by the setting) with the friends' pictures served by the loopback test backend: at level 5 the
// main menu opens the viral login popup that its coefficients give that level, marked "sandbox";
// its login button signs in to the sandbox, and the menu's leaderboard, holding the sandbox
// friends' rows, shows the pictures downloaded for them. Screenshots are written for a person to
// look at (test-screenshots/ in the build folder).
#include "GameServerWindowFixture.h"

#include "net/crypto/Base64.h"
#include "palo/widgets/ImageView.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/ViralPopupManager.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "server/CommandManager.h"
#include "server/DownloadedFilesRecord.h"
#include "server/GetPlayerProfileCommand.h"
#include "server/RivoriDynamicImageRequest.h"
#include "services/social/FacebookManager.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "data/json/JsonUtil.h"
#include "support/LoopbackBackend.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using ShellTest::Colour;
namespace fs = std::filesystem;

// The sandbox friends of the shipped file, and the colour each one's picture is drawn in.
struct SandboxFriend {
    const char* id;
    Colour colour;
};
constexpr SandboxFriend kFriends[] = {{"900002", {230, 60, 60}}, {"900003", {60, 200, 80}}, {"900004", {70, 110, 235}}};
// The menus are open to the player (the tutorial's steps are done).
using ShellTest::kUnlockMenus;

// A friend's picture as the picture host would send it: a face on a disc of the friend's colour.
std::string FriendPicturePng(const Colour& colour, const fs::path& scratch) {
    constexpr int kSize = 64;
    std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - 31.5f;
            const float dy = y - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &rgba[(y * kSize + x) * 4];
            if (r > 30.0f) continue;
            const bool eye = (std::hypot(x - 22.0f, y - 38.0f) < 4.0f) || (std::hypot(x - 42.0f, y - 38.0f) < 4.0f);
            const bool mouth = std::fabs(std::hypot(x - 32.0f, y - 34.0f) - 14.0f) < 1.6f && y < 26;
            const bool ink = eye || mouth;
            p[0] = ink ? 30 : static_cast<uint8_t>(colour.r);
            p[1] = ink ? 20 : static_cast<uint8_t>(colour.g);
            p[2] = ink ? 40 : static_cast<uint8_t>(colour.b);
            p[3] = 255;
        }
    }
    const fs::path file = scratch / "picture.png";
    TestSupport::WriteGlPixelsAsPng(file.string(), kSize, kSize, rgba);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string png = bytes.str();
    std::string encoded(png.size() * 2 + 8, '\0');
    const int32_t length = Zazi::Net::Base64::Encode(png.data(), static_cast<int32_t>(png.size()), encoded.data(), static_cast<int32_t>(encoded.size()));
    encoded.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return encoded;
}

std::string PictureAnswers(const fs::path& scratch) {
    std::string answers = "[";
    for (const SandboxFriend& person : kFriends) {
        const std::string png = FriendPicturePng(person.colour, scratch);
        for (int copy = 0; copy < 2; ++copy) {
            answers += std::string(answers.size() > 1 ? "," : "") + R"({"status":200,"path":"/)" + person.id + R"(/picture","body_base64":")" + png + "\"}";
        }
    }
    return answers + "]";
}

class SocialInWindowTest : public ShellTest::GameServerWindowFixture {
protected:
    SocialInWindowTest() {
        mScratch = fs::temp_directory_path() / ("vududa-social-" + std::to_string(::getpid()));
        fs::create_directories(mScratch);
    }
    ~SocialInWindowTest() override {
        std::error_code ignored;
        fs::remove_all(mScratch, ignored);
        unsetenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable);
        unsetenv(LocalSandboxSocialNetworkProvider::kGraphHostVariable);
        SocialNetworkWrapper::SetGraphAddress("");
        SetSocialNetworkProvider(nullptr);
    }
    std::string CommandAnswers() const override { return "{}"; }
    // The loopback backend is the game server and the picture host at once: the friends'
    // pictures are kept for their paths, every other request takes the game server's answers.
    // The player starts the game with the sandbox file named.
    void PrepareHome(const fs::path&) override {
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::WifiInterfaceProbe);
        std::string answers = "[" + EndPointAnswer();
        answers += "," + PictureAnswers(mScratch).substr(1);
        answers.pop_back();
        for (int i = 0; i < 400; ++i) answers += ",{\"status\":200,\"commands\":" + CommandAnswers() + "}";
        answers += "]";
        mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, answers);
        ASSERT_TRUE(mBackend->IsRunning()) << "the test backend did not start";
        const std::string host = "127.0.0.1:" + std::to_string(mBackend->Port());
        setenv(NARC::BackendSettings::kGameServerHostVariable, (host + "/").c_str(), 1);
        setenv(NARC::BackendSettings::kCaFileVariable, mBackend->CaFile().c_str(), 1);
        setenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/SocialSandbox.json").c_str(), 1);
        setenv(LocalSandboxSocialNetworkProvider::kGraphHostVariable, host.c_str(), 1);
    }
    template <typename Condition>
    bool OnlineFramesUntil(Condition done, int seconds = 60) {
        return FramesWithNetworkUntil(done, seconds);
    }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static PaloLayerSinglePlayerLeaderboard* Panel() {
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return menu ? dynamic_cast<PaloLayerSinglePlayerLeaderboard*>(menu->getChildByName("ProjectNode_Leaderboard")) : nullptr;
    }
    int ShootWhole(const std::string& name, Colour colour) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return Shoot(name, 0, 0, width, height, colour);
    }
    static bool PictureStored(const char* id) {
        // The rows show the large pictures.
        const std::string name = std::string(id) + "_lg.png";
        const std::string path = RivoriDynamicImageRequest::TargetPathFor(name.c_str()).c_str();
        return !path.empty() && fs::exists(path) && FacebookManager::GetInstance()->IsPictureFresh(name.c_str());
    }
    // This week's board as the backend would answer it, with the sandbox friends above the player.
    static void AnswerBoardWithTheFriends() {
        const int64_t reset = (static_cast<int64_t>(std::time(nullptr)) + 3 * 86400) * 1000;
        std::string entries;
        int32_t score = 90000;
        int64_t playerId = 501;
        for (const SandboxFriend& person : kFriends) {
            entries += std::string(entries.empty() ? "" : ",") + R"({"playerId":)" + std::to_string(playerId++) + R"(,"primaryValue":)" +
                       std::to_string(score) + R"(,"socialId":")" + person.id + R"(","socialNetwork":1,"displayName":"Friend )" + person.id + "\"}";
            score -= 10000;
        }
        const std::string answer = R"({"currentLeaderboardType":"WEEKDAY","currentSPLBScore":{"Score":100,"Seed":12,"AvgPastScore":900,"MaxRankClaimed":9},)"
                                   R"("nextLeaderboardReset":)" + std::to_string(reset) + R"(,"entries":[)" + entries + "]}";
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, answer.data(), answer.size(), true);
        // As the game server's answer: the board the friends' login asked for is in, and the list
        // no longer waits under its loader.
        SinglePlayerLeaderboardManager::GetInstance()->HandleMessage(NARC::GetSinglePlayerLeaderboardCommand::kMessageAnswered,
                                                                    Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    }

    // What the picture host was asked and what the game holds, for a failure's message.
    std::string DownloadReport() const {
        std::string report = "\nasked:";
        for (const std::string& request : mBackend->Requests()) {
            const size_t at = request.find("\"path\"");
            report += "\n  " + request.substr(at == std::string::npos ? 0 : at, 60);
        }
        for (const SandboxFriend& person : kFriends) {
            const std::string name = std::string(person.id) + "_lg.png";
            report += "\n" + name + (Manager()->IsPictureRequested(name.c_str()) ? " requested" : " not requested") +
                      (fs::exists(RivoriDynamicImageRequest::TargetPathFor(name.c_str()).c_str()) ? ", stored" : ", no file");
        }
        return report;
    }
    static FacebookManager* Manager() { return FacebookManager::GetInstance(); }
    // The sandbox's sign-in question in front, or null.
    static const PaloGenericPopUpInfo* SandboxQuestion() {
        const auto& popups = Scenes()->GetPopups();
        if (popups.empty() || popups.back().name != PaloSceneGenericPopup::kViewName) return nullptr;
        const auto* info = static_cast<const PaloGenericPopUpInfo*>(popups.back().userData);
        return info && info->mHeader == "STRID_CORE_SOCIAL_SANDBOX_TITLE" ? info : nullptr;
    }
    static palo2d::Node* FindBelow(palo2d::Node* root, const char* name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (palo2d::Node* child : root->getChildren()) {
            if (palo2d::Node* found = FindBelow(child, name)) return found;
        }
        return nullptr;
    }

    fs::path mScratch;
};

TEST_F(SocialInWindowTest, TheViralLoginPopupSignsInToTheSandboxAndTheFriendsPicturesArrive) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsSandbox()) << "the setting chose the sandbox";
    // A player at level 5, past the tutorial and with the leaderboard open to them; the table the
    // splash screen builds at start is built the same way.
    for (int32_t unlock : {kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           NetworkUserProfile::kUnlockSinglePlayerLeaderboard}) {
        Player()->AddUnlock(unlock);
    }
    Player()->SetLevelIndex(4);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessagePost(ViralPopupManager::kMsgBuildTable);
    // Online once the game server named its end point.
    ASSERT_TRUE(OnlineFramesUntil([&] { return NARC::CommandManager::GetInstance()->mOnline; })) << "the game server answers";
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);

    // The main menu's arrival is a viral moment: the coefficients give level 5 the login popup.
    ASSERT_TRUE(OnlineFramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneSocialPopup::kViewName); }));
    ASSERT_TRUE(Scenes()->IsViewVisible(PaloSceneSocialPopup::kViewName)) << "the login popup opens";
    Pump(40);
    auto* popup = ViewNode(PaloSceneSocialPopup::kViewName);
    ASSERT_NE(popup, nullptr);
    palo2d::Node* states = popup->getChildByName("FileNode_SocialPopUpStates");
    ASSERT_NE(states, nullptr);
    auto* sandboxLabel = dynamic_cast<palo2d::ui::Text*>(states->getChildByName("Text_Aditional_Info"));
    ASSERT_NE(sandboxLabel, nullptr);
    EXPECT_NE(std::string(sandboxLabel->getString().c_str()).find("Sandbox"), std::string::npos) << "the sandbox says it is one";
    // What the first sign-in pays, from the shipped coefficients, in the popup's reward line.
    auto* rewardLine = dynamic_cast<palo2d::ui::Text*>(FindBelow(states, "Text_Popup_Info"));
    auto* rewardCoins = dynamic_cast<palo2d::ui::Text*>(FindBelow(states, "Text_Score"));
    ASSERT_TRUE(rewardLine && rewardCoins);
    EXPECT_EQ(std::string(rewardLine->getString().c_str()), "Log in and get coins: 250!");
    EXPECT_TRUE(rewardLine->isVisible());
    EXPECT_EQ(std::string(rewardCoins->getString().c_str()), "250");
    EXPECT_GT(ShootWhole("social-1-viral-login.png", ShellTest::kMenuConsoleRim), 500) << "the popup's gold rim shows";
    int32_t shownAt = 0;
    JsonSettingsStore::GetInstance()->TryGetIntTruncating("DeviceSettings.ViralPopups.FBLogin.PopupShownAtLevel", shownAt);
    EXPECT_EQ(shownAt, 5) << "recorded as shown at level 5";

    // Its login button asks the sandbox's question, which names the sandbox's player and the
    // coins this first sign-in pays (a game server is set, and the coefficients pay 250); its yes
    // signs in, the popups close.
    ASSERT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin"), 250);
    ClickNode(states->getChildByName("Button_FB"));
    ASSERT_TRUE(OnlineFramesUntil([&] { return SandboxQuestion() != nullptr && !Scenes()->IsTransitionBusy(); })) << "the sandbox asks first";
    EXPECT_FALSE(SocialNetworkWrapper::GetInstance()->IsLoggedIn()) << "nothing is signed in before the player's yes";
    const std::string question = SandboxQuestion()->mContent.c_str();
    EXPECT_NE(question.find("Sam Sandbox"), std::string::npos) << question;
    EXPECT_NE(question.find("Sandbox:"), std::string::npos) << "the question says it is the sandbox: " << question;
    EXPECT_NE(question.find("Coins for this sign-in: 250"), std::string::npos) << "the coins are said first: " << question;
    Pump(20);
    ShootWhole("social-1b-sandbox-sign-in.png", ShellTest::kMenuConsoleRim);
    palo2d::Node* yes = FindBelow(ViewNode(PaloSceneGenericPopup::kViewName), "Button_YES");
    ASSERT_NE(yes, nullptr);
    ClickNode(yes);
    ASSERT_TRUE(OnlineFramesUntil([&] { return SocialNetworkWrapper::GetInstance()->IsLoggedIn() && !Scenes()->HasOpenPopups(); }))
        << "the sandbox signs the player in";
    ASSERT_TRUE(OnlineFramesUntil([&] { return FacebookManager::GetInstance()->AreFriendsLoaded(); }));
    EXPECT_EQ(Player()->GetFriendCount(), 3) << "the sandbox's three friends";

    // The week's board with the friends' rows: their pictures are fetched from the picture host
    // and shown once stored.
    AnswerBoardWithTheFriends();
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(OnlineFramesUntil([&] {
        if (!Panel()->IsExpanded() && MainMenuAtRest() && !Scenes()->HasOpenPopups()) ClickNode(Panel()->GetHeaderButton(), 0.12f);
        return Panel()->IsExpanded();
    })) << "the header opens the list";
    ASSERT_TRUE(OnlineFramesUntil([&] {
        for (const SandboxFriend& person : kFriends) {
            if (!PictureStored(person.id)) return false;
        }
        return true;
    })) << "the friends' pictures arrive" << DownloadReport();
    ASSERT_TRUE(OnlineFramesUntil([] { return !SinglePlayerLeaderboardManager::GetInstance()->IsLoading(); }))
        << "the board's answer ends its loading";
    // The friends stand at the top of the board: the list is scrolled there to see them.
    Panel()->GetList()->jumpToTop();
    Pump(30);
    SPLeaderboard* board = SinglePlayerLeaderboardManager::GetInstance()->GetLeaderboard(kCurrentLeaderboard);
    ASSERT_NE(board, nullptr);
    EXPECT_GT(ShootWhole("social-2-friend-pictures.png", kFriends[0].colour), 0);
    int seen = 0;
    for (const SandboxFriend& person : kFriends) {
        SCOPED_TRACE(person.id);
        PaloLayerSinglePlayerLeaderboardItem* row = nullptr;
        const auto& entries = board->GetEntries();
        for (size_t i = 0; i < entries.size() && !row; ++i) {
            if (entries[i]->mSocialId == person.id) row = Panel()->FindRowShowing(static_cast<int32_t>(i));
        }
        ASSERT_NE(row, nullptr) << "the friend's row is in view";
        palo2d::Node* picture = row->getChildByName("Image_Bg_Profile");
        ASSERT_NE(picture, nullptr);
        // The picture's own square, in window pixels: the friend's colour fills most of its disc.
        const palo2d::Size size = picture->getContentSize();
        const palo2d::Vec2 low = picture->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = picture->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
        Colour colour = person.colour;
        colour.slack = 30;
        colour.blueSlack = 30;
        const int pixels = Shoot(std::string("social-2-friend-picture-") + person.id + ".png", static_cast<int>(low.x), static_cast<int>(low.y),
                                 static_cast<int>(high.x), static_cast<int>(high.y), colour);
        const int area = static_cast<int>((high.x - low.x) * (high.y - low.y));
        EXPECT_GT(pixels * 3, area) << "the friend's picture is drawn in its row, " << pixels << " of " << area;
        seen += pixels * 3 > area ? 1 : 0;
    }
    EXPECT_EQ(seen, 3);
    // Left as a player leaves it: the header folds the list away again.
    ASSERT_TRUE(OnlineFramesUntil([&] {
        if (Panel()->IsExpanded() && MainMenuAtRest()) ClickNode(Panel()->GetHeaderButton(), 0.12f);
        return !Panel()->IsExpanded();
    }));
    EXPECT_TRUE(misses.empty()) << misses.front();
    AssetMisses::SetListener(nullptr, nullptr);
}

} // namespace
