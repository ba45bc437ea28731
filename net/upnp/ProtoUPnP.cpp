#include "net/upnp/ProtoUPnP.h"
#include "net/upnp/ProtoUPnPState.h"

#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetCore.h"
#include "net/NetHub.h"
#include "net/NetLock.h"
#include "net/NetSocket.h"
#include "net/NetText.h"
#include "net/XmlScan.h"
#include "net/http/ProtoHttp.h"
#include "net/upnp/ProtoUDP.h"
#include "runtime/StringFunctions.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net::ProtoUPnP {

namespace {

const MacroStep kMacroDscg[] = {{FourCc("disc"), 0}, {FourCc("desc"), 0}, {FourCc("gadr"), 0}, {0, 0}};
const MacroStep kMacroAddp[] = {{FourCc("gprt"), 0}, {FourCc("aprt"), 0}, {0, 0}};
const MacroStep kMacroUpnp[] = {{FourCc("disc"), 0}, {FourCc("desc"), 0}, {FourCc("gadr"), 0},
                                {FourCc("gprt"), 0}, {FourCc("aprt"), 0}, {0, 0}};
const MacroStep kMacroTest[] = {{FourCc("disc"), 0}, {FourCc("desc"), 0}, {FourCc("sdsc"), 0}, {FourCc("gadr"), 0},
                                {FourCc("gprt"), 0}, {FourCc("aprt"), 0}, {FourCc("dprt"), 0}, {FourCc("host"), 0},
                                {FourCc("aprt"), 0}, {FourCc("gprt"), 0}, {FourCc("dprt"), 0}, {FourCc("host"), -1},
                                {FourCc("extp"), 0}, {FourCc("aprt"), 0}, {FourCc("gprt"), 0}, {FourCc("dprt"), 0},
                                {FourCc("extp"), 3000}, {FourCc("aprt"), 0}, {FourCc("gprt"), 0}, {FourCc("dprt"), 0},
                                {0, 0}};

} // namespace

namespace {

Client* gUpnp = nullptr;

// A router's text reaches a header line and an XML element: only plain characters pass.
bool PlainText(const char* text) {
    for (const char* at = text; *at != '\0'; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c < 0x21 || c > 0x7e || c == '"' || c == '<' || c == '>' || c == '&' || c == '\'') return false;
    }
    return true;
}

void EndRequest(Client* client) {
    client->mRequest = kIdle;
    client->mBusy = false;
}

// The URL base, a '/' when needed, and the path; a value beginning with "http" stays when it
// is on the router. False for an absolute URL elsewhere.
bool Prefixed(const Client* client, const char* value, char* out, int32_t size) {
    if (Zazi::StdC::Strnicmp(value, "http", 4) == 0) {
        if (!OnRouter(client, value)) return false;
        NetText::CopyZ(out, value, size);
    } else {
        NetText::Format(out, size, "%s%s%s", client->mUrlBase, value[0] == '/' ? "" : "/", value);
    }
    return true;
}

// An SSDP source that may answer: the address asked (unless that was a multicast group,
// which any router may answer from its own address) and always the SSDP port.
bool AnswerFromRouterAsked(const Client* client, const sockaddr_in& from) {
    const uint32_t address = ntohl(from.sin_addr.s_addr);
    const bool multicast = (client->mSsdpAddress >> 28) == 0xE;
    return from.sin_family == AF_INET && ntohs(from.sin_port) == client->mSsdpPort &&
           (multicast || address == client->mSsdpAddress);
}

void StartSoap(Client* client, const char* action, int32_t state, const char* arguments) {
    const UpnpService& service = client->mServices[client->mService];
    char header[256];
    NetText::Format(header, sizeof(header),
                    "Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"%s#%s\"\r\nCache-Control: no-cache\r\n",
                    service.mType, action);
    ProtoHttp::Control(client->mHttp, FourCc("apnd"), 0, 0, header);
    NetText::Format(client->mSoapBody, sizeof(client->mSoapBody),
                    "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n <s:Body>\r\n  <u:%s xmlns:u=\"%s\">\r\n"
                    "%s  </u:%s>\r\n </s:Body>\r\n</s:Envelope>\r\n\r\n",
                    action, service.mType, arguments, action);
    NetText::CopyZ(client->mRequestName, action, sizeof(client->mRequestName));
    ProtoHttp::Control(client->mHttp, FourCc("keep"), 0, 0, nullptr);
    client->mResponse[0] = '\0';
    if (ProtoHttp::Post(client->mHttp, service.mControl, client->mSoapBody, 0, 0, false) < 0) return;
    client->mRequest = state;
    client->mBusy = true;
}

