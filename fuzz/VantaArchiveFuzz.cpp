// The platform SDK's persistence archives: files in the documents folder that a damaged disk or
// another program may have changed.
#include "fuzz/FuzzSupport.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEncryptor.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaPersistenceImpl.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {
void QuietVantaConsole(const char*, void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::Vanta;
    // The setup runs on the first input only, and the path is asked for last, once the scratch
    // home is in place and the SDK is set up.
    static const std::string path = [] {
        FuzzSupport::UseScratchHome();
        VantaLogImpl::setConsoleSink(&QuietVantaConsole, nullptr);
        VantaBaseCore::getInstance();
        VantaBase::setupVanta();
        return VantaPersistenceImpl::getPersistencePath("fuzz", kVantaStorageDocument).value_or("");
    }();
    static const auto encryptor = std::make_shared<VantaEncryptor>();
    {
        // This scope closes the stream, so the bytes are flushed before restore() runs; truncating
        // drops the tail of a longer earlier input.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A new store for each input keeps values restored from the last one out of this run; only the
    // encryptor is shared.
    auto store = std::make_shared<VantaPersistenceImpl>("fuzz", kVantaStorageDocument, encryptor, "");
    store->restore();
    for (const char* key : {"k", "language", "receipt"}) {
        store->getValue(key);
        store->getStringValue(key);
    }
    return 0;
}
