// What the SDK reads of a server's reply: the backend's JSON body and its result code, the
// beautified body of the verbose log, and URLs and query texts handed back to it.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaNetworkConnection.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void QuietReplyConsole(const char*, void*) {}
struct QuietReplySource : Zazi::Vanta::VantaLogSource {
    const char* getLogSourceTitle() const override { return "Fuzz"; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    static const bool started = [] {
        FuzzSupport::UseScratchHome();
        VantaLogImpl::setConsoleSink(&QuietReplyConsole, nullptr);
        VantaBaseCore::getInstance();
        VantaBase::setupVanta();
        return true;
    }();
    (void)started;
    auto http = std::make_shared<VantaHttpResponseImpl>();
    http->setData(VantaBytes(data, data + size));
    VantaVentrixResponseImpl response;
    response.setHttpResponse(http);
    response.parseData();
    // A body is either read as an object or refused with an error, never both nor neither.
    if (response.jsonData().has_value() == (response.error() && response.error()->code() == kVantaErrorUnparseableResponse)) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    QuietReplySource source;
    VantaBeautifyJsonText(text, &source);
    VantaNetwork::parseURL(text);
    VantaNetwork::parseParameterString(text);
    return 0;
}
