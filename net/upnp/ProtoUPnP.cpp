#include "net/upnp/ProtoUPnP.h"

#include "net/MurkMem.h"
#include "net/NetCore.h"
#include "net/NetLock.h"

namespace Zazi::Net::ProtoUPnP {

struct Client {
    NetMemGroup mGroup;
    int32_t mReferences = 0;
};

namespace {
Client* gUpnpClient = nullptr;
} // namespace

Client* Create() {
    NetLockScope scope(NetLock::Global());
    if (gUpnpClient == nullptr) {
        const NetMemGroup group = NetCore::CurrentMemGroup();
        gUpnpClient = MurkNew<Client>(kMemTagUpnp, group);
        if (gUpnpClient == nullptr) return nullptr;
        gUpnpClient->mGroup = group;
    }
    ++gUpnpClient->mReferences;
    return gUpnpClient;
}

void Destroy(Client* client) {
    NetLockScope scope(NetLock::Global());
    if (client == nullptr || client != gUpnpClient) return;
    if (--client->mReferences > 0) return;
    MurkDelete(client, kMemTagUpnp, client->mGroup);
    gUpnpClient = nullptr;
}

int32_t Control(Client*, uint32_t, int32_t, int32_t, void*) { return -1; }

int32_t Status(Client*, uint32_t selector, void*, int32_t) { return selector == FourCc("stat") ? 0 : -1; }

} // namespace Zazi::Net::ProtoUPnP
