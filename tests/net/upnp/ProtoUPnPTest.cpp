// The UPnP client against a fake router on the loopback address: an SSDP responder on a UDP
// socket (the client's discovery address pointed at it) and a description and SOAP server.
#include "net/NetHub.h"
#include "net/upnp/ProtoUPnP.h"
#include "support/NetHttpPeers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

namespace ProtoUPnP = Zazi::Net::ProtoUPnP;
using Zazi::Net::FourCc;

// Answers every search on its UDP socket with the description URL; or, as a peer that is not
// the router asked, from a socket of another port.
class FakeSsdp {
public:
    explicit FakeSsdp(std::string location, bool fromOtherPort = false) : mLocation(std::move(location)) {
        mSocket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in own = NetTestSupport::Ipv4(NetTestSupport::kLoopback, 0);
        bind(mSocket, NetTestSupport::AsAddress(own), sizeof(own));
        socklen_t length = sizeof(own);
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&own), &length);
        mPort = ntohs(own.sin_port);
        mAnswerSocket = mSocket;
        if (fromOtherPort) {
            mAnswerSocket = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in other = NetTestSupport::Ipv4(NetTestSupport::kLoopback, 0);
            bind(mAnswerSocket, NetTestSupport::AsAddress(other), sizeof(other));
        }
        mThread = std::thread([this] { Serve(); });
    }
    ~FakeSsdp() {
        mStop = true;
        mThread.join();
        if (mAnswerSocket != mSocket) close(mAnswerSocket);
        close(mSocket);
    }
    uint16_t Port() const { return mPort; }
    int Searches() const { return mSearches; }

private:
    void Serve() {
        while (!mStop) {
            pollfd waiting{mSocket, POLLIN, 0};
            if (poll(&waiting, 1, 10) <= 0) continue;
            char search[1024];
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t count = recvfrom(mSocket, search, sizeof(search) - 1, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (count <= 0) continue;
            search[count] = '\0';
            if (std::string(search).find("M-SEARCH * HTTP/1.1\r\n") != 0) continue;
            ++mSearches;
            // An answer of another device first, which the client passes over.
            const std::string other = "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:MediaServer:1\r\nLocation: http://127.0.0.1:1/x\r\n\r\n";
            sendto(mAnswerSocket, other.data(), other.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            const std::string answer = "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:WANConnectionDevice:1\r\nLOCATION:  " +
                                       mLocation + "\r\n\r\n";
            sendto(mAnswerSocket, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    std::string mLocation;
    int mSocket = -1;
    int mAnswerSocket = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mSearches{0};
    std::thread mThread;
};

const char kDescription[] =
    "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
    "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><deviceList><device>"
    "<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device>"
    "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>"
    "<manufacturer>Vududa</manufacturer><modelName>Test Router</modelName><modelNumber>7</modelNumber>"
    "<UDN>uuid:test-router</UDN><serviceList>"
    "<service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>"
    "<controlURL>/other</controlURL><SCPDURL>/other.xml</SCPDURL></service>"
    "<service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
    "<controlURL>ctl/IPConn</controlURL><SCPDURL>/ip.xml</SCPDURL></service>"
    "</serviceList></device></deviceList></device></deviceList></device></root>";

std::string SoapAnswer(const std::string& action, const std::string& inside) {
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><u:" + action +
           "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">" + inside + "</u:" + action +
           "Response></s:Body></s:Envelope>";
}

std::string SoapFault(int code) {
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
           "<faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
           "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
           std::to_string(code) + "</errorCode></UPnPError></detail></s:Fault></s:Body></s:Envelope>";
}

// The router: its description, and its WAN connection service refusing the first mapping with
// 726 (only a wildcard remote host is supported).
void Router(int descriptor, NetHttp::ScriptedServer& server) {
    for (;;) {
        const std::string request = server.Next(descriptor);
        if (request.empty()) return;
        const std::string path = NetHttp::PathOf(request);
        std::string status = "200 OK";
        std::string body;
        if (path == "/desc.xml") {
            body = kDescription;
        } else if (path == "/ctl/IPConn") {
            if (request.find("#GetExternalIPAddress\"") != std::string::npos) {
                body = SoapAnswer("GetExternalIPAddress", "<NewExternalIPAddress>192.0.2.33</NewExternalIPAddress>");
            } else if (request.find("#GetSpecificPortMappingEntry\"") != std::string::npos) {
                status = "500 Internal Server Error";
                body = SoapFault(714);
            } else if (request.find("#AddPortMapping\"") != std::string::npos) {
                if (request.find("<NewRemoteHost></NewRemoteHost>") == std::string::npos) {
                    status = "500 Internal Server Error";
                    body = SoapFault(726);
                } else {
                    body = SoapAnswer("AddPortMapping", "");
                }
            }
        } else {
            status = "404 Not Found";
        }
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                                "\r\nConnection: close\r\n\r\n" + body);
        return;
    }
}

class UpnpClient : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mSockets.Started(), 0); }
    void TearDown() override { Zazi::Net::NetHub::ClearUpdaters(); }

    // Runs the client until its macro and request are done.
    bool RunToEnd(ProtoUPnP::Client* client) {
        return TestSupport::WaitUntil([&] {
            ProtoUPnP::Update(client);
            return ProtoUPnP::Status(client, FourCc("done"), nullptr, 0) == 1;
        });
    }

    NetTestSupport::NetLibraryScope mSockets{-1};
};

