/*
 * Converts IPv4 addresses between dotted text, host-order numbers and the socket-address form, and
 * classifies or compares socket addresses. The numeric ParseDotted is built on the byte form,
 * while GetAddress, GetPort and SetIPv4 do the change between network and host order. No state is
 * kept and nothing is allocated, so a result depends on the arguments alone.
 */
#include "net/NetAddr.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net {

int32_t NetAddr::ParseDotted(const char* text, uint8_t bytes[4]) {
    // Cleared before the null check, so a null text leaves zeroed bytes just as the other failures
    // do.
    std::memset(bytes, 0, 4);
    if (text == nullptr) return -1;
    const char* p = text;
    for (int32_t part = 0; part < 4; ++part) {
        uint32_t value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10u + static_cast<uint32_t>(*p - '0');
            ++p;
            // A part over 255 would wrap onto another address and slip past a caller's filter
            // ("127.0.0.257" is not 127.0.0.1).
            if (value > 255u) {
                std::memset(bytes, 0, 4);
                return -1;
            }
        }
        bytes[part] = static_cast<uint8_t>(value);
        if (part == 3) return 0;
        if (*p != '.') {
            std::memset(bytes, 0, 4);
            return -1;
        }
        ++p;
    }
    return 0;
}

uint32_t NetAddr::ParseDotted(const char* text) {
    uint8_t bytes[4];
    if (ParseDotted(text, bytes) != 0) return 0;
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

char* NetAddr::FormatDotted(uint32_t address, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return nullptr;
    if (size < 16) {
        buffer[0] = 0;
        return nullptr;
    }
    char* out = buffer;
    for (int32_t shift = 24; shift >= 0; shift -= 8) {
        const uint32_t part = (address >> shift) & 0xffu;
        if (part >= 100) *out++ = static_cast<char>('0' + part / 100);
        // Tests the whole part, not the digit, so an inner zero is kept: 105 writes '1', '0', '5',
        // while 7 writes just '7'.
        if (part >= 10) *out++ = static_cast<char>('0' + part / 10 % 10);
        *out++ = static_cast<char>('0' + part % 10);
        if (shift != 0) *out++ = '.';
    }
    *out = 0;
    return buffer;
}

uint16_t NetAddr::Swap16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

bool NetAddr::IsV4Mapped(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET6) return false;
    static constexpr uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return std::memcmp(v6->sin6_addr.s6_addr, kMappedPrefix, sizeof(kMappedPrefix)) == 0;
}

bool NetAddr::IsNat64(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET6) return false;
    static constexpr uint8_t kNat64Prefix[4] = {0x00, 0x64, 0xff, 0x9b};
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return std::memcmp(v6->sin6_addr.s6_addr, kNat64Prefix, sizeof(kNat64Prefix)) == 0;
}

int32_t NetAddr::Compare(const sockaddr* a, const sockaddr* b) {
    if (a->sa_family != b->sa_family) return static_cast<int32_t>(a->sa_family) - static_cast<int32_t>(b->sa_family);
    // For IPv4 the 6 bytes are the port and then the address, both in network order, so the result
    // sorts by port first and leaves out the padding.
    const size_t length = a->sa_family == AF_INET ? 6 : 15;
    const auto* pa = reinterpret_cast<const uint8_t*>(a) + sizeof(a->sa_family);
    const auto* pb = reinterpret_cast<const uint8_t*>(b) + sizeof(b->sa_family);
    return std::memcmp(pa, pb, length);
}

uint32_t NetAddr::GetAddress(const sockaddr* address) {
    // Reads the IPv4 layout without looking at the family, so the caller must pass an AF_INET
    // address.
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

uint16_t NetAddr::GetPort(const sockaddr* address) {
    return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
}

void NetAddr::SetIPv4(sockaddr* out, uint32_t address, uint16_t port) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(out);
    std::memset(v4, 0, sizeof(*v4));
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    v4->sin_addr.s_addr = htonl(address);
}

} // namespace Zazi::Net
