// The CA store: roots, what vouches for a certificate and what does not, loading PEM
// and DER, the rules that keep additions chained to a root, validity dates, the weak-key and
// weak-hash policy, system roots, and verification while another thread changes the store.
#include "net/crypto/ProtoTlsCAStore.h"
#include "support/NetCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Zazi::Net;

namespace {

using NetCerts::Bytes;
using NetCerts::CertSpec;
using NetCerts::kDay;
using NetCerts::Now;

// The store is shared by the whole process, so each test starts and ends with its run-time entries
// cleared. Roots cannot be taken out again, which is why the tests compare counts with
// CountRoots() and not with fixed numbers.
class NetCAStore : public ::testing::Test {
protected:
    // Registering runs before every test, and a root already present is not added twice. The
    // clearing then drops entries that code outside this fixture may have left.
    void SetUp() override {
        NetCerts::RegisterTestRoots();
        ProtoTls::ClearCACerts();
    }
    void TearDown() override {
        ProtoTls::ClearCACerts();
        // A test may end with weak certificates allowed; left on, that would change the result of
        // the tests after it.
        ProtoTls::SetWeakCertificates(false);
    }
};

// Parses DER that a test has just made. A failure is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and the certificate is returned all the same.
ProtoTls::Certificate Parsed(const Bytes& der) {
    ProtoTls::Certificate c;
    EXPECT_EQ(ProtoTls::ParseCertificate(&c, der.data(), static_cast<int32_t>(der.size())), 0);
    return c;
}

// Goes through the same parsing as a received certificate, then asks the store. The state is
// optional; a test passes one to see which certificate failed, and caCheck asks for the stricter
// check used for CAs.
int32_t Verify(const Bytes& der, ProtoTls::VerifyState* state = nullptr, bool caCheck = false) {
    return ProtoTls::VerifyCertificate(state, Parsed(der), caCheck);
}

// Returns the number of certificates added or one of the kLoad codes. With verify false the
// certificates are stored unchecked and are examined only when something they issued has to be
// verified.
int32_t Load(const std::string& text, bool verify = true) {
    const Bytes bytes = NetCerts::ToBytes(text);
    return verify ? ProtoTls::SetCACert(bytes.data(), static_cast<int32_t>(bytes.size()))
                  : ProtoTls::SetCACertNoVerify(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A leaf for the host, issued by the named CA with its key.
CertSpec LeafSpec(const std::string& host, const NetCerts::NameSpec& issuer, const char* signer) {
    // The issuer's name and the signing key are set separately, so a test can pair a known name
    // with the wrong key. The host goes into the subject's common name.
    CertSpec spec;
    spec.mSubject = NetCerts::NameSpec{"XX", "", "", "Vududa Test Servers", {}, host};
    spec.mIssuer = issuer;
    spec.mSigner = signer;
    return spec;
}

// Takes name and key from the same test root, so the signature is genuine and a refusal comes from
// the store's rules.
Bytes LeafFromRoot(const std::string& host, int root) {
    return NetCerts::MakeCertificate(LeafSpec(host, NetCerts::TestRootName(root), NetCerts::TestRootKey(root)));
}

// A self-signed CA certificate.
CertSpec SelfSignedSpec(const std::string& commonName, const char* key) {
    // Subject equals issuer and the certificate's key equals the signing key; both are needed for
    // it to verify against itself.
    CertSpec spec;
    spec.mSubject = NetCerts::NameSpec{"XX", "", "", "Vududa Test Elsewhere", {}, commonName};
    spec.mIssuer = spec.mSubject;
    spec.mKey = key;
    spec.mSigner = key;
    spec.mIsCA = true;
    return spec;
}

TEST_F(NetCAStore, RootsVouchWithinTheirRules) {
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots());
    // At least, not exactly: other tests in the same process may have added roots from a file or
    // from the system.
    EXPECT_GE(ProtoTls::CountRoots(), NetCerts::kTestRootCount);
    // The public-style root vouches for any host; the operator's roots only for its domains.
    EXPECT_EQ(Verify(LeafFromRoot("www.example.test", 2)), ProtoTls::kVerified);
    EXPECT_EQ(Verify(LeafFromRoot("www.vududa.test", 0)), ProtoTls::kVerified);
    // Domains are compared without regard to case, and the operator has more than one.
    EXPECT_EQ(Verify(LeafFromRoot("API.Vududa-Services.Test", 0)), ProtoTls::kVerified);
    ProtoTls::VerifyState state;
    EXPECT_EQ(Verify(LeafFromRoot("www.example.test", 0), &state), ProtoTls::kVerifyOutsideOperatorDomains)
        << "a valid signature of the operator's CA outside its domains";
    // The operator's domain stands at the start of this host, not at its end, so it is a foreign
    // name.
    EXPECT_EQ(Verify(LeafFromRoot("vududa.test.example", 1)), ProtoTls::kVerifyOutsideOperatorDomains);
    // The CA-certificate service's host: only the entry flagged for it vouches.
    EXPECT_EQ(Verify(LeafFromRoot(ProtoTls::kCAFetchServiceHostName, 0)), ProtoTls::kVerifyFetchServiceHost);
    // Even the root that vouches for any other host is refused here; the rule for this one host
    // comes before its general permission.
    EXPECT_EQ(Verify(LeafFromRoot(ProtoTls::kCAFetchServiceHostName, 2)), ProtoTls::kVerifyFetchServiceHost);
    EXPECT_EQ(Verify(LeafFromRoot(ProtoTls::kCAFetchServiceHostName, 1)), ProtoTls::kVerified);
    // The RSA time of the checks is counted into the state.
    EXPECT_GE(state.mRsaTimeMs, 0);
}

TEST_F(NetCAStore, UnknownIssuerRecordsTheFirstFailingCertificate) {
    const NetCerts::NameSpec stranger{"XX", "", "", "Nobody", {}, "Unknown CA"};
    ProtoTls::VerifyState state;
    // The issuer's name is in no entry, so the search ends at the leaf itself and the leaf is what
    // the state records.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("a.example.test", stranger, NetTestKeys::kIntermediateKey)), &state),
              ProtoTls::kVerifyNoIssuer);
    // The record has meaning only when the flag is set, so the test stops here if it is not.
    ASSERT_TRUE(state.mHasFailingCert);
    EXPECT_STREQ(state.mFailingCert.mIssuer.mCommonName, "Unknown CA");
    // A signature as long as a 2048-bit RSA modulus: 2048 / 8 = 256 bytes.
    EXPECT_EQ(state.mFailingCert.mSignatureLength, 256);
    // A later failure keeps the first record.
    CertSpec other = LeafSpec("b.example.test", NetCerts::NameSpec{"XX", "", "", "", {}, "Other CA"}, NetTestKeys::kIntermediateKey);
    // The same state is passed again on purpose. The first failure must survive, so a caller
    // wanting a fresh record needs a fresh state.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(other), &state), ProtoTls::kVerifyNoIssuer);
    EXPECT_STREQ(state.mFailingCert.mIssuer.mCommonName, "Unknown CA");
    // A name that matches but a signature made with another key.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("c.example.test", NetCerts::TestRootName(2), NetTestKeys::kLeafKey))),
              ProtoTls::kVerifyNoIssuer);
}

