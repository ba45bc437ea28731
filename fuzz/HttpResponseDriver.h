#pragma once
// The HTTP client reading a server's answer, for its fuzz target and the target's seeds. The
// client makes a real request to a listening socket of this process on the loopback address;
// the driver accepts it, feeds the input back as the server's bytes in pieces, and closes its
// side at the end, all on one thread with the library's threads off. Also the writer of the
// seeds: answers framed the ways servers frame them.
#include "net/NetCore.h"
#include "net/NetSocket.h"
#include "net/NetText.h"
#include "net/http/ProtoHttp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace HttpResponseDriver {

namespace ProtoHttp = Zazi::Net::ProtoHttp;
using Zazi::Net::FourCc;

// The first input byte: bits 0 to 2 the server's piece size, kHead a HEAD request, kPipeline
// two pipelined GETs, kSmallReads the body taken three bytes at a time.
enum : uint8_t {
    kHead = 0x08,
    kPipeline = 0x10,
    kSmallReads = 0x20,
};
inline constexpr size_t kPieceSizes[] = {1 << 20, 1, 2, 3, 7, 64, 512, 4096};

// A listening socket on 127.0.0.1, made once.
inline int Listener(uint16_t* port) {
    static uint16_t listenerPort = 0;
    static const int listener = [] {
        const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        listenerPort = ntohs(address.sin_port);
        listen(descriptor, 4);
        return descriptor;
    }();
    *port = listenerPort;
    return listener;
}

// Runs one request against the input; the body bytes handed out.
inline std::string Run(const uint8_t* data, size_t size) {
    static const bool started = Zazi::Net::NetSocket::StartUp(-1) == 0;
    if (!started || size == 0) return std::string();
    const uint8_t config = data[0];
    const uint8_t* response = data + 1;
    const size_t responseSize = size - 1;
    const size_t piece = kPieceSizes[config & 7];
    uint16_t port = 0;
    const int listener = Listener(&port);
    char url[64];
    Zazi::Net::NetText::Format(url, sizeof(url), "http://127.0.0.1:%d/a", port);

    ProtoHttp::Client* client = ProtoHttp::Create(4096);
    if (client == nullptr) return std::string();
    ProtoHttp::Control(client, FourCc("time"), 5000, 0, nullptr);
    // A redirect's location is still read and checked; following it would need a second
    // connection that the one-answer server does not serve.
    ProtoHttp::Control(client, FourCc("rmax"), 0, 0, nullptr);
    const bool pipeline = (config & kPipeline) != 0;
    if (pipeline) {
        ProtoHttp::Control(client, FourCc("keep"), 1, 0, nullptr);
        ProtoHttp::Control(client, FourCc("pipe"), 1, 0, nullptr);
        ProtoHttp::Get(client, url, false);
        ProtoHttp::Get(client, url, false);
        ProtoHttp::Get(client, nullptr, false);
    } else {
        ProtoHttp::Get(client, url, (config & kHead) != 0);
    }
    int server = -1;
    size_t written = 0;
    bool closed = false;
    int32_t answers = 0;
    std::string body;
    char buffer[4096];
    const int32_t readSize = (config & kSmallReads) != 0 ? 3 : static_cast<int32_t>(sizeof(buffer));
    for (int32_t pass = 0; pass < 200000; ++pass) {
        ProtoHttp::Update(client);
        if (server < 0) {
            server = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        } else {
            // A second connection (a resend) finds the server gone: it is closed at once.
            const int another = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (another >= 0) close(another);
            char request[512];
            while (recv(server, request, sizeof(request), 0) > 0) {
            }
            if (written < responseSize) {
                const size_t count = responseSize - written < piece ? responseSize - written : piece;
                const ssize_t sent = send(server, response + written, count, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0) written += static_cast<size_t>(sent);
            } else if (!closed) {
                shutdown(server, SHUT_WR);
                closed = true;
            }
        }
        const int32_t result = ProtoHttp::Recv(client, buffer, 1, readSize);
        if (result > 0) {
            body.append(buffer, static_cast<size_t>(result));
            if (body.size() > (1u << 24)) std::abort();
            continue;
        }
        if (result == 0 || result == ProtoHttp::kRecvNoBodyYet) continue;
        if (result == ProtoHttp::kRecvComplete && pipeline && ++answers < 2) {
            ProtoHttp::Control(client, FourCc("pnxt"), 0, 0, nullptr);
            continue;
        }
        break;
    }
    ProtoHttp::Destroy(client);
    if (server >= 0) close(server);
    return body;
}

// Answers as servers write them: a length, a close, chunks (with an extension and a trailer),
// a 1xx before the answer, a redirect, two pipelined answers.
inline std::vector<std::pair<std::string, std::string>> Seeds() {
    using Zazi::Net::NetText;
    std::vector<std::pair<std::string, std::string>> seeds;
    char text[1024];
    auto add = [&](const char* name, uint8_t config, const std::string& answer) {
        seeds.emplace_back(name, std::string(1, static_cast<char>(config)) + answer);
    };
    const std::string body = "<cacertificate><certificatelist/></cacertificate>";
    NetText::Format(text, sizeof(text), "HTTP/1.1 %d %s\r\nContent-Length: %d\r\nLast-Modified: %s\r\n\r\n%s", 200, "OK",
                    static_cast<int32_t>(body.size()), "Sun, 06 Nov 1994 08:49:37 GMT", body.c_str());
    add("seed-length", 0, text);
    add("seed-length-bytewise", 1, text);
    add("seed-head", kHead, text);
    NetText::Format(text, sizeof(text), "HTTP/1.0 %d %s\r\n\r\n%s", 200, "OK", body.c_str());
    add("seed-close", 3, text);
    std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (const char* part : {"hello", "0123456789abcdef0123", "x"}) {
        NetText::Format(text, sizeof(text), "%x\r\n%s\r\n", static_cast<uint32_t>(std::char_traits<char>::length(part)), part);
        chunked += text;
    }
    add("seed-chunked", 4, chunked + "0\r\n\r\n");
    add("seed-chunked-small-reads", kSmallReads | 2, chunked + "0\r\nX-Trailer: 1\r\n\r\n");
    add("seed-chunk-extension", 5, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n0\r\n\r\n");
    add("seed-continue", 0, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n");
    add("seed-redirect", 0, "HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n");
    add("seed-folded", 6, "HTTP/1.1 200 OK\r\nContent-Length:\r\n 2\r\nConnection: close\r\n\r\nok");
    add("seed-pipelined", kPipeline,
        "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\noneHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\ntwo\r\n0\r\n\r\n");
    return seeds;
}

} // namespace HttpResponseDriver
