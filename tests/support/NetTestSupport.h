#pragma once
// Helpers of the network library's tests: a scope that starts and stops the socket layer,
// the shared bounded wait, IPv4 addresses in the library's form, and a
// small TCP server on the loopback address written directly on the platform's sockets (an
// independent peer for the library's sockets). Nothing here reaches beyond the loopback.
#include "WaitUntil.h"
#include "net/NetAddr.h"
#include "net/NetSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace NetTestSupport {

// An outside peer process (Python's server, OpenSSL's) reports its port once its interpreter or
// library has loaded, which takes far longer than an in-process wait on a loaded machine.
inline constexpr std::chrono::seconds kPeerStartBound{60};

inline constexpr uint32_t kLoopback = 0x7f000001u;

inline sockaddr_in Ipv4(uint32_t address, uint16_t port) {
    sockaddr_in result{};
    Zazi::Net::NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&result), address, port);
    return result;
}

inline const sockaddr* AsAddress(const sockaddr_in& address) { return reinterpret_cast<const sockaddr*>(&address); }

// Starts the socket layer (with threads unless the priority is negative) and stops it.
class NetLibraryScope {
public:
    explicit NetLibraryScope(int32_t priority = 10) : mStarted(Zazi::Net::NetSocket::StartUp(priority)) {}
    ~NetLibraryScope() {
        if (mStarted == 0) Zazi::Net::NetSocket::ShutDown();
    }
    NetLibraryScope(const NetLibraryScope&) = delete;
    NetLibraryScope& operator=(const NetLibraryScope&) = delete;
    int32_t Started() const { return mStarted; }

private:
    int32_t mStarted;
};

// A listening TCP socket on 127.0.0.1 at a port of the system's choosing; one connection at a
// time is accepted and answered by a handler on a thread of its own. When the server goes, the
// connection being answered is shut down: a handler that holds it open for a request that will
// never come (the client's test is over) sees its end at once instead of waiting out its bound.
class LoopbackTcpServer {
public:
    // The handler gets the connected descriptor; the server closes it afterwards.
    using Handler = std::function<void(int descriptor)>;

    explicit LoopbackTcpServer(Handler handler) : mHandler(std::move(handler)) {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address = Ipv4(kLoopback, 0);
        bind(mListener, AsAddress(address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        listen(mListener, 8);
        mThread = std::thread([this] { Serve(); });
    }
    ~LoopbackTcpServer() {
        mStop = true;
        {
            // Under the lock, so that the descriptor is still the connection's and not one the
            // system has since given to another socket.
            std::lock_guard<std::mutex> hold(mConnectionLock);
            if (mConnection >= 0) shutdown(mConnection, SHUT_RDWR);
        }
        mThread.join();
        close(mListener);
    }
    LoopbackTcpServer(const LoopbackTcpServer&) = delete;
    LoopbackTcpServer& operator=(const LoopbackTcpServer&) = delete;

    uint16_t Port() const { return mPort; }
    int Accepted() const { return mAccepted.load(); }

private:
    void Serve() {
        while (!mStop) {
            pollfd waiting{mListener, POLLIN, 0};
            if (poll(&waiting, 1, 10) <= 0) continue;
            const int connection = accept(mListener, nullptr, nullptr);
            if (connection < 0) continue;
            ++mAccepted;
            {
                std::lock_guard<std::mutex> hold(mConnectionLock);
                if (mStop) shutdown(connection, SHUT_RDWR);
                mConnection = connection;
            }
            mHandler(connection);
            {
                std::lock_guard<std::mutex> hold(mConnectionLock);
                mConnection = -1;
            }
            close(connection);
        }
    }

    Handler mHandler;
    int mListener = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mAccepted{0};
    std::mutex mConnectionLock;
    int mConnection = -1;  // the connection the handler has, else -1
    std::thread mThread;
};

// Reads from the descriptor until the text has arrived or the seconds have passed.
inline std::string ReadUntil(int descriptor, const std::string& ending, int seconds = 10) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (received.find(ending) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{descriptor, POLLIN, 0};
        if (poll(&waiting, 1, 10) <= 0) continue;
        char piece[512];
        const ssize_t count = recv(descriptor, piece, sizeof(piece), 0);
        if (count <= 0) break;
        received.append(piece, static_cast<size_t>(count));
    }
    return received;
}

inline void SendAll(int descriptor, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t count = send(descriptor, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) return;
        sent += static_cast<size_t>(count);
    }
}

} // namespace NetTestSupport