TEST_F(NetCAStore, PemWithThreeCertificatesAddsThreeOnce) {
    std::string bundle = "leading text\n";
    for (const char* name : {"Vududa Test CA One", "Vududa Test CA Two", "Vududa Test CA Three"}) {
        // All three share one key and differ only in name, so a key already present does not make
        // a certificate a duplicate. The text around the blocks must be ignored.
        bundle += NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec(name, NetTestKeys::kIntermediateKey, 2))) + "between\n";
    }
    EXPECT_EQ(Load(bundle), 3);
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots() + 3);
    // Nothing new is still no failure: the result is 0 and not a kLoad code.
    EXPECT_EQ(Load(bundle), 0) << "duplicates count nothing";
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots() + 3);
    // An added CA vouches for its leaves.
    const NetCerts::NameSpec two = NetCerts::CASpec("Vududa Test CA Two", NetTestKeys::kIntermediateKey, 2).mSubject;
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("shop.example.test", two, NetTestKeys::kIntermediateKey))),
              ProtoTls::kVerified);
    ProtoTls::ClearCACerts();
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots()) << "only the roots remain";
    // The same leaf verified a moment ago. Once its issuer is cleared it must fail, so no earlier
    // success may be remembered for it.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("shop.example.test", two, NetTestKeys::kIntermediateKey))),
              ProtoTls::kVerifyNoIssuer);
}

