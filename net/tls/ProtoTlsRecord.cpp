// The record layer: framing, protection and checking of records in every version and suite.
#include "net/NetSocket.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/Hmac.h"
#include "net/crypto/SecureRandom.h"
#include "net/tls/ProtoTlsState.h"

#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

constexpr int32_t kGcmExplicitNonceSize = 8;
constexpr int32_t kGcmTagSize = 16;
constexpr int32_t kGcmOverhead = kGcmExplicitNonceSize + kGcmTagSize;
// The MAC hashes (MD5, SHA-1, SHA-256) work in blocks of 64 bytes.
constexpr int32_t kMacHashBlock = 64;
// A padding length byte names at most 255 bytes before it.
constexpr int32_t kMaxPaddingChecked = 256;

struct KeyLayout {
    const uint8_t* mClientMac;
    const uint8_t* mServerMac;
    const uint8_t* mClientKey;
    const uint8_t* mServerKey;
    const uint8_t* mClientIv;
    const uint8_t* mServerIv;
};

KeyLayout KeyLayoutOf(const SecureState* secure) {
    const CipherSuite& suite = *secure->mSuite;
    const uint8_t* at = secure->mKeyBlock;
    KeyLayout layout{};
    layout.mClientMac = at;
    layout.mServerMac = at += suite.mMacLength;
    layout.mClientKey = at += suite.mMacLength;
    layout.mServerKey = at += suite.mKeyLength;
    layout.mClientIv = at += suite.mKeyLength;
    layout.mServerIv = at + suite.mIvLength;
    return layout;
}

void WriteSequence(uint8_t out[8], uint64_t sequence) {
    for (int32_t i = 7; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(sequence);
        sequence >>= 8;
    }
}

// The header the MAC covers: sequence number, type, version (TLS only) and payload length.
int32_t MacHeader(uint8_t out[13], const SecureState* secure, uint64_t sequence, uint8_t type, int32_t length) {
    WriteSequence(out, sequence);
    out[8] = type;
    if (secure->mVersion == kSsl30) {
        WriteBig16(out + 9, static_cast<uint32_t>(length));
        return 11;
    }
    WriteBig16(out + 9, secure->mVersion);
    WriteBig16(out + 11, static_cast<uint32_t>(length));
    return 13;
}

void RecordMac(const SecureState* secure, uint8_t* out, const uint8_t* key, uint64_t sequence, uint8_t type,
               const uint8_t* data, int32_t length) {
    const CipherSuite& suite = *secure->mSuite;
    uint8_t header[13];
    const int32_t headerLength = MacHeader(header, secure, sequence, type, length);
    if (secure->mVersion == kSsl30) {
        Ssl3Mac(out, suite.mMacLength, header, headerLength, data, length, key, suite.mMacLength, suite.mMacHash);
        return;
    }
    const Hmac::Buffer parts[] = {{header, headerLength}, {data, length}};
    Hmac::GenerateMulti(out, suite.mMacLength, parts, 2, key, suite.mMacLength, suite.mMacHash);
}

// The bytes the MAC's inner hash takes in before the record's data.
int32_t MacInnerPrefix(const SecureState* secure) {
    const CipherSuite& suite = *secure->mSuite;
    if (secure->mVersion == kSsl30) return suite.mMacLength + (suite.mMacHash == CryptHash::kMd5 ? 48 : 40) + 11;
    return kMacHashBlock + 13;
}

// The compressions a 64-byte-block hash makes over n bytes, with its end marker and length.
int32_t HashCompressions(int32_t n) { return (n + 9 + kMacHashBlock - 1) / kMacHashBlock; }

// All ones when a <= b, else zero, without a branch on either.
uint32_t MaskLessOrEqual(uint32_t a, uint32_t b) { return static_cast<uint32_t>((static_cast<uint64_t>(b) - a) >> 63) - 1u; }