void Argument(char* list, int32_t size, const char* name, const char* value) {
    char line[160];
    NetText::Format(line, sizeof(line), "   <%s>%s</%s>\r\n", name, value, name);
    NetText::AppendZ(list, line, size);
}

void MappingArguments(Client* client, char* list, int32_t size) {
    char text[32] = "";
    if (client->mRemoteHost != 0 && client->mRemoteHost != -1) {
        NetText::Format(text, sizeof(text), "%a", static_cast<uint32_t>(client->mRemoteHost));
    }
    Argument(list, size, "NewRemoteHost", text);
    NetText::Format(text, sizeof(text), "%d", client->mExternalPort);
    Argument(list, size, "NewExternalPort", text);
    Argument(list, size, "NewProtocol", "UDP");
}

int32_t Issue(Client* client, uint32_t command, int32_t value, void* pointer) {
    char arguments[1024] = "";
    char text[32];
    switch (command) {
    case FourCc("desc"):
        NetText::CopyZ(client->mRequestName, "Description", sizeof(client->mRequestName));
        client->mResponse[0] = '\0';
        ProtoHttp::Control(client->mHttp, FourCc("apnd"), 0, 0, nullptr);
        if (ProtoHttp::Get(client->mHttp, client->mDescriptionUrl, false) < 0) return -1;
        client->mRequest = kDescription;
        client->mBusy = true;
        return 0;
    case FourCc("sdsc"):
        NetText::CopyZ(client->mRequestName, "ServiceDesc", sizeof(client->mRequestName));
        client->mResponse[0] = '\0';
        ProtoHttp::Control(client->mHttp, FourCc("apnd"), 0, 0, nullptr);
        if (ProtoHttp::Get(client->mHttp, client->mServices[client->mService].mDescription, false) < 0) return -1;
        client->mRequest = kServiceDescription;
        client->mBusy = true;
        return 0;
    case FourCc("gvar"): {
        const char* name = static_cast<const char*>(pointer);
        if (name == nullptr || !PlainText(name) || std::strlen(name) > 64) return -1;
        Argument(arguments, sizeof(arguments), "varName", name);
        StartSoap(client, "QueryStateVariable", kQueryVariable, arguments);
        return 0;
    }
    case FourCc("gadr"): StartSoap(client, "GetExternalIPAddress", kExternalAddress, ""); return 0;
    case FourCc("ggpt"):
        NetText::Format(text, sizeof(text), "%d", value);
        Argument(arguments, sizeof(arguments), "NewPortMappingIndex", text);
        StartSoap(client, "GetGenericPortMappingEntry", kLookUpMapping, arguments);
        return 0;
    case FourCc("gprt"):
        MappingArguments(client, arguments, sizeof(arguments));
        StartSoap(client, "GetSpecificPortMappingEntry", kLookUpMapping, arguments);
        return 0;
    case FourCc("dprt"):
        MappingArguments(client, arguments, sizeof(arguments));
        StartSoap(client, "DeletePortMapping", kDeleteMapping, arguments);
        return 0;
    case FourCc("aprt"):
        if (client->mMappingExists) {
            // The old mapping goes first; the macro comes back to this step afterwards.
            if (client->mMacro != nullptr && client->mMacroStep > 0) --client->mMacroStep;
            return Issue(client, FourCc("dprt"), 0, nullptr);
        }
        if (client->mLocalAddress == 0) {
            client->mLocalAddress = static_cast<uint32_t>(NetSocket::Info(nullptr, FourCc("addr"), 0, nullptr, 0));
        }
        MappingArguments(client, arguments, sizeof(arguments));
        NetText::Format(text, sizeof(text), "%d", client->mInternalPort);
        Argument(arguments, sizeof(arguments), "NewInternalPort", text);
        NetText::Format(text, sizeof(text), "%a", client->mLocalAddress);
        Argument(arguments, sizeof(arguments), "NewInternalClient", text);
        NetText::Format(text, sizeof(text), "%d", client->mEnabled);
        Argument(arguments, sizeof(arguments), "NewEnabled", text);
        Argument(arguments, sizeof(arguments), "NewPortMappingDescription", "Zazi Tunnel");
        NetText::Format(text, sizeof(text), "%d", client->mLease);
        Argument(arguments, sizeof(arguments), "NewLeaseDuration", text);
        StartSoap(client, "AddPortMapping", kAddMapping, arguments);
        return 0;
    default: return -1;
    }
}

} // namespace

