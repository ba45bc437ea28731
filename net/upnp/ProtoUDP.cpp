#include "net/upnp/ProtoUDP.h"

#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetCore.h"
#include "net/NetLock.h"
#include "net/NetSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net::ProtoUDP {

namespace {
// A slot: the datagram's length, its 16-byte source address, then its bytes.
constexpr int32_t kSlotHeader = 20;
} // namespace

struct Endpoint {
    NetSocket* mSocket = nullptr;
    NetLock mLock;
    NetMemGroup mGroup;
    int32_t mMaxSize = 0;
    // Slots lie at whole multiples of the stride, so that none runs past the ring's end.
    int32_t mStride = 0;
    int32_t mRingSize = 0;
    int32_t mTaken = 0;
    int32_t mFill = 0;
    uint8_t* mRing = nullptr;
};

Endpoint* Create(int32_t maxSize, int32_t slots) {
    if (maxSize < 1 || slots < 2 || maxSize > 65536 || slots > 4096) return nullptr;
    const int32_t stride = (maxSize + kSlotHeader + 3) & ~3;
    const int32_t ringSize = stride * slots;
    const NetMemGroup group = NetCore::CurrentMemGroup();
    void* block = MurkMemAlloc(sizeof(Endpoint) + static_cast<size_t>(ringSize), kMemTagUdp, group.mId, group.mUserData);
    if (block == nullptr) return nullptr;
    Endpoint* endpoint = new (block) Endpoint();
    endpoint->mGroup = group;
    endpoint->mMaxSize = maxSize;
    endpoint->mStride = stride;
    endpoint->mRingSize = ringSize;
    endpoint->mRing = static_cast<uint8_t*>(block) + sizeof(Endpoint);
    endpoint->mTaken = 0;
    endpoint->mFill = stride % ringSize;
    endpoint->mLock.Init("protoudp");
    return endpoint;
}

void Destroy(Endpoint* endpoint) {
    if (endpoint == nullptr) return;
    if (endpoint->mSocket != nullptr) endpoint->mSocket->Close();
    endpoint->mLock.Destroy();
    const NetMemGroup group = endpoint->mGroup;
    endpoint->~Endpoint();
    MurkMemFree(endpoint, kMemTagUdp, group.mId, group.mUserData);
}

int32_t Bind(Endpoint* endpoint, int32_t port) {
    if (endpoint->mSocket != nullptr) {
        endpoint->mSocket->Close();
        endpoint->mSocket = nullptr;
    }
    endpoint->mSocket = NetSocket::Open(AF_INET, SOCK_DGRAM, 0);
    if (endpoint->mSocket == nullptr) return -1;
    sockaddr_in address{};
    NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&address), 0, static_cast<uint16_t>(port));
    return endpoint->mSocket->Bind(reinterpret_cast<const sockaddr*>(&address), sizeof(address));
}

int32_t Send(Endpoint* endpoint, const void* data, int32_t length, const sockaddr* address) {
    if (endpoint->mSocket == nullptr) return -1;
    return endpoint->mSocket->SendTo(data, length, 0, address, 16);
}

void Update(Endpoint* endpoint) {
    if (endpoint->mSocket == nullptr || !endpoint->mLock.TryEnter()) return;
    while (endpoint->mFill != endpoint->mTaken) {
        uint8_t* slot = endpoint->mRing + endpoint->mFill;
        sockaddr_in source{};
        int32_t sourceLength = sizeof(source);
        const int32_t length = endpoint->mSocket->RecvFrom(slot + kSlotHeader, endpoint->mMaxSize, 0,
                                                           reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (length <= 0) break;
        std::memcpy(slot, &length, 4);
        std::memcpy(slot + 4, &source, 16);
        endpoint->mFill = (endpoint->mFill + endpoint->mStride) % endpoint->mRingSize;
    }
    endpoint->mLock.Leave();
}

int32_t Recv(Endpoint* endpoint, void* buffer, int32_t size, sockaddr* source) {
    if (endpoint->mSocket == nullptr) return -1;
    NetLockScope scope(endpoint->mLock);
    const int32_t next = (endpoint->mTaken + endpoint->mStride) % endpoint->mRingSize;
    if (next == endpoint->mFill) return 0;
    const uint8_t* slot = endpoint->mRing + next;
    int32_t length = 0;
    std::memcpy(&length, slot, 4);
    if (buffer == nullptr || size < length) return -1;
    if (source != nullptr) std::memcpy(source, slot + 4, 16);
    std::memcpy(buffer, slot + kSlotHeader, static_cast<size_t>(length));
    endpoint->mTaken = next;
    return length;
}

int32_t Port(Endpoint* endpoint) {
    if (endpoint->mSocket == nullptr) return 0;
    sockaddr_in address{};
    int32_t length = sizeof(address);
    if (NetSocket::Info(endpoint->mSocket, FourCc("bind"), 0, &address, length) < 0) return 0;
    return ntohs(address.sin_port);
}

} // namespace Zazi::Net::ProtoUDP