// Removes the protection of a received record body. False when it is bad: a wrong MAC, wrong
// CBC padding or a GCM tag that does not verify all end here alike, after the same work, so
// that a peer cannot tell them apart by the answer or its time.
bool Unprotect(SecureState* secure, uint8_t type, uint8_t* body, int32_t length, int32_t* dataOffset, int32_t* dataLength) {
    const CipherSuite& suite = *secure->mSuite;
    const KeyLayout keys = KeyLayoutOf(secure);
    *dataOffset = 0;
    *dataLength = 0;
    if (suite.mCipher == kCipherKindGcm) {
        if (length < kGcmOverhead) return false;
        const int32_t plainLength = length - kGcmOverhead;
        uint8_t nonce[Gcm::kIvSize];
        std::memcpy(nonce, keys.mServerIv, 4);
        std::memcpy(nonce + 4, body, kGcmExplicitNonceSize);
        uint8_t aad[13];
        WriteSequence(aad, secure->mRecvSequence);
        aad[8] = type;
        WriteBig16(aad + 9, secure->mVersion);
        WriteBig16(aad + 11, static_cast<uint32_t>(plainLength));
        uint8_t* plain = body + kGcmExplicitNonceSize;
        if (Gcm::Decrypt(&secure->mRecvGcm, plain, plainLength, nonce, sizeof(nonce), aad, sizeof(aad), plain + plainLength,
                         kGcmTagSize) < 0) {
            return false;
        }
        *dataOffset = kGcmExplicitNonceSize;
        *dataLength = plainLength;
        return true;
    }

    const int32_t macLength = suite.mMacLength;
    uint8_t* plain = body;
    int32_t plainLength = length;
    uint32_t good = ~0u;
    int32_t removed = 0;
    if (suite.mCipher == kCipherKindRc4) {
        Arc4::Apply(&secure->mRecvRc4, body, length);
    } else {
        // Lengths are public: a body that is no whole number of blocks, or too short for a MAC
        // and the padding length, is bad before any secret is looked at.
        if (length == 0 || length % Aes::kBlockSize != 0) return false;
        Aes::CbcDecrypt(&secure->mRecvAes, body, length);
        if (secure->mVersion >= kTls11 && length >= Aes::kBlockSize) {
            plain += Aes::kBlockSize;
            plainLength -= Aes::kBlockSize;
        }
        if (plainLength < macLength + 1) return false;
        // The padding: p + 1 bytes of value p. Every byte that could be padding is looked at,
        // and a wrong one gives the record the length of an empty padding, so that the MAC is
        // computed either way.
        const uint32_t padding = plain[plainLength - 1];
        uint32_t mismatch = 0;
        const int32_t checked = plainLength < kMaxPaddingChecked ? plainLength : kMaxPaddingChecked;
        for (int32_t i = 0; i < checked; ++i) {
            mismatch |= MaskLessOrEqual(static_cast<uint32_t>(i), padding) & (plain[plainLength - 1 - i] ^ padding);
        }
        const uint32_t fits = MaskLessOrEqual(padding + 1 + static_cast<uint32_t>(macLength), static_cast<uint32_t>(plainLength));
        const uint32_t paddingGood = fits & (0u - static_cast<uint32_t>(mismatch == 0));
        good &= paddingGood;
        removed = static_cast<int32_t>((paddingGood & (padding + 1)) | (~paddingGood & 1u));
    }
    if (plainLength < macLength + removed) return false;
    const int32_t dataLengthFound = plainLength - macLength - removed;
    uint8_t expected[CryptHash::kMaxDigestSize];
    RecordMac(secure, expected, keys.mServerMac, secure->mRecvSequence, type, plain, dataLengthFound);
    good &= 0u - static_cast<uint32_t>(CryptMem::Equal(expected, plain + dataLengthFound, macLength));
    if (suite.mCipher == kCipherKindCbc) {
        // As many hash compressions as for the longest data this record could hold: the time
        // of the MAC must not tell the padding's length.
        const int32_t prefix = MacInnerPrefix(secure);
        const int32_t longest = plainLength - macLength - 1;
        int32_t extra = HashCompressions(prefix + longest) - HashCompressions(prefix + dataLengthFound);
        const CryptHash::Row* row = CryptHash::Get(suite.mMacHash);
        CryptHash::Context dummy;
        row->mInit(&dummy, row->mDigestSize);
        uint8_t block[kMacHashBlock] = {};
        for (; extra > 0; --extra) row->mUpdate(&dummy, block, kMacHashBlock);
    }
    *dataOffset = static_cast<int32_t>(plain - body);
    *dataLength = dataLengthFound;
    return good == ~0u;
}

} // namespace

// A complete record: type check, protection, sequence number.
void CompleteRecord(Connection* connection) {
    SecureState* secure = connection->mSecure;
    uint8_t* record = secure->mRecvBuffer;
    const uint8_t type = record[0];
    if (type < kContentChangeCipherSpec || type > kContentApplicationData) {
        ReleaseRecord(secure);
        FailWithAlert(connection, kAlertUnexpectedMessage, GeneralFailure(connection));
        return;
    }
    // The server's ChangeCipherSpec moved the handshake on: what follows it is protected.
    if (connection->mState == kStateAwaitFinished) secure->mRecvProtected = true;
    int32_t dataOffset = 0;
    int32_t dataLength = secure->mRecvTotal - kRecordHeaderSize;
    if (secure->mRecvProtected) {
        if (!Unprotect(secure, type, record + kRecordHeaderSize, dataLength, &dataOffset, &dataLength)) {
            ReleaseRecord(secure);
            FailWithAlert(connection, kAlertBadRecordMac, GeneralFailure(connection));
            return;
        }
    }
    ++secure->mRecvSequence;
    secure->mRecvComplete = true;
    secure->mRecvDataStart = kRecordHeaderSize + dataOffset;
    secure->mRecvDataEnd = secure->mRecvDataStart + dataLength;
    secure->mRecvRead = 0;
}