bool OnRouter(const Client* client, const char* url) {
    if (Zazi::StdC::Strnicmp(url, "http://", 7) != 0) return false;
    const char* host = url + 7;
    const size_t hostLength = std::strcspn(host, ":/?#");
    if (hostLength == 0 || hostLength > 15) return false;
    char text[16];
    NetText::CopyRangeZ(text, sizeof(text), host, static_cast<int32_t>(hostLength));
    uint8_t bytes[4];
    // The whole host must be the dotted address: a name could lead anywhere.
    if (std::strspn(text, "0123456789.") != hostLength || NetAddr::ParseDotted(text, bytes) != 0) return false;
    const uint32_t address = NetAddr::ParseDotted(text);
    return client->mRouterAddress != 0 && address == client->mRouterAddress;
}

// The answer to an SSDP search: the description URL of a WAN connection device.
void ReadDiscoveryAnswer(Client* client, const char* answer, uint32_t from) {
    if (std::strncmp(answer, "HTTP", 4) != 0 ||
        Zazi::StdC::Stristr(answer, "urn:schemas-upnp-org:device:wanconnectiondevice") == nullptr) {
        return;
    }
    const char* location = Zazi::StdC::Stristr(answer, "Location:");
    if (location == nullptr) return;
    location += 9;
    while (*location == ' ' || *location == '\t') ++location;
    char url[128];
    int32_t length = 0;
    while (location[length] != '\0' && location[length] != '\r' && location[length] != '\n' && length < 127) {
        url[length] = location[length];
        ++length;
    }
    url[length] = '\0';
    client->mRouterAddress = from;
    if (Zazi::StdC::Strnicmp(url, "http://", 7) != 0 || !PlainText(url) || !OnRouter(client, url)) {
        client->mRouterAddress = 0;
        return;
    }
    NetText::CopyZ(client->mDescriptionUrl, url, sizeof(client->mDescriptionUrl));
    const char* hostStart = url + 7;
    const char* slash = std::strchr(hostStart, '/');
    const int32_t baseLength = slash != nullptr ? static_cast<int32_t>(slash - url) : length;
    NetText::CopyRangeZ(client->mUrlBase, sizeof(client->mUrlBase), url, baseLength);
    client->mFound = true;
    EndRequest(client);
}

void ReadDescription(Client* client) {
    const char* response = client->mResponse;
    char text[256];
    const char* base = XmlScan::Find(response, "root.URLBase");
    if (base != nullptr && XmlScan::GetText(base, text, sizeof(text), nullptr) > 0 && PlainText(text) &&
        OnRouter(client, text)) {
        const size_t length = std::strlen(text);
        if (length > 0 && text[length - 1] == '/') text[length - 1] = '\0';
        NetText::CopyZ(client->mUrlBase, text, sizeof(client->mUrlBase));
    }
    const char* device = XmlScan::Find(response, "root.device");
    for (int32_t steps = 0; device != nullptr && steps < 64; ++steps) {
        const char* type = XmlScan::Find(device, ".deviceType");
        if (type != nullptr && XmlScan::GetText(type, text, sizeof(text), nullptr) > 0 &&
            std::strstr(text, "WANConnectionDevice") != nullptr) {
            break;
        }
        const char* child = XmlScan::Find(device, ".deviceList.device");
        device = child != nullptr ? child : XmlScan::Next(device);
    }
    if (device == nullptr) return;
    char manufacturer[64] = "";
    char model[64] = "";
    char number[64] = "";
    XmlScan::GetText(XmlScan::Find(device, ".UDN"), client->mUdn, sizeof(client->mUdn), "");
    XmlScan::GetText(XmlScan::Find(device, ".manufacturer"), manufacturer, sizeof(manufacturer), "");
    XmlScan::GetText(XmlScan::Find(device, ".modelName"), model, sizeof(model), "");
    XmlScan::GetText(XmlScan::Find(device, ".modelNumber"), number, sizeof(number), "");
    NetText::Format(client->mDeviceName, sizeof(client->mDeviceName), "%s %s %s", manufacturer, model, number);
    const char* service = XmlScan::Find(device, ".serviceList.service");
    for (int32_t steps = 0; service != nullptr && client->mServiceCount < kMaxServices && steps < 64;
         service = XmlScan::Next(service), ++steps) {
        UpnpService& entry = client->mServices[client->mServiceCount];
        char type[64];
        if (XmlScan::GetText(XmlScan::Find(service, ".serviceType"), type, sizeof(type), "") <= 0) continue;
        if (Zazi::StdC::Stristr(type, "connection") == nullptr || !PlainText(type)) continue;
        char control[200];
        char description[100];
        XmlScan::GetText(XmlScan::Find(service, ".controlURL"), control, sizeof(control), "");
        XmlScan::GetText(XmlScan::Find(service, ".SCPDURL"), description, sizeof(description), "");
        if (!PlainText(control) || !PlainText(description)) continue;
        if (!Prefixed(client, control, entry.mControl, sizeof(entry.mControl)) ||
            !Prefixed(client, description, entry.mDescription, sizeof(entry.mDescription))) {
            continue;
        }
        NetText::CopyZ(entry.mType, type, sizeof(entry.mType));
        ++client->mServiceCount;
    }
    if (client->mServiceCount > 0) client->mStatus |= kFoundService;
}

