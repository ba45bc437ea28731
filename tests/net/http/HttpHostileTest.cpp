// The HTTP client against peers that try to hold it, steer it or read its caller's lines:
// interim answers in bulk, a peer dripping its answer, redirects that leave the origin, a
// secured answer sending the client to plain HTTP, and addresses that would wrap.
#include "net/NetCore.h"
#include "support/NetHttpPeers.h"
#include "support/NetTlsPeers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

namespace ProtoHttp = Zazi::Net::ProtoHttp;
using NetHttp::Outcome;
using NetHttp::ScriptedServer;
using Zazi::Net::FourCc;

class HttpHostile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mSockets.Started(), 0);
        mClient = ProtoHttp::Create(4096);
        ASSERT_NE(mClient, nullptr);
    }
    void TearDown() override { ProtoHttp::Destroy(mClient); }

    NetTestSupport::NetLibraryScope mSockets{-1};
    ProtoHttp::Client* mClient = nullptr;
};

TEST_F(HttpHostile, EveryInterimAnswerThatHasArrivedIsHandledInOneUpdate) {
    constexpr int kInterim = 120;
    std::atomic<bool> sent{false};
    ScriptedServer server([&](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        std::string answers;
        for (int i = 0; i < kInterim; ++i) answers += "HTTP/1.1 100 Continue\r\n\r\n";
        NetTestSupport::SendAll(descriptor, answers + "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        sent = true;
        NetHttp::ReadRequest(descriptor, 2);
    });
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    // Up to the point where the request is out and the answers are all in the socket.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        ProtoHttp::Update(mClient);
        return sent.load() && ProtoHttp::Status(mClient, FourCc("code"), nullptr, 0) != -1;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ProtoHttp::Update(mClient);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("code"), nullptr, 0), 200);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("done"), nullptr, 0), 1);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "ok");
}

TEST_F(HttpHostile, WholeRequestDeadlineEndsADrippingAnswer) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" + std::string(400, 'd');
        // One byte at a time, each well within the idle time: only the whole-request deadline
        // can end this. The drip stops once the client has gone.
        for (const char byte : answer) {
            if (send(descriptor, &byte, 1, MSG_NOSIGNAL) != 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ProtoHttp::Control(mClient, FourCc("time"), 5000, 0, nullptr);
    ProtoHttp::Control(mClient, FourCc("tmax"), 600, 0, nullptr);
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    const Outcome outcome = NetHttp::Run(mClient, 4096, 30);
    EXPECT_EQ(outcome.mEnd, ProtoHttp::kRecvFailed);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("time"), nullptr, 0), 1);
    EXPECT_LT(outcome.mBody.size(), 400u);
}

// The whole-request deadline a request starts with, read as it runs against a peer that takes the
// request and never answers: the default unless set, a setting of 0 or less the default again.
TEST_F(HttpHostile, ARequestStartsWithItsWholeDeadlineTheDefaultBeingAMinute) {
    struct Row {
        const char* what;
        bool set;
        int32_t value;
        int32_t mostLeft;
    };
    const Row rows[] = {
        {"nothing set", false, 0, 60000},
        {"a shorter deadline", true, 20000, 20000},
        {"a longer deadline", true, 300000, 300000},
        {"zero is the default", true, 0, 60000},
        {"a negative one is the default", true, -5, 60000},
    };
    for (const Row& row : rows) {
        ProtoHttp::Client* client = ProtoHttp::Create(4096);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(ProtoHttp::Status(client, FourCc("tmax"), nullptr, 0), 0) << row.what << ": no request open";
        ScriptedServer server([](int descriptor, ScriptedServer& self) {
            self.Next(descriptor);
            // Holds the connection without a byte until the client goes.
            char byte = 0;
            while (recv(descriptor, &byte, 1, 0) > 0) {
            }
        });
        if (row.set) ProtoHttp::Control(client, FourCc("tmax"), row.value, 0, nullptr);
        ASSERT_EQ(ProtoHttp::Get(client, server.Url("/").c_str(), false), 0) << row.what;
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            ProtoHttp::Update(client);
            return !server.Requests().empty();
        })) << row.what;
        ProtoHttp::Update(client);
        const int32_t left = ProtoHttp::Status(client, FourCc("tmax"), nullptr, 0);
        EXPECT_LE(left, row.mostLeft) << row.what;
        EXPECT_GT(left, row.mostLeft / 2) << row.what;
        ProtoHttp::Abort(client);
        ProtoHttp::Destroy(client);
    }
}

// Once the whole deadline has passed (the request failed by it, and stays so until the next one),
// what is left of it is nothing, never a negative time.
TEST_F(HttpHostile, OnceTheWholeDeadlineHasPassedTheTimeLeftIsZero) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        char byte = 0;
        while (recv(descriptor, &byte, 1, 0) > 0) {
        }
    });
    ProtoHttp::Control(mClient, FourCc("tmax"), 1, 0, nullptr);
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        ProtoHttp::Update(mClient);
        return ProtoHttp::Status(mClient, FourCc("time"), nullptr, 0) == 1;
    })) << "the request ends by its deadline";
    // The library's clock has no seam: it is let run a few ticks past the deadline, so that what
    // is left of it would read below zero.
    const uint32_t failedAt = Zazi::Net::NetCore::TickMs();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Zazi::Net::TickDiff(Zazi::Net::NetCore::TickMs(), failedAt) >= 3; }));
    for (int update = 0; update < 3; ++update) {
        EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("tmax"), nullptr, 0), 0) << "update " << update;
        ProtoHttp::Update(mClient);
    }
}