// The header is in: its version and length.
bool AcceptHeader(Connection* connection) {
    SecureState* secure = connection->mSecure;
    const uint8_t* header = secure->mRecvBuffer;
    if (header[1] != 3) {
        const bool ssl2 = header[0] == 0x80 && header[2] == 1;
        ReleaseRecord(secure);
        Fail(connection, ssl2 ? kFailSsl2Record : kFailRecordVersion);
        return false;
    }
    const int32_t total = kRecordHeaderSize + static_cast<int32_t>(ReadBig16(header + 3));
    if (total > kMaxRecordSize) {
        ReleaseRecord(secure);
        FailWithAlert(connection, kAlertRecordOverflow, GeneralFailure(connection));
        return false;
    }
    secure->mRecvTotal = total;
    return true;
}

void HashHandshake(SecureState* secure, const void* data, int32_t length) {
    if (length <= 0) return;
    Md5::Update(&secure->mHashMd5, data, length);
    Sha1::Update(&secure->mHashSha1, data, length);
    Sha2::Update(&secure->mHashSha256, data, length);
    Sha2::Update(&secure->mHashSha384, data, length);
}

void SetupCipher(SecureState* secure, bool forSending) {
    const CipherSuite& suite = *secure->mSuite;
    const KeyLayout keys = KeyLayoutOf(secure);
    const uint8_t* key = forSending ? keys.mClientKey : keys.mServerKey;
    const uint8_t* iv = forSending ? keys.mClientIv : keys.mServerIv;
    switch (suite.mCipher) {
    case kCipherKindRc4: Arc4::Init(forSending ? &secure->mSendRc4 : &secure->mRecvRc4, key, suite.mKeyLength, 0); break;
    case kCipherKindCbc:
        Aes::CbcSetup(forSending ? &secure->mSendAes : &secure->mRecvAes, key, suite.mKeyLength, !forSending, iv);
        break;
    case kCipherKindGcm: Gcm::Init(forSending ? &secure->mSendGcm : &secure->mRecvGcm, key, suite.mKeyLength); break;
    default: break;
    }
}

int32_t SendRecord(Connection* connection, uint8_t type, const uint8_t* head, int32_t headLength, const uint8_t* body,
                   int32_t bodyLength) {
    SecureState* secure = connection->mSecure;
    if (secure == nullptr || headLength < 0 || bodyLength < 0) return -1;
    if (headLength + bodyLength + kSendOverhead > kSendBufferSize || secure->mSendLength != 0) return -1;
    if (type == kContentHandshake) {
        HashHandshake(secure, head, headLength);
        HashHandshake(secure, body, bodyLength);
    }
    uint8_t* record = secure->mSendBuffer;
    record[0] = type;
    WriteBig16(record + 1, secure->mVersion);
    const int32_t payloadLength = headLength + bodyLength;
    const CipherSuite* suite = secure->mSendProtected ? secure->mSuite : nullptr;
    int32_t front = 0;  // explicit IV or nonce bytes before the payload
    if (suite != nullptr && suite->mCipher == kCipherKindCbc && secure->mVersion >= kTls11) front = Aes::kBlockSize;
    if (suite != nullptr && suite->mCipher == kCipherKindGcm) front = kGcmExplicitNonceSize;
    uint8_t* payload = record + kRecordHeaderSize + front;
    if (headLength > 0) std::memcpy(payload, head, static_cast<size_t>(headLength));
    if (bodyLength > 0) std::memcpy(payload + headLength, body, static_cast<size_t>(bodyLength));
    int32_t bodySize = payloadLength;
    if (suite != nullptr) {
        const KeyLayout keys = KeyLayoutOf(secure);
        uint8_t* start = record + kRecordHeaderSize;
        switch (suite->mCipher) {
        case kCipherKindRc4:
            RecordMac(secure, payload + payloadLength, keys.mClientMac, secure->mSendSequence, type, payload, payloadLength);
            bodySize = payloadLength + suite->mMacLength;
            Arc4::Apply(&secure->mSendRc4, payload, bodySize);
            break;
        case kCipherKindCbc: {
            RecordMac(secure, payload + payloadLength, keys.mClientMac, secure->mSendSequence, type, payload, payloadLength);
            int32_t length = payloadLength + suite->mMacLength;
            const int32_t padding = Aes::kBlockSize - length % Aes::kBlockSize;
            std::memset(payload + length, padding - 1, static_cast<size_t>(padding));
            length += padding;
            if (front > 0 && SecureRandom::Get(start, front) != 0) return -1;
            bodySize = front + length;
            Aes::CbcEncrypt(&secure->mSendAes, start, bodySize);
            break;
        }
        case kCipherKindGcm: {
            WriteSequence(start, secure->mSendSequence);
            uint8_t nonce[Gcm::kIvSize];
            std::memcpy(nonce, keys.mClientIv, 4);
            std::memcpy(nonce + 4, start, kGcmExplicitNonceSize);
            uint8_t aad[13];
            WriteSequence(aad, secure->mSendSequence);
            aad[8] = type;
            WriteBig16(aad + 9, secure->mVersion);
            WriteBig16(aad + 11, static_cast<uint32_t>(payloadLength));
            Gcm::Encrypt(&secure->mSendGcm, payload, payloadLength, nonce, sizeof(nonce), aad, sizeof(aad),
                         payload + payloadLength, kGcmTagSize);
            bodySize = kGcmOverhead + payloadLength;
            break;
        }
        default: return -1;
        }
    }
    WriteBig16(record + 3, static_cast<uint32_t>(bodySize));
    secure->mSendLength = kRecordHeaderSize + bodySize;
    secure->mSendWritten = 0;
    ++secure->mSendSequence;
    return 0;
}

