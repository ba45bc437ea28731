// The certificate parser on certificates made by our own DER writer: the fields it keeps, the
// step code of each malformed element, the name parser's rules, private keys, and a
// certificate made by Debian's openssl command read alike.
#include "net/crypto/CryptHash.h"
#include "net/crypto/ProtoTlsCertificate.h"
#include "support/NetCertificates.h"
#include "support/NetHex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace Zazi::Net;

namespace {

using NetCerts::Bytes;
using NetCerts::CertSpec;
namespace W = NetCerts::DerWrite;

// Builds DER in memory, runs it through the parser and compares either the kept fields or the
// negative step code, 0 meaning success. Whole, well-formed certificates come from a CertSpec,
// while TbsParts and Build put one together element by element so that a test can swap a single
// element and leave its neighbours intact. Names are also parsed on their own through ParsedName,
// and private keys go through Base64 first because their parser takes text. A parsed certificate
// can point into the DER it was read from, so a test that follows such a pointer must keep that
// buffer alive.
int32_t Parse(const Bytes& der, ProtoTls::Certificate* certificate) {
    return ProtoTls::ParseCertificate(certificate, der.data(), static_cast<int32_t>(der.size()));
}

TEST(NetCertificateParse, ValidityReadsDatesBefore1970AndTheEndOf9999) {
    CertSpec spec;
    // UTCTime has two year digits that stand for 1950 to 2049, so "40" would read as 2040; the
    // four-digit form is needed here. The value is 10,958 days before 1970, times 86,400.
    spec.mNotBefore = -946771200;   // 1940-01-01, a GeneralizedTime
    // Far beyond 32 bits, so the parsed time has to be held and computed in 64 bits.
    spec.mNotAfter = 253402300799;  // 9999-12-31 23:59:59, "no expiry"
    ProtoTls::Certificate c;
    ASSERT_EQ(Parse(NetCerts::MakeCertificate(spec), &c), 0);
    EXPECT_EQ(c.mNotBefore, -946771200);
    EXPECT_EQ(c.mNotAfter, 253402300799);
    EXPECT_STREQ(c.mNotAfterText, "99991231235959Z");
    // The window runs from 1940 to 9999 and so holds the present, which CheckValidity answers with
    // 0.
    EXPECT_EQ(ProtoTls::CheckValidity(c, NetCerts::Now()), 0);
}

TEST(NetCertificateParse, KeepsTheFieldsTheClientNeeds) {
    CertSpec spec;
    spec.mSubject = {"XX", "Nordland", "Bodo", "Vududa Test Servers", {"Games", "Online"}, "www.vududa.test"};
    spec.mIsCA = true;
    spec.mPathLength = 2;
    spec.mDnsNames = {"www.vududa.test", "api.vududa.test"};
    // The leading zero is the DER sign byte: 0x9A has its top bit set, and without the zero the
    // serial would read as a negative number.
    spec.mSerial = {0x00, 0x9A, 0xBC};
    // Before 2050, so it is written as a UTCTime; the parsed text below has a two-digit year,
    // while the not-after text has four.
    spec.mNotBefore = 1700000000;  // 2023-11-14 22:13:20 UTC
    spec.mNotAfter = 2600000000;   // 2052-05-22: a GeneralizedTime
    // Held in a named variable because mAltNames points into these bytes and is followed at the
    // end of the test.
    const Bytes der = NetCerts::MakeCertificate(spec);
    ProtoTls::Certificate c;
    ASSERT_EQ(Parse(der, &c), 0);
    EXPECT_STREQ(c.mSubject.mCountry, "XX");
    EXPECT_STREQ(c.mSubject.mState, "Nordland");
    EXPECT_STREQ(c.mSubject.mCity, "Bodo");
    EXPECT_STREQ(c.mSubject.mOrganisation, "Vududa Test Servers");
    EXPECT_STREQ(c.mSubject.mUnit, "Games, Online");
    EXPECT_STREQ(c.mSubject.mCommonName, "www.vududa.test");
    EXPECT_STREQ(c.mIssuer.mCommonName, "Vududa Test Public Root");
    EXPECT_STREQ(c.mNotBeforeText, "231114221320Z");
    EXPECT_EQ(c.mNotBefore, 1700000000);
    EXPECT_STREQ(c.mNotAfterText, "20520522141320Z");
    EXPECT_EQ(c.mNotAfter, 2600000000);
    EXPECT_EQ(NetHex::ToHex(c.mSerial, static_cast<size_t>(c.mSerialLength)), "9abc") << "one leading zero dropped";
    EXPECT_EQ(c.mSignatureKind, ProtoTls::kOidSha256WithRsa);
    EXPECT_EQ(c.mKeyKind, ProtoTls::kOidRsa);
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    EXPECT_EQ(Bytes(c.mModulus, c.mModulus + c.mModulusLength), key.mModulus);
    EXPECT_EQ(Bytes(c.mExponent, c.mExponent + c.mExponentLength), key.mPublicExponent);
    EXPECT_EQ(c.mSignatureLength, 256);
    EXPECT_TRUE(c.mIsCA);
    // The limit is stored one higher, so 2 becomes 3. That leaves 0 free to mean that no limit was
    // read, as distinct from a limit of zero, which is stored as 1.
    EXPECT_EQ(c.mPathLengthPlusOne, 3);
    // The hash covers the whole TBSCertificate, tag and length included.
    const Bytes tbs = NetCerts::Tbs(spec);
    EXPECT_EQ(Bytes(c.mHash, c.mHash + c.mHashLength), NetCerts::Digest(CryptHash::kSha256, tbs));
    // The alternative names point at the extension's value inside the data.
    ASSERT_NE(c.mAltNames, nullptr);
    // The two bounds show that the value lies in the caller's buffer and was not copied, and they
    // come before the string below reads through the pointer.
    ASSERT_GE(c.mAltNames, der.data());
    ASSERT_LE(c.mAltNames + c.mAltNamesLength, der.data() + der.size());
    const std::string names(reinterpret_cast<const char*>(c.mAltNames), static_cast<size_t>(c.mAltNamesLength));
    // The value is still raw DER, with tags and lengths between the names, so the test searches
    // for the text and does not compare the whole value.
    EXPECT_NE(names.find("api.vududa.test"), std::string::npos);
}

TEST(NetCertificateParse, VersionOneAndLeafCertificates) {
    CertSpec spec;
    spec.mVersion = false;
    spec.mBasicConstraints = false;
    spec.mSignatureOid = "1.3.14.3.2.29";  // the old SHA-1 with RSA identifier
    spec.mHash = CryptHash::kSha1;
    ProtoTls::Certificate c;
    ASSERT_EQ(Parse(NetCerts::MakeCertificate(spec), &c), 0);
    // The older identifier gives the ordinary SHA-1 with RSA kind, so code that checks signatures
    // has one kind to handle for it.
    EXPECT_EQ(c.mSignatureKind, ProtoTls::kOidSha1WithRsa);
    EXPECT_FALSE(c.mIsCA);
    EXPECT_EQ(c.mPathLengthPlusOne, 0);
    // The digest follows the signature algorithm: 20 bytes for SHA-1, against the SHA-256 digest
    // in the test above.
    EXPECT_EQ(c.mHashLength, 20);
    EXPECT_EQ(c.mAltNames, nullptr);
}

// A certificate whose TBSCertificate holds the given elements in place of the usual ones.
struct TbsParts {
    // X.509 counts versions from zero, so 2 means version 3, the one that may carry extensions.
    Bytes mVersion = W::Explicit(0, W::SmallInteger(2));
    Bytes mSerial = W::SmallInteger(0x1234);
    Bytes mAlgorithm = W::Sequence({W::Oid("1.2.840.113549.1.1.11"), W::Null()});
    Bytes mIssuer = NetCerts::EncodeName(NetCerts::TestRootName(2));
    Bytes mValidity = W::Sequence({W::Time(NetCerts::Now() - 100), W::Time(NetCerts::Now() + 100000)});
    Bytes mSubject = NetCerts::EncodeName(NetCerts::NameSpec{"XX", "", "", "", {}, "host.vududa.test"});
    Bytes mKeyInfo = NetCerts::PublicKeyInfo(NetTestKeys::kLeafKey);
    // Empty by default: Concat then adds no bytes for it, and the certificate simply has no
    // extensions element.
    Bytes mExtensions;
    // The algorithm appears twice in a certificate, here and inside the TBSCertificate. They are
    // separate members so that a row can spoil one and keep the other good.
    Bytes mOuterAlgorithm = W::Sequence({W::Oid("1.2.840.113549.1.1.11"), W::Null()});
    // Filler of the size a 2048-bit RSA key gives. Parsing does not verify the signature, so these
    // parts still parse with code 0.
    Bytes mSignature = W::BitString(Bytes(256, 0x11));
};

// Writes the elements in the order X.509 lays down and computes the enclosing lengths afresh, so a
// replaced element of another size does not spoil the lengths around it. The outer algorithm and
// the signature stay outside the inner SEQUENCE, which is the part that gets hashed.
Bytes Build(const TbsParts& p) {
    const Bytes tbs = W::Element(0x30, W::Concat({p.mVersion, p.mSerial, p.mAlgorithm, p.mIssuer, p.mValidity, p.mSubject,
                                                  p.mKeyInfo, p.mExtensions}));
    return W::Element(0x30, W::Concat({tbs, p.mOuterAlgorithm, p.mSignature}));
}

// Wraps key bytes in a valid RSA algorithm and BIT STRING, so that a fault in rsaKey is reached at
// the key's own steps and not at the wrapping around it.
Bytes RsaKeyInfo(const Bytes& rsaKey) {
    return W::Sequence({W::Sequence({W::Oid("1.2.840.113549.1.1.1"), W::Null()}), W::BitString(rsaKey)});
}

// Takes critical as bytes already encoded: an empty value leaves the field out, which means not
// critical, while W::Boolean(false) writes it explicitly. The parser treats those two differently.
Bytes BasicConstraints(const Bytes& critical, const Bytes& value) {
    return W::Explicit(3, W::Sequence({W::Element(0x30, W::Concat({W::Oid("2.5.29.19"), critical, W::OctetString(value)}))}));
}

// The codes count down in the order the parser reaches its steps, so a row also shows that the
// steps before its fault were passed. The order is not quite that of the bytes: the contents of
// the RSA key, -21 to -23, are judged after the signature, -20, although the key comes earlier in
// the certificate.
TEST(NetCertificateParse, EachMalformedStepGivesItsCode) {
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    struct Row {
        const char* mWhat;
        int32_t mCode;
        Bytes mDer;
    };
    std::vector<Row> rows;
    // Starts from fresh, good parts on each call, so a change made for one row cannot leak into
    // the next.
    const auto add = [&](const char* what, int32_t code, auto change) {
        TbsParts parts;
        change(parts);
        rows.push_back({what, code, Build(parts)});
    };
    rows.push_back({"not a SEQUENCE", -1, W::Set({W::Null()})});
    // 0x82 announces two length bytes, but one follows, so the data ends inside the length itself.
    rows.push_back({"truncated", -1, Bytes{0x30, 0x82, 0x01}});
    rows.push_back({"TBS not a SEQUENCE", -2, W::Sequence({W::Null()})});
    rows.push_back({"empty TBS", -3, W::Sequence({W::Sequence({})})});
    // The nine empty braces are needed: members left out of the list would take their default
    // initialisers and bring the good elements back.
    add("nothing after the version", -4, [](TbsParts& p) { p = TbsParts{p.mVersion, {}, {}, {}, {}, {}, {}, {}, {}, {}}; });
    // 0x42 has its top bit clear, so the number needs no sign byte and its content is exactly 33
    // bytes.
    add("33-byte serial", -4, [](TbsParts& p) { p.mSerial = W::Integer(Bytes(33, 0x42)); });
    add("serial not an INTEGER", -4, [](TbsParts& p) { p.mSerial = W::Utf8("1"); });
    add("algorithm not a SEQUENCE", -5, [](TbsParts& p) { p.mAlgorithm = W::Null(); });
    add("algorithm without identifier", -6, [](TbsParts& p) { p.mAlgorithm = W::Sequence({W::Null()}); });
    add("unknown algorithm", -7, [](TbsParts& p) { p.mAlgorithm = W::Sequence({W::Oid("1.2.3.4")}); });
    add("issuer not a SEQUENCE", -8, [](TbsParts& p) { p.mIssuer = W::Null(); });
    add("validity not a SEQUENCE", -9, [](TbsParts& p) { p.mValidity = W::Null(); });
    // The digits are a fine UTCTime, but the tag says UTF8String, so it is the tag that is
    // refused. The not-after beside it is valid, which keeps the fault on the first date.
    add("not-before not a time", -10, [](TbsParts& p) { p.mValidity = W::Sequence({W::Utf8("230101000000Z"), W::Time(0)}); });
    // 2024 is a leap year, yet February still ends at 29, so the day is checked against its month
    // and not merely against 31.
    add("30 February", -10, [](TbsParts& p) { p.mValidity = W::Sequence({W::Text(0x17, "240230000000Z"), W::Time(0)}); });
    add("hour 24", -10, [](TbsParts& p) { p.mValidity = W::Sequence({W::Text(0x17, "240101240000Z"), W::Time(0)}); });
    // Tag 0x18 is GeneralizedTime, whose full form has 14 digits before the Z; this one stops
    // after the hour, with 10.
    add("short time", -10, [](TbsParts& p) { p.mValidity = W::Sequence({W::Text(0x18, "2024010100Z"), W::Time(0)}); });
    add("no not-after", -11, [](TbsParts& p) { p.mValidity = W::Sequence({W::Time(0)}); });
    add("subject not a SEQUENCE", -12, [](TbsParts& p) { p.mSubject = W::Null(); });
    add("key info not a SEQUENCE", -13, [](TbsParts& p) { p.mKeyInfo = W::Null(); });
    add("key algorithm not a SEQUENCE", -14, [](TbsParts& p) { p.mKeyInfo = W::Sequence({W::Null()}); });
    add("key algorithm without identifier", -15, [](TbsParts& p) { p.mKeyInfo = W::Sequence({W::Sequence({W::Null()})}); });
    add("key not a BIT STRING", -16, [](TbsParts& p) {
        p.mKeyInfo = W::Sequence({W::Sequence({W::Oid("1.2.840.113549.1.1.1")}), W::OctetString({1})});
    });
    // DER leaves out a field that equals its default, and critical defaults to FALSE, so writing
    // it out is malformed.
    add("critical FALSE before basic constraints", -17, [](TbsParts& p) {
        p.mExtensions = BasicConstraints(W::Boolean(false), W::Sequence({W::Boolean(true)}));
    });
    // The CA flag is TRUE here because the path length is not read otherwise, and the negative
    // number would then go unseen.
    add("negative path length", -17, [](TbsParts& p) {
        p.mExtensions = BasicConstraints(W::Boolean(true), W::Sequence({W::Boolean(true), W::SmallInteger(-1)}));
    });
    add("outer algorithm not a SEQUENCE", -18, [](TbsParts& p) { p.mOuterAlgorithm = W::Null(); });
    add("outer algorithm without identifier", -19, [](TbsParts& p) { p.mOuterAlgorithm = W::Sequence({W::Null()}); });
    add("signature not a BIT STRING", -20, [](TbsParts& p) { p.mSignature = W::OctetString(Bytes(256, 1)); });
    // One byte more than the 512 bytes of a 4096-bit RSA signature.
    add("513-byte signature", -20, [](TbsParts& p) { p.mSignature = W::BitString(Bytes(513, 1)); });
    add("RSA key not a SEQUENCE", -21, [](TbsParts& p) { p.mKeyInfo = RsaKeyInfo(W::Null()); });
    add("513-byte modulus", -22, [](TbsParts& p) { p.mKeyInfo = RsaKeyInfo(W::Sequence({W::Integer(Bytes(513, 0x42)), W::SmallInteger(3)})); });
    add("17-byte exponent", -23, [&](TbsParts& p) {
        p.mKeyInfo = RsaKeyInfo(W::Sequence({W::Integer(key.mModulus), W::Integer(Bytes(17, 1))}));
    });
    add("no exponent", -23, [&](TbsParts& p) { p.mKeyInfo = RsaKeyInfo(W::Sequence({W::Integer(key.mModulus)})); });
    // This identifier is known to the parser, as the key algorithm, so it passes the lookup but
    // names no hash to digest the TBSCertificate with. The failure shares -23 with a bad exponent.
    add("signature kind without hash", -23, [](TbsParts& p) {
        p.mOuterAlgorithm = W::Sequence({W::Oid("1.2.840.113549.1.1.1")});
    });
    for (const Row& row : rows) {
        // A new certificate for each row, so no field from an earlier one is carried over.
        ProtoTls::Certificate c;
        EXPECT_EQ(Parse(row.mDer, &c), row.mCode) << row.mWhat;
    }
    // The unchanged parts parse: each row fails only for its own change.
    ProtoTls::Certificate c;
    EXPECT_EQ(Parse(Build(TbsParts{}), &c), 0);
    // Every cut of a good certificate fails cleanly.
    const Bytes good = Build(TbsParts{});
    // The outer SEQUENCE still announces its full length, so every shorter buffer, from no bytes
    // to one byte short, has to be refused before anything is read past its end.
    for (size_t length = 0; length < good.size(); ++length) {
        ASSERT_LT(ProtoTls::ParseCertificate(&c, good.data(), static_cast<int32_t>(length)), 0) << length;
    }
}

TEST(NetCertificateParse, ExtensionWalkDetails) {
    const auto parse = [](const Bytes& extensions, ProtoTls::Certificate* c) {
        TbsParts parts;
        parts.mExtensions = extensions;
        return Parse(Build(parts), c);
    };
    ProtoTls::Certificate c;
    // Path length read only for a CA; 4 bytes at most.
    ASSERT_EQ(parse(BasicConstraints({}, W::Sequence({W::Boolean(false), W::SmallInteger(5)})), &c), 0);
    EXPECT_FALSE(c.mIsCA);
    EXPECT_EQ(c.mPathLengthPlusOne, 0);
    // Zero is a real limit, allowing no CA below this one, and must not look like a missing limit:
    // it is stored as 1.
    ASSERT_EQ(parse(BasicConstraints({}, W::Sequence({W::Boolean(true), W::SmallInteger(0)})), &c), 0);
    EXPECT_TRUE(c.mIsCA);
    EXPECT_EQ(c.mPathLengthPlusOne, 1);
    ASSERT_EQ(parse(BasicConstraints({}, W::Sequence({W::Boolean(true), W::Integer({0x7F, 1, 2, 3, 4})})), &c), 0);
    // The same certificate object held 1 from the parse before, so the 0 also shows that a parse
    // clears what an earlier one left.
    EXPECT_EQ(c.mPathLengthPlusOne, 0) << "a path length of five bytes is not read";
    // An extension that does not fit ends the walk quietly, keeping what was read before it.
    Bytes broken = BasicConstraints({}, W::Sequence({W::Boolean(true)}));
    // These two bytes announce a SEQUENCE of 127 bytes with no content behind it.
    broken.push_back(0x30);
    broken.push_back(0x7F);
    // Byte 0 is the [3] tag and byte 1 its length, a single byte because the content is shorter
    // than 128. Adding 2 takes in the stray bytes; Build then works out the lengths further out.
    broken[1] = static_cast<uint8_t>(broken[1] + 2);
    ASSERT_EQ(parse(broken, &c), 0);
    EXPECT_TRUE(c.mIsCA);
}

// On success end points into der, so callers pass a named buffer and not a temporary; on a
// malformed name it is nullptr.
ProtoTls::CertName ParsedName(const Bytes& der, const uint8_t** end) {
    ProtoTls::CertName name;
    *end = ProtoTls::ParseName(der.data(), static_cast<int32_t>(der.size()), &name);
    return name;
}

// One SET holding a single attribute, the usual shape of a name component. Several in a row make
// up the Name, and their order counts when an attribute repeats.
Bytes Rdn(const char* oid, const Bytes& value) { return W::Set({W::Sequence({W::Oid(oid), value})}); }

TEST(NetCertificateParse, NameRules) {
    const uint8_t* end;
    // Value kinds: UTF8String, PrintableString and TeletexString are kept; others passed over.
    Bytes der = W::Sequence({Rdn("2.5.4.6", W::Printable("XX")), Rdn("2.5.4.8", W::Text(0x14, "Teletex State")),
                             Rdn("2.5.4.7", W::Text(0x16, "IA5 City")), Rdn("1.2.840.113549.1.9.1", W::Text(0x16, "a@b")),
                             Rdn("2.5.4.10", W::Utf8(std::string(40, 'o'))), Rdn("2.5.4.3", W::Utf8(std::string(70, 'c')))});
    der.push_back(0xEE);  // the position after the Name is returned
    ProtoTls::CertName name = ParsedName(der, &end);
    // The extra byte lies outside the SEQUENCE's length, so the position returned is one short of
    // the buffer's end.
    ASSERT_EQ(end, der.data() + der.size() - 1);
    EXPECT_STREQ(name.mCountry, "XX");
    EXPECT_STREQ(name.mState, "Teletex State");
    // Tag 0x16 is IA5String. The value is passed over without failing the name, and the
    // organisation after it is still read.
    EXPECT_STREQ(name.mCity, "");
    EXPECT_EQ(std::string(name.mOrganisation), std::string(31, 'o')) << "31 characters kept";
    EXPECT_EQ(std::string(name.mCommonName), std::string(63, 'c')) << "63 characters kept";

    // Units are joined, up to 255 characters; an empty value clears a field.
    der = W::Sequence({Rdn("2.5.4.11", W::Utf8("One")), Rdn("2.5.4.11", W::Utf8("Two")), Rdn("2.5.4.3", W::Utf8("Gone")),
                       Rdn("2.5.4.3", W::Utf8(""))});
    name = ParsedName(der, &end);
    EXPECT_STREQ(name.mUnit, "One, Two");
    // A repeated common name replaces the earlier one, even with nothing, whereas repeated units
    // are appended.
    EXPECT_STREQ(name.mCommonName, "");
    der = W::Sequence({Rdn("2.5.4.11", W::Utf8(std::string(200, 'a'))), Rdn("2.5.4.11", W::Utf8(std::string(200, 'b')))});
    name = ParsedName(der, &end);
    // 200 letters, 2 for the separator and the first 53 of the second unit make 255; the rest is
    // cut without an error.
    EXPECT_EQ(std::strlen(name.mUnit), 255u);
    // Positions 198 and 199 are the last of the first unit, 200 and 201 the separator, 202 and 203
    // the start of the second.
    EXPECT_EQ(std::string(name.mUnit).substr(198, 6), "aa, bb");

    // A zero byte inside a kept value would cut it short of what was signed: refused.
    der = W::Sequence({Rdn("2.5.4.3", W::Utf8(std::string("www.vududa.test\0.evil.example", 29)))});
    // The length 29 is spelled out (15 characters, the zero byte, then 13) because std::string
    // would otherwise stop at the zero and the name would look ordinary.
    ParsedName(der, &end);
    EXPECT_EQ(end, nullptr);
    // An element running past its parent is malformed.
    der = W::Sequence({Rdn("2.5.4.3", W::Utf8("x"))});
    // The last three bytes are the value's tag, its length and "x". Raising the length from 1 to 5
    // makes it reach four bytes past the SEQUENCE around it.
    der[der.size() - 2] = 0x05;
    ParsedName(der, &end);
    EXPECT_EQ(end, nullptr);
}

TEST(NetCertificateParse, PrivateKeysAndTheirStepCodes) {
    const std::string body = NetCerts::PemBody(NetTestKeys::kLeafKey);
    ProtoTls::PrivateKey key;
    const int32_t decoded = ProtoTls::ParsePrivateKey(body.data(), static_cast<int32_t>(body.size()), &key);
    // Success returns the number of decoded bytes, not 0, so callers must test for a negative
    // result.
    ASSERT_GT(decoded, 1000);
    EXPECT_EQ(key.mModulus.mLength, 256);
    // A 2048-bit modulus has its top bit set and so carries a DER sign byte, 257 bytes in all; the
    // length of 256 above is what remains without it.
    EXPECT_NE(key.mModulus.mData[0], 0) << "leading zero bytes skipped";
    EXPECT_EQ(NetHex::ToHex(key.mPublicExponent.mData, static_cast<size_t>(key.mPublicExponent.mLength)), "010001");
    // A lower bound and not 256, because the private exponent may happen to begin with zero bytes,
    // which are dropped. The same goes for the coefficient below.
    EXPECT_GE(key.mPrivateExponent.mLength, 250);
    EXPECT_EQ(key.mPrime1.mLength, 128);
    EXPECT_EQ(key.mPrime2.mLength, 128);
    EXPECT_GT(key.mCoefficient.mLength, 100);

    const auto encode = [](const Bytes& der) {
        // Base64 needs four characters for three bytes, so twice the size plus 8 is ample; resize
        // then cuts the text to the length Encode returns.
        std::string text(der.size() * 2 + 8, '\0');
        text.resize(static_cast<size_t>(Base64::Encode(der.data(), static_cast<int32_t>(der.size()), text.data(),
                                                       static_cast<int32_t>(text.size()))));
        return text;
    };
    const auto parse = [&](const Bytes& der) {
        const std::string text = encode(der);
        ProtoTls::PrivateKey parsed;
        return ProtoTls::ParsePrivateKey(text.data(), static_cast<int32_t>(text.size()), &parsed);
    };
    // The space and the exclamation mark are not in the Base64 alphabet. Text that does not decode
    // shares -1 with a key that is too large.
    EXPECT_EQ(ProtoTls::ParsePrivateKey("not base64!", 11, &key), -1);
    EXPECT_EQ(parse(Bytes(4097, 0x30)), -1) << "more than 4,096 bytes";
    EXPECT_EQ(parse(W::Set({W::SmallInteger(0)})), -2);
    EXPECT_EQ(parse(W::Sequence({W::Null()})), -3);
    // A private key holds a version and then eight INTEGERs, each with a step code of its own.
    // With none present the first fails with -4; with seven present the eighth fails with -11.
    for (int32_t present = 0; present < 8; ++present) {
        Bytes content = W::SmallInteger(0);
        for (int32_t i = 0; i < present; ++i) {
            const Bytes part = W::SmallInteger(1000 + i);
            content.insert(content.end(), part.begin(), part.end());
        }
        // A string stands where the next INTEGER belongs, so the fault is a wrong tag and not the
        // end of the data.
        const Bytes wrong = W::Utf8("x");
        content.insert(content.end(), wrong.begin(), wrong.end());
        EXPECT_EQ(parse(W::Element(0x30, content)), -4 - present) << present << " integers before the fault";
    }
}

// Debian's openssl command makes a certificate of its own; its fields must read as openssl
// prints them. Skipped where the command is missing.
TEST(NetCertificateParse, ReadsACertificateMadeByOpenssl) {
    if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    // The process number keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("net-openssl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string keyPath = (folder / "key.pem").string();
    {
        // The inner block closes the stream, which writes the key out to disk before openssl is
        // started to read it.
        std::ofstream out(keyPath);
        out << NetTestKeys::kIntermediateKey;
    }
    const std::string der = (folder / "cert.der").string();
    const std::string command = "openssl req -x509 -new -key " + keyPath + " -sha384 -days 30 -set_serial 0x0123456789ABCDEF" +
                                " -subj '/C=XX/ST=Troms/L=Tromso/O=Vududa Openssl Peer/OU=Unit A/OU=Unit B/CN=peer.vududa.test'" +
                                " -addext 'subjectAltName=DNS:peer.vududa.test' -outform DER -out " + der + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(der, std::ios::binary);
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function and read nothing.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    ProtoTls::Certificate c;
    ASSERT_EQ(Parse(bytes, &c), 0);
    EXPECT_STREQ(c.mSubject.mCountry, "XX");
    EXPECT_STREQ(c.mSubject.mState, "Troms");
    EXPECT_STREQ(c.mSubject.mCity, "Tromso");
    EXPECT_STREQ(c.mSubject.mOrganisation, "Vududa Openssl Peer");
    EXPECT_STREQ(c.mSubject.mUnit, "Unit A, Unit B");
    EXPECT_STREQ(c.mSubject.mCommonName, "peer.vududa.test");
    // The certificate is self-signed, so the issuer repeats the subject.
    EXPECT_STREQ(c.mIssuer.mCommonName, "peer.vududa.test");
    // The first byte is 0x01, so DER adds no sign byte and all eight bytes are kept, including the
    // leading hex zero.
    EXPECT_EQ(NetHex::ToHex(c.mSerial, static_cast<size_t>(c.mSerialLength)), "0123456789abcdef");
    EXPECT_EQ(c.mSignatureKind, ProtoTls::kOidSha384WithRsa);
    EXPECT_EQ(Bytes(c.mModulus, c.mModulus + c.mModulusLength), NetCerts::Key(NetTestKeys::kIntermediateKey).mModulus);
    EXPECT_TRUE(c.mIsCA) << "openssl marks its self-signed certificates as CAs";
    // 30 days are 2,592,000 seconds; the two seconds of slack avoid relying on how openssl takes
    // its two times.
    EXPECT_NEAR(static_cast<double>(c.mNotAfter - c.mNotBefore), 30.0 * 86400, 2.0);
    EXPECT_NE(c.mAltNames, nullptr);
}

} // namespace
