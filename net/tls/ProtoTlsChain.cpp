// The walk over the server's certificate list: each certificate's dates, the leaf's host name,
// each certificate as the issuer of the one before, until one is vouched for by the CA store
// (or by the verification cache); and the pause while a missing CA certificate is fetched.
#include "net/MurkCert.h"
#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetText.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/Sha1.h"
#include "net/tls/ProtoTlsState.h"

#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

// Whether the certificate issued the one before it, at its depth in the chain (the leaf's
// issuer has depth 1).
bool IssuedPrevious(Connection* connection, const Certificate& issuer, const Certificate& previous, int32_t depth) {
    if (!issuer.mIsCA || !IssuerUsageAllowed(issuer)) return false;
    // The field holds the path length limit plus one, with 0 for no limit. A limit of 0 is stored
    // as 1 and passes at depth 1 but fails at depth 2, where another CA already stands between
    // this issuer and the leaf.
    if (issuer.mPathLengthPlusOne != 0 && issuer.mPathLengthPlusOne < depth) return false;
    if (CompareIssuer(issuer.mSubject, previous, previous.mIsCA) != 0) return false;
    // An RSA signature is as long as the modulus that made it, so a mismatch rules this issuer out
    // before the costly check.
    if (issuer.mModulusLength != previous.mSignatureLength) return false;
    return VerifySignature(&connection->mVerify, previous, issuer.mModulus, issuer.mModulusLength, issuer.mExponent,
                           issuer.mExponentLength) == 0;
}

uint16_t PeerPort(const Connection* connection) {
    return NetAddr::GetPort(reinterpret_cast<const sockaddr*>(&connection->mPeer));
}

void FreeSavedCertificate(Connection* connection) {
    MurkDelete(connection->mSavedCertificate, kMemTagSsl, connection->mGroup);
    connection->mSavedCertificate = nullptr;
}

// The walk's two certificates, off the stack of the caller's thread.
struct ChainPair {
    Certificate mCurrent;
    Certificate mPrevious;
};

} // namespace

