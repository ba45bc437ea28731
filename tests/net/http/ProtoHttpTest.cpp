// The HTTP client against a scripted server on the loopback address: what a request looks
// like on the wire, how responses of every framing are read, keep-alive and the one resend,
// redirects, 1xx answers, pipelining, timeouts and the header callbacks.
#include "support/NetHttpPeers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

namespace ProtoHttp = Zazi::Net::ProtoHttp;
using NetHttp::Outcome;
using NetHttp::ScriptedServer;
using Zazi::Net::FourCc;

// Fixture for the client tests: SetUp gives a test its own client and TearDown destroys it.
// Several tests run a whole table over that one client, so an option set for one row is still set
// in the next unless the row sets it again or the client is replaced.
class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mSockets.Started(), 0);
        // 4096 is also the smallest buffer the client works with, so texts of 5000 bytes are
        // enough for the overflow tests.
        mClient = ProtoHttp::Create(4096);
        ASSERT_NE(mClient, nullptr);
    }
    void TearDown() override { ProtoHttp::Destroy(mClient); }

    // Reads back the request as the client formatted it, which works without a server. The array
    // starts zeroed, so the result is an empty string when the client has formatted nothing, as
    // after a refused URL.
    std::string RequestText() {
        char text[1024] = {};
        ProtoHttp::Status(mClient, FourCc("rtxt"), text, sizeof(text));
        return text;
    }

    // As a member it is set up before SetUp runs and torn down after TearDown, so the network
    // library outlives the client that uses it.
    NetTestSupport::NetLibraryScope mSockets{-1};
    ProtoHttp::Client* mClient = nullptr;
};

// Takes the place of %UA% in the expected requests. It carries its own line break, which is why
// the rows write the next header directly behind the placeholder.
constexpr const char* kUserAgent = "User-Agent: ProtoHttp 1.3/QN 15.1.2.3.0 (Linux)\r\n";

// A request for 1000 bytes must not give a smaller buffer: 'imax' reports 4096.
TEST_F(HttpClient, BufferIsRaisedToTheMinimum) {
    ProtoHttp::Client* small = ProtoHttp::Create(1000);
    EXPECT_EQ(ProtoHttp::Status(small, FourCc("imax"), nullptr, 0), 4096);
    ProtoHttp::Destroy(small);
}

// One request and the exact text it must produce. mExpected holds %UA% where the client's own
// User-Agent line belongs, and leaves it out where the caller's text brings one.
struct FormatRow {
    const char* mUrl;
    const char* mExtra;  // 'apnd' text, or null
    int32_t mKind;       // 0 HEAD, 1 GET, 2 POST
    const char* mBody;
    const char* mExpected;
};

