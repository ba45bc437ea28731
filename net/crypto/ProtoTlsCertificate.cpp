/*
 * Turns DER bytes into fixed records for the TLS client: certificates, distinguished names and RSA
 * private keys, plus the DigestInfo that is built from a digest. ParseCertificate reads the fields
 * in their encoded order, each read starting where the previous element ended, and hands names,
 * times, extensions and the RSA key to helpers that fill the same record. Two tables map encoded
 * identifiers to kinds and hashes to identifiers, and nothing else is shared between calls.
 * Failures come back as a distinct negative code or as null, and the output may then be partly
 * filled. The alternative names and the private key's parts are pointers into DER bytes, not
 * copies.
 */
#include "net/crypto/ProtoTlsCertificate.h"

#include "net/crypto/Base64.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/DerReader.h"
#include "net/NetText.h"

#include <cstring>
#include <initializer_list>

namespace Zazi::Net::ProtoTls {
namespace {

struct OidRow {
    int32_t mKind;
    uint8_t mLength;
    uint8_t mBytes[9];
};

// The encoded identifiers, in the order rows are tried.
constexpr OidRow kOidRows[] = {
    {kOidCountry, 3, {0x55, 0x04, 0x06}},
    {kOidState, 3, {0x55, 0x04, 0x08}},
    {kOidCity, 3, {0x55, 0x04, 0x07}},
    {kOidOrganisation, 3, {0x55, 0x04, 0x0A}},
    {kOidUnit, 3, {0x55, 0x04, 0x0B}},
    {kOidCommonName, 3, {0x55, 0x04, 0x03}},
    {kOidSubjectAltName, 3, {0x55, 0x1D, 0x11}},
    {kOidBasicConstraints, 3, {0x55, 0x1D, 0x13}},
    {kOidKeyUsage, 3, {0x55, 0x1D, 0x0F}},
    {kOidExtendedKeyUsage, 3, {0x55, 0x1D, 0x25}},
    {kOidMd5, 8, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05}},
    {kOidSha1, 5, {0x2B, 0x0E, 0x03, 0x02, 0x1A}},
    {kOidSha256, 9, {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01}},
    {kOidRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01}},
    {kOidMd2WithRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x02}},
    {kOidMd5WithRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x04}},
    {kOidSha1WithRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x05}},
    {kOidSha1WithRsa, 5, {0x2B, 0x0E, 0x03, 0x02, 0x1D}},
    {kOidSha1WithRsa, 6, {0x2B, 0x24, 0x03, 0x03, 0x01, 0x02}},
    {kOidSha256WithRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x0B}},
    {kOidSha384WithRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x0C}},
    {kOidSha512WithRsa, 9, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x0D}},
};

// The digest algorithm identifiers of the DigestInfo, by hash.
struct DigestOid {
    // A CryptHash identifier, the key that EncodeDigestInfo looks up.
    int32_t mHash;
    // Written out as the DER length byte of the identifier as well, so it must be the exact count
    // of bytes used in mBytes.
    uint8_t mLength;
    uint8_t mBytes[9];
};

constexpr DigestOid kDigestOids[] = {
    {CryptHash::kMd2, 8, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x02}},
    {CryptHash::kMd5, 8, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05}},
    {CryptHash::kSha1, 5, {0x2B, 0x0E, 0x03, 0x02, 0x1A}},
    {CryptHash::kSha256, 9, {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01}},
    {CryptHash::kSha384, 9, {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x02}},
    {CryptHash::kSha512, 9, {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x03}},
};

// A UTCTime (YYMMDDhhmmss, a year below 70 in the 2000s) or GeneralizedTime (YYYYMMDDhhmmss),
// kept as text and converted. False for a date or time that does not exist.
bool CertReadTime(const Der::Element& element, char text[32], int64_t* seconds) {
    if (element.mTag != Der::kUtcTime && element.mTag != Der::kGeneralizedTime) return false;
    int32_t kept = 0;
    // Stops at 31 characters, so that the terminator still fits the 32-byte text.
    while (kept < element.mLength && kept < 31 && element.mData[kept] != 0) {
        text[kept] = static_cast<char>(element.mData[kept]);
        ++kept;
    }
    text[kept] = '\0';
    const int32_t form = element.mTag == Der::kUtcTime ? NetText::kTimeTwoDigitYear : NetText::kTimeFourDigitYear;
    return NetText::ReadTime(text, form, seconds);
}

