// The UPnP client's readers of what a router sends: an SSDP answer, a device description and
// the SOAP answers to each request. The first input byte picks the reader (and, for a SOAP
// answer, the request it answers and whether the code is 200 or 500); the rest is the text.
#include "net/NetSocket.h"
#include "net/upnp/ProtoUPnPState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ProtoUPnP = Zazi::Net::ProtoUPnP;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Zazi::Net::NetSocket::StartUp(-1) == 0;
    if (!started || size == 0) return 0;
    ProtoUPnP::Client* client = ProtoUPnP::Create();
    if (client == nullptr) return 0;
    const uint8_t config = data[0];
    const size_t length = size - 1 < sizeof(client->mResponse) - 1 ? size - 1 : sizeof(client->mResponse) - 1;
    std::memcpy(client->mResponse, data + 1, length);
    client->mResponse[length] = '\0';
    switch (config & 3) {
    case 0: ProtoUPnP::ReadDiscoveryAnswer(client, client->mResponse, 0x7F000001u); break;
    case 1:
        client->mRouterAddress = 0x7F000001u;
        ProtoUPnP::ReadDescription(client);
        break;
    default:
        // A device with one service, so that a retry can be formatted.
        client->mFound = true;
        client->mServiceCount = 1;
        std::strcpy(client->mServices[0].mType, "urn:schemas-upnp-org:service:WANIPConnection:1");
        std::strcpy(client->mServices[0].mControl, "http://127.0.0.1:1/ctl");
        client->mRequest = ProtoUPnP::kExternalAddress + ((config >> 2) & 3);
        ProtoUPnP::ReadSoapAnswer(client, (config & 0x10) != 0 ? 500 : 200);
        break;
    }
    if (client->mServiceCount > ProtoUPnP::kMaxServices || std::strlen(client->mDescriptionUrl) >= sizeof(client->mDescriptionUrl) ||
        std::strlen(client->mDeviceName) >= sizeof(client->mDeviceName)) {
        std::abort();
    }
    ProtoUPnP::Control(client, Zazi::Net::FourCc("abrt"), 0, 0, nullptr);
    ProtoUPnP::Destroy(client);
    return 0;
}