// Requests as they are written. The connection is never made: 127.0.0.1:1 refuses, and the
// request text is kept all the same.
const FormatRow kFormatRows[] = {
    {"http://127.0.0.1:1/p", nullptr, 1, nullptr, "GET /p HTTP/1.1\r\nHost: 127.0.0.1:1\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    {"http://127.0.0.1/p", nullptr, 1, nullptr, "GET /p HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    {"http://127.0.0.1:1", nullptr, 0, nullptr, "HEAD / HTTP/1.1\r\nHost: 127.0.0.1:1\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    {"https://127.0.0.1:8443/s?q=1", nullptr, 1, nullptr,
     "GET /s?q=1 HTTP/1.1\r\nHost: 127.0.0.1:8443\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    {"https://127.0.0.1:443/s", nullptr, 1, nullptr, "GET /s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    // Port 80 on a secure connection is written without the port, as on a plain one.
    {"https://127.0.0.1:80/s", nullptr, 1, nullptr, "GET /s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    {"http://127.0.0.1:1/p", "X-One: 1", 1, nullptr, "GET /p HTTP/1.1\r\nHost: 127.0.0.1:1\r\nConnection: Close\r\n%UA%X-One: 1\r\n\r\n"},
    {"http://127.0.0.1:1/p", "user-agent: mine\r\n", 1, nullptr, "GET /p HTTP/1.1\r\nHost: 127.0.0.1:1\r\nConnection: Close\r\nuser-agent: mine\r\n\r\n"},
    {"http://127.0.0.1:1/p", nullptr, 2, "", "POST /p HTTP/1.1\r\nHost: 127.0.0.1:1\r\nContent-Length: 0\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
    {"http://127.0.0.1:1/p", nullptr, 2, "abc", "POST /p HTTP/1.1\r\nHost: 127.0.0.1:1\r\nContent-Length: 3\r\nConnection: Close\r\n%UA%Accept: */*\r\n\r\n"},
};

// Compares whole requests, so the order of the header lines counts too. Appended text replaces the
// default Accept line: "X-One: 1" appears without Accept and gains the line break it lacked. Text
// with its own user-agent, in whatever case, also drops the client's User-Agent line.
TEST_F(HttpClient, RequestTextTable) {
    for (const FormatRow& row : kFormatRows) {
        // The cast is needed because Control takes a pointer to non-const data. A null text leaves
        // the default lines in place.
        ProtoHttp::Control(mClient, FourCc("apnd"), 0, 0, const_cast<char*>(row.mExtra));
        // Post returns the number of body bytes it took, here 3 for "abc" and 0 for the empty
        // body, while Get returns 0 for success.
        if (row.mKind == 2) {
            // A body with length 0 is measured as a string.
            EXPECT_EQ(ProtoHttp::Post(mClient, row.mUrl, row.mBody, 0, 0, false), static_cast<int32_t>(std::strlen(row.mBody)));
        } else {
            // Get returns 0 although port 1 refuses the connection: the call starts the request,
            // and a failed connection shows up later, when the client is run.
            EXPECT_EQ(ProtoHttp::Get(mClient, row.mUrl, row.mKind == 0), 0);
        }
        std::string expected = row.mExpected;
        const size_t at = expected.find("%UA%");
        // The row with its own user-agent has no placeholder, and replace at npos would throw,
        // hence the check.
        if (at != std::string::npos) expected.replace(at, 4, kUserAgent);
        EXPECT_EQ(RequestText(), expected) << row.mUrl;
        // A fresh client each time: the keep-alive counter counts the requests to one host.
        ProtoHttp::Destroy(mClient);
        mClient = ProtoHttp::Create(4096);
    }
}

// A line break inside the URL would end the request line and turn the rest into a header line of
// its own. Both Get and Post return -1 before a request is formatted, so the request text stays
// empty.
TEST_F(HttpClient, UrlWithAControlCharacterIsRefused) {
    EXPECT_EQ(ProtoHttp::Get(mClient, "http://127.0.0.1:1/a\r\nX-Injected: 1", false), -1);
    EXPECT_EQ(ProtoHttp::Post(mClient, "http://127.0.0.1:1/a\tb", "x", 1, 0, false), -1);
    EXPECT_EQ(RequestText(), "");
}

// The path alone, a slash and 5000 letters, is longer than the 4096-byte buffer. Get reports the
// overflow at once, 'iovr' tells a size above 4096, and Recv repeats the same error. Recv gets a
// null buffer here, so it has to report the error without writing to it.
TEST_F(HttpClient, RequestThatDoesNotFitOverflows) {
    const std::string longPath = "http://127.0.0.1:1/" + std::string(5000, 'a');
    EXPECT_EQ(ProtoHttp::Get(mClient, longPath.c_str(), false), ProtoHttp::kRecvOverflow);
    EXPECT_GT(ProtoHttp::Status(mClient, FourCc("iovr"), nullptr, 0), 4096);
    EXPECT_EQ(ProtoHttp::Recv(mClient, nullptr, 1, 10), ProtoHttp::kRecvOverflow);
}

// One raw response and what the client must make of it. mCode is -1 when no status code can be
// read. For a row that ends in kRecvFailed, mBody is the most that may be handed out, not an exact
// body. mResponse is a std::string with its own length because one row has a zero byte inside.
struct ResponseRow {
    const char* mName;
    bool mHead;
    std::string mResponse;  // written, then the server closes
    int32_t mCode;
    std::string mBody;
    int32_t mEnd;
};

// What ends a body decides whether a close is good or bad. Without a length or chunks, the close
// is the end and the row completes. With Content-Length 10 and 5 bytes sent, or a chunk of 5 with
// "hel" sent, the close is a failure. Chunk sizes are hexadecimal: A announces the ten bytes
// 0123456789. In "chunk without its line break" the size 2 covers "ab", and "cd" stands where the
// line break belongs, so at most "a" may come out. The folded Content-Length continues on the next
// line and reads as 3.
const ResponseRow kResponseRows[] = {
    {"length", false, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello", ProtoHttp::kRecvComplete},
    {"length ignores bytes beyond it", false, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", 200, "he", ProtoHttp::kRecvComplete},
    {"length cut short", false, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", 200, "hello", ProtoHttp::kRecvFailed},
    {"close ends an http/1.0 body", false, "HTTP/1.0 200 OK\r\n\r\nuntil close", 200, "until close", ProtoHttp::kRecvComplete},
    {"close ends a body of unknown length", false, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc", 200, "abc", ProtoHttp::kRecvComplete},
    {"chunks of 5 and 3", false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n", 200,
     "helloabc", ProtoHttp::kRecvComplete},
    {"chunk extension and trailer", false,
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nA;name=x\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n", 200, "0123456789",
     ProtoHttp::kRecvComplete},
    {"chunked cut off", false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", 200, "hel", ProtoHttp::kRecvFailed},
    {"chunk without its line break", false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n0\r\n\r\n", 200, "a",
     ProtoHttp::kRecvFailed},
    {"chunk size not hexadecimal", false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n", 200, "",
     ProtoHttp::kRecvFailed},
    {"chunk size beyond 64 bits", false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\nab\r\n", 200, "",
     ProtoHttp::kRecvFailed},
    {"204 has no body", false, "HTTP/1.1 204 No Content\r\n\r\n", 204, "", ProtoHttp::kRecvComplete},
    {"304 has no body", false, "HTTP/1.1 304 Not Modified\r\nContent-Length: 20\r\n\r\n", 304, "", ProtoHttp::kRecvComplete},
    {"head", true, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n", 200, "", ProtoHttp::kRecvHeadRequest},
    {"not http", false, "ICY 200 OK\r\n\r\nxx", -1, "", ProtoHttp::kRecvFailed},
    {"negative length", false, "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", 200, "", ProtoHttp::kRecvFailed},
    {"zero byte in the header", false, std::string("HTTP/1.1 200 OK\r\nX: a\0b\r\n\r\nhi", 29), 200, "", ProtoHttp::kRecvFailed},
    {"folded header line", false, "HTTP/1.1 200 OK\r\nContent-Length:\r\n  3\r\n\r\nabc", 200, "abc", ProtoHttp::kRecvComplete},
    {"status line only, then close", false, "HTTP/1.1 200 OK\r\n", 200, "", ProtoHttp::kRecvFailed},
    {"nothing at all", false, "", -1, "", ProtoHttp::kRecvFailed},
    {"1xx before the answer", false, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, "ok",
     ProtoHttp::kRecvComplete},
    // Framing that a keep-alive peer and the client could read two ways is refused.
    {"length with junk behind it", false, "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", 200, "", ProtoHttp::kRecvFailed},
    {"length list", false, "HTTP/1.1 200 OK\r\nContent-Length: 5, 10\r\n\r\nhello", 200, "", ProtoHttp::kRecvFailed},
    {"two different lengths", false, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 2\r\n\r\nhello", 200, "",
     ProtoHttp::kRecvFailed},
    {"the same length twice", false, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 5\r\n\r\nhello", 200, "hello",
     ProtoHttp::kRecvComplete},
    {"length with blanks behind it", false, "HTTP/1.1 200 OK\r\nContent-Length: 5  \r\n\r\nhello", 200, "hello",
     ProtoHttp::kRecvComplete},
    {"junk after a chunk size", false, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5x\r\nhello\r\n0\r\n\r\n", 200, "",
     ProtoHttp::kRecvFailed},
    {"blank and extension after a chunk size", false,
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5 ;a=b\r\nhello\r\n0\r\n\r\n", 200, "hello", ProtoHttp::kRecvComplete},
    // With both, the chunks frame the body and the length limits nothing, in either order.
    {"length and chunked", false,
     "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n", 200,
     "helloabc", ProtoHttp::kRecvComplete},
    {"chunked and length", false,
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 30\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n", 200,
     "helloabc", ProtoHttp::kRecvComplete},
    // A status code has three digits.
    {"five-digit status", false, "HTTP/1.1 20000 OK\r\nContent-Length: 2\r\n\r\nok", -1, "", ProtoHttp::kRecvFailed},
    {"four-digit status", false, "HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\nok", -1, "", ProtoHttp::kRecvFailed},
    {"status with junk", false, "HTTP/1.1 200x OK\r\nContent-Length: 2\r\n\r\nok", -1, "", ProtoHttp::kRecvFailed},
};

// Runs the rows with three receive sizes. A size of 1 or 3 makes the client stop in the middle of
// a chunk or body and resume there on the next call, while 4096 takes what has arrived in one go.
TEST_F(HttpClient, ResponseTable) {
    for (const ResponseRow& row : kResponseRows) {
        for (const int32_t piece : {1, 3, 4096}) {
            // The server lives for one run and its handler holds the row by reference, so both
            // stay valid until the run is over. When the handler returns, the connection closes,
            // and that close is part of what many rows test.
            ScriptedServer server([&](int descriptor, ScriptedServer& self) {
                // The request is read before the answer goes out, so the response cannot reach the
                // client ahead of its own request.
                self.Next(descriptor);
                // Written in small pieces too, so that every boundary falls somewhere.
                for (size_t at = 0; at < row.mResponse.size(); at += 7) {
                    NetTestSupport::SendAll(descriptor, row.mResponse.substr(at, 7));
                    // The short pause gives the client a chance to read one piece before the next
                    // arrives; sent back to back, the pieces could be merged into one read.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
            ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/r").c_str(), row.mHead), 0);
            const Outcome outcome = NetHttp::Run(mClient, piece);
            // Names the row and the receive size, since a fault may show up with just one of the
            // three sizes.
            const std::string name = std::string(row.mName) + " piece " + std::to_string(piece);
            EXPECT_EQ(outcome.mEnd, row.mEnd) << name;
            if (row.mEnd != ProtoHttp::kRecvFailed) {
                EXPECT_EQ(outcome.mCode, row.mCode) << name;
                EXPECT_EQ(outcome.mBody, row.mBody) << name;
            } else {
                // A failure may come before all that arrived was handed out, never with more.
                EXPECT_EQ(row.mBody.rfind(outcome.mBody, 0), 0u) << name << ": " << outcome.mBody;
                // An answer without a code is not given one.
                if (row.mCode == -1) EXPECT_EQ(outcome.mCode, -1) << name;
            }
            // The client is shared by the rows. Abort drops this connection and what is left of
            // the response, such as the "llo" beyond a length of 2, before the next row starts.
            ProtoHttp::Abort(mClient);
        }
    }
}

// An interim 1xx answer can be read through 'info' without ending the request. The first read
// returns its code and copies its header; a second read returns 0, and the final answer is then
// received as usual.
TEST_F(HttpClient, InformationalHeaderIsOfferedOnce) {
    // The final answer follows once the client has taken the interim one.
    std::atomic<bool> interimTaken{false};
    // The flag is declared before the server so that it outlives the handler, which reads it
    // through a reference from the server's thread.
    ScriptedServer server([&interimTaken](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 102 Processing\r\n\r\n");
        // Without this wait both headers could arrive together, and the client might move on to
        // the 200 before the test has asked for the 102.
        TestSupport::WaitUntil([&interimTaken] { return interimTaken.load(); });
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    char text[256] = {};
    // Update has to run inside the loop, because it is what makes the client read from the socket;
    // Status just reports what has been read so far.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        ProtoHttp::Update(mClient);
        return ProtoHttp::Status(mClient, FourCc("info"), text, sizeof(text)) == 102;
    }));
    EXPECT_EQ(std::string(text).rfind("HTTP/1.1 102", 0), 0u);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("info"), text, sizeof(text)), 0);
    interimTaken = true;
    const Outcome outcome = NetHttp::Run(mClient);
    EXPECT_EQ(outcome.mBody, "ok");
    EXPECT_EQ(outcome.mCode, 200);
}

// The header can't be handed on in parts, so it must fit the buffer as a whole. Here the one X-Big
// line of more than 5000 bytes is already too long for 4096. 'iovr' then gives 4097, one more than
// the buffer, and not the real length of the header.
TEST_F(HttpClient, HeaderLargerThanTheBufferOverflows) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nX-Big: " + std::string(5000, 'b') + "\r\n\r\n");
    });
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    const Outcome outcome = NetHttp::Run(mClient);
    EXPECT_EQ(outcome.mEnd, ProtoHttp::kRecvOverflow);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("iovr"), nullptr, 0), 4097);
}

// RecvAll writes a terminating zero behind the body, so the 10-byte body needs 11 bytes. Sizes 64
// and 11 succeed and return 10, the length without the zero; size 10 would hold the body but not
// the zero and gives kRecvBufferFull.
TEST_F(HttpClient, RecvAllCollectsTheBodyOrSaysTheBufferIsFull) {
    for (const int32_t size : {64, 11, 10}) {
        ScriptedServer server([](int descriptor, ScriptedServer& self) {
            self.Next(descriptor);
            NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
        });
        ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
        char buffer[64];
        int32_t result = ProtoHttp::kRecvNoBodyYet;
        // kRecvNoBodyYet means that the body is not complete, so RecvAll is repeated with the same
        // buffer until it returns a length or an error.
        TestSupport::WaitUntil([&] {
            ProtoHttp::Update(mClient);
            result = ProtoHttp::RecvAll(mClient, buffer, size);
            return result != ProtoHttp::kRecvNoBodyYet;
        });
        if (size > 10) {
            EXPECT_EQ(result, 10) << size;
            EXPECT_STREQ(buffer, "0123456789");
        } else {
            EXPECT_EQ(result, ProtoHttp::kRecvBufferFull) << size;
        }
    }
}

// A server that answers every request on a connection with its path as the body.
void EchoPaths(int descriptor, ScriptedServer& self) {
    // One pass for each request on the connection. An empty text from Next means that no further
    // request came, and returning then ends the connection.
    for (;;) {
        const std::string request = self.Next(descriptor);
        if (request.empty()) return;
        const std::string path = NetHttp::PathOf(request);
        // The Content-Length lets the client find the end of the body while the connection stays
        // open for the next request. The path as the body shows which request an answer belongs
        // to.
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) + "\r\n\r\n" + path);
    }
}

// Five requests over two connections. The first three share one; "/four" still travels on it but
// carries Connection: Close, so "/five" has to open the second.
TEST_F(HttpClient, KeepAliveReusesTheConnection) {
    ScriptedServer server(EchoPaths);
    ProtoHttp::Control(mClient, FourCc("keep"), 1, 0, nullptr);
    for (const char* path : {"/one", "/two", "/three"}) {
        ASSERT_EQ(ProtoHttp::Get(mClient, server.Url(path).c_str(), false), 0);
        EXPECT_EQ(NetHttp::Run(mClient).mBody, path);
    }
    EXPECT_EQ(server.Accepted(), 1);
    // With the counter back at 0 the next request asks the server to close and the client
    // closes after it, so the one after opens a new connection.
    ProtoHttp::Control(mClient, FourCc("keep"), 0, 0, nullptr);
    for (const char* path : {"/four", "/five"}) {
        ASSERT_EQ(ProtoHttp::Get(mClient, server.Url(path).c_str(), false), 0);
        EXPECT_EQ(NetHttp::Run(mClient).mBody, path);
    }
    // The requests are in the order of arrival, so index 2 is "/three", sent with keep-alive on,
    // and index 3 is "/four", the first one after it was turned off.
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_NE(requests[3].find("Connection: Close\r\n"), std::string::npos);
    EXPECT_EQ(requests[2].find("Connection: Close\r\n"), std::string::npos);
    EXPECT_EQ(server.Accepted(), 2);
    ProtoHttp::Abort(mClient);
}

// The first connection answers one request, then takes the second and closes without an
// answer: a server that dropped an idle connection just as the request came.
void DropSecondRequest(int descriptor, ScriptedServer& self) {
    // Counted by this server: a count kept for the whole process took a row that used one
    // connection for the start of the next run's.
    if (self.Accepted() == 1) {
        const std::string first = self.Next(descriptor);
        const std::string path = NetHttp::PathOf(first);
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) + "\r\n\r\n" + path);
        // The second request is read before the close so that it is counted among the server's
        // requests, although it gets no answer.
        self.Next(descriptor);
        return;
    }
    // Later connections are answered normally, so a request that is sent again succeeds.
    EchoPaths(descriptor, self);
}

// A GET that meets a closed keep-alive connection is sent once more on a new one, unseen by the
// caller. The server then counts 3 requests: /a, the dropped /b and the repeated /b. A POST ends
// in kRecvFailed after 2, because the server may already have acted on it and a repeat could do so
// twice.
TEST_F(HttpClient, OneTransparentResendButNeverForPost) {
    struct Row {
        bool mPost;
        int32_t mEnd;
        int mRequests;
    };
    for (const Row row : {Row{false, ProtoHttp::kRecvComplete, 3}, Row{true, ProtoHttp::kRecvFailed, 2}}) {
        ScriptedServer server(DropSecondRequest);
        ProtoHttp::Control(mClient, FourCc("keep"), 1, 0, nullptr);
        ProtoHttp::Control(mClient, FourCc("rput"), 1, 0, nullptr);
        // The first request sets up the connection that the second one reuses. Without it, /b
        // would go out on a new connection and be answered at once.
        ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/a").c_str(), false), 0);
        EXPECT_EQ(NetHttp::Run(mClient).mBody, "/a");
        // The server still has the connection open when the second request goes out.
        if (row.mPost) {
            ProtoHttp::Post(mClient, server.Url("/b").c_str(), "body", 4, 0, false);
        } else {
            ProtoHttp::Get(mClient, server.Url("/b").c_str(), false);
        }
        const Outcome outcome = NetHttp::Run(mClient);
        EXPECT_EQ(outcome.mEnd, row.mEnd) << row.mPost;
        if (!row.mPost) {
            EXPECT_EQ(outcome.mBody, "/b");
        }
        // The server records requests on its own thread, so the count is waited for instead of
        // being read once.
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return static_cast<int>(server.Requests().size()) == row.mRequests; }))
            << row.mPost;
        ProtoHttp::Abort(mClient);
    }
}