// Stores one attribute value; false when it holds a zero byte. A common name longer than its
// field is kept cut and says so in cut (when given).
bool CertKeepValue(CertName* name, int32_t kind, const uint8_t* value, int32_t length, bool* cut) {
    // Checked before the kind is looked at, so a zero byte fails the whole name even in an
    // attribute that would not be kept.
    if (std::memchr(value, 0, static_cast<size_t>(length)) != nullptr) return false;
    char* field = nullptr;
    int32_t capacity = 0;
    switch (kind) {
    case kOidCountry: field = name->mCountry; capacity = sizeof(name->mCountry); break;
    case kOidState: field = name->mState; capacity = sizeof(name->mState); break;
    case kOidCity: field = name->mCity; capacity = sizeof(name->mCity); break;
    case kOidOrganisation: field = name->mOrganisation; capacity = sizeof(name->mOrganisation); break;
    case kOidCommonName: field = name->mCommonName; capacity = sizeof(name->mCommonName); break;
    case kOidUnit: {
        if (length == 0) {
            name->mUnit[0] = '\0';
            return true;
        }
        auto used = static_cast<int32_t>(std::strlen(name->mUnit));
        // One byte stays reserved for the terminator, which leaves 255 for text. With 250 bytes
        // used, the separator brings that to 252, a further unit of 10 bytes is cut to 3, and the
        // terminator lands at index 255.
        const auto room = static_cast<int32_t>(sizeof(name->mUnit)) - 1;
        if (used > 0) {
            for (const char c : {',', ' '}) {
                if (used < room) name->mUnit[used++] = c;
            }
        }
        // Negative room cannot arise, because the separator is only written while used is below
        // room; a full field gives a take of 0.
        const int32_t take = length < room - used ? length : room - used;
        std::memcpy(name->mUnit + used, value, static_cast<size_t>(take > 0 ? take : 0));
        name->mUnit[used + (take > 0 ? take : 0)] = '\0';
        return true;
    }
    default: return true;  // values of other kinds are not kept
    }
    // The 64-byte field holds 63 characters, so a name of 64 is already cut. A later common name
    // overwrites both the field and this flag, which keeps the two about the same value.
    if (kind == kOidCommonName && cut != nullptr) *cut = length > capacity - 1;
    // The other fields are cut silently: a 32-byte one keeps the first 31 bytes.
    const int32_t take = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(field, value, static_cast<size_t>(take));
    field[take] = '\0';
    return true;
}

// The key usage's BIT STRING inside the extension's OCTET STRING: the first two bytes of bits.
bool CertReadKeyUsage(Certificate* certificate, const Der::Element& value) {
    Der::Element bits;
    // The content of a BIT STRING starts with a byte that counts the unused bits, so even an empty
    // set of bits has a length of 1.
    if (!Der::Read(value.mData, value.mEnd, &bits) || bits.mTag != Der::kBitString || bits.mLength < 1) return false;
    uint16_t usage = 0;
    // Index 0 is the unused-bits count, so the bits start at index 1. Content 05 A0 gives 0xA0,
    // which is kKeyUsageDigitalSignature with kKeyUsageKeyEncipherment. A second byte of bits goes
    // into the high half and leaves the KeyUsageBit values where they are.
    if (bits.mLength >= 2) usage = bits.mData[1];
    if (bits.mLength >= 3) usage = static_cast<uint16_t>(usage | (bits.mData[2] << 8));
    // Set even when no bit is, so that an extension that permits nothing can be told from one that
    // is absent.
    certificate->mHasKeyUsage = true;
    certificate->mKeyUsage = usage;
    return true;
}

