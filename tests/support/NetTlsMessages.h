#pragma once
// A writer of the server's side of a TLS handshake, byte by byte as the protocol lays it out,
// for scripted servers and the fuzz seeds: records, handshake messages, ServerHello,
// Certificate, CertificateRequest and ServerHelloDone. It writes what the test says, faults
// included; it knows nothing of the client under test.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace NetTlsMessages {

using Bytes = std::vector<uint8_t>;

enum : uint8_t {
    kChangeCipherSpec = 20,
    kAlert = 21,
    kHandshake = 22,
    kApplicationData = 23,
};

enum : uint8_t {
    kServerHello = 2,
    kCertificate = 11,
    kServerKeyExchange = 12,
    kCertificateRequest = 13,
    kServerHelloDone = 14,
    kFinished = 20,
};

inline void Put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void Put24(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 16));
    Put16(out, value);
}

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) Append(out, part);
    return out;
}

// A record of the type; the length is the body's unless one is given.
inline Bytes Record(uint8_t type, const Bytes& body, uint16_t version = 0x0303, int64_t length = -1) {
    Bytes out{type};
    Put16(out, version);
    Put16(out, static_cast<uint32_t>(length >= 0 ? length : static_cast<int64_t>(body.size())));
    Append(out, body);
    return out;
}

// A handshake message; the length is the body's unless one is given.
inline Bytes Message(uint8_t type, const Bytes& body, int64_t length = -1) {
    Bytes out{type};
    Put24(out, static_cast<uint32_t>(length >= 0 ? length : static_cast<int64_t>(body.size())));
    Append(out, body);
    return out;
}

// One extension: type, length, data.
inline Bytes Extension(uint16_t type, const Bytes& data) {
    Bytes out;
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(data.size()));
    Append(out, data);
    return out;
}

inline Bytes ServerHello(uint16_t version, uint16_t suite, const Bytes& sessionId = Bytes(32, 0x5A),
                         const Bytes& extensions = {}) {
    Bytes body;
    Put16(body, version);
    for (int i = 0; i < 32; ++i) body.push_back(static_cast<uint8_t>(0xA0 + i));
    body.push_back(static_cast<uint8_t>(sessionId.size()));
    Append(body, sessionId);
    Put16(body, suite);
    body.push_back(0);  // no compression
    if (!extensions.empty()) {
        Put16(body, static_cast<uint32_t>(extensions.size()));
        Append(body, extensions);
    }
    return Message(kServerHello, body);
}

// The certificate list, each DER certificate with its 3-byte length.
inline Bytes CertificateList(const std::vector<Bytes>& certificates) {
    Bytes list;
    for (const Bytes& certificate : certificates) {
        Put24(list, static_cast<uint32_t>(certificate.size()));
        Append(list, certificate);
    }
    Bytes body;
    Put24(body, static_cast<uint32_t>(list.size()));
    Append(body, list);
    return Message(kCertificate, body);
}

// Certificate types, then (hash, signature) pairs, then an empty list of authorities.
inline Bytes CertificateRequest(const Bytes& types, const Bytes& pairs) {
    Bytes body{static_cast<uint8_t>(types.size())};
    Append(body, types);
    Put16(body, static_cast<uint32_t>(pairs.size()));
    Append(body, pairs);
    Put16(body, 0);
    return Message(kCertificateRequest, body);
}

inline Bytes ServerHelloDone() { return Message(kServerHelloDone, {}); }

// The application-protocol extension with the names.
inline Bytes ProtocolsExtension(const std::vector<std::string>& names) {
    Bytes list;
    for (const std::string& name : names) {
        list.push_back(static_cast<uint8_t>(name.size()));
        list.insert(list.end(), name.begin(), name.end());
    }
    Bytes data;
    Put16(data, static_cast<uint32_t>(list.size()));
    Append(data, list);
    return Extension(16, data);
}

} // namespace NetTlsMessages