// Redirects: each path names the next hop.
void Redirects(int descriptor, ScriptedServer& self) {
    // The loop serves several hops on one connection if the client keeps it open, and stops when
    // no further request comes.
    for (;;) {
        const std::string request = self.Next(descriptor);
        if (request.empty()) return;
        const std::string path = NetHttp::PathOf(request);
        std::string answer;
        if (path.rfind("/hop", 0) == 0) {
            // The number behind the four characters of "/hop" is the count of redirects still to
            // come: /hop3 leads to /hop2, /hop1 and then /hop0, which answers 200 with "here". A
            // hop path needs a number, since stoi throws without one.
            const int left = std::stoi(path.substr(4));
            answer = left > 0 ? "HTTP/1.1 302 Found\r\nLocation: /hop" + std::to_string(left - 1) + "\r\nContent-Length: 0\r\n\r\n"
                              : "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere";
        } else if (path == "/nolocation") {
            answer = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/moved") {
            answer = "HTTP/1.1 301 Moved\r\nLocation: /hop0\r\nContent-Length: 5\r\n\r\nmoved";
        } else if (path == "/seeother") {
            // This Location has no leading slash, so the client has to resolve it against the
            // request's own path: "hop0" from "/seeother" becomes "/hop0".
            answer = "HTTP/1.1 303 See Other\r\nLocation: hop0\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/ftp") {
            answer = "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 3\r\n\r\nftp";
        } else if (path == "/away") {
            answer = "HTTP/1.1 302 Found\r\nLocation: http://localhost:" + std::to_string(self.Port()) +
                     "/hop0\r\nContent-Length: 0\r\n\r\n";
        } else {
            answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        }
        NetTestSupport::SendAll(descriptor, answer);
    }
}

