// The reachability test behind the 'conn' control: a plain HTTP GET of the test page on the
// configured host, stepped by the idle pass. Only an answer with a success status counts as
// being online.
#include "net/NetAddr.h"
#include "net/NetSocket.h"
#include "net/NetSocketState.h"
#include "net/NetText.h"

#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net {
namespace {

constexpr char kProbePath[] = "/util/test.jsp";

// "HTTP/1.x 2xx" at the start of the status line.
bool ProbeIsSuccess(const char* statusLine) {
    // The tests run left to right and stop at the first mismatch, so a line that ends early is not
    // read past its terminator. "HTTP/1.1 204 No Content" passes, "HTTP/1.1 301" fails at index 9,
    // and an empty line fails in the strncmp.
    return std::strncmp(statusLine, "HTTP/1.", 7) == 0 && statusLine[7] != 0 && statusLine[8] == ' ' &&
           statusLine[9] == '2' && statusLine[10] >= '0' && statusLine[10] <= '9' && statusLine[11] >= '0' &&
           statusLine[11] <= '9';
}

} // namespace

// Ends a probe from whichever step it has reached, which is why both pointers may still be null
// here. StepProbe calls it with the global lock held and Close takes that lock again, so the lock
// has to be re-entrant.
void NetSocketState::FinishProbe(bool online) {
    if (mProbe.mSocket != nullptr) mProbe.mSocket->Close();
    if (mProbe.mLookup != nullptr) mProbe.mLookup->Release();
    mProbe.mSocket = nullptr;
    mProbe.mLookup = nullptr;
    mProbe.mStep = NetProbe::kIdle;
    mConnStatus.store(online ? FourCc("+onl") : FourCc("-off"), std::memory_order_release);
}

// Moves the probe as far as it can go without waiting. A plain return keeps mStep, and the next
// idle pass resumes there.
void NetSocketState::StepProbe() {
    NetLockScope scope(NetLock::Global());
    NetProbe& probe = mProbe;
    if (probe.mStep == NetProbe::kIdle) return;
    // The limit runs from mStarted over all the steps together, not per step.
    if (TickDiff(NetCore::TickMs(), probe.mStarted) > NetProbe::kTimeoutMs) {
        FinishProbe(false);
        return;
    }
    switch (probe.mStep) {
    case NetProbe::kResolving: {
        // The lookup is started on the first pass only; later passes poll the same record.
        if (probe.mLookup == nullptr) {
            probe.mLookup = NetSocket::Resolve(probe.mHost, NetProbe::kTimeoutMs);
            if (probe.mLookup == nullptr) return FinishProbe(false);
        }
        const int32_t lookupState = probe.mLookup->GetState();
        if (lookupState == NetLookup::kPending) return;
        if (lookupState == NetLookup::kFailed) return FinishProbe(false);
        sockaddr_in peer{};
        NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&peer), probe.mLookup->GetAddress(), probe.mPort);
        probe.mSocket = NetSocket::Open(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Connect also returns 0 for a connection still being made, so a negative result here is a
        // real failure.
        if (probe.mSocket == nullptr ||
            probe.mSocket->Connect(reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) < 0) {
            return FinishProbe(false);
        }
        probe.mRequestLength = NetText::Format(probe.mRequest, sizeof(probe.mRequest),
                                               "GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n", kProbePath,
                                               probe.mHost);
        // A request that did not fit the buffer is never sent in part.
        if (probe.mRequestLength >= static_cast<int32_t>(sizeof(probe.mRequest))) return FinishProbe(false);
        probe.mSent = 0;
        probe.mReceived = 0;
        probe.mStatusLine[0] = 0;
        probe.mStep = NetProbe::kConnecting;
        return;
    }
    case NetProbe::kConnecting: {
        // Negative means failed, zero still connecting, positive connected; a connected socket
        // goes on to send in the same pass.
        const int32_t connection = NetSocket::Info(probe.mSocket, FourCc("stat"), 0, nullptr, 0);
        if (connection < 0) return FinishProbe(false);
        if (connection > 0) probe.mStep = NetProbe::kSending;
        if (connection == 0) return;
        [[fallthrough]];
    }
    case NetProbe::kSending: {
        const int32_t sent = probe.mSocket->SendTo(probe.mRequest + probe.mSent,
                                                   probe.mRequestLength - probe.mSent, 0, nullptr, 0);
        if (sent < 0) return FinishProbe(false);
        // SendTo may take only a part, or 0 when the socket would block. If 50 of 80 bytes went
        // out, the next pass sends from offset 50.
        probe.mSent += sent;
        if (probe.mSent < probe.mRequestLength) return;
        probe.mStep = NetProbe::kReceiving;
        [[fallthrough]];
    }
    case NetProbe::kReceiving: {
        // Only the status line matters; the rest of the answer is read and dropped.
        char piece[4096];
        for (;;) {
            const int32_t received = probe.mSocket->RecvFrom(piece, sizeof(piece), 0, nullptr, nullptr);
            if (received == 0) return;  // nothing yet
            if (received < 0) break;     // closed or failed
            // One byte stays reserved for the terminator: with a size of 64 and 60 bytes held,
            // room is 3.
            const int32_t room = NetProbe::kStatusLineSize - 1 - probe.mReceived;
            const int32_t kept = received < room ? received : room;
            if (kept > 0) {
                std::memcpy(probe.mStatusLine + probe.mReceived, piece, static_cast<size_t>(kept));
                probe.mReceived += kept;
                probe.mStatusLine[probe.mReceived] = 0;
            }
            if (std::strchr(probe.mStatusLine, '\n') != nullptr || probe.mReceived >= NetProbe::kStatusLineSize - 1) {
                break;
            }
        }
        // A connection that closed early also ends up here and is judged by the bytes collected so
        // far.
        return FinishProbe(ProbeIsSuccess(probe.mStatusLine));
    }
    default: return FinishProbe(false);
    }
}

} // namespace Zazi::Net
