// The game-server transport over libcurl against the loopback test backend, over HTTPS with a
// test CA made for the run: a batch and its answer, a wrong CA, a time-out, a redirect, an answer
// too long for its buffer, and a post the sweeper gives up on.
#include "ServerFixture.h"

#include "server/AppEngineCommandHandler.h"
#include "server/HttpsPost.h"
#include "profile/player/IdentityFile.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <fstream>

#include <chrono>
#include <thread>

namespace ServerTesting {
namespace {

class HttpsTransport : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The real transport instead of the fake.
        Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
    }
    void UseBackend(const TestSupport::LoopbackBackend& backend, bool rightCa = true) {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
        BackendSettings::SetCaFile((rightCa ? backend.CaFile() : backend.WrongCaFile()).c_str());
    }
    // Game-time steps, with a little wall time between them, until the game server answered
    // (message 788) or the bound ran out; the payload, or INTPTR_MIN.
    intptr_t StepUntilAnswered(int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            Step();
            const std::vector<intptr_t> answered = AnswerPayloads(788);
            if (!answered.empty()) return answered.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return INTPTR_MIN;
    }
    static std::string Answers(const std::string& elements) { return "[" + elements + "]"; }
    static std::string Json(const std::string& text) {
        std::string quoted = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return quoted + "\"";
    }
};

TEST_F(HttpsTransport, ABatchGoesOutOverVerifiedTlsAndItsAnswerIsApplied) {
    const std::string answer = R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{"rivoriId":"r-5","stutsRub":"tok-5"},"result":"WARNING"}]})";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers("{\"status\":200,\"body\":" + Json(answer) + "}"));
    UseBackend(backend);
    EXPECT_EQ(StepUntilAnswered(), 0);
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-5");
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_NE(request.find("\"method\": \"POST\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"path\": \"/v1/narc/process\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"Content-Type\": \"application/json\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"StutsRub\": \"\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"VududaDezorClientVersion\": \"live-3.6.1\""), std::string::npos) << request;
    EXPECT_EQ(request.find("FacebookId"), std::string::npos) << request;
    EXPECT_NE(request.find("validateGenerateRivoriId"), std::string::npos) << request;
}

// The player id and the session token go into a header of every batch: an identity answer with
// either holding a line break or a zero byte is refused whole, and a token an old identity file
// holds so never leaves the machine.
TEST_F(HttpsTransport, AnIdOrTokenThatWouldBreakAHeaderLineIsRefusedAndNeverSent) {
    const std::string ids[] = {"424242\r\nX-Injected: 1", "424242\nX-Injected: 1", "4242\r42", std::string("4242\0X", 6)};
    for (const std::string& bad : ids) {
        // The answers' reader ends a text at a zero byte: such an id arrives cut short, a sound one.
        for (const bool inToken : {false, true}) {
            if (bad.find('\0') != std::string::npos) break;
            const std::string id = inToken ? "r-5" : bad;
            const std::string token = inToken ? bad : "tok-5";
            const std::string answer = R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{"rivoriId":)" +
                                       TestSupport::JsonQuoted(id) + R"(,"stutsRub":)" + TestSupport::JsonQuoted(token) +
                                       R"(},"result":"WARNING"}]})";
            TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers("{\"status\":200,\"body\":" + Json(answer) + "}"));
            UseBackend(backend);
            mProfile->SetRivoriId("held-1", 0);
            GiveToken("held-token");
            mAnswerLog.clear();
            Commands()->CreateAndAddCommand(10004);
            Sweeper()->SweepNow();
            EXPECT_EQ(StepUntilAnswered(), 0);
            EXPECT_EQ(mProfile->GetRivoriId(), "held-1") << TestSupport::JsonQuoted(bad);
            EXPECT_EQ(mProfile->GetStutsRub(), "held-token") << TestSupport::JsonQuoted(bad);
        }
        // The identity file's writer refuses such a token, and one a file written before it did
        // (an older install's) reads as none: the batch goes out with no token at all.
        EXPECT_FALSE(Zazi::RivoriApp::IdentityFile::WriteSessionToken(kelvstl::string(bad.data(), bad.size()))) << TestSupport::JsonQuoted(bad);
        kelvstl::string path;
        ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::GetPath(path));
        const std::string file = std::string(path.c_str()).substr(0, std::string(path.c_str()).rfind('/')) + "/SessionToken";
        {
            std::ofstream old(file, std::ios::binary | std::ios::trunc);
            old << bad << '\n';
        }
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers("{\"status\":200,\"body\":\"{}\"}"));
        UseBackend(backend);
        mAnswerLog.clear();
        Commands()->CreateAndAddCommand(10004);
        Sweeper()->SweepNow();
        StepUntilAnswered();
        for (const std::string& request : backend.Requests()) {
            EXPECT_EQ(request.find("X-Injected"), std::string::npos) << request;
            EXPECT_NE(request.find("\"StutsRub\": \"\""), std::string::npos) << request;
        }
        ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::WriteSessionToken(kelvstl::string("held-token")));
    }
}

