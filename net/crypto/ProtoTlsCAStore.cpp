#include "net/crypto/ProtoTlsCAStore.h"

#include "net/crypto/Base64.h"
#include "net/MurkMem.h"
#include "net/NetCore.h"
#include "net/NetText.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>
#include <shared_mutex>

namespace Zazi::Net::ProtoTls {
namespace {

struct CAEntry {
    CertName mSubject;
    uint32_t mFlags;
    int32_t mModulusLength;
    uint8_t mModulus[kMaxModulusSize];
    int32_t mExponentLength;
    uint8_t mExponent[kMaxExponentSize];
    int32_t mMemoryGroup;
    void* mGroupUserData;
    // An entry added without verification keeps its certificate until it first vouches for
    // one; from then on the flag says it is trusted. The copy itself is freed by the next
    // change of the list, which alone may write the list's memory while others read.
    Certificate* mPending;
    std::atomic<bool> mPendingVerified;
    // A root, or an entry added with verification: the entries that may vouch for a
    // certificate being added with verification, so that every such addition chains to a root.
    bool mAnchored;
    CAEntry* mNext;
};

enum class CALoadMode { kVerify, kNoVerify, kRoots };

std::shared_mutex& CAStoreLock() {
    static std::shared_mutex lock;
    return lock;
}

// The roots, then the run-time entries, each in the order they were added.
CAEntry* gCARoots = nullptr;
CAEntry* gCAStoreHead = nullptr;

inline char CALower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool CAEqualNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (CALower(*a) != CALower(*b)) return false;
    }
    return *a == *b;
}

bool CAInOperatorDomains(const char* commonName) {
    for (const char* pattern : kOperatorDomainPatterns) {
        // '*' matches any run of characters, dots included.
        if (NetText::MatchWildcardNoCase(commonName, pattern) == 0) return true;
    }
    return false;
}

void CARecordFailing(VerifyState* state, const Certificate& certificate) {
    if (state == nullptr || state->mHasFailingCert) return;
    state->mFailingCert.mIssuer = certificate.mIssuer;
    state->mFailingCert.mSignatureLength = certificate.mSignatureLength;
    state->mHasFailingCert = true;
}

// The store's lock is held (shared at least) by the caller.
int32_t CAVerifyWithin(VerifyState* state, const Certificate& certificate, bool caCheck, bool forAdd, int32_t depth) {
    // A ring of entries added without verification, each issued by the next, would otherwise
    // send the check round for ever.
    if (depth > kMaxPendingDepth) return kVerifyNoIssuer;
    if (CheckValidity(certificate, NetText::TimeNow()) != 0) return kVerifyOutsideValidity;
    if (caCheck && NamesEqual(certificate.mIssuer, certificate.mSubject)) {
        // A self-signed certificate verifies against its own key whoever made it: that proves
        // nothing about a certificate being added.
        if (forAdd) return kVerifySelfSignedFailed;
        return VerifySignature(state, certificate, certificate.mModulus, certificate.mModulusLength, certificate.mExponent,
                               certificate.mExponentLength) == 0
                   ? kVerified
                   : kVerifySelfSignedFailed;
    }
    const bool withUnit = caCheck || certificate.mIsCA;
    // Returns 1 to go on with the next entry, else the result.
    auto tryEntry = [&](CAEntry* entry) -> int32_t {
        if (forAdd && !entry->mAnchored) return 1;
        if (CompareIssuer(entry->mSubject, certificate, withUnit) != 0) return 1;
        if (entry->mModulusLength != certificate.mSignatureLength) return 1;
        if (VerifySignature(state, certificate, entry->mModulus, entry->mModulusLength, entry->mExponent,
                            entry->mExponentLength) != 0) {
            return 1;
        }
        if ((entry->mFlags & kCAOperatorOwn) && !CAInOperatorDomains(certificate.mSubject.mCommonName)) {
            return kVerifyOutsideOperatorDomains;
        }
        if (CAEqualNoCase(certificate.mSubject.mCommonName, kCAFetchServiceHostName) && !(entry->mFlags & kCAFetchServiceHost)) {
            return kVerifyFetchServiceHost;
        }
        if (entry->mPending != nullptr && !entry->mPendingVerified.load(std::memory_order_acquire)) {
            if (CAVerifyWithin(state, *entry->mPending, true, false, depth + 1) == kVerified) {
                entry->mPendingVerified.store(true, std::memory_order_release);
                return kVerified;
            }
            CARecordFailing(state, *entry->mPending);
            return 1;
        }
        return kVerified;
    };
    for (CAEntry* list : {gCARoots, gCAStoreHead}) {
        for (CAEntry* entry = list; entry != nullptr; entry = entry->mNext) {
            const int32_t result = tryEntry(entry);
            if (result != 1) return result;
        }
    }
    CARecordFailing(state, certificate);
    return kVerifyNoIssuer;
}