TEST_F(NetCAStore, DerBase64AndX509MarkersAreAccepted) {
    const Bytes der = NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Test DER CA", NetTestKeys::kIntermediateKey, 2));
    // Passes the raw bytes straight in: DER holds zero bytes, so the given size has to decide
    // where it ends.
    EXPECT_EQ(ProtoTls::SetCACert(der.data(), static_cast<int32_t>(der.size())), 1) << "DER without markers";
    const std::string pem = NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Test Text CA", NetTestKeys::kIntermediateKey, 2)));
    const std::string body = NetCerts::PemBody(pem);
    EXPECT_EQ(Load(body), 1) << "Base64 without markers";
    const std::string x509 = NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Test Old CA", NetTestKeys::kIntermediateKey, 2)),
                                           "X509 CERTIFICATE");
    EXPECT_EQ(Load(x509), 1);
    // Each of the three forms made an entry of its own, none taken as a duplicate of another.
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots() + 3);
}

TEST_F(NetCAStore, LoadingFailures) {
    // More than 4,096 bytes once decoded.
    const Bytes big(4200, 0x30);
    // The size is checked before the content: these 4,200 bytes are no certificate either, yet the
    // answer is the one for size.
    EXPECT_EQ(Load(NetCerts::Pem(big)), ProtoTls::kLoadTooLarge);
    // The markers are right, but "MIIB" decodes to the bytes 30 82 01, a DER header cut off inside
    // its own length.
    EXPECT_EQ(Load("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n"), ProtoTls::kLoadUnusable);
    EXPECT_EQ(Load("no certificate here"), ProtoTls::kLoadUnusable);
    EXPECT_EQ(ProtoTls::SetCACert(nullptr, 0), ProtoTls::kLoadUnusable);
    // The first good one is added; a bad one after it ends the loading.
    const std::string good = NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Test First", NetTestKeys::kIntermediateKey, 2)));
    const std::string after = NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Test After", NetTestKeys::kIntermediateKey, 2)));
    // The result is the count reached before the bad block, not kLoadTooLarge. A caller that gets
    // 1 cannot see that the rest of the bundle was left out.
    EXPECT_EQ(Load(good + NetCerts::Pem(big) + after), 1);
    // One entry more shows that the good certificate behind the bad one was not reached.
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots() + 1);
}

TEST_F(NetCAStore, SelfSignedCertificatesAreNeverVerifiedOnAdd) {
    const Bytes root = NetCerts::MakeCertificate(SelfSignedSpec("Vududa Elsewhere Root", NetTestKeys::kIntermediateKey));
    // The signature is correct, but a self-signed certificate proves only that its maker holds the
    // key, so a verified addition needs another issuer.
    EXPECT_EQ(Load(NetCerts::Pem(root)), ProtoTls::kLoadUnusable) << "its own key vouches for nothing";
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots());
    // Given without verification it becomes an entry of its own, checked against itself at
    // first use.
    EXPECT_EQ(Load(NetCerts::Pem(root), false), 1);
    const NetCerts::NameSpec issuer = SelfSignedSpec("Vududa Elsewhere Root", NetTestKeys::kIntermediateKey).mSubject;
    const Bytes leaf = NetCerts::MakeCertificate(LeafSpec("game.elsewhere.test", issuer, NetTestKeys::kIntermediateKey));
    // The first use makes the store check the pending entry against its own key; only then may it
    // vouch for the leaf.
    EXPECT_EQ(Verify(leaf), ProtoTls::kVerified);
    EXPECT_EQ(Verify(leaf), ProtoTls::kVerified) << "trusted from its first use on";
    // A self-signed certificate checked on its own, with caCheck.
    EXPECT_EQ(Verify(root, nullptr, true), ProtoTls::kVerified);
    Bytes forged = root;
    // The signature is the last part of the DER, so a changed bit five bytes from the end leaves
    // names, dates and key as they were and breaks only the signature.
    forged[forged.size() - 5] ^= 0x40;
    // A self-signed certificate that fails against itself has its own code, apart from
    // kVerifyNoIssuer.
    EXPECT_EQ(Verify(forged, nullptr, true), ProtoTls::kVerifySelfSignedFailed);
}