int32_t WritePendingRecord(Connection* connection) {
    SecureState* secure = connection->mSecure;
    if (secure == nullptr || secure->mSendLength == 0 || connection->mSocket == nullptr) return 0;
    const int32_t sent = connection->mSocket->SendTo(secure->mSendBuffer + secure->mSendWritten,
                                                     secure->mSendLength - secure->mSendWritten, 0, nullptr, 0);
    if (sent <= 0) return sent;
    secure->mSendWritten += sent;
    if (secure->mSendWritten >= secure->mSendLength) {
        secure->mSendLength = 0;
        secure->mSendWritten = 0;
    }
    return sent;
}

namespace {

// The bytes now in the record buffer: the header once it is whole, the record once complete.
// False when the connection failed on them.
bool NoteRecordBytes(Connection* connection) {
    SecureState* secure = connection->mSecure;
    if (secure->mRecvReceived < kRecordHeaderSize) return true;
    if (secure->mRecvTotal == 0 && !AcceptHeader(connection)) return false;
    if (secure->mRecvReceived == secure->mRecvTotal) CompleteRecord(connection);
    return !IsFailure(connection->mState);
}

// How many bytes the record being read still takes before its header, or before its end.
int32_t RecordBytesWanted(const SecureState* secure) {
    if (secure->mRecvComplete) return 0;
    const int32_t end = secure->mRecvReceived < kRecordHeaderSize ? kRecordHeaderSize : secure->mRecvTotal;
    return end - secure->mRecvReceived;
}

} // namespace

int32_t ReadRecord(Connection* connection) {
    SecureState* secure = connection->mSecure;
    if (secure == nullptr || connection->mSocket == nullptr) return 0;
    int32_t total = 0;
    // The header, then as much of the body as is there.
    for (int32_t wanted = RecordBytesWanted(secure); wanted > 0; wanted = RecordBytesWanted(secure)) {
        const int32_t received =
            connection->mSocket->RecvFrom(secure->mRecvBuffer + secure->mRecvReceived, wanted, 0, nullptr, nullptr);
        if (received < 0) return received;
        if (received == 0) break;
        total += received;
        secure->mRecvReceived += received;
        if (!NoteRecordBytes(connection) || received < wanted) break;
    }
    return total;
}

int32_t TakeRecordBytes(Connection* connection, const uint8_t* data, int32_t length) {
    SecureState* secure = connection->mSecure;
    int32_t taken = 0;
    for (int32_t wanted = RecordBytesWanted(secure); wanted > 0 && taken < length; wanted = RecordBytesWanted(secure)) {
        const int32_t piece = wanted < length - taken ? wanted : length - taken;
        std::memcpy(secure->mRecvBuffer + secure->mRecvReceived, data + taken, static_cast<size_t>(piece));
        secure->mRecvReceived += piece;
        taken += piece;
        if (!NoteRecordBytes(connection)) break;
    }
    return taken;
}

void ReleaseRecord(SecureState* secure) {
    secure->mRecvReceived = 0;
    secure->mRecvTotal = 0;
    secure->mRecvComplete = false;
    secure->mRecvDataStart = 0;
    secure->mRecvDataEnd = 0;
    secure->mRecvRead = 0;
}

} // namespace Zazi::Net::ProtoTls