// Walks the list from the leaf towards a root and ends in one of three ways: the flight moves to
// its next step, the connection fails with an alert, or it pauses in kStateFetchingCA for
// PollCAFetch to finish. Each certificate walked has to pass its own checks and, after the leaf,
// be the issuer of the one before it. The first one the CA store vouches for ends the walk, so
// later ones are not even parsed.
void ReceiveCertificate(Connection* connection, const uint8_t* body, int32_t length) {
    SecureState* secure = connection->mSecure;
    const int32_t listLength = length >= 3 ? static_cast<int32_t>(ReadBig24(body)) : 0;
    // The smallest list is a three-byte size and one byte of certificate, hence 4; a message too
    // short for its own length field counts as empty.
    if (listLength < 4) {
        FailWithAlert(connection, kAlertBadCertificate, kFailNoCertificate);
        return;
    }
    if (listLength > length - 3) {
        FailWithAlert(connection, kAlertBadCertificate, kFailBadCertificate);
        return;
    }
    const uint8_t* list = body + 3;
    // The list as sent names it in the verification cache.
    uint8_t digest[Sha1::kDigestSize];
    Sha1::Context sha;
    Sha1::Init(&sha);
    Sha1::Update(&sha, list, listLength);
    Sha1::Final(&sha, digest, sizeof(digest));
    // Read before the checks begin: StoreVerifiedList compares it afterwards and refuses the
    // result if trust changed in between.
    const uint32_t generation = TrustGeneration();
    const bool cached = FindVerifiedList(listLength, digest);

    auto* pair = MurkNew<ChainPair>(kMemTagSsl, connection->mGroup);
    if (pair == nullptr) {
        FailWithAlert(connection, kAlertInternalError, kFailHandshake);
        return;
    }
    Certificate& current = pair->mCurrent;
    Certificate& previous = pair->mPrevious;
    const int64_t now = NetText::TimeNow();
    bool verified = false;
    int32_t lastResult = kVerifyNoIssuer;
    int32_t failure = 0;
    uint8_t alert = 0;
    int32_t depth = 0;
    for (int32_t offset = 0; offset < listLength && failure == 0 && !verified; ++depth) {
        // With under three bytes left there is no size to read, and -1 takes the failure branch.
        // Otherwise the size must fit what remains: at offset 0 of a 10-byte list, at most 7.
        const int32_t size = listLength - offset >= 3 ? static_cast<int32_t>(ReadBig24(list + offset)) : -1;
        if (size < 0 || size > listLength - offset - 3 || ParseCertificate(&current, list + offset + 3, size) != 0) {
            alert = kAlertBadCertificate;
            failure = kFailBadCertificate;
            break;
        }
        offset += 3 + size;
        if (depth == 0) {
            // SendClientKeyExchange encrypts to this copy's key later, after the pair allocated
            // here has been freed.
            secure->mLeaf = current;
            secure->mLeaf.mAltNames = nullptr;  // they point into this record
            secure->mLeaf.mAltNamesLength = 0;
            secure->mHaveLeaf = true;
            if (connection->mSkipCertificateChecks) {
                MurkDelete(pair, kMemTagSsl, connection->mGroup);
                secure->mFlightStep = kExpectServerHelloDone;
                return;
            }
        }
        // The dates first: an expired certificate is named as such, whoever vouches for it. Then
        // a weak key or signature hash, named as such rather than as an unknown issuer.
        const bool ephemeral = secure->mSuite != nullptr && secure->mSuite->mKeyExchange == kKeyExchangeEcdhe;
        if (CheckValidity(current, now) != 0) {
            alert = kAlertCertificateExpired;
            failure = kFailValidity;
        } else if (current.mKeyKind != kOidRsa) {
            alert = kAlertUnsupportedCertificate;
            failure = kFailBadCertificate;
        } else if (!KeyStrengthAllowed(current.mModulus, current.mModulusLength)) {
            alert = kAlertBadCertificate;
            failure = kFailWeakKey;
        } else if (!SignatureKindAllowed(current.mSignatureKind)) {
            alert = kAlertBadCertificate;
            failure = kFailWeakSignature;
        } else if (depth == 0 && MatchCertificateHost(connection->mHost, current) != 0) {
            alert = kAlertCertificateUnknown;
            failure = kFailHostMismatch;
        } else if (depth == 0 && !ServerUsageAllowed(current, ephemeral)) {
            alert = kAlertUnsupportedCertificate;
            failure = kFailKeyUsage;
        } else if (depth > 0 && !IssuedPrevious(connection, current, previous, depth)) {
            alert = kAlertUnknownCa;
            failure = kFailUnknownChain;
        } else if (cached) {
            // The digest covers the entire list, so the issuers behind the leaf need no second
            // look. The leaf's dates and name were still checked above, since the time and the
            // host asked for can differ from the earlier walk.
            verified = true;
        } else {
            lastResult = VerifyCertificate(&connection->mVerify, current, false);
            verified = lastResult == kVerified;
        }
        previous = current;
    }
    if (failure == 0 && !verified) {
        // The last certificate's issuer is unknown: fetch it, unless the operator's CAs refused
        // the name or the fetch cannot start.
        if (lastResult != kVerifyOutsideOperatorDomains && connection->mVerify.mHasFailingCert && connection->mFetchId == 0) {
            const int32_t id = MurkCert::QueueFetch(connection->mVerify.mFailingCert, connection->mHost, PeerPort(connection));
            if (id > 0) {
                // The last certificate waits here for the fetch, stripped of its pointers into the
                // record, which may be gone by then. The earlier links are already checked, so
                // PollCAFetch needs no other.
                connection->mSavedCertificate = MurkNew<Certificate>(kMemTagSsl, connection->mGroup, current);
                if (connection->mSavedCertificate != nullptr) {
                    connection->mSavedCertificate->mAltNames = nullptr;
                    connection->mSavedCertificate->mAltNamesLength = 0;
                    connection->mFetchId = id;
                    connection->mState = kStateFetchingCA;
                    MurkDelete(pair, kMemTagSsl, connection->mGroup);
                    return;
                }
                // Without the saved copy the walk could not be resumed, so the fetch is given back
                // and the chain counts as unknown.
                MurkCert::ReleaseFetch(id);
            }
        }
        alert = kAlertUnknownCa;
        failure = kFailUnknownChain;
    }
    MurkDelete(pair, kMemTagSsl, connection->mGroup);
    if (failure != 0) {
        FailWithAlert(connection, alert, failure);
        return;
    }
    // A list found in the cache is not stored again, so its lifetime is not extended. One that
    // needed a fetch returned earlier and is not stored either.
    if (!cached) StoreVerifiedList(listLength, digest, generation);
    secure->mFlightStep = kExpectServerHelloDone;
}

void PollCAFetch(Connection* connection) {
    const int32_t status = MurkCert::FetchStatus(connection->mFetchId);
    // Zero means the fetch is still running; the state stays kStateFetchingCA and the next call
    // asks again.
    if (status == 0) return;
    MurkCert::ReleaseFetch(connection->mFetchId);
    connection->mFetchId = 0;
    Certificate* saved = connection->mSavedCertificate;
    if (status < 0 || saved == nullptr) {
        // Records the issuer that is still missing, unless the verification already left one.
        if (saved != nullptr && !connection->mVerify.mHasFailingCert) {
            connection->mVerify.mFailingCert.mIssuer = saved->mIssuer;
            connection->mVerify.mFailingCert.mSignatureLength = saved->mSignatureLength;
            connection->mVerify.mHasFailingCert = true;
        }
        FreeSavedCertificate(connection);
        Fail(connection, kFailCAFetch);
        return;
    }
    // Only this last link is still open, because the walk checked the others before it paused.
    const int32_t result = VerifyCertificate(&connection->mVerify, *saved, false);
    FreeSavedCertificate(connection);
    if (result == kVerifyOutsideValidity) {
        FailWithAlert(connection, kAlertCertificateExpired, kFailValidity);
    } else if (result != kVerified) {
        FailWithAlert(connection, kAlertUnknownCa, kFailUnknownChain);
    } else {
        // Takes up the flight at the same step as a walk that was verified at once.
        connection->mState = kStateAwaitServer;
        connection->mSecure->mFlightStep = kExpectServerHelloDone;
    }
}

} // namespace Zazi::Net::ProtoTls