// The extended key usage's SEQUENCE of purposes: whether server authentication (or any
// purpose) is among them. Identifiers compare whole: a purpose that merely begins like one is
// another purpose.
bool CertReadExtendedKeyUsage(Certificate* certificate, const Der::Element& value) {
    static constexpr uint8_t kServerAuthentication[] = {0x2B, 0x06, 0x01, 0x05, 0x05, 0x07, 0x03, 0x01};
    static constexpr uint8_t kAnyPurpose[] = {0x55, 0x1D, 0x25, 0x00};
    Der::Element purposes;
    if (!Der::Read(value.mData, value.mEnd, &purposes) || purposes.mTag != Der::kSequence) return false;
    // Set before the purposes are walked: a list without a matching purpose leaves
    // mServerAuthentication false while the extension counts as present.
    certificate->mHasExtendedKeyUsage = true;
    Der::Element purpose;
    for (const uint8_t* at = purposes.mData; at < purposes.mEnd; at = purpose.mEnd) {
        if (!Der::Read(at, purposes.mEnd, &purpose) || purpose.mTag != Der::kObjectIdentifier) return false;
        const auto same = [&](const uint8_t* oid, int32_t length) {
            // The length is compared first, which gives the whole match and also keeps memcmp
            // inside the purpose's bytes. OidKindOf would not do here, as it accepts a longer
            // identifier that starts with a row.
            return purpose.mLength == length && std::memcmp(purpose.mData, oid, static_cast<size_t>(length)) == 0;
        };
        if (same(kServerAuthentication, sizeof(kServerAuthentication)) || same(kAnyPurpose, sizeof(kAnyPurpose))) {
            certificate->mServerAuthentication = true;
        }
    }
    return true;
}

// The extensions: walked in order, SEQUENCEs and SETs entered. Returns 0 or -17.
int32_t CertReadExtensions(Certificate* certificate, const Der::Element& wrapper) {
    const uint8_t* cursor = wrapper.mData;
    const uint8_t* end = wrapper.mEnd;
    // Ties an identifier to the OCTET STRING that follows it. The optional critical flag stands
    // between the two, so a BOOLEAN must leave this value alone.
    int32_t lastKind = kOidNone;
    Der::Element element;
    while (cursor < end && Der::Read(cursor, end, &element)) {
        switch (element.mTag) {
        case Der::kSequence:
        case Der::kSet:
            // Moves to the contents instead of past the element. Since the end of the last child
            // is also the end of its parent, the walk comes out at the next sibling without a
            // stack.
            cursor = element.mData;
            continue;
        case Der::kObjectIdentifier:
            lastKind = OidKindOf(element.mData, element.mLength);
            break;
        case Der::kBoolean:
            // DER never writes a critical flag of FALSE; one in front of the basic constraints
            // marks a certificate made to confuse parsers.
            if (lastKind == kOidBasicConstraints && element.mLength >= 1 && element.mData[0] == 0) return -17;
            break;
        case Der::kOctetString:
            if (lastKind == kOidSubjectAltName) {
                // Only the position is kept, so the DER buffer has to outlive any use of the
                // alternative names.
                certificate->mAltNames = element.mData;
                certificate->mAltNamesLength = element.mLength;
            } else if (lastKind == kOidKeyUsage) {
                if (!CertReadKeyUsage(certificate, element)) return -17;
            } else if (lastKind == kOidExtendedKeyUsage) {
                if (!CertReadExtendedKeyUsage(certificate, element)) return -17;
            } else if (lastKind == kOidBasicConstraints) {
                const uint8_t* inner = element.mData;
                Der::Element value;
                while (inner < element.mEnd && Der::Read(inner, element.mEnd, &value)) {
                    if (value.mTag == Der::kSequence) {
                        inner = value.mData;
                        continue;
                    }
                    if (value.mTag == Der::kBoolean && value.mLength >= 1) {
                        // The flag comes before the path length in the encoding, and the next
                        // branch relies on that: a path length counts only once mIsCA is true.
                        certificate->mIsCA = value.mData[0] != 0;
                    } else if (value.mTag == Der::kInteger && certificate->mIsCA && value.mLength >= 1 && value.mLength <= 4) {
                        // DER integers are signed, so a set top bit means a negative path length.
                        if (value.mData[0] & 0x80) return -17;
                        int64_t limit = 0;
                        for (int32_t i = 0; i < value.mLength; ++i) limit = (limit << 8) | value.mData[i];
                        // Shifted by one so that 0 can mean absent: a path length of 0 is stored
                        // as 1, and 3 as 4. The top value is capped because adding one to
                        // 0x7FFFFFFF would not fit an int32_t.
                        certificate->mPathLengthPlusOne = limit >= 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(limit + 1);
                    }
                    inner = value.mEnd;
                }
            }
            // The value has been consumed. Without the reset, a later OCTET STRING with no
            // identifier of its own would be read as the same extension again.
            lastKind = kOidNone;
            break;
        default:
            break;
        }
        cursor = element.mEnd;
    }
    return 0;
}