void ReadSoapAnswer(Client* client, int32_t code) {
    const char* response = client->mResponse;
    const int32_t request = client->mRequest;
    EndRequest(client);
    int32_t error = 0;
    if (code == 500) {
        const char* fault = XmlScan::Find(response, "%*:Envelope.%*:Body.%*:Fault.detail.UPnPError");
        error = XmlScan::GetInteger(XmlScan::Find(fault, ".errorCode"), 0);
        client->mUpnpError = error;
    }
    switch (request) {
    case kExternalAddress:
        if (code == 200) {
            const char* answer = XmlScan::Find(response, "%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse");
            client->mExternalAddress = XmlScan::GetAddress(XmlScan::Find(answer, ".NewExternalIPAddress"), 0);
            client->mStatus |= kHaveAddress;
            if (client->mExternalAddress == 0 && client->mService + 1 < client->mServiceCount) {
                ++client->mService;
                Issue(client, FourCc("gadr"), 0, nullptr);
            }
        }
        break;
    case kLookUpMapping:
        if (code == 200) {
            const char* answer = XmlScan::Find(response, "%*:Envelope.%*:Body.%*:GetSpecificPortMappingEntryResponse");
            client->mMappedClient = XmlScan::GetAddress(XmlScan::Find(answer, ".NewInternalClient"), 0);
            client->mMappedPort = XmlScan::GetInteger(XmlScan::Find(answer, ".NewInternalPort"), 0);
            client->mMappedEnabled = XmlScan::GetInteger(XmlScan::Find(answer, ".NewEnabled"), 0);
            XmlScan::GetText(XmlScan::Find(answer, ".NewPortMappingDescription"), client->mMappedDescription,
                             sizeof(client->mMappedDescription), "");
            client->mMappingExists = true;
        } else if (error == 501 || error == 714) {
            client->mMappingExists = false;
        } else {
            client->mMacro = nullptr;
        }
        break;
    case kDeleteMapping:
        if (code == 200 || error == 714) {
            if (code == 200) client->mStatus |= kMappingDeleted;
            client->mMappingExists = false;
        } else {
            client->mMacro = nullptr;
        }
        break;
    case kAddMapping:
        if (code == 200) {
            client->mStatus |= kMappingAdded;
        } else if (error == 716) {
            client->mMacro = nullptr;
        } else if (error == 726) {
            client->mRemoteHost = 0;
            Issue(client, FourCc("aprt"), 0, nullptr);
        } else if (error == 725) {
            client->mLease = 0;
            Issue(client, FourCc("aprt"), 0, nullptr);
        } else if (client->mLease != 0) {
            client->mLease = 0;
            Issue(client, FourCc("aprt"), 0, nullptr);
        } else if (client->mRemoteHost != 0 && client->mRemoteHost != -1) {
            client->mRemoteHost = 0;
            Issue(client, FourCc("aprt"), 0, nullptr);
        } else {
            client->mMacro = nullptr;
        }
        break;
    default: break;
    }
}