// With the limit of 3, /hop3 just arrives. /hop4 needs a fourth redirect: the client asks for
// /hop4, /hop3, /hop2 and /hop1, then fails on the answer to the last. A limit of 0 follows
// nothing and hands out the 302 itself. A 301 to a POST and a redirect to ftp are handed out in
// the same way, while a 303 turns the POST into a GET.
TEST_F(HttpClient, RedirectTable) {
    struct Row {
        const char* mPath;
        bool mPost;
        int32_t mLimit;  // -1 keeps the default
        int32_t mCode;
        const char* mBody;
        int32_t mEnd;
        const char* mLastRequestLine;
    };
    const Row rows[] = {
        {"/hop3", false, -1, 200, "here", ProtoHttp::kRecvComplete, "GET /hop0 HTTP/1.1"},
        {"/hop4", false, -1, 0, "", ProtoHttp::kRecvFailed, "GET /hop1 HTTP/1.1"},
        {"/hop1", false, 0, 302, "", ProtoHttp::kRecvComplete, "GET /hop1 HTTP/1.1"},
        {"/hop5", false, 5, 200, "here", ProtoHttp::kRecvComplete, "GET /hop0 HTTP/1.1"},
        {"/nolocation", false, -1, 0, "", ProtoHttp::kRecvFailed, "GET /nolocation HTTP/1.1"},
        {"/moved", true, -1, 301, "moved", ProtoHttp::kRecvComplete, "POST /moved HTTP/1.1"},
        {"/seeother", true, -1, 200, "here", ProtoHttp::kRecvComplete, "GET /hop0 HTTP/1.1"},
        {"/ftp", false, -1, 302, "ftp", ProtoHttp::kRecvComplete, "GET /ftp HTTP/1.1"},
    };
    for (const Row& row : rows) {
        ScriptedServer server(Redirects);
        // Set in every row because the rows share the client: a row with -1 must not run with the
        // 0 or 5 of an earlier row, so it sets 3 again.
        ProtoHttp::Control(mClient, FourCc("rmax"), row.mLimit < 0 ? 3 : row.mLimit, 0, nullptr);
        if (row.mPost) {
            ProtoHttp::Post(mClient, server.Url(row.mPath).c_str(), "x=1", 3, 0, false);
        } else {
            ASSERT_EQ(ProtoHttp::Get(mClient, server.Url(row.mPath).c_str(), false), 0);
        }
        const Outcome outcome = NetHttp::Run(mClient);
        EXPECT_EQ(outcome.mEnd, row.mEnd) << row.mPath;
        // A failed request has no final answer to take a code from, so the 0 in those rows is a
        // filler and is not compared.
        if (row.mEnd != ProtoHttp::kRecvFailed) {
            EXPECT_EQ(outcome.mCode, row.mCode) << row.mPath;
        }
        EXPECT_EQ(outcome.mBody, row.mBody) << row.mPath;
        const std::vector<std::string> requests = server.Requests();
        ASSERT_FALSE(requests.empty());
        // The request line of the last request shows where the client stopped and with which
        // method, which the body alone would not tell.
        EXPECT_EQ(requests.back().substr(0, requests.back().find("\r\n")), row.mLastRequestLine) << row.mPath;
        ProtoHttp::Abort(mClient);
    }
}