void CAFreeEntry(CAEntry* entry) {
    const int32_t group = entry->mMemoryGroup;
    void* userData = entry->mGroupUserData;
    if (entry->mPending != nullptr) MurkMemFree(entry->mPending, kMemTagSsl, group, userData);
    entry->~CAEntry();
    MurkMemFree(entry, kMemTagSsl, group, userData);
}

// Under the exclusive lock: the copies kept by entries that have since been verified.
void CAReleaseVerifiedCopies() {
    for (CAEntry* entry = gCAStoreHead; entry != nullptr; entry = entry->mNext) {
        if (entry->mPending != nullptr && entry->mPendingVerified.load(std::memory_order_relaxed)) {
            MurkMemFree(entry->mPending, kMemTagSsl, entry->mMemoryGroup, entry->mGroupUserData);
            entry->mPending = nullptr;
        }
    }
}

bool CASameKey(const CertName& subject, const uint8_t* modulus, int32_t modulusLength, const Certificate& certificate) {
    return NamesEqual(subject, certificate.mSubject) && modulusLength == certificate.mModulusLength &&
           std::memcmp(modulus, certificate.mModulus, static_cast<size_t>(modulusLength)) == 0;
}

// Appends to the roots (root set) or to the run-time entries. 1 when added, else 0.
int32_t CAAddEntry(const Certificate& certificate, bool verified, bool anchored, bool root, uint32_t flags,
                   int32_t memoryGroup, void* groupUserData) {
    if (certificate.mKeyKind != kOidRsa || certificate.mModulusLength == 0 || certificate.mExponentLength == 0) return 0;
    if (!KeyStrengthAllowed(certificate.mModulus, certificate.mModulusLength)) return 0;
    std::unique_lock lock(CAStoreLock());
    CAReleaseVerifiedCopies();
    for (CAEntry* entry = gCARoots; entry != nullptr; entry = entry->mNext) {
        if (CASameKey(entry->mSubject, entry->mModulus, entry->mModulusLength, certificate)) return 0;
    }
    CAEntry** tail = &gCAStoreHead;
    for (; *tail != nullptr; tail = &(*tail)->mNext) {
        if (CASameKey((*tail)->mSubject, (*tail)->mModulus, (*tail)->mModulusLength, certificate)) return 0;
    }
    if (root) {
        for (tail = &gCARoots; *tail != nullptr;) tail = &(*tail)->mNext;
    }
    void* block = MurkMemAlloc(sizeof(CAEntry), kMemTagSsl, memoryGroup, groupUserData);
    if (block == nullptr) return 0;
    auto* entry = new (block) CAEntry{};
    entry->mSubject = certificate.mSubject;
    entry->mFlags = flags;
    entry->mModulusLength = certificate.mModulusLength;
    std::memcpy(entry->mModulus, certificate.mModulus, static_cast<size_t>(certificate.mModulusLength));
    entry->mExponentLength = certificate.mExponentLength;
    std::memcpy(entry->mExponent, certificate.mExponent, static_cast<size_t>(certificate.mExponentLength));
    entry->mMemoryGroup = memoryGroup;
    entry->mGroupUserData = groupUserData;
    entry->mAnchored = anchored;
    if (!verified) {
        void* copy = MurkMemAlloc(sizeof(Certificate), kMemTagSsl, memoryGroup, groupUserData);
        if (copy == nullptr) {
            CAFreeEntry(entry);
            return 0;
        }
        entry->mPending = new (copy) Certificate(certificate);
        // The alternative names point into data that does not outlive this call.
        entry->mPending->mAltNames = nullptr;
        entry->mPending->mAltNamesLength = 0;
    }
    *tail = entry;
    return 1;
}