namespace {

void Discover(Client* client) {
    if (TickDiff(NetCore::TickMs(), client->mLastDiscovery) >= static_cast<int32_t>(kDiscoveryPeriodMs)) {
        client->mLastDiscovery = NetCore::TickMs();
        if (!client->mBound) client->mBound = ProtoUDP::Bind(client->mUdp, 0) == 0;
        char search[256];
        const int32_t length = NetText::Format(
            search, sizeof(search),
            "M-SEARCH * HTTP/1.1\r\nHost:239.255.255.250:1900\r\nST:urn:schemas-upnp-org:device:WANConnectionDevice:1\r\n"
            "Man:\"ssdp:discover\"\r\nMX:3\r\n\r\n");
        sockaddr_in to{};
        NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&to), client->mSsdpAddress, static_cast<uint16_t>(client->mSsdpPort));
        ProtoUDP::Send(client->mUdp, search, length, reinterpret_cast<const sockaddr*>(&to));
    }
    ProtoUDP::Update(client->mUdp);
    char answer[1025];
    sockaddr_in from{};
    const int32_t length = ProtoUDP::Recv(client->mUdp, answer, sizeof(answer) - 1, reinterpret_cast<sockaddr*>(&from));
    if (length <= 0) return;
    // An answer from elsewhere could point the client at any host.
    if (!AnswerFromRouterAsked(client, from)) return;
    answer[length] = '\0';
    client->mStatus |= kFoundAnswer;
    ReadDiscoveryAnswer(client, answer, ntohl(from.sin_addr.s_addr));
}

} // namespace

Client* Create() {
    NetLockScope scope(NetLock::Global());
    if (gUpnp != nullptr) {
        ++gUpnp->mReferences;
        return gUpnp;
    }
    const NetMemGroup group = NetCore::CurrentMemGroup();
    Client* client = MurkNew<Client>(kMemTagUpnp, group);
    if (client == nullptr) return nullptr;
    client->mGroup = group;
    client->mUdp = ProtoUDP::Create(1024, 4);
    client->mHttp = ProtoHttp::Create(1024);
    if (client->mUdp == nullptr || client->mHttp == nullptr || NetHub::AddUpdater(&Update, client) != 0) {
        ProtoUDP::Destroy(client->mUdp);
        ProtoHttp::Destroy(client->mHttp);
        MurkDelete(client, kMemTagUpnp, group);
        return nullptr;
    }
    ProtoHttp::Control(client->mHttp, FourCc("spam"), 0, 0, nullptr);
    client->mReferences = 1;
    gUpnp = client;
    return client;
}

void Destroy(Client* client) {
    {
        NetLockScope scope(NetLock::Global());
        if (client == nullptr || client != gUpnp || --client->mReferences > 0) return;
        gUpnp = nullptr;
    }
    NetHub::RemoveUpdater(&Update, client);
    ProtoHttp::Destroy(client->mHttp);
    ProtoUDP::Destroy(client->mUdp);
    MurkDelete(client, kMemTagUpnp, client->mGroup);
}

int32_t Control(Client* client, uint32_t selector, int32_t value, int32_t value2, void* pointer) {
    switch (selector) {
    case FourCc("abrt"): EndRequest(client); client->mMacro = nullptr; return 0;
    case FourCc("extp"): client->mExternalPort = value; return 0;
    case FourCc("intp"): client->mInternalPort = value; return 0;
    case FourCc("port"): client->mExternalPort = value; client->mInternalPort = value; return 0;
    case FourCc("host"): client->mRemoteHost = value; return 0;
    case FourCc("ldur"): client->mLease = value; return 0;
    case FourCc("ssdp"): client->mSsdpAddress = static_cast<uint32_t>(value); client->mSsdpPort = value2; return 0;
    case FourCc("spam"):
        client->mVerbosity = value;
        ProtoHttp::Control(client->mHttp, selector, value, 0, nullptr);
        return 0;
    default: break;
    }
    if (client->mRequest != kIdle || client->mBusy) return -1;
    switch (selector) {
    case FourCc("disc"):
        client->mFound = false;
        client->mServiceCount = 0;
        client->mService = 0;
        client->mStatus = 0;
        client->mDescriptionUrl[0] = '\0';
        client->mUrlBase[0] = '\0';
        client->mRouterAddress = 0;
        client->mLastDiscovery = NetCore::TickMs() - kDiscoveryPeriodMs;
        client->mRequest = kDiscovering;
        return 0;
    case FourCc("macr"): {
        const MacroStep* macro = nullptr;
        switch (static_cast<uint32_t>(value)) {
        case FourCc("addp"): macro = kMacroAddp; break;
        case FourCc("dscg"): macro = kMacroDscg; break;
        case FourCc("test"): macro = kMacroTest; break;
        case FourCc("upnp"): macro = kMacroUpnp; break;
        default: macro = static_cast<const MacroStep*>(pointer); break;
        }
        if (macro == nullptr) return -1;
        client->mMacro = macro;
        client->mMacroStep = 0;
        Update(client);
        return 0;
    }
    default: break;
    }
    if (!client->mFound) return -1;
    if (selector != FourCc("desc") && client->mServiceCount == 0) return -1;
    return Issue(client, selector, value, pointer);
}

