/*
 * Brings the network library up and down as a whole, answers status selectors and keeps the table
 * of update callbacks. Start builds the layers in a fixed order and registers Update, which
 * RunUpdaters then calls along with the application's own callbacks. Update follows the connection
 * status held in the shared state, and Status reports from that state or passes the selector on to
 * PlatformStatus and then the socket layer. The table is guarded by the library-wide lock; the
 * state pointer is not, and it is non-null only between a successful Start and Stop.
 */
#include "net/NetHub.h"

#include "net/MurkCert.h"
#include "net/MurkMem.h"
#include "net/NetCore.h"
#include "net/NetLock.h"
#include "net/NetSocket.h"
#include "net/NetText.h"
#include "net/crypto/Base64.h"
#include "net/crypto/Sha2.h"
#include "net/tls/ProtoTls.h"
#include "net/upnp/ProtoUPnP.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Zazi::Net {
namespace {

struct NetHubState {
    NetMemGroup mGroup;
    // 0 before start-up is complete, 1 while the connection is undecided, 2 once Update has seen
    // it come online or fail.
    int32_t mConnState = 0;
    uint32_t mConnStatus = 0;
    ProtoUPnP::Client* mUpnp = nullptr;
    int32_t mUpnpPort = NetHub::kUpnpPort;
    uint32_t mAffinity = 0;
};

// A slot is free when its callback is null; the pair of callback and data identifies an entry.
struct NetHubUpdaterSlot {
    NetHubUpdater mCallback;
    void* mData;
};

NetHubState* gNetHub = nullptr;
NetHubUpdaterSlot gNetHubUpdaters[NetHub::kUpdaters] = {};

// The platform's reachability on Linux: connected over a wire or wireless when an interface
// other than the loopback is up and has an address; a cellular answer never comes.
bool NetHubHaveInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // getifaddrs gives an entry for each address, and the address may be null. Link-layer
        // entries have other families, so an interface that is up but has no IP address does not
        // count.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        found = entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

// The device identifier: a digest of the machine's id and the application's own salt, so the
// raw id never leaves the machine and another application cannot match it. False without an id.
bool NetHubDeviceId(uint8_t out[16]) {
    FILE* file = std::fopen("/etc/machine-id", "rb");
    if (file == nullptr) return false;
    char id[64] = {};
    // Reads at most 63 bytes, and whatever was read goes into the digest, a trailing newline
    // included.
    const size_t length = std::fread(id, 1, sizeof(id) - 1, file);
    std::fclose(file);
    if (length == 0) return false;
    static const char kSalt[] = "vududa-device-id-1";
    Sha2::Context context;
    Sha2::Init(&context, 32);
    Sha2::Update(&context, id, static_cast<int32_t>(length));
    // The salt goes in without its terminator. Changing its text, or the order of the two updates,
    // changes the identifier of every device.
    Sha2::Update(&context, kSalt, static_cast<int32_t>(sizeof(kSalt) - 1));
    uint8_t digest[32];
    Sha2::Final(&context, digest, sizeof(digest));
    std::memcpy(out, digest, 16);
    return true;
}

} // namespace

int32_t NetHub::ReadOption(char* buffer, int32_t size, const char* name, const char* options, const char* defaultText) {
    if (buffer == nullptr || size < 1) return 0;
    const char* found = options != nullptr ? std::strstr(options, name) : nullptr;
    if (found == nullptr) {
        // A missing option is not an error: the default is copied, and a null default gives an
        // empty text.
        NetText::CopyZ(buffer, defaultText != nullptr ? defaultText : "", size);
        return static_cast<int32_t>(std::strlen(buffer));
    }
    found += std::strlen(name);
    int32_t length = 0;
    // Stops at a space, the end or a full buffer. For "-affinity=0x3 -noupnp" the name
    // "-affinity=" yields "0x3" and length 3. Values therefore cannot contain spaces, and a longer
    // one is cut without notice.
    while (found[length] != '\0' && found[length] != ' ' && length < size - 1) {
        buffer[length] = found[length];
        ++length;
    }
    buffer[length] = '\0';
    return length;
}

int32_t NetHub::StartCertFetch(const char* options) {
    if (MurkCert::Create() != 0) return -1;
    // Checked here so that the control call is made only when a name was given; without the option
    // the fetch keeps its own setting.
    if (options != nullptr && std::strstr(options, "-servicename=") != nullptr) {
        char name[128];
        ReadOption(name, sizeof(name), "-servicename=", options, "");
        MurkCert::Control(FourCc("snam"), 0, nullptr, name);
    }
    return 0;
}