TEST_F(HttpsTransport, AServerThatTheCaFileDoesNotVouchForIsRefused) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers("{\"status\":200,\"body\":\"{}\"}"));
    UseBackend(backend, false);
    EXPECT_EQ(StepUntilAnswered(), Zazi::RivoriApp::HttpsPost::kErrorServerCertificateUntrusted);
    EXPECT_TRUE(backend.Requests().empty()) << "nothing reached the server";
    EXPECT_NE(Commands()->FindInFlight(10004), nullptr) << "the check waits for the batch's resend";
}

TEST_F(HttpsTransport, AnAnswerSlowerThanTheTransportsTimeOutFails) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers("{\"status\":200,\"body\":\"{}\",\"delay\":5}"));
    UseBackend(backend);
    // The answer comes seconds later: any time-out short of that ends the post.
    Sweeper()->GetHandler()->SetTimeoutMs(300);
    EXPECT_EQ(StepUntilAnswered(), Zazi::RivoriApp::HttpsPost::kErrorTimedOut);
}

TEST_F(HttpsTransport, ARedirectIsNotFollowedSoTheHeadersStayWithTheirHost) {
    TestSupport::LoopbackBackend backend(
        VUDUDA_PYTHON3, Answers("{\"status\":302,\"headers\":{\"Location\":\"https://127.0.0.2:1/steal\"},\"body\":\"\"},"
                                "{\"status\":200,\"body\":\"{}\"}"));
    UseBackend(backend);
    GiveToken("secret-token");
    EXPECT_EQ(StepUntilAnswered(), 302);
    EXPECT_EQ(backend.Requests().size(), 1u);
}

TEST_F(HttpsTransport, AnAnswerLongerThanTheBufferIsRefused) {
    const std::string pad(AppEngineCommandSweeperImpl::kResponseBufferBytes, 'x');
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3,
                                         Answers("{\"status\":200,\"body\":\"{\\\"result\\\":\\\"SUCCESS\\\",\\\"pad\\\":\\\"" + pad + "\\\"}\"}"));
    UseBackend(backend);
    EXPECT_EQ(StepUntilAnswered(), 206);
    // The server answered: the batch is not sent again (its answer would be as long), and the
    // identity check, without which nothing else goes out, is asked again after a pause.
    EXPECT_EQ(Commands()->FindInFlight(10004), nullptr);
    EXPECT_FALSE(Sweeper()->HasSentBatch());
    EXPECT_EQ(QueuedOfType(10004), 1);
    EXPECT_GT(Sweeper()->GetCountdownMs(), AppEngineCommandSweeperImpl::kDefaultIntervalMs);
}

TEST_F(HttpsTransport, APostTheSweeperGaveUpOnIsStoppedAndItsAnswerNeverApplied) {
    const std::string answer = R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{"rivoriId":"r-6","stutsRub":"tok-6"},"result":"WARNING"}]})";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, Answers("{\"status\":200,\"body\":" + Json(answer) + ",\"hold\":true}"));
    UseBackend(backend);
    // The request reaches the server before the game's 35 s pass at full speed.
    Step();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (backend.Requests().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(backend.Requests().size(), 1u);
    Step(1167);
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{408});
    // The server answers only now, after the sweeper gave up: the answer must not be applied.
    mAnswerLog.clear();
    backend.Release();
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (backend.Answered().empty() && std::chrono::steady_clock::now() < answered) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(backend.Answered().size(), 1u) << "the answer went out, or found the connection gone";
    for (int step = 0; step < 20; ++step) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!mGame.mPosts.empty() || Sweeper()->IsInFlight()) break;
    }
    EXPECT_TRUE(mAnswerLog.empty());
    EXPECT_NE(mProfile->GetStutsRub(), "tok-6");
}

} // namespace
} // namespace ServerTesting