TEST_F(UpnpClient, DiscoversMapsAndRetriesWithAnyRemoteHost) {
    NetHttp::ScriptedServer router(Router);
    FakeSsdp ssdp(router.Url("/desc.xml"));
    ProtoUPnP::Client* client = ProtoUPnP::Create();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(ProtoUPnP::Create(), client);
    ProtoUPnP::Destroy(client);
    ProtoUPnP::Control(client, FourCc("ssdp"), static_cast<int32_t>(NetTestSupport::kLoopback), ssdp.Port(), nullptr);
    ProtoUPnP::Control(client, FourCc("port"), 3659, 0, nullptr);
    ProtoUPnP::Control(client, FourCc("host"), static_cast<int32_t>(0x0A000001), 0, nullptr);
    // Commands that need a device are refused before discovery.
    EXPECT_EQ(ProtoUPnP::Control(client, FourCc("gadr"), 0, 0, nullptr), -1);
    ASSERT_EQ(ProtoUPnP::Control(client, FourCc("macr"), static_cast<int32_t>(FourCc("upnp")), 0, nullptr), 0);
    ASSERT_TRUE(RunToEnd(client));

    EXPECT_EQ(ProtoUPnP::Status(client, FourCc("stat"), nullptr, 0),
              ProtoUPnP::kFoundAnswer | ProtoUPnP::kFoundService | ProtoUPnP::kHaveAddress | ProtoUPnP::kMappingAdded);
    EXPECT_EQ(static_cast<uint32_t>(ProtoUPnP::Status(client, FourCc("extn"), nullptr, 0)), 0xC0000221u);
    char text[128];
    ProtoUPnP::Status(client, FourCc("dnam"), text, sizeof(text));
    EXPECT_STREQ(text, "Vududa Test Router 7");
    ProtoUPnP::Status(client, FourCc("durn"), text, sizeof(text));
    EXPECT_STREQ(text, "uuid:test-router");
    EXPECT_EQ(ssdp.Searches(), 1);
    const std::vector<std::string> requests = router.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(NetHttp::PathOf(requests[0]), "/desc.xml");
    // The relative control URL got the URL base and a '/' in front.
    EXPECT_EQ(NetHttp::PathOf(requests[1]), "/ctl/IPConn");
    EXPECT_NE(requests[1].find("SOAPAction: \"urn:schemas-upnp-org:service:WANIPConnection:1#GetExternalIPAddress\"\r\n"),
              std::string::npos);
    EXPECT_NE(requests[3].find("<NewRemoteHost>10.0.0.1</NewRemoteHost>"), std::string::npos);
    EXPECT_NE(requests[4].find("<NewRemoteHost></NewRemoteHost>"), std::string::npos);
    EXPECT_NE(requests[4].find("<NewExternalPort>3659</NewExternalPort>"), std::string::npos);
    EXPECT_NE(requests[4].find("<NewPortMappingDescription>Zazi Tunnel</NewPortMappingDescription>"), std::string::npos);
    ProtoUPnP::Destroy(client);
}