// The caller's identity: extra header lines and the custom-header callback's line.
int32_t AddIdentity(ProtoHttp::Client*, char* request, int32_t space, const char*, uint32_t, int32_t, void*) {
    // The client passes the request text written so far, ending in a zero; new lines are added
    // from that point.
    const size_t length = std::strlen(request);
    const char line[] = "X-Player: 7\r\n";
    // sizeof counts the terminating zero: the line has 13 characters and needs 14 bytes. If they
    // don't fit in the space given, the negative result aborts the request.
    if (static_cast<int32_t>(length + sizeof(line)) > space) return -1;
    std::memcpy(request + length, line, sizeof(line));
    // Zero gives the client no length, so the terminator copied with the line marks the new end of
    // the text.
    return 0;
}

TEST_F(HttpClient, IdentityStaysOffARedirectToAnotherHost) {
    ScriptedServer server(Redirects);
    ProtoHttp::SetCallback(mClient, AddIdentity, nullptr, nullptr);
    ProtoHttp::Control(mClient, FourCc("apnd"), 0, 0, const_cast<char*>("X-Token: secret\r\n"));
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/away").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "here");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("X-Player: 7\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("X-Token: secret\r\n"), std::string::npos);
    // Shows that the second request really went to the other name; without this, the two checks
    // below could pass on a wrong request.
    EXPECT_NE(requests[1].find("Host: localhost:"), std::string::npos);
    EXPECT_EQ(requests[1].find("X-Player"), std::string::npos);
    EXPECT_EQ(requests[1].find("X-Token"), std::string::npos);
    // On the same host they follow.
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/hop1").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "here");
    // The last request is the one for /hop0, sent after the redirect from /hop1, so this checks
    // the redirected request and not the first one.
    EXPECT_NE(server.Requests().back().find("X-Player: 7\r\n"), std::string::npos);
    ProtoHttp::Abort(mClient);
}

