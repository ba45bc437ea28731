// The PEM reader of the CA store: certificates handed over by the game, fetched from the CA
// service, or read from the system's trust store, added with and without verification.
#include "fuzz/FuzzSupport.h"
#include "net/crypto/ProtoSSLCAStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto length = static_cast<int32_t>(size);
    ProtoSSL::SetCACertNoVerify(data, length);
    ProtoSSL::SetCACert(data, length);
    const std::string path = FuzzSupport::WriteScratchFile("roots.crt", data, size);
    ProtoSSL::LoadSystemRoots(path.c_str());
    ProtoSSL::CountCACerts();
    ProtoSSL::ClearCACerts();
    return 0;
}