TEST_F(UpnpClient, DescriptionWithoutAConnectionServiceOrWithUnsafeTexts) {
    const std::string descriptions[] = {
        "<root><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList>"
        "<service><serviceType>urn:x:service:Printer:1</serviceType><controlURL>/p</controlURL></service>"
        "</serviceList></device></root>",
        // A service type that would end the SOAPAction header line is refused.
        "<root><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList>"
        "<service><serviceType>urn:x:WANIPConnection:1\"&#13;&#10;X-Injected: 1</serviceType><controlURL>/p</controlURL>"
        "</service></serviceList></device></root>",
    };
    for (const std::string& description : descriptions) {
        NetHttp::ScriptedServer router([&](int descriptor, NetHttp::ScriptedServer& server) {
            server.Next(descriptor);
            NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(description.size()) +
                                                    "\r\nConnection: close\r\n\r\n" + description);
        });
        FakeSsdp ssdp(router.Url("/desc.xml"));
        ProtoUPnP::Client* client = ProtoUPnP::Create();
        ProtoUPnP::Control(client, FourCc("ssdp"), static_cast<int32_t>(NetTestSupport::kLoopback), ssdp.Port(), nullptr);
        ASSERT_EQ(ProtoUPnP::Control(client, FourCc("macr"), static_cast<int32_t>(FourCc("dscg")), 0, nullptr), 0);
        ASSERT_TRUE(RunToEnd(client));
        EXPECT_EQ(ProtoUPnP::Status(client, FourCc("stat"), nullptr, 0), ProtoUPnP::kFoundAnswer);
        EXPECT_EQ(ProtoUPnP::Status(client, FourCc("disc"), nullptr, 0), 1);
        EXPECT_EQ(router.Requests().size(), 1u);
        ProtoUPnP::Destroy(client);
    }
}

// A router, or a peer posing as one, that tries to send the client elsewhere: an answer from
// another port, URLs on another host (a name here, which leads back to the loopback address
// and so would reach the router's server if followed), and external addresses that are not
// addresses.
TEST_F(UpnpClient, OnlyTheRouterAskedAndUrlsOnItAreFollowed) {
    NetHttp::ScriptedServer router(Router);
    const std::string port = std::to_string(router.Port());
    struct Row {
        const char* mName;
        std::string mLocation;
        bool mFromOtherPort;
    };
    const Row rows[] = {
        {"an answer from another port", router.Url("/desc.xml"), true},
        {"a description on another host", "http://localhost:" + port + "/desc.xml", false},
        {"a description on a host that begins with the router's address", "http://127.0.0.1.example:" + port + "/desc.xml",
         false},
    };
    for (const Row& row : rows) {
        FakeSsdp ssdp(row.mLocation, row.mFromOtherPort);
        ProtoUPnP::Client* client = ProtoUPnP::Create();
        ProtoUPnP::Control(client, FourCc("ssdp"), static_cast<int32_t>(NetTestSupport::kLoopback), ssdp.Port(), nullptr);
        ASSERT_EQ(ProtoUPnP::Control(client, FourCc("macr"), static_cast<int32_t>(FourCc("dscg")), 0, nullptr), 0) << row.mName;
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            ProtoUPnP::Update(client);
            return ssdp.Searches() > 0;
        })) << row.mName;
        // Long enough for the answers to arrive and be read.
        for (int i = 0; i < 50; ++i) {
            ProtoUPnP::Update(client);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        EXPECT_EQ(ProtoUPnP::Status(client, FourCc("disc"), nullptr, 0), 0) << row.mName;
        ProtoUPnP::Control(client, FourCc("abrt"), 0, 0, nullptr);
        ProtoUPnP::Destroy(client);
    }
    EXPECT_TRUE(router.Requests().empty());
}