// Get must return this same -42, which shows that the callback's own code is passed on and not
// replaced by a general one.
int32_t Refuse(ProtoHttp::Client*, char*, int32_t, const char*, uint32_t, int32_t, void*) { return -42; }

// Adds ten bytes without a terminating zero, so the returned length is what tells the client where
// the text now ends.
int32_t ReplaceLength(ProtoHttp::Client*, char* request, int32_t, const char*, uint32_t, int32_t, void*) {
    const size_t length = std::strlen(request);
    std::memcpy(request + length, "X-Set: 1\r\n", 10);
    return static_cast<int32_t>(length + 10);
}

// Collects what ReadHeader saw. The test passes its address as the callback data, so it has to
// stay in place while requests run; mVersion stays empty if the header was not found.
struct HeaderSeen {
    int mCalls = 0;
    std::string mHeader;
    std::string mVersion;
};

// Called with the received header. The lookup works on the text alone, so it needs no client, and
// it ignores case: "x-server-version" finds "X-Server-Version".
int32_t ReadHeader(ProtoHttp::Client*, const char* header, uint32_t length, void* data) {
    auto* seen = static_cast<HeaderSeen*>(data);
    ++seen->mCalls;
    seen->mHeader.assign(header, length);
    char value[32];
    if (ProtoHttp::GetHeaderValue(nullptr, header, "x-server-version", value, sizeof(value), nullptr) == 0) seen->mVersion = value;
    return 0;
}