TEST_F(NetCAStore, VerifiedAdditionsMustChainToARoot) {
    // A root given without verification is an entry, but no root: what it issued cannot be
    // added with verification.
    const CertSpec rootSpec = SelfSignedSpec("Vududa Unverified Root", NetTestKeys::kIntermediateKey);
    // If this entry were missing, the refusal below would prove nothing, so the test stops when it
    // was not added.
    ASSERT_EQ(Load(NetCerts::Pem(NetCerts::MakeCertificate(rootSpec)), false), 1);
    CertSpec child = NetCerts::CASpec("Vududa Child CA", NetTestKeys::kLeafKey, 2);
    // CASpec has already named a test root as issuer; name and signing key are both replaced, so
    // the child is truly signed by the unverified root.
    child.mIssuer = rootSpec.mSubject;
    child.mSigner = NetTestKeys::kIntermediateKey;
    // The issuer is present and the signature right; what is missing is a path to a root, and that
    // alone must refuse it.
    EXPECT_EQ(Load(NetCerts::Pem(NetCerts::MakeCertificate(child))), ProtoTls::kLoadUnusable);
    // Issued by a built-in root it is added, and what it issues may be added in turn.
    const CertSpec anchored = NetCerts::CASpec("Vududa Anchored CA", NetTestKeys::kLeafKey, 2);
    ASSERT_EQ(Load(NetCerts::Pem(NetCerts::MakeCertificate(anchored))), 1);
    CertSpec grandchild = NetCerts::CASpec("Vududa Grandchild CA", NetTestKeys::kIntermediateKey, 2);
    grandchild.mIssuer = anchored.mSubject;
    grandchild.mSigner = NetTestKeys::kLeafKey;
    // The chain is now public test root, anchored CA, grandchild. The middle one was itself added
    // with verification, so it may anchor the next.
    EXPECT_EQ(Load(NetCerts::Pem(NetCerts::MakeCertificate(grandchild))), 1);
    // A certificate that is no CA does not become one by being added.
    EXPECT_EQ(Load(NetCerts::Pem(LeafFromRoot("leaf.example.test", 2))), ProtoTls::kLoadUnusable);
}

TEST_F(NetCAStore, TheUnitCountsOnlyForCAs) {
    NetCerts::NameSpec issuer = NetCerts::TestRootName(2);
    // Only the organisational unit of the issuer's name is changed; the signature is still made
    // with root 2's key.
    issuer.mUnits = {"public"};  // spelt differently from the root's "Public"
    CertSpec leaf = LeafSpec("www.example.test", issuer, NetCerts::TestRootKey(2));
    // For an ordinary leaf the unit is left out when the issuer is looked up, so the different
    // spelling does no harm.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(leaf)), ProtoTls::kVerified);
    leaf.mIsCA = true;
    // For a CA certificate the whole name counts, unit included, so the same issuer is no longer
    // found.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(leaf)), ProtoTls::kVerifyNoIssuer);
    leaf.mIsCA = false;
    // caCheck asks for the same strict comparison although the certificate does not call itself a
    // CA.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(leaf), nullptr, true), ProtoTls::kVerifyNoIssuer) << "with caCheck";
}