// The next PEM certificate in [from, end): its text and the position after its end marker.
bool CAFindPem(const uint8_t* from, const uint8_t* end, const char* begin, const char* finish, const uint8_t** text,
               const uint8_t** textEnd, const uint8_t** after) {
    const auto find = [](const uint8_t* at, const uint8_t* limit, const char* marker) -> const uint8_t* {
        const size_t length = std::strlen(marker);
        for (; limit - at >= static_cast<ptrdiff_t>(length); ++at) {
            if (std::memcmp(at, marker, length) == 0) return at;
        }
        return nullptr;
    };
    const uint8_t* start = find(from, end, begin);
    if (start == nullptr) return false;
    start += std::strlen(begin);
    const uint8_t* stop = find(start, end, finish);
    if (stop == nullptr) return false;
    *text = start;
    *textEnd = stop;
    *after = stop + std::strlen(finish);
    return true;
}

bool CANextPem(const uint8_t* from, const uint8_t* end, const uint8_t** text, const uint8_t** textEnd, const uint8_t** after) {
    return CAFindPem(from, end, "-----BEGIN CERTIFICATE-----", "-----END CERTIFICATE-----", text, textEnd, after) ||
           CAFindPem(from, end, "-----BEGIN X509 CERTIFICATE-----", "-----END X509 CERTIFICATE-----", text, textEnd, after);
}

// Decodes, parses, checks and adds one certificate. Returns 1 or 0 (added or a duplicate), or
// a LoadResult.
int32_t CALoadOne(const uint8_t* text, int32_t length, CALoadMode mode, uint32_t flags, uint8_t* buffer) {
    const NetMemGroup group = NetCore::CurrentMemGroup();
    const uint8_t* der = text;
    int32_t derLength = length;
    const int32_t decoded = Base64::Decode(reinterpret_cast<const char*>(text), length, nullptr, 0);
    if (decoded > 0) {
        if (decoded > kMaxCACertSize) return kLoadTooLarge;
        Base64::Decode(reinterpret_cast<const char*>(text), length, buffer, kMaxCACertSize);
        der = buffer;
        derLength = decoded;
    }
    Certificate certificate;
    if (ParseCertificate(&certificate, der, derLength) != 0) return kLoadUnusable;
    switch (mode) {
    case CALoadMode::kVerify: {
        if (!certificate.mIsCA || !KeyStrengthAllowed(certificate.mModulus, certificate.mModulusLength)) return kLoadUnusable;
        {
            std::shared_lock lock(CAStoreLock());
            if (CAVerifyWithin(nullptr, certificate, true, true, 0) != kVerified) return kLoadUnusable;
        }
        return CAAddEntry(certificate, true, true, false, 0, group.mId, group.mUserData);
    }
    case CALoadMode::kNoVerify:
        return CAAddEntry(certificate, false, false, false, 0, group.mId, group.mUserData);
    case CALoadMode::kRoots:
        return AddRoot(certificate, flags);
    }
    return kLoadUnusable;
}