// Covers the results a request callback may return and the call made for a received header. The
// same server and client serve both requests, so the counts at the end also show that the refused
// request was not sent.
TEST_F(HttpClient, HeaderCallbacks) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        for (;;) {
            if (self.Next(descriptor).empty()) return;
            NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nX-Server-Version: 4.2\r\nContent-Length: 0\r\n\r\n");
        }
    });
    HeaderSeen seen;
    // A negative result aborts the request with it.
    ProtoHttp::SetCallback(mClient, Refuse, ReadHeader, &seen);
    EXPECT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), -42);
    // A positive result is the new length.
    ProtoHttp::SetCallback(mClient, ReplaceLength, ReadHeader, &seen);
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mEnd, ProtoHttp::kRecvComplete);
    // One call, although two requests were started: the refused one got no answer.
    EXPECT_EQ(seen.mCalls, 1);
    EXPECT_EQ(seen.mVersion, "4.2");
    EXPECT_EQ(seen.mHeader.substr(seen.mHeader.size() - 2), "\r\n");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The client writes the blank line that ends the header directly behind the length the
    // callback returned.
    EXPECT_NE(server.Requests()[0].find("X-Set: 1\r\n\r\n"), std::string::npos);
}

// With 'pipe' on, Get queues a request and sends nothing; a Get with a null URL then sends the
// queue. The answers come back in the order of the requests and are taken one by one, with 'pnxt'
// as the step to the next.
TEST_F(HttpClient, PipelinedGetsShareOneConnection) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        std::string answers;
        // The server reads three requests before it answers the first. A client that waited for an
        // answer between requests would get stuck here.
        for (int i = 0; i < 3; ++i) {
            const std::string path = NetHttp::PathOf(self.Next(descriptor));
            answers += "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) + "\r\n\r\n" + path;
        }
        // The three answers go out in one piece, so the client has to separate them by their
        // Content-Length and keep the rest for the next response.
        NetTestSupport::SendAll(descriptor, answers);
        // Waiting for one more request keeps the connection open while the client works through
        // the answers.
        NetHttp::ReadRequest(descriptor, 2);
    });
    ProtoHttp::Control(mClient, FourCc("keep"), 1, 0, nullptr);
    ProtoHttp::Control(mClient, FourCc("pipe"), 1, 0, nullptr);
    for (const char* path : {"/first", "/second", "/third"}) ASSERT_EQ(ProtoHttp::Get(mClient, server.Url(path).c_str(), false), 0);
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(ProtoHttp::Get(mClient, nullptr, false), 0);
    for (const char* path : {"/first", "/second", "/third"}) {
        const Outcome outcome = NetHttp::Run(mClient);
        EXPECT_EQ(outcome.mEnd, ProtoHttp::kRecvComplete) << path;
        EXPECT_EQ(outcome.mBody, path);
        // Has to come after the current answer is read to its end; without it the next Run would
        // still be looking at the finished response.
        ProtoHttp::Control(mClient, FourCc("pnxt"), 0, 0, nullptr);
    }
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("plst"), nullptr, 0), 0);
}

// A time-out and a lost connection both end in kRecvFailed. 'time' returning 1 tells them apart,
// and 'done' is -1 for a failed request.
TEST_F(HttpClient, SilentServerTimesOut) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        // Keeps the connection open without an answer. If the handler returned here, the close
        // would end the request before the time-out could.
        NetHttp::ReadRequest(descriptor, 3);
    });
    ProtoHttp::Control(mClient, FourCc("time"), 200, 0, nullptr);
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mEnd, ProtoHttp::kRecvFailed);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("time"), nullptr, 0), 1);
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("done"), nullptr, 0), -1);
}

// A 404 is a complete answer like any other, so 'done' is 1 and the body is readable. What marks
// it as an error is 'code' and the result code from 'hres'.
TEST_F(HttpClient, StatusOfAnAnswer) {
    ScriptedServer server([](int descriptor, ScriptedServer& self) {
        self.Next(descriptor);
        NetTestSupport::SendAll(descriptor,
                                "HTTP/1.1 404 Not Found\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\nContent-Length: 3\r\n\r\nnot");
    });
    ASSERT_EQ(ProtoHttp::Get(mClient, server.Url("/").c_str(), false), 0);
    EXPECT_EQ(NetHttp::Run(mClient).mBody, "not");
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("code"), nullptr, 0), 404);
    // Last-Modified as seconds since 1970, in UTC.
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("date"), nullptr, 0), 784111777);
    int64_t length = 0;
    // The length comes back twice: as the result and, through the pointer, as a 64-bit number that
    // can also hold a body length too large for the 32-bit result.
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("body"), &length, 8), 3);
    EXPECT_EQ(length, 3);
    // Status returns a signed number, so it is converted to unsigned before the comparison with
    // the result code.
    EXPECT_EQ(static_cast<uint32_t>(ProtoHttp::Status(mClient, FourCc("hres"), nullptr, 0)),
              Zazi::Net::MakeResultCode(129, 404, true));
    EXPECT_EQ(ProtoHttp::Status(mClient, FourCc("done"), nullptr, 0), 1);
}

