#pragma once
// The UPnP client's state and the readers of what a router sends, for the client itself and its
// fuzz target.
#include "net/NetCore.h"
#include "net/http/ProtoHttp.h"
#include "net/upnp/ProtoUDP.h"
#include "net/upnp/ProtoUPnP.h"

#include <cstdint>

namespace Zazi::Net::ProtoUPnP {

inline constexpr int32_t kMaxServices = 5;
inline constexpr uint32_t kDiscoveryPeriodMs = 15000;

enum RequestState : int32_t {
    kIdle = 0,
    kDiscovering = 1,
    kDescription = 2,
    kServiceDescription = 3,
    kQueryVariable = 4,
    kExternalAddress = 5,
    kLookUpMapping = 6,
    kDeleteMapping = 7,
    kAddMapping = 8,
};

struct UpnpService {
    char mType[64];
    char mControl[256];
    char mDescription[128];
};

struct MacroStep {
    uint32_t mCommand;
    int32_t mValue;
};

struct Client {
    NetMemGroup mGroup;
    int32_t mReferences = 0;
    ProtoUDP::Endpoint* mUdp = nullptr;
    ProtoHttp::Client* mHttp = nullptr;
    uint32_t mSsdpAddress = 0xEFFFFFFAu;  // 239.255.255.250
    int32_t mSsdpPort = 1900;
    uint32_t mLastDiscovery = 0;
    bool mBound = false;
    int32_t mStatus = 0;
    char mDescriptionUrl[128] = {};
    char mUrlBase[64] = {};
    bool mFound = false;
    // The router that answered the search: every URL the client follows must be on it.
    uint32_t mRouterAddress = 0;
    char mUdn[64] = {};
    char mDeviceName[127] = {};
    UpnpService mServices[kMaxServices] = {};
    int32_t mServiceCount = 0;
    int32_t mService = 0;
    int32_t mRemoteHost = -1;
    int32_t mExternalPort = 3658;
    int32_t mInternalPort = 3658;
    int32_t mLease = 14400;
    int32_t mEnabled = 1;
    uint32_t mLocalAddress = 0;
    bool mMappingExists = false;
    uint32_t mExternalAddress = 0;
    uint32_t mMappedClient = 0;
    int32_t mMappedPort = 0;
    int32_t mMappedEnabled = 0;
    char mMappedDescription[32] = {};
    int32_t mRequest = kIdle;
    bool mBusy = false;
    const MacroStep* mMacro = nullptr;
    int32_t mMacroStep = 0;
    char mRequestName[64] = {};
    int32_t mHttpError = -1;
    int32_t mUpnpError = 0;
    int32_t mVerbosity = 1;
    char mSoapBody[2048] = {};
    char mResponse[16384] = {};
};

// An SSDP answer (terminated) from the address given: the description URL of a WAN connection
// device, taken only when it is on that address.
void ReadDiscoveryAnswer(Client* client, const char* answer, uint32_t from);
// Whether the URL is an http URL on the router's address (the host written as that address).
bool OnRouter(const Client* client, const char* url);
// The device description in the response buffer: the device, its connection services.
void ReadDescription(Client* client);
// The SOAP answer in the response buffer to the request in progress, with its HTTP code.
void ReadSoapAnswer(Client* client, int32_t code);

} // namespace Zazi::Net::ProtoUPnP
