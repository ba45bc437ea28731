// The HTTP client against independent servers started by the test on the loopback address:
// Python's http.server for plain HTTP and openssl s_server -WWW for HTTPS, with curl fetching
// the same files from the same servers as a cross-check.
#include "support/NetHttpPeers.h"
#include "support/NetTlsPeers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

namespace ProtoHttp = Zazi::Net::ProtoHttp;
using Zazi::Net::FourCc;

bool HaveCommand(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// What curl prints for the URL (its extra arguments first).
std::string CurlFetch(const std::string& arguments, const std::string& url) {
    const std::string command = "curl -s --max-time 20 " + arguments + " '" + url + "'";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 4096> piece{};
    size_t count = 0;
    while ((count = fread(piece.data(), 1, piece.size(), pipe)) > 0) output.append(piece.data(), count);
    pclose(pipe);
    return output;
}

// A file of many lines: long enough for several buffers of the client.
std::string ServedText() {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of the served file\n";
    return text;
}

// Python's http.server serving the folder on 127.0.0.1 at a port it picks.
class PythonServer {
public:
    explicit PythonServer(const NetTls::TempFolder& folder)
        : mProcess({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder.PathOf("www")},
                   folder.PathOf("http-server.log")) {
        TestSupport::WaitUntil([&] {
            const std::string log = mProcess.Log();
            const size_t at = log.find(" port ");
            if (at == std::string::npos) return !mProcess.Running();
            mPort = static_cast<uint16_t>(std::atoi(log.c_str() + at + 6));
            return mPort != 0;
        }, NetTestSupport::kPeerStartBound);
    }
    uint16_t Port() const { return mPort; }
    std::string Log() const { return mProcess.Log(); }

private:
    NetTls::PeerProcess mProcess;
    uint16_t mPort = 0;
};

TEST(HttpInterop, PlainGetsFromPythonServerMatchCurl) {
    if (!HaveCommand("python3") || !HaveCommand("curl")) GTEST_SKIP() << "no python3 or curl";
    NetTestSupport::NetLibraryScope sockets(-1);
    NetTls::TempFolder folder;
    std::filesystem::create_directories(folder.PathOf("www"));
    const std::string text = ServedText();
    folder.Write("www/file.txt", text);
    PythonServer server(folder);
    ASSERT_NE(server.Port(), 0) << server.Log();
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/file.txt";

    ProtoHttp::Client* client = ProtoHttp::Create(4096);
    for (const int32_t piece : {1000, 4096}) {
        ASSERT_EQ(ProtoHttp::Get(client, url.c_str(), false), 0);
        const NetHttp::Outcome outcome = NetHttp::Run(client, piece);
        EXPECT_EQ(outcome.mEnd, ProtoHttp::kRecvComplete) << server.Log();
        EXPECT_EQ(outcome.mCode, 200);
        EXPECT_EQ(outcome.mBody, text);
    }
    // A missing file: the server's own error page, as curl sees it too.
    const std::string missing = "http://127.0.0.1:" + std::to_string(server.Port()) + "/none";
    ASSERT_EQ(ProtoHttp::Get(client, missing.c_str(), false), 0);
    const NetHttp::Outcome notFound = NetHttp::Run(client);
    EXPECT_EQ(notFound.mCode, 404);
    EXPECT_EQ(notFound.mBody, CurlFetch("", missing));
    // A HEAD of the folder listing: the header alone.
    ASSERT_EQ(ProtoHttp::Get(client, ("http://127.0.0.1:" + std::to_string(server.Port())).c_str(), true), 0);
    EXPECT_EQ(NetHttp::Run(client).mEnd, ProtoHttp::kRecvHeadRequest);
    EXPECT_EQ(CurlFetch("", url), text);
    ProtoHttp::Destroy(client);
}

TEST(HttpInterop, SecureGetFromOpensslServerMatchesCurl) {
    if (!NetTls::HaveOpenssl() || !HaveCommand("curl")) GTEST_SKIP() << "no openssl or curl";
    NetTls::TlsScope scope;
    ASSERT_EQ(scope.Started(), 0);
    NetTls::TempFolder folder;
    const NetTls::ServerFiles files = NetTls::WriteServerFiles(folder);
    std::filesystem::create_directories(folder.PathOf("www"));
    const std::string text = ServedText();
    folder.Write("www/file.txt", text);
    NetTls::OpensslServer server(folder, files, {"-WWW"}, folder.PathOf("www"));
    ASSERT_TRUE(server.Started()) << server.Log();
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/file.txt";

    ProtoHttp::Client* client = ProtoHttp::Create(4096);
    ASSERT_EQ(ProtoHttp::Get(client, url.c_str(), false), 0);
    const NetHttp::Outcome outcome = NetHttp::Run(client, 4096, 30);
    EXPECT_EQ(outcome.mEnd, ProtoHttp::kRecvComplete) << server.Log();
    EXPECT_EQ(outcome.mCode, 200);
    EXPECT_EQ(outcome.mBody, text);
    EXPECT_EQ(ProtoHttp::Status(client, FourCc("essl"), nullptr, 0), 0);
    EXPECT_EQ(CurlFetch("--cacert '" + files.mRoot + "'", url), text);

    // The same server under a name its certificate does not carry: the request fails on the
    // host check and says so.
    const std::string other = "https://127.0.0.1:" + std::to_string(server.Port()) + "/file.txt";
    ASSERT_EQ(ProtoHttp::Get(client, other.c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(client, 4096, 30).mEnd, ProtoHttp::kRecvFailed);
    // -21 is the TLS client's code of a host-name mismatch.
    EXPECT_EQ(ProtoHttp::Status(client, FourCc("essl"), nullptr, 0), -21);
    ProtoHttp::Destroy(client);
}

} // namespace
