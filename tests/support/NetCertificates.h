#pragma once
// Certificates for the network library's tests, made by a small DER writer of our own and
// signed with the library's RSA and the fixed test keys: leaf, intermediate and CA
// certificates with the names, dates, extensions and faults each test needs.
#include "net/crypto/Base64.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/crypto/ProtoTlsCertificate.h"
#include "net/crypto/Rsa.h"
#include "NetTestKeys.h"

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace NetCerts {

using namespace Zazi::Net;

using Bytes = std::vector<uint8_t>;

// DER elements.
namespace DerWrite {

inline Bytes Element(uint8_t tag, const Bytes& content) {
    Bytes out{tag};
    const size_t length = content.size();
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
    } else {
        Bytes digits;
        for (size_t rest = length; rest != 0; rest >>= 8) digits.insert(digits.begin(), static_cast<uint8_t>(rest));
        out.push_back(static_cast<uint8_t>(0x80 | digits.size()));
        out.insert(out.end(), digits.begin(), digits.end());
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes Sequence(std::initializer_list<Bytes> items) { return Element(0x30, Concat(items)); }
inline Bytes Set(std::initializer_list<Bytes> items) { return Element(0x31, Concat(items)); }
inline Bytes Explicit(int number, const Bytes& content) { return Element(static_cast<uint8_t>(0xA0 | number), content); }

// An unsigned big-endian magnitude as a DER INTEGER.
inline Bytes Integer(Bytes magnitude) {
    while (magnitude.size() > 1 && magnitude[0] == 0) magnitude.erase(magnitude.begin());
    if (magnitude.empty()) magnitude.push_back(0);
    if (magnitude[0] & 0x80) magnitude.insert(magnitude.begin(), 0);
    return Element(0x02, magnitude);
}

// A small signed value as a DER INTEGER (two's complement, shortest form).
inline Bytes SmallInteger(int64_t value) {
    Bytes bytes;
    for (int i = 7; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    while (bytes.size() > 1 && ((bytes[0] == 0 && !(bytes[1] & 0x80)) || (bytes[0] == 0xFF && (bytes[1] & 0x80)))) {
        bytes.erase(bytes.begin());
    }
    return Element(0x02, bytes);
}

inline Bytes Oid(const std::string& dotted) {
    std::vector<uint64_t> arcs;
    uint64_t arc = 0;
    for (char c : dotted + ".") {
        if (c == '.') {
            arcs.push_back(arc);
            arc = 0;
        } else {
            arc = arc * 10 + static_cast<uint64_t>(c - '0');
        }
    }
    Bytes content;
    auto put = [&](uint64_t value) {
        Bytes base128{static_cast<uint8_t>(value & 0x7F)};
        for (value >>= 7; value != 0; value >>= 7) base128.insert(base128.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
        content.insert(content.end(), base128.begin(), base128.end());
    };
    put(arcs[0] * 40 + arcs[1]);
    for (size_t i = 2; i < arcs.size(); ++i) put(arcs[i]);
    return Element(0x06, content);
}

inline Bytes Text(uint8_t tag, const std::string& text) { return Element(tag, Bytes(text.begin(), text.end())); }
inline Bytes Utf8(const std::string& text) { return Text(0x0C, text); }
inline Bytes Printable(const std::string& text) { return Text(0x13, text); }
inline Bytes Boolean(bool value) { return Element(0x01, Bytes{static_cast<uint8_t>(value ? 0xFF : 0x00)}); }
inline Bytes Null() { return Element(0x05, {}); }
inline Bytes OctetString(const Bytes& content) { return Element(0x04, content); }
inline Bytes BitString(const Bytes& content) {
    Bytes bits{0};
    bits.insert(bits.end(), content.begin(), content.end());
    return Element(0x03, bits);
}

// UTCTime for the years 1950 to 2049, GeneralizedTime otherwise, as RFC 5280 asks.
inline Bytes Time(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts;
    gmtime_r(&t, &parts);
    const int year = parts.tm_year + 1900;
    char text[32];
    if (year >= 1950 && year < 2050) {
        std::snprintf(text, sizeof(text), "%02d%02d%02d%02d%02d%02dZ", year % 100, parts.tm_mon + 1, parts.tm_mday,
                      parts.tm_hour, parts.tm_min, parts.tm_sec);
        return Text(0x17, text);
    }
    std::snprintf(text, sizeof(text), "%04d%02d%02d%02d%02d%02dZ", year, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec);
    return Text(0x18, text);
}

} // namespace DerWrite

// A key of NetTestKeys, parsed by the library's own private-key parser.
struct TestKey {
    Bytes mModulus;
    Bytes mPublicExponent;
    Bytes mPrivateExponent;
    Bytes mPrime1;
    Bytes mPrime2;
    Bytes mExponent1;
    Bytes mExponent2;
    Bytes mCoefficient;

    Rsa::KeyFactors Factors() const {
        auto number = [](const Bytes& bytes) { return Rsa::Number{bytes.data(), static_cast<int32_t>(bytes.size())}; };
        return {number(mPublicExponent), number(mPrime1), number(mPrime2), number(mExponent1), number(mExponent2),
                number(mCoefficient)};
    }
};

// The Base64 body of a PEM text (markers and line breaks are left to the decoder's rules).
inline std::string PemBody(const std::string& pem) {
    const size_t start = pem.find("-----\n");
    const size_t stop = pem.find("\n-----END");
    return pem.substr(start + 6, stop - start - 6);
}

inline const TestKey& Key(const char* pem) {
    static std::map<const char*, TestKey> keys;
    auto found = keys.find(pem);
    if (found != keys.end()) return found->second;
    const std::string body = PemBody(pem);
    ProtoTls::PrivateKey parsed;
    TestKey key;
    if (ProtoTls::ParsePrivateKey(body.data(), static_cast<int32_t>(body.size()), &parsed) > 0) {
        auto copy = [](const ProtoTls::PrivateKey::Part& part) { return Bytes(part.mData, part.mData + part.mLength); };
        key = TestKey{copy(parsed.mModulus),  copy(parsed.mPublicExponent), copy(parsed.mPrivateExponent),
                      copy(parsed.mPrime1),   copy(parsed.mPrime2),         copy(parsed.mExponent1),
                      copy(parsed.mExponent2), copy(parsed.mCoefficient)};
    }
    return keys.emplace(pem, key).first->second;
}

inline Bytes Digest(int32_t hashId, const Bytes& data) {
    const CryptHash::Row* row = CryptHash::Get(hashId);
    CryptHash::Context context;
    row->mInit(&context, row->mDigestSize);
    row->mUpdate(&context, data.data(), static_cast<int32_t>(data.size()));
    Bytes digest(static_cast<size_t>(row->mDigestSize));
    row->mFinal(&context, digest.data(), row->mDigestSize);
    return digest;
}

// A PKCS #1 v1.5 signature: the private-key operation on a type 1 block around the DigestInfo,
// on the key's factors as the client's CertificateVerify makes it, or on the private exponent
// alone.
inline Bytes Sign(const Bytes& message, int32_t hashId, const char* signerPem, bool withFactors = true) {
    const TestKey& key = Key(signerPem);
    const Bytes digest = Digest(hashId, message);
    uint8_t info[128];
    const int32_t infoLength = ProtoTls::EncodeDigestInfo(hashId, digest.data(), info, sizeof(info));
    Rsa::State rsa;
    const Rsa::KeyFactors none{};
    Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPrivateExponent.data(),
              static_cast<int32_t>(key.mPrivateExponent.size()), withFactors ? key.Factors() : none);
    Rsa::PadType1(&rsa, info, infoLength);
    Rsa::Exponentiate(&rsa, 0);
    return Bytes(rsa.mBlock, rsa.mBlock + rsa.mModulusLength);
}

struct NameSpec {
    std::string mCountry;
    std::string mState;
    std::string mCity;
    std::string mOrganisation;
    std::vector<std::string> mUnits;
    std::string mCommonName;
};

inline NameSpec NameOf(const ProtoTls::CertName& name) {
    NameSpec spec{name.mCountry, name.mState, name.mCity, name.mOrganisation, {}, name.mCommonName};
    if (name.mUnit[0] != '\0') spec.mUnits.push_back(name.mUnit);
    return spec;
}

// The tests' roots: two of the operator's own CAs (the second also vouching for the
// CA-certificate service's host) and one public-style root that vouches for any host.
struct TestRoot {
    const char* mCommonName;
    const char* mUnit;
    uint32_t mFlags;
    const char* mKey;
};

inline const TestRoot kTestRoots[] = {
    {"Vududa Test Services CA G1", "Online Services", ProtoTls::kCAOperatorOwn, NetTestKeys::kTestServicesG1Key},
    {"Vududa Test Services CA G2", "Online Services", ProtoTls::kCAOperatorOwn | ProtoTls::kCAFetchServiceHost,
     NetTestKeys::kTestServicesG2Key},
    {"Vududa Test Public Root", "Public", 0, NetTestKeys::kTestPublicRootKey},
};
constexpr int kTestRootCount = 3;

// The subject of test root i, and its private key.
inline NameSpec TestRootName(int index) {
    return NameSpec{"XX", "", "", "Vududa Test Roots", {kTestRoots[index].mUnit}, kTestRoots[index].mCommonName};
}
inline const char* TestRootKey(int index) { return kTestRoots[index].mKey; }

inline Bytes EncodeName(const NameSpec& name) {
    Bytes rdns;
    auto add = [&](const char* oid, const Bytes& value) {
        const Bytes rdn = DerWrite::Set({DerWrite::Sequence({DerWrite::Oid(oid), value})});
        rdns.insert(rdns.end(), rdn.begin(), rdn.end());
    };
    if (!name.mCountry.empty()) add("2.5.4.6", DerWrite::Printable(name.mCountry));
    if (!name.mState.empty()) add("2.5.4.8", DerWrite::Utf8(name.mState));
    if (!name.mCity.empty()) add("2.5.4.7", DerWrite::Utf8(name.mCity));
    if (!name.mOrganisation.empty()) add("2.5.4.10", DerWrite::Utf8(name.mOrganisation));
    for (const std::string& unit : name.mUnits) add("2.5.4.11", DerWrite::Utf8(unit));
    if (!name.mCommonName.empty()) add("2.5.4.3", DerWrite::Utf8(name.mCommonName));
    return DerWrite::Element(0x30, rdns);
}

inline int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

constexpr int64_t kDay = 86400;

struct CertSpec {
    NameSpec mSubject{"XX", "", "", "Vududa Test Servers", {}, "www.vududa.test"};
    NameSpec mIssuer = TestRootName(2);
    const char* mKey = NetTestKeys::kLeafKey;                 // the subject's key
    const char* mSigner = NetTestKeys::kTestPublicRootKey;    // the issuer's private key
    int64_t mNotBefore = Now() - kDay;
    int64_t mNotAfter = Now() + 365 * kDay;
    std::string mSignatureOid = "1.2.840.113549.1.1.11";
    int32_t mHash = CryptHash::kSha256;
    bool mIsCA = false;
    int64_t mPathLength = -1;       // absent when negative
    bool mForcePathLength = false;  // write mPathLength even when negative
    bool mBasicConstraints = true;
    bool mCriticalFalse = false;    // an explicit critical FALSE in front of the basic constraints
    std::vector<std::string> mDnsNames;
    int32_t mKeyUsage = -1;                       // the first byte of the key usage bits; absent when negative
    std::vector<std::string> mExtendedKeyUsage;   // purposes as dotted identifiers; absent when empty
    Bytes mSerial{0x01, 0x23, 0x45};
    bool mVersion = true;
};

// A CA certificate's spec: subject and key, issued by a built-in root.
inline CertSpec CASpec(const std::string& commonName, const char* key, int issuerRoot) {
    CertSpec spec;
    spec.mSubject = NameSpec{"XX", "", "", "Vududa Test Roots", {"Online Services"}, commonName};
    spec.mKey = key;
    spec.mIssuer = TestRootName(issuerRoot);
    spec.mSigner = TestRootKey(issuerRoot);
    spec.mIsCA = true;
    return spec;
}

inline Bytes PublicKeyInfo(const char* keyPem) {
    const TestKey& key = Key(keyPem);
    const Bytes rsaKey = DerWrite::Sequence({DerWrite::Integer(key.mModulus), DerWrite::Integer(key.mPublicExponent)});
    return DerWrite::Sequence({DerWrite::Sequence({DerWrite::Oid("1.2.840.113549.1.1.1"), DerWrite::Null()}),
                               DerWrite::BitString(rsaKey)});
}

inline Bytes Extensions(const CertSpec& spec) {
    Bytes list;
    auto add = [&](const Bytes& extension) { list.insert(list.end(), extension.begin(), extension.end()); };
    if (spec.mBasicConstraints) {
        Bytes constraints = spec.mIsCA ? DerWrite::Boolean(true) : Bytes{};
        if (spec.mPathLength >= 0 || spec.mForcePathLength) {
            const Bytes limit = DerWrite::SmallInteger(spec.mPathLength);
            constraints.insert(constraints.end(), limit.begin(), limit.end());
        }
        Bytes extension = DerWrite::Oid("2.5.29.19");
        const Bytes critical = spec.mCriticalFalse ? DerWrite::Boolean(false) : DerWrite::Boolean(true);
        extension.insert(extension.end(), critical.begin(), critical.end());
        const Bytes value = DerWrite::OctetString(DerWrite::Element(0x30, constraints));
        extension.insert(extension.end(), value.begin(), value.end());
        add(DerWrite::Element(0x30, extension));
    }
    if (!spec.mDnsNames.empty()) {
        Bytes names;
        for (const std::string& name : spec.mDnsNames) {
            const Bytes dns = DerWrite::Element(0x82, Bytes(name.begin(), name.end()));
            names.insert(names.end(), dns.begin(), dns.end());
        }
        add(DerWrite::Sequence({DerWrite::Oid("2.5.29.17"), DerWrite::OctetString(DerWrite::Element(0x30, names))}));
    }
    if (spec.mKeyUsage >= 0) {
        const Bytes bits = DerWrite::Element(0x03, Bytes{0x00, static_cast<uint8_t>(spec.mKeyUsage)});
        add(DerWrite::Sequence({DerWrite::Oid("2.5.29.15"), DerWrite::Boolean(true), DerWrite::OctetString(bits)}));
    }
    if (!spec.mExtendedKeyUsage.empty()) {
        Bytes purposes;
        for (const std::string& purpose : spec.mExtendedKeyUsage) {
            const Bytes oid = DerWrite::Oid(purpose);
            purposes.insert(purposes.end(), oid.begin(), oid.end());
        }
        add(DerWrite::Sequence({DerWrite::Oid("2.5.29.37"), DerWrite::OctetString(DerWrite::Element(0x30, purposes))}));
    }
    if (list.empty()) return {};
    return DerWrite::Explicit(3, DerWrite::Element(0x30, list));
}

inline Bytes AlgorithmOf(const CertSpec& spec) { return DerWrite::Sequence({DerWrite::Oid(spec.mSignatureOid), DerWrite::Null()}); }

inline Bytes Tbs(const CertSpec& spec) {
    Bytes content;
    auto add = [&](const Bytes& part) { content.insert(content.end(), part.begin(), part.end()); };
    if (spec.mVersion) add(DerWrite::Explicit(0, DerWrite::SmallInteger(2)));
    add(DerWrite::Integer(spec.mSerial));
    add(AlgorithmOf(spec));
    add(EncodeName(spec.mIssuer));
    add(DerWrite::Sequence({DerWrite::Time(spec.mNotBefore), DerWrite::Time(spec.mNotAfter)}));
    add(EncodeName(spec.mSubject));
    add(PublicKeyInfo(spec.mKey));
    add(Extensions(spec));
    return DerWrite::Element(0x30, content);
}

// The certificate around a TBSCertificate, signed by the spec's signer.
inline Bytes Assemble(const Bytes& tbs, const CertSpec& spec) {
    return DerWrite::Sequence({tbs, AlgorithmOf(spec), DerWrite::BitString(Sign(tbs, spec.mHash, spec.mSigner))});
}

inline Bytes MakeCertificate(const CertSpec& spec) { return Assemble(Tbs(spec), spec); }

// A self-signed certificate of test root i, valid for ten years around now.
inline Bytes TestRootCertificate(int index) {
    CertSpec spec;
    spec.mSubject = TestRootName(index);
    spec.mIssuer = spec.mSubject;
    spec.mKey = TestRootKey(index);
    spec.mSigner = spec.mKey;
    spec.mIsCA = true;
    spec.mNotBefore = Now() - 3650 * kDay;
    spec.mNotAfter = Now() + 3650 * kDay;
    return MakeCertificate(spec);
}

// Adds the test roots to the CA store, once per process (roots stay through ClearCACerts).
inline void RegisterTestRoots() {
    static const bool registered = [] {
        for (int i = 0; i < kTestRootCount; ++i) {
            const Bytes der = TestRootCertificate(i);
            ProtoTls::Certificate certificate;
            if (ProtoTls::ParseCertificate(&certificate, der.data(), static_cast<int32_t>(der.size())) == 0) {
                ProtoTls::AddRoot(certificate, kTestRoots[i].mFlags);
            }
        }
        return true;
    }();
    (void)registered;
}

// PEM text with lines of 64 characters.
inline std::string Pem(const Bytes& der, const char* label = "CERTIFICATE") {
    std::string encoded(der.size() * 4 / 3 + 8, '\0');
    const int32_t length = Base64::Encode(der.data(), static_cast<int32_t>(der.size()), encoded.data(),
                                          static_cast<int32_t>(encoded.size()));
    encoded.resize(static_cast<size_t>(length > 0 ? length : 0));
    std::string pem = std::string("-----BEGIN ") + label + "-----\n";
    for (size_t i = 0; i < encoded.size(); i += 64) pem += encoded.substr(i, 64) + "\n";
    return pem + "-----END " + label + "-----\n";
}

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

} // namespace NetCerts