// The description's own URLs: a URL base or control URL on another host is not taken.
TEST_F(UpnpClient, DescriptionUrlsElsewhereAreNotTaken) {
    std::atomic<uint16_t> ownPort{0};
    NetHttp::ScriptedServer router([&](int descriptor, NetHttp::ScriptedServer& server) {
        const std::string request = server.Next(descriptor);
        const std::string elsewhere = "http://localhost:" + std::to_string(ownPort.load());
        std::string body;
        if (NetHttp::PathOf(request) == "/desc.xml") {
            body = "<root><URLBase>" + elsewhere +
                   "/</URLBase><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList>"
                   "<service><serviceType>urn:schemas-upnp-org:service:WANPPPConnection:1</serviceType><controlURL>" +
                   elsewhere + "/away</controlURL><SCPDURL>/p.xml</SCPDURL></service>"
                               "<service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
                               "<controlURL>/ctl/IPConn</controlURL><SCPDURL>/ip.xml</SCPDURL></service>"
                               "</serviceList></device></root>";
        } else {
            body = SoapAnswer("GetExternalIPAddress", "<NewExternalIPAddress>192.0.2.33</NewExternalIPAddress>");
        }
        NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                                "\r\nConnection: close\r\n\r\n" + body);
    });
    ownPort = router.Port();
    FakeSsdp ssdp(router.Url("/desc.xml"));
    ProtoUPnP::Client* client = ProtoUPnP::Create();
    ProtoUPnP::Control(client, FourCc("ssdp"), static_cast<int32_t>(NetTestSupport::kLoopback), ssdp.Port(), nullptr);
    ASSERT_EQ(ProtoUPnP::Control(client, FourCc("macr"), static_cast<int32_t>(FourCc("dscg")), 0, nullptr), 0);
    ASSERT_TRUE(RunToEnd(client));
    EXPECT_EQ(static_cast<uint32_t>(ProtoUPnP::Status(client, FourCc("extn"), nullptr, 0)), 0xC0000221u);
    const std::vector<std::string> requests = router.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The second service, on the router, with the router's own base.
    EXPECT_EQ(NetHttp::PathOf(requests[1]), "/ctl/IPConn");
    EXPECT_NE(requests[1].find("Host: 127.0.0.1:"), std::string::npos);
    ProtoUPnP::Destroy(client);
}

TEST_F(UpnpClient, ExternalAddressMustBeWellFormed) {
    struct Row {
        const char* mText;
        uint32_t mAddress;
    };
    const Row rows[] = {
        {"192.0.2.33", 0xC0000221u},
        {"999.1.2.3.4.5", 0},
        {"1.2.3.4.5", 0},
        {"192.0.2.300", 0},
        {"192.0.2.33; evil", 0},
    };
    for (const Row& row : rows) {
        const std::string answer = SoapAnswer("GetExternalIPAddress", std::string("<NewExternalIPAddress>") + row.mText +
                                                                          "</NewExternalIPAddress>");
        NetHttp::ScriptedServer router([&](int descriptor, NetHttp::ScriptedServer& server) {
            const std::string request = server.Next(descriptor);
            const std::string body = NetHttp::PathOf(request) == "/desc.xml" ? std::string(kDescription) : answer;
            NetTestSupport::SendAll(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                                    "\r\nConnection: close\r\n\r\n" + body);
        });
        FakeSsdp ssdp(router.Url("/desc.xml"));
        ProtoUPnP::Client* client = ProtoUPnP::Create();
        ProtoUPnP::Control(client, FourCc("ssdp"), static_cast<int32_t>(NetTestSupport::kLoopback), ssdp.Port(), nullptr);
        ASSERT_EQ(ProtoUPnP::Control(client, FourCc("macr"), static_cast<int32_t>(FourCc("dscg")), 0, nullptr), 0);
        ASSERT_TRUE(RunToEnd(client)) << row.mText;
        EXPECT_EQ(static_cast<uint32_t>(ProtoUPnP::Status(client, FourCc("extn"), nullptr, 0)), row.mAddress) << row.mText;
        ProtoUPnP::Destroy(client);
    }
}

} // namespace
