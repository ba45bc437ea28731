// The PEM reader of the CA store: certificates handed over by the game, fetched from the CA
// service, or read as roots from a trust-store file, added with and without verification.
#include "fuzz/FuzzSupport.h"
#include "net/crypto/ProtoTlsCAStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Zazi::Net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto length = static_cast<int32_t>(size);
    ProtoTls::SetCACertNoVerify(data, length);
    ProtoTls::SetCACert(data, length);
    const std::string path = FuzzSupport::WriteScratchFile("roots.crt", data, size);
    ProtoTls::LoadRoots(path.c_str(), ProtoTls::kCAOperatorOwn);
    ProtoTls::CountCACerts();
    ProtoTls::ClearCACerts();
    ProtoTls::ClearRoots();
    return 0;
}