// The RSAPublicKey inside the key's BIT STRING. Returns 0 or -21 to -23.
int32_t CertReadRsaKey(Certificate* certificate, const uint8_t* key, int32_t keyLength) {
    const uint8_t* end = key + keyLength;
    Der::Element sequence;
    if (!Der::Read(key, end, &sequence) || sequence.mTag != Der::kSequence) return -21;
    Der::Element modulus;
    const uint8_t* data;
    int32_t length;
    if (!Der::Read(sequence.mData, sequence.mEnd, &modulus) || modulus.mTag != Der::kInteger) return -22;
    // A positive INTEGER whose top bit is set carries a zero byte in front. A 2048-bit modulus
    // therefore arrives as 257 bytes and is stored as 256, and the size limit applies to the
    // stripped length.
    Der::DropLeadingZero(modulus, &data, &length);
    if (length > kMaxModulusSize) return -22;
    std::memcpy(certificate->mModulus, data, static_cast<size_t>(length));
    certificate->mModulusLength = length;
    Der::Element exponent;
    // Starts at the end of the modulus and is bounded by the sequence, so the exponent cannot be
    // taken from bytes behind the key.
    if (!Der::Read(modulus.mEnd, sequence.mEnd, &exponent) || exponent.mTag != Der::kInteger) return -23;
    Der::DropLeadingZero(exponent, &data, &length);
    if (length > kMaxExponentSize) return -23;
    std::memcpy(certificate->mExponent, data, static_cast<size_t>(length));
    certificate->mExponentLength = length;
    return 0;
}

} // namespace

int32_t OidKindOf(const uint8_t* oid, int32_t length) {
    for (const OidRow& row : kOidRows) {
        // The length test comes first so that a short identifier is not read past its end. Because
        // a prefix is enough, a new row that begins with all the bytes of an earlier row would
        // never be reached.
        if (length >= row.mLength && std::memcmp(oid, row.mBytes, row.mLength) == 0) return row.mKind;
    }
    return kOidNone;
}

// Kinds that are not signatures, such as kOidRsa or a bare digest, give 0 as well.
// ParseCertificate looks the result up in CryptHash and answers -23 when there is no row for it.
int32_t HashOfSignatureKind(int32_t kind) {
    switch (kind) {
    case kOidMd2WithRsa: return CryptHash::kMd2;
    case kOidMd5WithRsa: return CryptHash::kMd5;
    case kOidSha1WithRsa: return CryptHash::kSha1;
    case kOidSha256WithRsa: return CryptHash::kSha256;
    case kOidSha384WithRsa: return CryptHash::kSha384;
    case kOidSha512WithRsa: return CryptHash::kSha512;
    default: return 0;
    }
}

