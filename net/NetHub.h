#pragma once
// Start and stop of the whole network library from one option text, the connection status,
// and status selectors about the device's network (connection type, a device identifier, the
// MAC address, the library version). A table of 32 update callbacks belongs to it.
#include <cstdint>

namespace Zazi::Net {

using NetHubUpdater = int32_t (*)(void* data);

class NetHub {
public:
    static constexpr int32_t kVersion = 1501020300;
    static constexpr int32_t kUpdaters = 32;
    static constexpr int32_t kUpnpPort = 3659;

    // 0, or the negative number of the step that failed; every step already done is undone
    // then. -1 already started; -2 no memory; -3 the socket layer; -4 the CA fetch; -5 the TLS
    // module; -6 the UPnP client; -7 the update table. Options: "-singlethreaded",
    // "-affinity=<hex>", "-noupnp", "-servicename=<name>".
    static int32_t Start(const char* options);
    // -1 when not started.
    static int32_t Stop();
    // The CA fetch, its service name from "-servicename=". -1 when it cannot be made.
    static int32_t StartCertFetch(const char* options);
    // The text after the option's name up to a space (at most size - 1 characters), or the
    // default; its length.
    static int32_t ReadOption(char* buffer, int32_t size, const char* name, const char* options, const char* defaultText);
    // Four-character selectors; before start-up every one but 'vers' and 'open' is -1.
    static int32_t Status(uint32_t selector, int32_t value, void* buffer, int32_t size);
    // 'type', 'ncon', 'hwid', else the socket layer's.
    static int32_t PlatformStatus(uint32_t selector, int32_t value, void* buffer, int32_t size);

    // -1 when the pair is there already, -2 when all 32 places are used.
    static int32_t AddUpdater(NetHubUpdater callback, void* data);
    static int32_t RemoveUpdater(NetHubUpdater callback, void* data);
    static void ClearUpdaters();
    // Calls every registered callback once, in slot order; the application's frame drives it.
    // A callback may add or remove pairs: the table is read before the first call, and a pair
    // removed meanwhile is not called.
    static void RunUpdaters();
    // The callback registered by Start: the connection follow-up, which watches the socket
    // layer's connection status from start-up on and starts the UPnP sequence once online.
    static int32_t Update(void* state);
};

} // namespace Zazi::Net
