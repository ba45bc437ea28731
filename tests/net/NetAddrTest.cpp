#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/crypto/ProtoTlsCAStore.h"

#include "support/NetCertificates.h"
#include "support/NetTestKeys.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <map>
#include <tuple>

using namespace Zazi::Net;

namespace {

sockaddr_in6 AddrTestIpv6(const char* text, uint16_t port) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

} // namespace

TEST(NetAddr, ParseDottedTable) {
    const struct {
        const char* mText;
        int32_t mResult;
        uint8_t mBytes[4];
    } kCases[] = {
        {"10.0.0.1", 0, {10, 0, 0, 1}},
        {"10.0.1", -1, {0, 0, 0, 0}},
        // A part over 255 is refused rather than wrapped onto another address.
        {"300.1.2.3", -1, {0, 0, 0, 0}},
        {"127.0.0.257", -1, {0, 0, 0, 0}},
        {"127.0.256.1", -1, {0, 0, 0, 0}},
        {"255.255.255.255", 0, {255, 255, 255, 255}},
        {"0127.0.0.1", 0, {127, 0, 0, 1}},
        {"1..2.3", 0, {1, 0, 2, 3}},
        {"1.2.3.4:80", 0, {1, 2, 3, 4}},
        {"", -1, {0, 0, 0, 0}},
        {"1000000000000000000001.2.3.4", -1, {0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        uint8_t bytes[4] = {9, 9, 9, 9};
        EXPECT_EQ(NetAddr::ParseDotted(c.mText, bytes), c.mResult) << c.mText;
        EXPECT_EQ(std::memcmp(bytes, c.mBytes, 4), 0) << c.mText;
    }
    EXPECT_EQ(NetAddr::ParseDotted("192.168.1.20"), 0xC0A80114u);
    EXPECT_EQ(NetAddr::ParseDotted("192.168.1"), 0u);
    EXPECT_EQ(NetAddr::ParseDotted("127.0.0.257"), 0u);
}

TEST(NetAddr, FormatDottedNeedsSixteenBytes) {
    char buffer[16];
    EXPECT_EQ(NetAddr::FormatDotted(0xC0A80114u, buffer, sizeof(buffer)), buffer);
    EXPECT_STREQ(buffer, "192.168.1.20");
    EXPECT_STREQ(NetAddr::FormatDotted(0xffffffffu, buffer, 16), "255.255.255.255");
    std::memset(buffer, 'X', sizeof(buffer));
    EXPECT_EQ(NetAddr::FormatDotted(0x01020304u, buffer, 15), nullptr);
    EXPECT_EQ(buffer[0], 0);
    buffer[0] = 'X';
    EXPECT_EQ(NetAddr::FormatDotted(0x01020304u, buffer, 0), nullptr);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(NetAddr::Swap16(0x1234), 0x3412);
}

TEST(NetAddr, FamiliesAndComparison) {
    const sockaddr_in6 mapped = AddrTestIpv6("::ffff:10.0.0.1", 0);
    const sockaddr_in6 nat64 = AddrTestIpv6("64:ff9b::10.0.0.1", 0);
    const sockaddr_in6 plain = AddrTestIpv6("2001:db8::1", 0);
    const sockaddr_in v4 = NetTestSupport::Ipv4(0x0a000001u, 80);
    const auto* mappedAddress = reinterpret_cast<const sockaddr*>(&mapped);
    const auto* nat64Address = reinterpret_cast<const sockaddr*>(&nat64);
    const auto* plainAddress = reinterpret_cast<const sockaddr*>(&plain);
    EXPECT_TRUE(NetAddr::IsV4Mapped(mappedAddress));
    EXPECT_FALSE(NetAddr::IsV4Mapped(nat64Address));
    EXPECT_FALSE(NetAddr::IsV4Mapped(NetTestSupport::AsAddress(v4)));
    EXPECT_TRUE(NetAddr::IsNat64(nat64Address));
    EXPECT_FALSE(NetAddr::IsNat64(plainAddress));

    const sockaddr_in samePort = NetTestSupport::Ipv4(0x0a000001u, 80);
    const sockaddr_in otherPort = NetTestSupport::Ipv4(0x0a000001u, 81);
    EXPECT_EQ(NetAddr::Compare(NetTestSupport::AsAddress(v4), NetTestSupport::AsAddress(samePort)), 0);
    EXPECT_NE(NetAddr::Compare(NetTestSupport::AsAddress(v4), NetTestSupport::AsAddress(otherPort)), 0);
    EXPECT_EQ(NetAddr::Compare(NetTestSupport::AsAddress(v4), plainAddress), AF_INET - AF_INET6);
    EXPECT_NE(NetAddr::Compare(mappedAddress, plainAddress), 0);
}

namespace {

// Counts what every module allocated and released, by tag, group and user data.
struct MemLedger {
    std::map<void*, std::tuple<uint32_t, int32_t, void*>> mLive;
    int mMismatches = 0;
    int mAllocations = 0;
};
MemLedger* gMemLedger = nullptr;

void* LedgerAlloc(size_t size, uint32_t tag, int32_t group, void* user) {
    void* block = std::malloc(size);
    if (block != nullptr) {
        gMemLedger->mLive[block] = {tag, group, user};
        ++gMemLedger->mAllocations;
    }
    return block;
}

void LedgerFree(void* block, uint32_t tag, int32_t group, void* user) {
    if (block == nullptr) return;
    const auto found = gMemLedger->mLive.find(block);
    if (found == gMemLedger->mLive.end() || found->second != std::make_tuple(tag, group, user)) {
        ++gMemLedger->mMismatches;
    } else {
        gMemLedger->mLive.erase(found);
    }
    std::free(block);
}

} // namespace

TEST(MurkMem, DefaultHooksServeBlocks) {
    void* block = MurkMemAlloc(100, kMemTagHttp, 0, nullptr);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xab, 100);
    MurkMemFree(block, kMemTagHttp, 0, nullptr);
    MurkMemFree(nullptr, kMemTagHttp, 0, nullptr);
}

TEST(MurkMem, EveryBlockOfASocketSessionIsReleasedWithItsTagAndGroup) {
    const std::string caPem =
        NetCerts::Pem(NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Ledger CA", NetTestKeys::kIntermediateKey, 2)));
    MemLedger ledger;
    gMemLedger = &ledger;
    SetMurkMemHooks(LedgerAlloc, LedgerFree);
    {
        NetTestSupport::NetLibraryScope library(-1);
        ASSERT_EQ(library.Started(), 0);
        NetSocket* datagram = NetSocket::Open(AF_INET, SOCK_DGRAM, 0);
        ASSERT_NE(datagram, nullptr);
        NetSocket::Control(datagram, FourCc("pque"), 16, nullptr, nullptr);
        sockaddr_in6 v6 = AddrTestIpv6("2001:db8::5", 0);
        for (int i = 0; i < 9; ++i) {
            v6.sin6_addr.s6_addr[15] = static_cast<uint8_t>(i);
            NetSocket::Control(nullptr, FourCc("+ip6"), sizeof(v6), &v6, nullptr);
        }
        NetLookup* lookup = NetSocket::Resolve("127.0.0.1", 1000);
        ASSERT_NE(lookup, nullptr);
        lookup->Release();
        datagram->Close();

        ASSERT_EQ(ProtoTls::SetCACertNoVerify(reinterpret_cast<const uint8_t*>(caPem.data()),
                                              static_cast<int32_t>(caPem.size())),
                  1);
        int storeBlocks = 0;
        for (const auto& [block, owner] : ledger.mLive) storeBlocks += std::get<0>(owner) == kMemTagSsl ? 1 : 0;
        EXPECT_EQ(storeBlocks, 2) << "the CA entry and the certificate it keeps until it vouches";
        ProtoTls::ClearCACerts();
    }
    SetMurkMemHooks(nullptr, nullptr);
    gMemLedger = nullptr;
    EXPECT_GT(ledger.mAllocations, 5);
    EXPECT_EQ(ledger.mMismatches, 0);
    EXPECT_TRUE(ledger.mLive.empty()) << ledger.mLive.size() << " blocks were never released";
}