int32_t EncodeDigestInfo(int32_t hashId, const uint8_t* digest, uint8_t* out, int32_t outSize) {
    const DigestOid* oid = nullptr;
    for (const DigestOid& row : kDigestOids) {
        if (row.mHash == hashId) oid = &row;
    }
    const int32_t digestSize = CryptHash::Size(hashId);
    if (oid == nullptr || digestSize <= 0) return -1;
    // SEQUENCE { SEQUENCE { OID, NULL }, OCTET STRING digest }: every length fits one byte.
    const int32_t algorithm = 2 + oid->mLength + 2;
    // Each 2 is a tag and a length byte. For SHA-256 the algorithm is 2 + 9 + 2 = 13 bytes, so the
    // total is 2 + 15 + 34 = 51 and the outer length byte is 49.
    const int32_t total = 2 + (2 + algorithm) + (2 + digestSize);
    // The room is checked once for the whole encoding, so the writes below need no checks of their
    // own.
    if (out == nullptr || outSize < total) return -1;
    uint8_t* p = out;
    *p++ = Der::kSequence;
    *p++ = static_cast<uint8_t>(total - 2);
    *p++ = Der::kSequence;
    *p++ = static_cast<uint8_t>(algorithm);
    *p++ = Der::kObjectIdentifier;
    *p++ = oid->mLength;
    std::memcpy(p, oid->mBytes, oid->mLength);
    p += oid->mLength;
    *p++ = Der::kNull;
    *p++ = 0;
    *p++ = Der::kOctetString;
    *p++ = static_cast<uint8_t>(digestSize);
    std::memcpy(p, digest, static_cast<size_t>(digestSize));
    return total;
}

namespace {

// Walks the nested sets and sequences as one flat run, pairing each identifier with the string
// after it. Cut is written only when a common name is met, so the caller must set it to false
// beforehand. The outer tag is not tested here; ParseCertificate does that before it calls.
const uint8_t* CertParseName(const uint8_t* der, int32_t length, CertName* name, bool* cut) {
    // Cleared first, so that missing attributes read as empty texts and the joining of units
    // starts from nothing.
    std::memset(name, 0, sizeof(*name));
    if (der == nullptr || length <= 0) return nullptr;
    Der::Element outer;
    if (!Der::Read(der, der + length, &outer)) return nullptr;
    const uint8_t* cursor = outer.mData;
    int32_t kind = kOidNone;
    Der::Element element;
    while (cursor < outer.mEnd) {
        if (!Der::Read(cursor, outer.mEnd, &element)) return nullptr;
        switch (element.mTag) {
        case Der::kSequence:
        case Der::kSet:
            cursor = element.mData;
            continue;
        case Der::kObjectIdentifier:
            kind = OidKindOf(element.mData, element.mLength);
            break;
        case Der::kUtf8String:
        case Der::kPrintableString:
        case Der::kTeletexString:
            if (!CertKeepValue(name, kind, element.mData, element.mLength, cut)) return nullptr;
            // A string without an identifier of its own must not be stored under the previous
            // kind.
            kind = kOidNone;
            break;
        default:
            break;
        }
        cursor = element.mEnd;
    }
    // The end of the Name itself, which may lie before der + length, so a caller can go on reading
    // from there.
    return outer.mEnd;
}

} // namespace

// For callers that do not need to know whether the common name was cut.
const uint8_t* ParseName(const uint8_t* der, int32_t length, CertName* name) { return CertParseName(der, length, name, nullptr); }

