#pragma once
// Servers of the TLS client's tests that a real peer cannot play: one that answers the
// ClientHello with the bytes a test wrote (faults included) and keeps what the client sends
// back, and a proxy that passes a real server's records on, changing the first application-data
// record when asked. Both listen on the loopback address only.
#include "NetTestSupport.h"
#include "NetTlsMessages.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace NetTls {

namespace M = NetTlsMessages;

// Reads one whole record from the descriptor within the seconds; empty when it does not come.
inline M::Bytes ReadTlsRecord(int descriptor, int seconds = 10) {
    M::Bytes record;
    size_t wanted = 5;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (record.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{descriptor, POLLIN, 0};
        if (poll(&waiting, 1, 10) <= 0) continue;
        uint8_t piece[4096];
        const ssize_t count = recv(descriptor, piece, wanted - record.size(), 0);
        if (count <= 0) return {};
        record.insert(record.end(), piece, piece + count);
        if (record.size() == 5) wanted = 5 + ((record[3] << 8) | record[4]);
    }
    return record.size() == wanted ? record : M::Bytes{};
}

inline void SendBytes(int descriptor, const M::Bytes& bytes) {
    NetTestSupport::SendAll(descriptor, std::string(bytes.begin(), bytes.end()));
}

// The first alert record in the bytes (those a client sends in the clear): its description.
inline int FirstAlert(const M::Bytes& bytes) {
    for (size_t at = 0; at + 5 <= bytes.size();) {
        const size_t length = (bytes[at + 3] << 8) | bytes[at + 4];
        if (bytes[at] == M::kAlert && length == 2 && at + 7 <= bytes.size()) return bytes[at + 6];
        at += 5 + length;
    }
    return -1;
}

// Reads the ClientHello, answers with what the test wrote, and keeps what the client sends
// afterwards until it closes.
class ScriptedTlsServer {
public:
    explicit ScriptedTlsServer(M::Bytes answer) : mAnswer(std::move(answer)) {}
    uint16_t Port() const { return mServer.Port(); }
    M::Bytes Hello() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mHello;
    }
    int ClientAlert() {
        std::lock_guard<std::mutex> lock(mMutex);
        return FirstAlert(mReceived);
    }

private:
    void Serve(int descriptor) {
        const M::Bytes hello = ReadTlsRecord(descriptor);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mHello = hello;
        }
        if (hello.empty()) return;
        SendBytes(descriptor, mAnswer);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{descriptor, POLLIN, 0};
            if (poll(&waiting, 1, 10) <= 0) continue;
            uint8_t piece[4096];
            const ssize_t count = recv(descriptor, piece, sizeof(piece), 0);
            if (count <= 0) return;
            std::lock_guard<std::mutex> lock(mMutex);
            mReceived.insert(mReceived.end(), piece, piece + count);
        }
    }

    M::Bytes mAnswer;
    std::mutex mMutex;
    M::Bytes mHello;
    M::Bytes mReceived;
    NetTestSupport::LoopbackTcpServer mServer{[this](int descriptor) { Serve(descriptor); }};
};

// Passes bytes between the client and a server, changing the server's first application-data
// record on its way.
class TamperingProxy {
public:
    TamperingProxy(uint16_t serverPort, std::function<void(M::Bytes&)> tamper)
        : mServerPort(serverPort), mTamper(std::move(tamper)) {}
    uint16_t Port() const { return mServer.Port(); }
    // Whether a record was changed on the connection passed last.
    bool Tampered() const { return mTampered; }
    // Changing is on from the start; off, the proxy passes everything as it comes.
    void SetTampering(bool on) { mTampering = on; }

private:
    void Serve(int client) {
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = NetTestSupport::Ipv4(NetTestSupport::kLoopback, mServerPort);
        if (connect(server, NetTestSupport::AsAddress(address), sizeof(address)) != 0) {
            close(server);
            return;
        }
        M::Bytes fromServer;
        mTampered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(both, 2, 10) <= 0) continue;
            uint8_t piece[16384];
            if (both[0].revents != 0) {
                const ssize_t count = recv(client, piece, sizeof(piece), 0);
                if (count <= 0) break;
                SendBytes(server, M::Bytes(piece, piece + count));
            }
            if (both[1].revents != 0) {
                const ssize_t count = recv(server, piece, sizeof(piece), 0);
                if (count <= 0) break;
                fromServer.insert(fromServer.end(), piece, piece + count);
                // Whole records only, so that the one to change is seen whole.
                while (fromServer.size() >= 5) {
                    const size_t length = 5 + ((fromServer[3] << 8) | fromServer[4]);
                    if (fromServer.size() < length) break;
                    M::Bytes record(fromServer.begin(), fromServer.begin() + static_cast<ptrdiff_t>(length));
                    fromServer.erase(fromServer.begin(), fromServer.begin() + static_cast<ptrdiff_t>(length));
                    if (record[0] == M::kApplicationData && mTampering && !mTampered) {
                        mTamper(record);
                        mTampered = true;
                    }
                    SendBytes(client, record);
                }
            }
        }
        close(server);
    }

    uint16_t mServerPort;
    std::function<void(M::Bytes&)> mTamper;
    std::atomic<bool> mTampered{false};
    std::atomic<bool> mTampering{true};
    NetTestSupport::LoopbackTcpServer mServer{[this](int descriptor) { Serve(descriptor); }};
};

} // namespace NetTls