TEST_F(NetCAStore, ValidityDatesAreAlwaysEnforced) {
    CertSpec expired = LeafSpec("www.vududa.test", NetCerts::TestRootName(0), NetCerts::TestRootKey(0));
    // The period is well formed but ended a day ago, so the dates are the only reason for the
    // refusal.
    expired.mNotBefore = Now() - 400 * kDay;
    expired.mNotAfter = Now() - kDay;
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(expired)), ProtoTls::kVerifyOutsideValidity)
        << "the operator's own CAs included";
    CertSpec early = LeafSpec("www.example.test", NetCerts::TestRootName(2), NetCerts::TestRootKey(2));
    // The opposite end: valid from tomorrow, refused with the same code as an expired one.
    early.mNotBefore = Now() + kDay;
    early.mNotAfter = Now() + 400 * kDay;
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(early)), ProtoTls::kVerifyOutsideValidity);
    // An expired CA is not added; an expired one given without verification never vouches.
    CertSpec oldCA = NetCerts::CASpec("Vududa Expired CA", NetTestKeys::kIntermediateKey, 2);
    oldCA.mNotBefore = Now() - 800 * kDay;
    oldCA.mNotAfter = Now() - 400 * kDay;
    const std::string pem = NetCerts::Pem(NetCerts::MakeCertificate(oldCA));
    EXPECT_EQ(Load(pem), ProtoTls::kLoadUnusable);
    // Storing without verification does not look at the dates; the check comes when the entry is
    // first needed.
    EXPECT_EQ(Load(pem, false), 1);
    ProtoTls::VerifyState state;
    // The leaf itself is within its dates. Looking for its issuer brings up the expired pending
    // CA, whose own check fails, so the leaf is left without an issuer.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("x.example.test", oldCA.mSubject, NetTestKeys::kIntermediateKey)), &state),
              ProtoTls::kVerifyNoIssuer);
    ASSERT_TRUE(state.mHasFailingCert);
    // The record therefore holds the CA and not the leaf: the leaf's issuer would be "Vududa
    // Expired CA".
    EXPECT_STREQ(state.mFailingCert.mIssuer.mCommonName, "Vududa Test Public Root") << "the pending certificate's issuer";
}

TEST_F(NetCAStore, WeakHashesAndShortKeysAreRefusedByDefault) {
    for (const auto& [oid, hash] : {std::pair<const char*, int32_t>{"1.2.840.113549.1.1.4", CryptHash::kMd5},
                                    std::pair<const char*, int32_t>{"1.2.840.113549.1.1.2", CryptHash::kMd2}}) {
        CertSpec spec = LeafSpec("www.example.test", NetCerts::TestRootName(2), NetCerts::TestRootKey(2));
        // The identifier in the certificate and the hash used for signing are changed together, so
        // the signature is genuine and only the policy can refuse it.
        spec.mSignatureOid = oid;
        spec.mHash = hash;
        const Bytes der = NetCerts::MakeCertificate(spec);
        // A weak hash is reported as a missing issuer, not with a code of its own.
        EXPECT_EQ(Verify(der), ProtoTls::kVerifyNoIssuer) << oid;
        ProtoTls::SetWeakCertificates(true);
        EXPECT_EQ(Verify(der), ProtoTls::kVerified) << oid << " allowed on request";
        // Switched back within the loop, or the second hash would be tried with weak certificates
        // already allowed.
        ProtoTls::SetWeakCertificates(false);
    }
    // A 1024-bit CA is neither verified nor stored.
    const std::string weakCA = NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Weak CA", NetTestKeys::kWeakKey, 2)));
    EXPECT_EQ(Load(weakCA), ProtoTls::kLoadUnusable);
    // Without verification the weak CA is passed over with a count of 0, while the verified call
    // above gives an error code. The key length is judged in both ways of adding.
    EXPECT_EQ(Load(weakCA, false), 0);
    const NetCerts::NameSpec weakName = NetCerts::CASpec("Vududa Weak CA", NetTestKeys::kWeakKey, 2).mSubject;
    const Bytes leaf = NetCerts::MakeCertificate(LeafSpec("w.example.test", weakName, NetTestKeys::kWeakKey));
    EXPECT_EQ(Verify(leaf), ProtoTls::kVerifyNoIssuer);
    ProtoTls::SetWeakCertificates(true);
    // The switch works for adding as well as for verifying; the same text that was refused above
    // is now stored. TearDown sets the policy back.
    EXPECT_EQ(Load(weakCA), 1);
    EXPECT_EQ(Verify(leaf), ProtoTls::kVerified);
}