int32_t NetHub::Start(const char* options) {
    if (gNetHub != nullptr) return -1;
    const NetMemGroup group = NetCore::CurrentMemGroup();
    NetHubState* state = MurkNew<NetHubState>(kMemTagStartUp, group);
    if (state == nullptr) return -2;
    state->mGroup = group;
    const char* text = options != nullptr ? options : "";
    // Only the sign counts for NetCore::Start: negative means no threads.
    const int32_t priority = std::strstr(text, "-singlethreaded") != nullptr ? -1 : 10;
    char affinity[16];
    ReadOption(affinity, sizeof(affinity), "-affinity=", text, "0x0");
    // Base 16 accepts the text with or without "0x", so "0x3" gives 3 and "f0" gives 240; text
    // that is no number gives 0.
    state->mAffinity = static_cast<uint32_t>(std::strtoul(affinity, nullptr, 16));

    // Each step that fails undoes those before it, last first, so a failed start leaves the
    // library as it found it and a later start can succeed.
    int32_t result = 0;
    // Counts the steps that succeeded. Each ++done runs only after the step before it has passed,
    // so when ProtoTls::Startup fails, done is 2 and just the CA fetch and the socket layer are
    // undone, with result -5.
    int32_t done = 0;
    if (NetSocket::StartUp(priority) != 0) {
        result = -3;
    } else if (++done, StartCertFetch(text) != 0) {
        result = -4;
    } else if (++done, ProtoTls::Startup() != 0) {
        result = -5;
    } else if (++done, std::strstr(text, "-noupnp") == nullptr && (state->mUpnp = ProtoUPnP::Create()) == nullptr) {
        result = -6;
    } else if (++done, AddUpdater(&NetHub::Update, state) != 0) {
        result = -7;
    }
    if (result == 0) {
        // Connecting: the follow-up reads the status on every update until it is decided.
        state->mConnState = 1;
        // Published only after the last step, so Status answers as not started while start-up is
        // under way or has failed.
        gNetHub = state;
        return 0;
    }
    if (done >= 4) ProtoUPnP::Destroy(state->mUpnp);
    if (done >= 3) ProtoTls::Shutdown();
    if (done >= 2) MurkCert::Destroy();
    if (done >= 1) NetSocket::ShutDown();
    MurkDelete(state, kMemTagStartUp, group);
    return result;
}

int32_t NetHub::Stop() {
    NetHubState* state = gNetHub;
    if (state == nullptr) return -1;
    if (state->mUpnp != nullptr) ProtoUPnP::Destroy(state->mUpnp);
    ProtoTls::Shutdown();
    MurkCert::Destroy();
    RemoveUpdater(&NetHub::Update, state);
    // Drops the application's callbacks too; they have to be added again after the next Start.
    ClearUpdaters();
    if (state->mConnState != 0) {
        NetSocket::Control(nullptr, FourCc("disc"), 0, nullptr, nullptr);
        state->mConnState = 0;
        state->mConnStatus = 0;
    }
    // The socket layer goes last, after the modules started on top of it and after the disconnect
    // request that still needs it.
    NetSocket::ShutDown();
    gNetHub = nullptr;
    MurkDelete(state, kMemTagStartUp, state->mGroup);
    return 0;
}

