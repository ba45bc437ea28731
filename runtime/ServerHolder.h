#pragma once
// Owns one process-wide message server (the game server, the engine server): creates it from
// an allocator, hands it out, and tears it down so that late users find none rather than a
// half-destroyed one.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Messaging {

class Server;

class ServerHolder {
public:
    constexpr ServerHolder(const char* tag, uint32_t flags) : mTag(tag), mFlags(flags) {}

    // False when a server already exists (a second one would orphan every subscription made
    // on the first) or when out of memory; both are logged under the given name.
    bool Create(Allocator::ICoreAllocator* allocator, const char* logName);
    void Destroy();
    Server* Get() const { return mServer; }

private:
    const char* mTag;
    uint32_t mFlags;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Server* mServer = nullptr;
};

} // namespace Zazi::Messaging
