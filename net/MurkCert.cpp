#include "net/MurkCert.h"

#include "net/NetCore.h"
#include "net/NetLock.h"
#include "net/NetText.h"

#include <cstring>

namespace Zazi::Net {
namespace {

char gMurkCertServiceName[MurkCert::kServiceNameSize] = {};

} // namespace

int32_t MurkCert::Control(uint32_t selector, int32_t, void*, const char* text) {
    if (selector != FourCc("snam") || text == nullptr) return -1;
    NetLockScope scope(NetLock::Global());
    if (text[0] == '\0' || std::strchr(text, '-') != nullptr) {
        NetText::CopyZ(gMurkCertServiceName, text, sizeof(gMurkCertServiceName));
    } else {
        NetText::Format(gMurkCertServiceName, sizeof(gMurkCertServiceName), "%s-%d-%s", text, 2015, "ios");
    }
    return 0;
}

int32_t MurkCert::Status(uint32_t selector, void* buffer, int32_t size) {
    if (selector != FourCc("snam")) return -1;
    NetLockScope scope(NetLock::Global());
    if (buffer != nullptr && size > 0) NetText::CopyZ(static_cast<char*>(buffer), gMurkCertServiceName, size);
    return gMurkCertServiceName[0] != '\0' ? 0 : -1;
}

int32_t MurkCert::QueueFetch(const ProtoTls::FailingCertInfo&, const char*, int32_t) { return -1; }

int32_t MurkCert::FetchStatus(int32_t) { return -1; }

int32_t MurkCert::ReleaseFetch(int32_t) { return -1; }

} // namespace Zazi::Net