TEST_F(NetCAStore, ARingOfUnverifiedEntriesEnds) {
    // A issued by B and B by A, both given without verification.
    CertSpec a = NetCerts::CASpec("Vududa Ring A", NetTestKeys::kIntermediateKey, 2);
    CertSpec b = NetCerts::CASpec("Vududa Ring B", NetTestKeys::kLeafKey, 2);
    // Each takes the other's name as issuer and the other's key as signer, so every signature in
    // the ring is right. A search that only followed signatures would go round for ever.
    a.mIssuer = b.mSubject;
    a.mSigner = NetTestKeys::kLeafKey;
    b.mIssuer = a.mSubject;
    b.mSigner = NetTestKeys::kIntermediateKey;
    ASSERT_EQ(Load(NetCerts::Pem(NetCerts::MakeCertificate(a)) + NetCerts::Pem(NetCerts::MakeCertificate(b)), false), 2);
    // The leaf leads to A, A to B and B back to A. The search has to notice that no root is
    // reached and give up.
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("r.example.test", a.mSubject, NetTestKeys::kIntermediateKey))),
              ProtoTls::kVerifyNoIssuer);
}

TEST_F(NetCAStore, AddCACertDuplicatesAndKeys) {
    const ProtoTls::Certificate ca = Parsed(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Direct CA", NetTestKeys::kIntermediateKey, 2)));
    EXPECT_EQ(ProtoTls::AddCACert(ca, true, 1, nullptr), 1);
    // The certificate is recognised as present although the second argument differs, so the entry
    // is not added or replaced.
    EXPECT_EQ(ProtoTls::AddCACert(ca, false, 1, nullptr), 0);
    ProtoTls::Certificate noKey = ca;
    noKey.mKeyKind = ProtoTls::kOidNone;
    // The name is changed too; otherwise the 0 below could just as well mean a duplicate, and the
    // missing key would not be tested.
    std::snprintf(noKey.mSubject.mCommonName, sizeof(noKey.mSubject.mCommonName), "Other");
    EXPECT_EQ(ProtoTls::AddCACert(noKey, true, 1, nullptr), 0) << "only RSA keys";
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots() + 1);
}

TEST_F(NetCAStore, RootsLoadFromAFileWithTheirFlags) {
    // Roots stay for the life of the process: a root of its own for each run of this test, so
    // that a repeated run adds one again.
    static int sRun = 0;
    // Makes the name different on every pass when the tests are repeated within one process, since
    // a root from the earlier pass would be a duplicate.
    const std::string rootName = "Vududa Operator File Root " + std::to_string(++sRun);
    const CertSpec rootSpec = SelfSignedSpec(rootName, NetTestKeys::kIntermediateKey);
    CertSpec expired = SelfSignedSpec("Vududa Old File Root", NetTestKeys::kLeafKey);
    expired.mNotAfter = Now() - kDay;
    expired.mNotBefore = Now() - 100 * kDay;
    // The good root stands third, behind an expired and a broken block and before a weak one.
    // Finding it shows that reading a roots file goes on past bad blocks, where SetCACert ends at
    // the first.
    const std::string bundle = NetCerts::Pem(NetCerts::MakeCertificate(expired)) +
                               "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n" +
                               NetCerts::Pem(NetCerts::MakeCertificate(rootSpec)) +
                               NetCerts::Pem(NetCerts::MakeCertificate(SelfSignedSpec("Vududa Weak Root", NetTestKeys::kWeakKey)));
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() / ("net-roots-" + std::to_string(::getpid()) + ".crt")).string();
    {
        // The inner block closes the stream, so the whole bundle is on disk before LoadRoots opens
        // the file.
        std::ofstream out(path);
        out << bundle;
    }
    const int32_t roots = ProtoTls::CountRoots();
    EXPECT_EQ(ProtoTls::LoadRoots(path.c_str(), ProtoTls::kCAOperatorOwn), 1) << "expired, broken and weak ones are passed over";
    EXPECT_EQ(ProtoTls::LoadRoots(path.c_str(), ProtoTls::kCAOperatorOwn), 0) << "a root is added once";
    std::filesystem::remove(path);
    // A file that cannot be opened gives -1, apart from the 0 of a file that brought nothing new.
    EXPECT_EQ(ProtoTls::LoadRoots(path.c_str(), 0), -1) << "no file";
    EXPECT_EQ(ProtoTls::CountRoots(), roots + 1);
    // The flags hold: one of the operator's own CAs vouches only within the operator's domains.
    const Bytes inside = NetCerts::MakeCertificate(LeafSpec("play.vududa.test", rootSpec.mSubject, NetTestKeys::kIntermediateKey));
    EXPECT_EQ(Verify(inside), ProtoTls::kVerified);
    EXPECT_EQ(Verify(NetCerts::MakeCertificate(LeafSpec("sys.example.test", rootSpec.mSubject, NetTestKeys::kIntermediateKey))),
              ProtoTls::kVerifyOutsideOperatorDomains);
    // A root anchors additions, and stays when the run-time entries are cleared.
    CertSpec child = NetCerts::CASpec("Vududa File Child", NetTestKeys::kLeafKey, 2);
    child.mIssuer = rootSpec.mSubject;
    child.mSigner = NetTestKeys::kIntermediateKey;
    // The operator's root vouches only within its domains, and that holds for a CA it issued too;
    // with the name CASpec gave it, "Vududa File Child", the addition would fall outside them.
    child.mSubject.mCommonName = "ca.vududa.test";
    EXPECT_EQ(Load(NetCerts::Pem(NetCerts::MakeCertificate(child))), 1);
    ProtoTls::ClearCACerts();
    // The child is gone and the root from the file stays, so the count is the one from before plus
    // one.
    EXPECT_EQ(ProtoTls::CountCACerts(), roots + 1);
    EXPECT_EQ(Verify(inside), ProtoTls::kVerified);
    // An expired or weak certificate never becomes a root.
    ProtoTls::Certificate parsed = Parsed(NetCerts::MakeCertificate(expired));
    // Offers the expired certificate directly, without a file: the date rule belongs to adding a
    // root and not to reading the bundle.
    EXPECT_EQ(ProtoTls::AddRoot(parsed, 0), 0);
}