int32_t ParseCertificate(Certificate* certificate, const uint8_t* der, int32_t length) {
    // Zero is the value for absent throughout the record, so optional fields need no further
    // handling when their element is missing.
    std::memset(certificate, 0, sizeof(*certificate));
    if (der == nullptr || length <= 0) return -1;
    Der::Element outer;
    if (!Der::Read(der, der + length, &outer) || outer.mTag != Der::kSequence) return -1;
    Der::Element tbs;
    if (!Der::Read(outer.mData, outer.mEnd, &tbs) || tbs.mTag != Der::kSequence) return -2;

    Der::Element e;
    if (!Der::Read(tbs.mData, tbs.mEnd, &e)) return -3;
    // The version is optional in X.509 and wrapped in its own tag, so an INTEGER in first place is
    // already the serial number.
    if (e.mTag != Der::kInteger) {
        // The explicit version; the serial number follows.
        if (!Der::Read(e.mEnd, tbs.mEnd, &e)) return -4;
    }
    const uint8_t* data;
    int32_t size;
    if (e.mTag != Der::kInteger) return -4;
    Der::DropLeadingZero(e, &data, &size);
    if (size > kMaxSerialSize) return -4;
    std::memcpy(certificate->mSerial, data, static_cast<size_t>(size));
    certificate->mSerialLength = size;

    Der::Element algorithm;
    if (!Der::Read(e.mEnd, tbs.mEnd, &algorithm) || algorithm.mTag != Der::kSequence) return -5;
    Der::Element oid;
    if (!Der::Read(algorithm.mData, algorithm.mEnd, &oid) || oid.mTag != Der::kObjectIdentifier) return -6;
    certificate->mSignatureKind = OidKindOf(oid.mData, oid.mLength);
    if (certificate->mSignatureKind == kOidNone) return -7;

    Der::Element issuer;
    if (!Der::Read(algorithm.mEnd, tbs.mEnd, &issuer) || issuer.mTag != Der::kSequence) return -8;
    // Passes mStart rather than mData, because the name parser reads the element's own header
    // first.
    if (ParseName(issuer.mStart, static_cast<int32_t>(issuer.mEnd - issuer.mStart), &certificate->mIssuer) == nullptr) return -8;

    Der::Element validity;
    if (!Der::Read(issuer.mEnd, tbs.mEnd, &validity) || validity.mTag != Der::kSequence) return -9;
    Der::Element time;
    if (!Der::Read(validity.mData, validity.mEnd, &time) ||
        !CertReadTime(time, certificate->mNotBeforeText, &certificate->mNotBefore)) {
        return -10;
    }
    if (!Der::Read(time.mEnd, validity.mEnd, &time) || !CertReadTime(time, certificate->mNotAfterText, &certificate->mNotAfter)) {
        return -11;
    }

    Der::Element subject;
    if (!Der::Read(validity.mEnd, tbs.mEnd, &subject) || subject.mTag != Der::kSequence) return -12;
    // The subject goes through the inner parser, since its common name is the one whose cutting is
    // recorded.
    if (CertParseName(subject.mStart, static_cast<int32_t>(subject.mEnd - subject.mStart), &certificate->mSubject,
                      &certificate->mCommonNameCut) == nullptr) {
        return -12;
    }

    Der::Element keyInfo;
    if (!Der::Read(subject.mEnd, tbs.mEnd, &keyInfo) || keyInfo.mTag != Der::kSequence) return -13;
    Der::Element keyAlgorithm;
    if (!Der::Read(keyInfo.mData, keyInfo.mEnd, &keyAlgorithm) || keyAlgorithm.mTag != Der::kSequence) return -14;
    if (!Der::Read(keyAlgorithm.mData, keyAlgorithm.mEnd, &oid) || oid.mTag != Der::kObjectIdentifier) return -15;
    // An unknown key algorithm is not an error here. The kind stays kOidNone, and the modulus and
    // exponent keep a length of 0.
    certificate->mKeyKind = OidKindOf(oid.mData, oid.mLength);
    Der::Element key;
    if (!Der::Read(keyAlgorithm.mEnd, keyInfo.mEnd, &key) || key.mTag != Der::kBitString) return -16;

    Der::Element extensions;
    // Extensions are optional: when the key info ends the TBSCertificate, this step is passed
    // over. An error from the walk is returned as it is.
    if (keyInfo.mEnd < tbs.mEnd && Der::Read(keyInfo.mEnd, tbs.mEnd, &extensions) && extensions.mTag == Der::kExtensions) {
        const int32_t result = CertReadExtensions(certificate, extensions);
        if (result != 0) return result;
    }

    if (!Der::Read(tbs.mEnd, outer.mEnd, &algorithm) || algorithm.mTag != Der::kSequence) return -18;
    if (!Der::Read(algorithm.mData, algorithm.mEnd, &oid) || oid.mTag != Der::kObjectIdentifier) return -19;
    certificate->mSignatureKind = OidKindOf(oid.mData, oid.mLength);
    Der::Element signature;
    if (!Der::Read(algorithm.mEnd, outer.mEnd, &signature) || signature.mTag != Der::kBitString || signature.mLength < 1) {
        return -20;
    }
    // The first content byte is the unused-bits count, hence the minus one here and the plus one
    // in the copy. A 2048-bit RSA signature has 257 content bytes, of which 256 are kept.
    if (signature.mLength - 1 > kMaxSignatureSize) return -20;
    std::memcpy(certificate->mSignature, signature.mData + 1, static_cast<size_t>(signature.mLength - 1));
    certificate->mSignatureLength = signature.mLength - 1;

    // Done after the signature has been read, so a certificate with faults in both places reports
    // the signature's code. The first byte of the key's BIT STRING is again the unused-bits count.
    if (certificate->mKeyKind == kOidRsa) {
        if (key.mLength < 1) return -21;
        const int32_t result = CertReadRsaKey(certificate, key.mData + 1, key.mLength - 1);
        if (result != 0) return result;
    }

    const CryptHash::Row* row = CryptHash::Get(HashOfSignatureKind(certificate->mSignatureKind));
    if (row == nullptr) return -23;
    CryptHash::Context context;
    row->mInit(&context, row->mDigestSize);
    // The signature covers the complete encoding of the TBSCertificate, so hashing starts at its
    // tag and length, not at its contents. Starting at mData would give a digest that matches no
    // signature.
    row->mUpdate(&context, tbs.mStart, static_cast<int32_t>(tbs.mEnd - tbs.mStart));
    row->mFinal(&context, certificate->mHash, row->mDigestSize);
    certificate->mHashLength = row->mDigestSize;
    return 0;
}

