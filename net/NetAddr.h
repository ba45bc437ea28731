#pragma once
// IPv4 text and socket-address helpers. Callers of the library hold addresses in the 16-byte
// IPv4 socket-address form (family, port in network order, address); IPv6 peers reach them
// under the virtual IPv4 addresses of the address map.
#include <cstdint>

struct sockaddr;

namespace Zazi::Net {

class NetAddr {
public:
    // Up to four decimal parts separated by '.', each 0 to 255 (an empty part is 0). 0 with the
    // bytes filled when the fourth part ends at any non-digit; -1 with the bytes zeroed when a
    // dot is missing or a part is over 255.
    static int32_t ParseDotted(const char* text, uint8_t bytes[4]);
    // The same, first part in the top byte; 0 on failure.
    static uint32_t ParseDotted(const char* text);
    // Writes the address, top byte first, as "a.b.c.d". Returns the buffer, or null when the
    // size is below 16 (the buffer then holds an empty text when it has any room).
    static char* FormatDotted(uint32_t address, char* buffer, int32_t size);
    static uint16_t Swap16(uint16_t value);
    // An IPv6 address of the form ::ffff:a.b.c.d.
    static bool IsV4Mapped(const sockaddr* address);
    // An IPv6 address under the prefix 64:ff9b::/96.
    static bool IsNat64(const sockaddr* address);
    // The difference of the families when they differ; otherwise a byte comparison of the
    // port and address (IPv4) or of the 15 bytes after the family (other families).
    static int32_t Compare(const sockaddr* a, const sockaddr* b);

    // The IPv4 form's address (host order) and port.
    static uint32_t GetAddress(const sockaddr* address);
    static uint16_t GetPort(const sockaddr* address);
    // Fills a 16-byte IPv4 form.
    static void SetIPv4(sockaddr* out, uint32_t address, uint16_t port);
};

} // namespace Zazi::Net
