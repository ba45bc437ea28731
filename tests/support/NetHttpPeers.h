#pragma once
// Helpers of the HTTP client's tests: a scripted HTTP server on the loopback address (each
// connection answered by a script that reads requests and writes canned bytes), and a driver
// that runs a request to its end and collects the body the way the game's callers do.
#include "net/NetCore.h"
#include "net/http/ProtoHttp.h"
#include "NetTestSupport.h"

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NetHttp {

namespace ProtoHttp = Zazi::Net::ProtoHttp;
using Zazi::Net::FourCc;

// What a request ended in: the body taken, the last Recv result, the response code.
struct Outcome {
    std::string mBody;
    int32_t mEnd = 0;
    int32_t mCode = -1;
};

// Drives Update and Recv (minimum 1, at most the piece size) until Recv gives an end other
// than "no body yet", or the seconds have passed (mEnd stays 0 then).
inline Outcome Run(ProtoHttp::Client* client, int32_t piece = 4096, int seconds = 10) {
    Outcome outcome;
    std::vector<char> buffer(static_cast<size_t>(piece));
    TestSupport::WaitUntil(
        [&] {
            ProtoHttp::Update(client);
            for (;;) {
                const int32_t result = ProtoHttp::Recv(client, buffer.data(), 1, piece);
                if (result > 0) {
                    outcome.mBody.append(buffer.data(), static_cast<size_t>(result));
                    continue;
                }
                if (result == 0 || result == ProtoHttp::kRecvNoBodyYet) return false;
                outcome.mEnd = result;
                return true;
            }
        },
        std::chrono::seconds(seconds));
    outcome.mCode = ProtoHttp::Status(client, FourCc("code"), nullptr, 0);
    return outcome;
}

// Reads one request (header, and the body its Content-Length announces) from the descriptor;
// empty when the peer closed first.
inline std::string ReadRequest(int descriptor, int seconds = 10) {
    // Byte by byte, so that a pipelined request behind this one stays in the socket.
    std::string request;
    const auto headerDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < headerDeadline) {
        pollfd waiting{descriptor, POLLIN, 0};
        if (poll(&waiting, 1, 10) <= 0) continue;
        char byte = 0;
        if (recv(descriptor, &byte, 1, 0) <= 0) return std::string();
        request += byte;
    }
    const size_t end = request.find("\r\n\r\n");
    if (end == std::string::npos) return std::string();
    const size_t length = request.find("Content-Length: ");
    if (length != std::string::npos && length < end) {
        const size_t want = end + 4 + std::stoul(request.substr(length + 16));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (request.size() < want && std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{descriptor, POLLIN, 0};
            if (poll(&waiting, 1, 10) <= 0) continue;
            char piece[512];
            const size_t wanted = want - request.size() < sizeof(piece) ? want - request.size() : sizeof(piece);
            const ssize_t count = recv(descriptor, piece, wanted, 0);
            if (count <= 0) break;
            request.append(piece, static_cast<size_t>(count));
        }
    }
    return request;
}

// A server on 127.0.0.1 whose connections are each answered by the script; it keeps every
// request it read, in order, for the test to look at.
class ScriptedServer {
public:
    // The script gets the descriptor and the server (to read requests through it).
    using Script = std::function<void(int descriptor, ScriptedServer& server)>;

    explicit ScriptedServer(Script script)
        : mScript(std::move(script)), mServer([this](int descriptor) { mScript(descriptor, *this); }) {}

    uint16_t Port() const { return mServer.Port(); }
    int Accepted() const { return mServer.Accepted(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }

    // Reads the next request on the descriptor and records it.
    std::string Next(int descriptor) {
        std::string request = ReadRequest(descriptor);
        if (!request.empty()) {
            std::lock_guard<std::mutex> hold(mMutex);
            mRequests.push_back(request);
        }
        return request;
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> hold(mMutex);
        return mRequests;
    }

private:
    Script mScript;
    std::mutex mMutex;
    std::vector<std::string> mRequests;
    NetTestSupport::LoopbackTcpServer mServer;
};

// The request line's path ("/a" of "GET /a HTTP/1.1").
inline std::string PathOf(const std::string& request) {
    const size_t start = request.find(' ');
    const size_t end = request.find(' ', start + 1);
    return start == std::string::npos || end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
}

} // namespace NetHttp