// The parts are views into mDer, so clearing this one buffer clears the whole key. They also
// become invalid together with the object.
PrivateKey::~PrivateKey() { CryptMem::Wipe(mDer, sizeof(mDer)); }

// The key object can be reused: its old bytes and parts are cleared before anything is read. After
// a negative result some parts may be set and others empty, so they are to be used only when the
// result is positive.
int32_t ParsePrivateKey(const char* base64, int32_t length, PrivateKey* key) {
    CryptMem::Wipe(key->mDer, sizeof(key->mDer));
    key->mDerLength = 0;
    key->mModulus = key->mPublicExponent = key->mPrivateExponent = key->mPrime1 = key->mPrime2 = key->mExponent1 =
        key->mExponent2 = key->mCoefficient = PrivateKey::Part{nullptr, 0};
    // The first call has no output and only measures, so the size is known to fit mDer before the
    // second call writes there.
    const int32_t decoded = Base64::Decode(base64, length, nullptr, 0);
    if (decoded <= 0 || decoded > kMaxPrivateKeySize) return -1;
    Base64::Decode(base64, length, key->mDer, kMaxPrivateKeySize);
    key->mDerLength = decoded;
    const uint8_t* end = key->mDer + decoded;
    Der::Element sequence;
    if (!Der::Read(key->mDer, end, &sequence) || sequence.mTag != Der::kSequence) return -2;
    Der::Element element;
    // The version is only checked to be an INTEGER; its value is not kept.
    if (!Der::Read(sequence.mData, sequence.mEnd, &element) || element.mTag != Der::kInteger) return -3;
    // The order inside RSAPrivateKey.
    PrivateKey::Part* order[] = {&key->mModulus, &key->mPublicExponent, &key->mPrivateExponent, &key->mPrime1,
                                 &key->mPrime2, &key->mExponent1, &key->mExponent2, &key->mCoefficient};
    for (int32_t i = 0; i < 8; ++i) {
        // Each read starts at the end of the element before it, beginning with the version. A
        // failure names its part by position: -4 is the modulus, -7 the first prime and -11 the
        // coefficient.
        if (!Der::Read(element.mEnd, sequence.mEnd, &element) || element.mTag != Der::kInteger) return -4 - i;
        const uint8_t* data = element.mData;
        int32_t size = element.mLength;
        // Strips every leading zero byte, so an INTEGER of value 0 ends as a part of length 0.
        // Rsa::Init counts such a part as not given, which lets a key whose primes are written as
        // zeros work with its private exponent alone.
        while (size > 0 && *data == 0) {
            ++data;
            --size;
        }
        *order[i] = PrivateKey::Part{data, size};
    }
    return decoded;
}

} // namespace Zazi::Net::ProtoTls