// The text helpers on their own, without a connection: splitting URLs, finding header values,
// reading the status code and building queries.
TEST(HttpText, UrlsHeadersAndQueries) {
    struct UrlRow {
        const char* mUrl;
        const char* mScheme;
        const char* mHost;
        int32_t mPort;
        bool mSecure;
        const char* mRest;
    };
    // Leading blanks are skipped, and the scheme keeps its case yet is compared without it. A port
    // of 0 or one above 65535 gives way to the default, 443 for https and 80 otherwise. Without
    // "//", the text before the colon is the scheme, so "h:99?x" has the scheme "h" and the host
    // "99".
    const UrlRow urls[] = {
        {"http://h/p?q", "http", "h", 80, false, "/p?q"},
        {"  HTTPS://h:8443/x", "HTTPS", "h", 8443, true, "/x"},
        {"https://h:0/", "https", "h", 443, true, "/"},
        {"h:99?x", "h", "99", 80, false, "?x"},
        {"//host", "", "host", 80, false, ""},
        {"http://h:99999/", "http", "h", 80, false, "/"},
    };
    for (const UrlRow& row : urls) {
        char scheme[32];
        char host[8];
        int32_t port = 0;
        bool secure = false;
        bool given = false;
        // Returns a pointer to what follows the host and port, which is an empty string when the
        // URL ends there.
        const char* rest = ProtoHttp::ParseUrl(row.mUrl, scheme, sizeof(scheme), host, sizeof(host), &port, &secure, &given);
        EXPECT_STREQ(scheme, row.mScheme) << row.mUrl;
        EXPECT_STREQ(host, row.mHost) << row.mUrl;
        EXPECT_EQ(port, row.mPort) << row.mUrl;
        EXPECT_EQ(secure, row.mSecure) << row.mUrl;
        EXPECT_STREQ(rest, row.mRest) << row.mUrl;
    }
    const char* header = "HTTP/1.1 200 OK\r\nX-A:  one\r\nx-b: two\r\n  three\r\nLocation: next\r\n";
    char value[16];
    EXPECT_EQ(ProtoHttp::GetHeaderValue(nullptr, header, "x-a", value, sizeof(value), nullptr), 0);
    EXPECT_STREQ(value, "one");
    EXPECT_EQ(ProtoHttp::GetHeaderValue(nullptr, header, "X-B", value, sizeof(value), nullptr), 0);
    // A folded value is joined without its line break and the blanks around it, so "two" and
    // "three" meet directly.
    EXPECT_STREQ(value, "twothree");
    // With a null buffer the call returns the size needed: 8 characters and the terminating zero
    // make 9. The next call offers 8, one too few; it fails and leaves an empty string instead of
    // a shortened value.
    EXPECT_EQ(ProtoHttp::GetHeaderValue(nullptr, header, "X-B", nullptr, 0, nullptr), 9);
    EXPECT_EQ(ProtoHttp::GetHeaderValue(nullptr, header, "X-B", value, 8, nullptr), -1);
    EXPECT_STREQ(value, "");
    // The status line is not a header, even when its full text is given as the name.
    EXPECT_EQ(ProtoHttp::GetHeaderValue(nullptr, header, "HTTP/1.1 200 OK", value, sizeof(value), nullptr), -1);
    EXPECT_EQ(ProtoHttp::ParseStatusCode("HTTP/1.1   301 Moved"), 301);
    EXPECT_EQ(ProtoHttp::ParseStatusCode("HTTP/1.1"), -1);
    // The code may be the last thing in the line; no reason text has to follow.
    EXPECT_EQ(ProtoHttp::ParseStatusCode("HTTP/1.1 200"), 200);
    EXPECT_EQ(ProtoHttp::ParseStatusCode("HTTP/1.1 20000 OK"), -1);
    EXPECT_EQ(ProtoHttp::ParseStatusCode("HTTP/1.1 2000 OK"), -1);
    EXPECT_EQ(ProtoHttp::ParseStatusCode("HTTP/1.1 20 OK"), -1);

    char query[32] = "base";
    ProtoHttp::AppendQueryText(query, sizeof(query), "?v=", "a-b.c d/");
    // The prefix "?v=" is copied as it is and the value is escaped: the blank becomes %20 and the
    // slash %2F, while "-" and "." stay.
    EXPECT_STREQ(query, "base?v=a-b.c%20d%2F");
    ProtoHttp::AppendQueryTextStrict(query, sizeof(query), "&s=", "x-");
    // The strict form escapes "-" as well, so "x-" becomes x%2D. The text is added behind what the
    // buffer already holds.
    EXPECT_STREQ(query, "base?v=a-b.c%20d%2F&s=x%2D");
    // An escape is written only while three bytes remain.
    char small[8] = "";
    ProtoHttp::AppendQueryText(small, sizeof(small), "q=", "ab  ");
    // "q=ab" takes 4 of the 8 bytes, the first blank adds 3 as %20, and the terminator takes the
    // last one. The second blank is dropped whole, not cut to a part of an escape.
    EXPECT_STREQ(small, "q=ab%20");
    char numbers[16] = "";
    ProtoHttp::AppendQueryInt(numbers, sizeof(numbers), "&n=", -12);
    EXPECT_STREQ(numbers, "&n=-12");
}

} // namespace