TEST_F(NetCAStore, LoadsTheSystemTrustStore) {
    if (!std::filesystem::exists(ProtoTls::kSystemRootsPath)) GTEST_SKIP() << "no system trust store";
    const int32_t before = ProtoTls::CountRoots();
    // May be 0 when the tests are repeated in one process, as these roots stay. The checks below
    // use the sum and the total, so they hold in both cases.
    const int32_t loaded = ProtoTls::LoadRoots(ProtoTls::kSystemRootsPath, 0);
    EXPECT_EQ(ProtoTls::CountRoots(), before + loaded);
    EXPECT_GT(ProtoTls::CountRoots(), 50 + NetCerts::kTestRootCount) << "Debian's bundle holds well over a hundred RSA roots";
    EXPECT_EQ(ProtoTls::LoadRoots(ProtoTls::kSystemRootsPath, 0), 0) << "loaded once whoever asks again";
}

TEST_F(NetCAStore, VerifiesWhileAnotherThreadChangesTheStore) {
    // Everything that makes or parses certificates happens before the threads start; afterwards
    // they only read these objects, and the store is the one thing changed while in use.
    const Bytes fromRoot = LeafFromRoot("www.example.test", 2);
    const CertSpec caSpec = NetCerts::CASpec("Vududa Fetched CA", NetTestKeys::kIntermediateKey, 2);
    const std::string caPem = NetCerts::Pem(NetCerts::MakeCertificate(caSpec));
    const Bytes fromFetched = NetCerts::MakeCertificate(LeafSpec("f.example.test", caSpec.mSubject, NetTestKeys::kIntermediateKey));
    const CertSpec pendingSpec = SelfSignedSpec("Vududa Pending Root", NetTestKeys::kLeafKey);
    const std::string pendingPem = NetCerts::Pem(NetCerts::MakeCertificate(pendingSpec));
    const Bytes fromPending = NetCerts::MakeCertificate(LeafSpec("p.example.test", pendingSpec.mSubject, NetTestKeys::kLeafKey));
    // Despite the name this is the leaf issued by the root; the two after it are likewise the
    // leaves, not their CAs.
    const ProtoTls::Certificate root = Parsed(fromRoot);
    const ProtoTls::Certificate fetched = Parsed(fromFetched);
    const ProtoTls::Certificate pending = Parsed(fromPending);

    std::atomic<bool> stop{false};
    // The readers count wrong results and the main thread checks the sum once, after they have
    // ended.
    std::atomic<int> wrong{0};
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i) {
            Load(caPem);
            Load(pendingPem, false);
            // Ends each round empty, so the fetched CA and the pending root keep appearing and
            // vanishing while the readers look for them.
            ProtoTls::ClearCACerts();
        }
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            // Ends when the writer is done, or after 400 rounds if the readers are faster.
            for (int i = 0; i < 400 && !stop; ++i) {
                // This leaf hangs on a root, which clearing never removes, so there is no moment
                // at which it may fail.
                if (ProtoTls::VerifyCertificate(nullptr, root, false) != ProtoTls::kVerified) ++wrong;
                const int32_t a = ProtoTls::VerifyCertificate(nullptr, fetched, false);
                const int32_t b = ProtoTls::VerifyCertificate(nullptr, pending, false);
                // Both answers are right for these two, depending on whether the entry was present
                // at that moment. Any other code would mean that a reader saw a half-changed
                // store.
                if ((a != ProtoTls::kVerified && a != ProtoTls::kVerifyNoIssuer) ||
                    (b != ProtoTls::kVerified && b != ProtoTls::kVerifyNoIssuer)) {
                    ++wrong;
                }
            }
        });
    }
    writer.join();
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // The writer's last act was to clear the store. A reader that was just checking the pending
    // root must not have brought it back.
    EXPECT_EQ(ProtoTls::CountCACerts(), ProtoTls::CountRoots());
}