int32_t Status(Client* client, uint32_t selector, void* buffer, int32_t size) {
    auto copy = [&](const char* text) {
        if (buffer != nullptr && size > 0) NetText::CopyZ(static_cast<char*>(buffer), text, size);
        return 0;
    };
    static const char* const kCommands[] = {"idle", "disc", "desc", "sdsc", "gvar", "gadr", "gprt", "dprt", "aprt"};
    switch (selector) {
    case FourCc("body"): return copy(client->mResponse);
    case FourCc("rbdy"): return copy(client->mSoapBody);
    case FourCc("dnam"): return copy(client->mDeviceName);
    case FourCc("durn"): return copy(client->mUdn);
    case FourCc("ctrl"): return copy(kCommands[client->mRequest]);
    case FourCc("disc"): return client->mFound ? 1 : 0;
    case FourCc("done"):
        if (client->mMacro != nullptr) return 0;
        return client->mRequest == kIdle ? 1 : 0;
    case FourCc("idle"): return client->mRequest == kIdle ? 1 : 0;
    case FourCc("extn"): return static_cast<int32_t>(client->mExternalAddress);
    case FourCc("extp"): return client->mExternalPort;
    case FourCc("intp"): return client->mInternalPort;
    case FourCc("lerr"):
        if (client->mUpnpError != 0) return client->mUpnpError;
        return client->mHttpError != -1 ? client->mHttpError : 0;
    case FourCc("macr"):
        copy(client->mRequestName);
        return client->mMacro != nullptr && client->mMacroStep > 0 ? static_cast<int32_t>(client->mMacro[client->mMacroStep - 1].mCommand) : 0;
    case FourCc("stat"): return client->mStatus;
    default: return ProtoHttp::Status(client->mHttp, selector, buffer, size);
    }
}

int32_t Update(void* data) {
    Client* client = static_cast<Client*>(data);
    if (client->mRequest == kIdle && client->mMacro != nullptr) {
        const MacroStep step = client->mMacro[client->mMacroStep];
        if (step.mCommand == 0) {
            client->mMacro = nullptr;
        } else {
            ++client->mMacroStep;
            if (Control(client, step.mCommand, step.mValue, 0, nullptr) < 0) client->mMacro = nullptr;
        }
    }
    if (client->mRequest == kDiscovering) {
        Discover(client);
        return 0;
    }
    if (client->mRequest < kDescription) return 0;
    ProtoHttp::Update(client->mHttp);
    const int32_t result = ProtoHttp::RecvAll(client->mHttp, client->mResponse, sizeof(client->mResponse));
    if (result == ProtoHttp::kRecvNoBodyYet) return 0;
    const int32_t code = ProtoHttp::Status(client->mHttp, FourCc("code"), nullptr, 0);
    if (result < 0) {
        client->mHttpError = result;
        client->mMacro = nullptr;
        EndRequest(client);
        return 0;
    }
    if (client->mRequest == kDescription) {
        EndRequest(client);
        ReadDescription(client);
        if (client->mServiceCount == 0) client->mMacro = nullptr;
        return 0;
    }
    if (client->mRequest <= kQueryVariable) {
        EndRequest(client);
        return 0;
    }
    ReadSoapAnswer(client, code);
    return 0;
}

} // namespace Zazi::Net::ProtoUPnP