int32_t NetHub::Status(uint32_t selector, int32_t value, void* buffer, int32_t size) {
    // Cleared before the selector is looked at, so a refused or unknown selector leaves no old
    // content in the buffer.
    if (buffer != nullptr && size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
    if (selector == FourCc("vers")) return kVersion;
    NetHubState* state = gNetHub;
    if (selector == FourCc("open")) return state != nullptr ? 1 : 0;
    if (state == nullptr) return -1;
    switch (selector) {
    case FourCc("affn"): return static_cast<int32_t>(state->mAffinity);
    case FourCc("bbnd"): return 1;
    case FourCc("conn"): return static_cast<int32_t>(state->mConnStatus);
    case FourCc("envi"): return 4;
    case FourCc("onln"): return state->mConnStatus == FourCc("+onl") ? 1 : 0;
    case FourCc("proc"): return -1;
    case FourCc("upnp"):
        // Until this bit is set in the client's status, the selector leaves the switch and goes on
        // to PlatformStatus, like one not listed here.
        if (state->mUpnp != nullptr && (ProtoUPnP::Status(state->mUpnp, FourCc("stat"), nullptr, 0) & 8) != 0) {
            return ProtoUPnP::Status(state->mUpnp, FourCc("extp"), nullptr, 0);
        }
        break;
    default: break;
    }
    return PlatformStatus(selector, value, buffer, size);
}

int32_t NetHub::PlatformStatus(uint32_t selector, int32_t value, void* buffer, int32_t size) {
    switch (selector) {
    case FourCc("type"): return NetHubHaveInterface() ? 32 : 1;
    case FourCc("ncon"): return NetHubHaveInterface() ? 1 : 0;
    case FourCc("hwid"): {
        // 16 bytes encode to 24 Base64 characters, since 6 groups of 4 are needed, and the
        // terminator makes 25.
        if (buffer == nullptr || size < 25) return -1;
        uint8_t id[16];
        if (!NetHubDeviceId(id)) return -2;
        char text[32];
        if (Base64::Encode(id, sizeof(id), text, sizeof(text)) != 24) return -2;
        NetText::CopyZ(static_cast<char*>(buffer), text, size);
        return 0;
    }
    default: return NetSocket::Info(nullptr, selector, value, buffer, size);
    }
}

int32_t NetHub::AddUpdater(NetHubUpdater callback, void* data) {
    NetLockScope scope(NetLock::Global());
    // Searches the whole table before taking a slot: removals leave gaps, so the same pair may sit
    // behind the first free one.
    for (const NetHubUpdaterSlot& slot : gNetHubUpdaters) {
        if (slot.mCallback == callback && slot.mData == data) return -1;
    }
    for (NetHubUpdaterSlot& slot : gNetHubUpdaters) {
        if (slot.mCallback == nullptr) {
            slot = NetHubUpdaterSlot{callback, data};
            return 0;
        }
    }
    return -2;
}

int32_t NetHub::RemoveUpdater(NetHubUpdater callback, void* data) {
    NetLockScope scope(NetLock::Global());
    for (NetHubUpdaterSlot& slot : gNetHubUpdaters) {
        if (slot.mCallback == callback && slot.mData == data) {
            // Emptied in place without moving the others, which keeps their calling order.
            slot = NetHubUpdaterSlot{};
            return 0;
        }
    }
    return -1;
}

void NetHub::ClearUpdaters() {
    NetLockScope scope(NetLock::Global());
    for (NetHubUpdaterSlot& slot : gNetHubUpdaters) slot = NetHubUpdaterSlot{};
}

void NetHub::RunUpdaters() {
    NetHubUpdaterSlot slots[kUpdaters];
    {
        NetLockScope scope(NetLock::Global());
        // Callbacks run from this copy with the lock released, so they do not hold up other
        // threads. A pair added during the pass is first called in the next one.
        std::memcpy(slots, gNetHubUpdaters, sizeof(slots));
    }
    for (int32_t i = 0; i < kUpdaters; ++i) {
        if (slots[i].mCallback == nullptr) continue;
        bool present = false;
        {
            NetLockScope scope(NetLock::Global());
            // Looks for the pair in the whole table, not just its old slot, so one that was
            // removed and added again still runs.
            for (const NetHubUpdaterSlot& slot : gNetHubUpdaters) {
                present = present || (slot.mCallback == slots[i].mCallback && slot.mData == slots[i].mData);
            }
        }
        if (present) slots[i].mCallback(slots[i].mData);
    }
}

int32_t NetHub::Update(void* data) {
    NetHubState* state = static_cast<NetHubState*>(data);
    NetSocket::Control(nullptr, FourCc("idle"), 0, nullptr, nullptr);
    if (state->mConnState == 1) {
        state->mConnStatus = static_cast<uint32_t>(NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0));
        // The UPnP sequence is started here only, and the move to state 2 keeps later updates from
        // starting it again.
        if (state->mConnStatus == FourCc("+onl")) {
            if (state->mUpnp != nullptr) {
                if (state->mUpnpPort != 0) {
                    ProtoUPnP::Control(state->mUpnp, FourCc("port"), state->mUpnpPort, 0, nullptr);
                    ProtoUPnP::Control(state->mUpnp, FourCc("macr"), static_cast<int32_t>(FourCc("upnp")), 0, nullptr);
                } else {
                    ProtoUPnP::Control(state->mUpnp, FourCc("macr"), static_cast<int32_t>(FourCc("dscg")), 0, nullptr);
                }
            }
            state->mConnState = 2;
        }
    }
    if (state->mConnState == 2) {
        // The first character of a status code gives its kind. One that starts with '-' is final
        // and is kept; other codes are read again on each update, so a later loss of the
        // connection shows up in Status.
        if ((state->mConnStatus >> 24) != '-') {
            state->mConnStatus = static_cast<uint32_t>(NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0));
        }
        return 2;
    }
    if ((state->mConnStatus >> 24) == '-') {
        state->mConnState = 2;
        return 2;
    }
    // Still undecided: returns the first character alone in the top byte, so a code starting with
    // '+' gives 0x2b000000, and 0 means no status yet. RunUpdaters ignores the value.
    return static_cast<int32_t>((state->mConnStatus >> 24) << 24);
}

} // namespace Zazi::Net