int32_t CALoad(const uint8_t* data, int32_t length, CALoadMode mode, uint32_t flags) {
    if (data == nullptr || length <= 0) return kLoadUnusable;
    const uint8_t* end = data + length;
    const uint8_t* text;
    const uint8_t* textEnd;
    const uint8_t* after;
    if (!CANextPem(data, end, &text, &textEnd, &after)) {
        // No markers: the whole input is one certificate, as Base64 or as DER.
        text = data;
        textEnd = end;
        after = end;
    }
    const NetMemGroup group = NetCore::CurrentMemGroup();
    auto* buffer = static_cast<uint8_t*>(
        MurkMemAlloc(kMaxCACertSize, kMemTagSsl, group.mId, group.mUserData));
    if (buffer == nullptr) return kLoadNoMemory;
    int32_t added = 0;
    for (bool first = true;; first = false) {
        const int32_t result = CALoadOne(text, static_cast<int32_t>(textEnd - text), mode, flags, buffer);
        if (result < 0 && mode != CALoadMode::kRoots) {
            if (first) added = result;
            break;
        }
        if (result > 0) added += result;
        if (!CANextPem(after, end, &text, &textEnd, &after)) break;
    }
    MurkMemFree(buffer, kMemTagSsl, group.mId, group.mUserData);
    return added;
}

// A trust-store bundle holds a few hundred certificates; anything far larger is not one.
constexpr long kMaxRootsFileSize = 8L << 20;

} // namespace

int32_t VerifyCertificate(VerifyState* state, const Certificate& certificate, bool caCheck) {
    std::shared_lock lock(CAStoreLock());
    return CAVerifyWithin(state, certificate, caCheck, false, 0);
}

int32_t AddCACert(const Certificate& certificate, bool verified, int32_t memoryGroup, void* groupUserData) {
    return CAAddEntry(certificate, verified, verified, false, 0, memoryGroup, groupUserData);
}

int32_t AddRoot(const Certificate& certificate, uint32_t flags) {
    if (CheckValidity(certificate, NetText::TimeNow()) != 0) return 0;
    const NetMemGroup group = NetCore::CurrentMemGroup();
    return CAAddEntry(certificate, true, true, true, flags, group.mId, group.mUserData);
}

int32_t SetCACert(const uint8_t* data, int32_t length) { return CALoad(data, length, CALoadMode::kVerify, 0); }

int32_t SetCACertNoVerify(const uint8_t* data, int32_t length) { return CALoad(data, length, CALoadMode::kNoVerify, 0); }

int32_t LoadRoots(const char* path, uint32_t flags) {
    if (path == nullptr) return -1;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    int32_t result = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && size <= kMaxRootsFileSize && std::fseek(file, 0, SEEK_SET) == 0) {
            const NetMemGroup group = NetCore::CurrentMemGroup();
            auto* data = static_cast<uint8_t*>(
                MurkMemAlloc(static_cast<size_t>(size), kMemTagSsl, group.mId, group.mUserData));
            if (data != nullptr) {
                if (std::fread(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
                    result = CALoad(data, static_cast<int32_t>(size), CALoadMode::kRoots, flags);
                }
                MurkMemFree(data, kMemTagSsl, group.mId, group.mUserData);
            }
        }
    }
    std::fclose(file);
    return result;
}

void ClearCACerts() {
    std::unique_lock lock(CAStoreLock());
    while (gCAStoreHead != nullptr) {
        CAEntry* next = gCAStoreHead->mNext;
        CAFreeEntry(gCAStoreHead);
        gCAStoreHead = next;
    }
    // A chain verified through a removed entry must not stay trusted by a cache.
    ChangeTrust();
}

void ClearRoots() {
    std::unique_lock lock(CAStoreLock());
    while (gCARoots != nullptr) {
        CAEntry* next = gCARoots->mNext;
        CAFreeEntry(gCARoots);
        gCARoots = next;
    }
    ChangeTrust();
}

int32_t CountCACerts() {
    std::shared_lock lock(CAStoreLock());
    int32_t count = 0;
    for (CAEntry* list : {gCARoots, gCAStoreHead}) {
        for (CAEntry* entry = list; entry != nullptr; entry = entry->mNext) ++count;
    }
    return count;
}

int32_t CountRoots() {
    std::shared_lock lock(CAStoreLock());
    int32_t count = 0;
    for (CAEntry* entry = gCARoots; entry != nullptr; entry = entry->mNext) ++count;
    return count;
}

} // namespace Zazi::Net::ProtoTls