// A host asked for, a name from a certificate, and whether the name covers the host.
struct HostRow {
    const char* mHost;
    const char* mName;
    bool mMatches;
};

TEST(NetHostName, WildcardRules) {
    const HostRow rows[] = {
        {"www.vududa.test", "www.vududa.test", true},
        {"WWW.Vududa.TEST", "www.vududa.test", true},
        {"www.vududa.test", "*.vududa.test", true},
        {"WWW.vududa.TEST", "*.Vududa.test", true},
        {"a.b.vududa.test", "*.vududa.test", false},   // '*' stands for one whole label
        {"vududa.test", "*.vududa.test", false},       // of at least one character
        {".vududa.test", "*.vududa.test", false},
        // Only the whole left-most label may be the wildcard.
        {"api7.vududa.test", "api*.vududa.test", false},
        {"api.vududa.test", "api*.vududa.test", false},
        {"www.vududa.test", "www.*.test", false},
        {"www.vududa.test", "**.vududa.test", false},
        {"bad.vududa.test", "*a*.vududa.test", false},
        {"www.vududa.test", "w*w*w.vududa.test", false},
        {"www.vududa.test", "*.*.test", false},
        // Never a wildcard alone or over a single label (a top-level domain).
        {"x.y", "*.*", false},
        {"vududa.test", "*.test", false},
        {"localhost", "*", false},
        {"www.vududa.test", "*.", false},
        // Nor for an address.
        {"10.0.0.1", "*.0.0.1", false},
        {"10.0.0.1", "10.0.0.1", true},
        {"www.vududa.test.example", "www.vududa.test", false},
        {"www.vududa.tes", "www.vududa.test", false},
        {"www.vududa.test", "", false},
        {"", "*.vududa.test", false},
    };
    for (const HostRow& row : rows) {
        // MatchHostName gives 0 for a match, like strcmp, so the result must not be used directly
        // as a truth value.
        EXPECT_EQ(ProtoTls::MatchHostName(row.mHost, row.mName) == 0, row.mMatches) << row.mHost << " against " << row.mName;
    }
    const std::string stars(300, '*');
    // Neither a run of 300 stars nor a host with one label of 300 characters may match or lead to
    // a long search: a matcher that tried every split among the stars would hardly end.
    EXPECT_NE(ProtoTls::MatchHostName(std::string(300, 'a').c_str(), (stars + "b").c_str()), 0);
    // A null host is no match and must not be read.
    EXPECT_NE(ProtoTls::MatchHostName(nullptr, "x"), 0);
}

} // namespace
