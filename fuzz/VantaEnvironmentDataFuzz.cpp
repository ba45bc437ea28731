// The stored backend environment data: a value of a cache-folder store that a damaged disk or
// another program may have changed.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaLog.h"

#include <json/reader.h>

#include <cstddef>
#include <cstdint>

namespace {
void QuietEnvironmentDataConsole(const char*, void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    static const bool quiet = [] {
        VantaLogImpl::setConsoleSink(&QuietEnvironmentDataConsole, nullptr);
        return true;
    }();
    (void)quiet;
    ::Json::Value archive;
    ::Json::CharReaderBuilder builder;
    // The parser recurses once for each nested array or object, so this caps the stack that a
    // deeply nested input can use.
    builder["stackLimit"] = 64;
    std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    const char* text = reinterpret_cast<const char*>(data);
    // The text is passed as a begin and end pair because the input has no terminating zero. The
    // root may be any JSON value, so decode() also meets arrays, numbers and strings.
    if (!reader->parse(text, text + size, &archive, nullptr)) return 0;
    std::shared_ptr<VantaEnvironmentDataContainer> container = VantaEnvironmentDataContainer::decode(archive);
    if (!container) return 0;
    container->getSellId();
    container->getProductId();
    container->getZaziHardwareId();
    container->getKernexClientId();
    container->getMdmAppKey();
    container->getLatestAppVersionCheckResult();
    container->getTrackingPostInterval();
    // The two edges of the comparison: a container against itself, where both sides hold the same
    // values, and against no container at all.
    container->getKeysOfDifferences(container.get());
    container->getKeysOfDifferences(nullptr);
    container->encode();
    return 0;
}