// Redirects across origins: each path names where it sends the client. The port of the other
// server comes in the query of the path ("/port?1234").
void CrossRedirects(int descriptor, ScriptedServer& self) {
    for (;;) {
        const std::string request = self.Next(descriptor);
        if (request.empty()) return;
        const std::string path = NetHttp::PathOf(request);
        const std::string own = std::to_string(self.Port());
        std::string answer;
        if (path.rfind("/port?", 0) == 0) {
            answer = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + path.substr(6) + "/end\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/away") {
            answer = "HTTP/1.1 302 Found\r\nLocation: http://localhost:" + own + "/back\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/back") {
            answer = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + own + "/next\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/next") {
            answer = "HTTP/1.1 302 Found\r\nLocation: /end\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/same") {
            answer = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + own + "/end\r\nContent-Length: 0\r\n\r\n";
        } else {
            answer = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nend";
        }
        NetTestSupport::SendAll(descriptor, answer);
    }
}

int32_t AddPlayerLine(ProtoHttp::Client*, char* request, int32_t space, const char*, uint32_t, int32_t, void*) {
    const size_t length = std::strlen(request);
    const char line[] = "X-Player: 7\r\n";
    if (static_cast<int32_t>(length + sizeof(line)) > space) return -1;
    std::memcpy(request + length, line, sizeof(line));
    return 0;
}

bool HasIdentity(const std::string& request) {
    return request.find("X-Token: secret") != std::string::npos || request.find("X-Player: 7") != std::string::npos;
}

TEST_F(HttpHostile, CallerLinesStayWithinTheOriginAndOffTheRestOfTheChain) {
    ScriptedServer first(CrossRedirects);
    ScriptedServer second(CrossRedirects);
    ProtoHttp::SetCallback(mClient, AddPlayerLine, nullptr, nullptr);
    ProtoHttp::Control(mClient, FourCc("apnd"), 0, 0, const_cast<char*>("X-Token: secret\r\n"));
    ProtoHttp::Control(mClient, FourCc("rmax"), 5, 0, nullptr);

    // The same host on another port is another origin.
    ASSERT_EQ(ProtoHttp::Get(mClient, first.Url("/port?" + std::to_string(second.Port())).c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "end");
    ASSERT_EQ(first.Requests().size(), 1u);
    EXPECT_TRUE(HasIdentity(first.Requests()[0]));
    ASSERT_EQ(second.Requests().size(), 1u);
    EXPECT_FALSE(HasIdentity(second.Requests()[0])) << second.Requests()[0];

    // Out to another host and back: once the chain has left, the lines stay off every later
    // request of it, the ones back on the first host included.
    ASSERT_EQ(ProtoHttp::Get(mClient, first.Url("/away").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "end");
    const std::vector<std::string> requests = first.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_TRUE(HasIdentity(requests[1]));
    for (size_t i = 2; i < requests.size(); ++i) EXPECT_FALSE(HasIdentity(requests[i])) << NetHttp::PathOf(requests[i]);

    // Within the origin they follow, and a new request starts with them again.
    ASSERT_EQ(ProtoHttp::Get(mClient, first.Url("/same").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "end");
    const std::vector<std::string> after = first.Requests();
    ASSERT_EQ(after.size(), 7u);
    EXPECT_TRUE(HasIdentity(after[5]));
    EXPECT_TRUE(HasIdentity(after[6]));
    ProtoHttp::Abort(mClient);
}

TEST_F(HttpHostile, AddressWithAPartOver255IsNotReached) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });
    for (const char* host : {"127.0.0.257", "127.0.256.1", "383.0.0.1"}) {
        const std::string url = "http://" + std::string(host) + ":" + std::to_string(server.Port()) + "/";
        ASSERT_EQ(ProtoHttp::Get(mClient, url.c_str(), false), 0);
        EXPECT_EQ(NetHttp::Run(mClient).mEnd, ProtoHttp::kRecvFailed) << host;
        ProtoHttp::Abort(mClient);
    }
    EXPECT_EQ(server.Accepted(), 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpHostile, SecuredAnswerDoesNotSendTheClientToPlainHttp) {
    if (!NetTls::HaveOpenssl()) GTEST_SKIP() << "no openssl command";
    NetTls::TlsScope scope;
    ASSERT_EQ(scope.Started(), 0);
    ScriptedServer plain([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain");
    });
    NetTls::TempFolder folder;
    const NetTls::ServerFiles files = NetTls::WriteServerFiles(folder);
    // s_server -HTTP sends a file of its folder as the whole answer.
    std::filesystem::create_directories(folder.PathOf("www"));
    const std::string target = "http://127.0.0.1:" + std::to_string(plain.Port()) + "/x";
    folder.Write("www/moved", "HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 5\r\n\r\nmoved");
    NetTls::OpensslServer server(folder, files, {"-HTTP", "-tls1_2"}, folder.PathOf("www"));
    ASSERT_TRUE(server.Started()) << server.Log();
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/moved";
    ASSERT_EQ(ProtoHttp::Get(mClient, url.c_str(), false), 0);
    const Outcome outcome = NetHttp::Run(mClient, 4096, 30);
    EXPECT_EQ(outcome.mCode, 302) << server.Log();
    EXPECT_EQ(outcome.mBody, "moved");
    EXPECT_EQ(plain.Accepted(), 0);
    EXPECT_TRUE(plain.Requests().empty());
    ProtoHttp::Abort(mClient);
}

} // namespace
