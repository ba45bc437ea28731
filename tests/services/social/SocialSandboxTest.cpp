// The local sandbox of the social network: the profile file it reads (hostile ids and names left
// out, a file that is no profile refused), and a login over it that brings its friends into the
// player record and says it is a sandbox.
#include "services/social/FacebookManager.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "support/SocialFixture.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::FacebookManager;
using Sandbox = Zazi::RivoriApp::LocalSandboxSocialNetworkProvider;

// Opened in binary mode so that the bytes arrive unchanged. If the file cannot be opened the
// result is an empty string, which fails the parse expected to succeed.
std::string ShippedSandboxFile() {
    std::ifstream in(TestSupport::SourceDir() + "/assets/Assets/Sandbox/SocialSandbox.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SocialSandboxFile, OnlyAProfileWithCheckedIdsAndNamesIsRead) {
    struct Row {
        const char* name;
        std::string text;
        bool read;
        // Compared for refused files too, so a refusal must leave no friends behind in the
        // contents.
        std::vector<std::string> friendIds;
    };
    std::string tooMany = R"({"profile":{"id":"1","name":"P"},"friends":[)";
    // The loop includes kMaxFriends itself and so writes kMaxFriends + 1 friends, one more than
    // allowed. The comma is left out before the first.
    for (size_t i = 0; i <= Sandbox::kMaxFriends; ++i) tooMany += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) + R"(","name":"F"})";
    tooMany += "]}";
    // A bad friend costs only that entry: of the seven in the second row just id 6 stays, and the
    // file is still read. A bad or missing profile, or too many friends, refuses the whole file.
    const std::vector<Row> rows = {
        {"the shipped file", ShippedSandboxFile(), true, {"900002", "900003", "900004"}},
        {"hostile friends are left out",
         R"({"profile":{"id":"5","name":"Pat"},"friends":[{"id":"../x","name":"A"},{"id":"6","name":"Ok"},{"id":"7.png","name":"B"},)"
         R"({"id":"8","name":"Tab\tName"},{"id":"9"},{"id":"10","name":""},3]})",
         true, {"6"}},
        {"a profile id that is no plain id", R"({"profile":{"id":"a/b","name":"Pat"},"friends":[]})", false, {}},
        {"no profile", R"({"friends":[{"id":"6","name":"Ok"}]})", false, {}},
        {"too many friends", tooMany, false, {}},
        {"no JSON", "profile: Pat", false, {}},
        {"empty", "", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so friends of an earlier row cannot show up in this one.
        Sandbox::Contents contents;
        EXPECT_EQ(Sandbox::Parse(row.text, contents), row.read);
        std::vector<std::string> ids;
        for (const Sandbox::Friend& person : contents.mFriends) ids.push_back(person.mId);
        EXPECT_EQ(ids, row.friendIds);
    }
}

// Adds nothing, but GoogleTest does not allow TEST and TEST_F under one suite name, so the login
// needs its own.
class SocialSandboxLogin : public TestSupport::SocialFixture {};

TEST_F(SocialSandboxLogin, ALoginBringsTheSandboxFriendsIntoThePlayerRecord) {
    Sandbox::Contents contents;
    ASSERT_TRUE(Sandbox::Parse(ShippedSandboxFile(), contents));
    Sandbox sandbox(contents);
    // The provider is registered by address, so the local sandbox has to outlive its use.
    Zazi::RivoriApp::SetSocialNetworkProvider(&sandbox);
    // Init comes before the login, so that the manager is in place when the login's messages are
    // sent and can load the friends.
    FacebookManager::GetInstance()->Init();
    Wrapper()->Login();
    TakeIds();
    EXPECT_TRUE(Wrapper()->IsLoggedIn());
    EXPECT_TRUE(Wrapper()->IsSandbox());
    EXPECT_EQ(std::string(Wrapper()->GetUserId().c_str()), "900001");
    // The same three friends that the file test reads from the shipped file.
    EXPECT_EQ(Player()->GetFriendCount(), 3);
    EXPECT_TRUE(FacebookManager::GetInstance()->AreFriendsLoaded());
    FacebookManager::DestroyInstance();
    // The session goes before the provider it holds.
    Zazi::RivoriApp::SocialNetworkWrapper::DestroyInstance();
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

} // namespace
