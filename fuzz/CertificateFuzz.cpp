// The DER reader of certificates, names and private keys, as a server's Certificate message
// and a configured key reach it, and the checks that read what it parsed.
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/ProtoTlsCertificate.h"
#include "net/crypto/Rsa.h"
#include "net/NetText.h"
#include "tests/support/NetCertificates.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Zazi::Net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The seeds are issued by the tests' roots, so that verification goes past the first entry.
    NetCerts::RegisterTestRoots();
    const auto length = static_cast<int32_t>(size);
    ProtoTls::Certificate certificate;
    if (ProtoTls::ParseCertificate(&certificate, data, length) == 0) {
        ProtoTls::VerifyState state;
        ProtoTls::VerifyCertificate(&state, certificate, (size & 1) != 0);
        ProtoTls::MatchHostName("www.vududa.test", certificate.mSubject.mCommonName);
        ProtoTls::CheckValidity(certificate, Zazi::Net::NetText::TimeNow());
    }
    ProtoTls::CertName name;
    ProtoTls::ParseName(data, length, &name);
    ProtoTls::PrivateKey key;
    if (ProtoTls::ParsePrivateKey(reinterpret_cast<const char*>(data), length, &key) > 0) {
        // The key's parts as the client's signature takes them: checked against each other, and
        // a key that passes signs on its factors (a key without them would only be slow here).
        Rsa::State rsa;
        const uint8_t value[] = {0x5A, 0x5A, 0x5A, 0x5A};
        if (Rsa::Init(&rsa, key.mModulus.mData, key.mModulus.mLength, key.mPrivateExponent.mData, key.mPrivateExponent.mLength,
                      key.Factors()) == 0 &&
            rsa.mHaveFactors && Rsa::PadType1(&rsa, value, sizeof(value)) == 0) {
            Rsa::Exponentiate(&rsa, 0);
        }
    }
    // The host and the name a certificate carries, split at the first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\0');
    if (split != std::string::npos) ProtoTls::MatchHostName(text.c_str(), text.c_str() + split + 1);
    return 0;
}
