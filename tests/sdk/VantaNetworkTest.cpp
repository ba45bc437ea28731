// The SDK's HTTP layer against the loopback test backend: the request's defaults, the in-memory
// limit at its edge (announced and chunked), downloads through a temporary file with the
// overwrite bits, time-out and cancel, refusal while the network isn't verified, verification by
// failing pings with the back-off, and the record of every exchange; the worker's and the
// component's stop, which end every exchange still open through its completion.
#include "support/VantaNetworkScope.h"

#include "sdk/core/CurlOnDemand.h"
#include "sdk/core/VantaHttpRequest.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

using namespace Zazi::Vanta;
using TestSupport::VantaNetworkScope;

// Reads the file whole and as binary. A missing file gives an empty string, so a comparison fails
// instead of the test crashing.
std::string Body(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first. The stream is a temporary and closes at the end of its
// statement, so a modification time set after this call isn't changed by a late write.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sends and waits; the handle afterwards.
std::shared_ptr<VantaNetworkConnectionHandle> Exchange(std::shared_ptr<VantaHttpRequest> request) {
    // No completion is passed; the result is read from the handle once wait() has returned.
    std::shared_ptr<VantaNetworkConnectionHandle> handle = VantaNetworkScope::Network()->sendRequest(std::move(request), nullptr);
    handle->wait();
    return handle;
}

// Zero means no error. The domain is dropped, so SDK errors and HTTP statuses such as 404 come out
// as the same kind of number; tests that care check the domain themselves.
int32_t ErrorCode(const VantaNetworkConnectionHandle& handle) { return handle.response().error() ? handle.response().error()->code() : 0; }

// Works on the request object alone; nothing is sent.
TEST(VantaHttpRequestTest, ANewRequestHasItsDefaultsAndRefusesUnknownMethods) {
    TestSupport::VantaScope scope;
    // The log holds its lines back until the core has set it up, when this test runs first.
    scope.Launch();
    VantaHttpRequest request("https://example.invalid/x");
    EXPECT_EQ(request.timeout(), 30.0);
    EXPECT_EQ(request.systemTimeout(), 30.0);
    EXPECT_EQ(request.method(), kVantaHttpGet);
    EXPECT_FALSE(request.runInBackground());
    EXPECT_EQ(request.overwritePolicy(), 0);
    EXPECT_FALSE(request.targetFilePath().has_value());
    EXPECT_EQ(request.cachePolicy(), 1);

    // Set away from the default GET first, so that a method left alone can be told from one put
    // back to GET.
    request.setMethod(kVantaHttpPut);
    request.setMethod(5);
    EXPECT_EQ(request.method(), kVantaHttpPut) << "an unknown value leaves the method";
    EXPECT_TRUE(scope.HasLine("Unknown HTTPMethod enum 5"));
    // The two setters treat the unknown differently: a bad enum value keeps the method, while a
    // bad text falls back to GET, as the next check shows.
    request.setMethodText("PATCH");
    EXPECT_EQ(request.method(), kVantaHttpGet);
    EXPECT_TRUE(scope.HasLine("Unknown HTTP method PATCH"));

    // Sets both time-outs, while setSystemTimeout below changes just its own. A caller that wants
    // them to differ has to set the system one last.
    request.setTimeout(12.0);
    EXPECT_EQ(request.systemTimeout(), 12.0);
    request.setSystemTimeout(20.0);
    EXPECT_EQ(request.timeout(), 12.0) << "the two time-outs may differ";

    // An unused response reads as zeros and absent values, so a status of 0 means that no answer
    // has come.
    VantaHttpResponseImpl response;
    EXPECT_EQ(response.statusCode(), 0);
    EXPECT_EQ(response.expectedContentLength(), 0);
    EXPECT_FALSE(response.url().has_value());
    EXPECT_FALSE(response.isCompleted());
}

// An announced length can be refused from the header, a chunked one only by counting what arrives,
// so both ways are tried at the limit and one byte past it.
TEST(VantaNetworkTest, TheInMemoryLimitHoldsAtItsEdgeWhetherAnnouncedOrNot) {
    struct Case {
        const char* name;
        int64_t length;
        bool chunked;
        int32_t code;
    };
    // 1 MiB is 1024 * 1024 = 1048576 bytes. That size must pass and 1048577 must not, so the limit
    // itself is included.
    const Case cases[] = {{"announced, exactly 1 MiB", 1048576, false, 0},
                          {"announced, one byte more", 1048577, false, kVantaErrorResponseTooLarge},
                          {"chunked, exactly 1 MiB", 1048576, true, 0},
                          {"chunked, one byte more", 1048577, true, kVantaErrorResponseTooLarge}};
    std::string answers;
    // The backend hands out its answers in the order given, so this loop and the sending loop
    // below must walk the same table in the same order.
    for (const Case& c : cases) {
        if (!answers.empty()) answers += ",";
        // The one-letter body is repeated by the backend, so its length in bytes equals the repeat
        // count.
        answers += "{\"status\":200,\"body\":\"x\",\"repeat\":" + std::to_string(c.length) + ",\"chunked\":" + (c.chunked ? "true" : "false") + "}";
    }
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(answers));
    for (const Case& c : cases) {
        std::shared_ptr<VantaNetworkConnectionHandle> handle = Exchange(VantaHttpRequest::requestWithURL(net.Url("/big")));
        EXPECT_EQ(ErrorCode(*handle), c.code) << c.name;
        if (c.code == 0) {
            // At the limit nothing may be cut off: the whole body must be there.
            EXPECT_EQ(handle->response().data().size(), static_cast<size_t>(c.length)) << c.name;
        } else {
            // A refused body may leave a part behind, but the buffer must not have grown past the
            // limit before the exchange was ended.
            EXPECT_LE(handle->response().data().size(), 1048576u) << c.name << ": never more than the limit in memory";
        }
    }
}

TEST(VantaNetworkTest, ADownloadGoesThroughATemporaryFileAndTheOverwriteBitsDecideOverAnExistingTarget) {
    const std::string lastModified = "Wed, 01 Jan 2020 00:00:00 GMT";
    const std::string header = "\"headers\":{\"Last-Modified\":\"" + lastModified + "\"}";
    std::string answers;
    // One answer for each row of the table below, all alike; a row added there needs another
    // answer here.
    for (int i = 0; i < 5; ++i) answers += std::string(i ? "," : "") + "{\"status\":200,\"body\":\"fresh\"," + header + "}";
    // 2097152 bytes are 2 MiB, twice what an exchange may hold in memory.
    answers += ",{\"status\":200,\"body\":\"y\",\"repeat\":2097152}";
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(answers));
    const std::string folder = net.Scope().Folders().Home() + "/downloads";
    const std::string target = folder + "/file.bin";
    // Sets the stage for one download: the old target goes, and unless existing is empty a new one
    // is written with the given modification time.
    auto download = [&](int32_t policy, const std::string& existing, time_t modified) {
        std::filesystem::remove(target);
        if (!existing.empty()) {
            Write(target, existing);
            // Sets the access and modification times, in that order, to the same value. It has to
            // come after the write, which would stamp the file with the present.
            utimbuf times{modified, modified};
            utime(target.c_str(), &times);
        }
        std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/file"));
        request->setTargetFilePath(target);
        request->setOverwritePolicy(policy);
        return Exchange(request);
    };
    const time_t newer = 1700000000;  // 2023, after the answer's date
    const time_t older = 1500000000;  // 2017

    struct Case {
        const char* name;
        int32_t policy;
        const char* existing;
        time_t modified;
        const char* expected;
    };
    // The contents are chosen so that one rule decides at a time. "fresh" has 5 bytes and
    // "old-old" 7, so the size never matches in the rows about dates; "stale" also has 5 bytes but
    // is older than the answer, so only its size can keep it.
    const Case cases[] = {{"policy 0 replaces", 0, "old-old", newer, "fresh"},
                          {"bit 2 keeps a newer target", kVantaOverwriteSkipNotNewer, "old-old", newer, "old-old"},
                          {"bit 2 replaces an older target", kVantaOverwriteSkipNotNewer, "old-old", older, "fresh"},
                          {"bit 4 keeps a target of the same size", kVantaOverwriteSkipSameSize, "stale", older, "stale"},
                          {"no target: made, with its folder", 0, "", 0, "fresh"}};
    for (const Case& c : cases) {
        std::shared_ptr<VantaNetworkConnectionHandle> handle = download(c.policy, c.existing, c.modified);
        // A download skipped in favour of the existing target is no failure: there is no error and
        // the status is still 200. Only the file's content shows which way it went.
        EXPECT_EQ(handle->response().error(), nullptr) << c.name;
        EXPECT_EQ(handle->response().statusCode(), 200) << c.name;
        EXPECT_EQ(Body(target), c.expected) << c.name;
        ASSERT_TRUE(handle->response().lastModified().has_value()) << c.name;
        // This is midnight of 1 January 2020 in UTC, so the header's GMT date must not be read as
        // local time.
        EXPECT_EQ(std::chrono::system_clock::to_time_t(*handle->response().lastModified()), 1577836800) << c.name;
    }
    // Larger than the in-memory limit: fine for a file, and nothing is left in the temporary folder.
    std::shared_ptr<VantaNetworkConnectionHandle> big = download(0, "", 0);
    EXPECT_EQ(big->response().error(), nullptr);
    // The whole body must be in the target although it is over the in-memory limit.
    EXPECT_EQ(std::filesystem::file_size(target), 2097152u);
    EXPECT_LT(big->response().data().size(), 65536u) << "written out in chunks";
    // The temporary file carries the target's name, so this is where a leftover would be.
    EXPECT_FALSE(std::filesystem::exists(net.Network()->tempFolder() + "/file.bin"));
}

// Three ways to end an exchange early, each against an answer that takes 6 seconds: both time-outs
// alike, only the connection's own one short, and a cancel.
TEST(VantaNetworkTest, TimeOutsGive1007AndCancelGives1005) {
    const std::string slow = "{\"status\":200,\"body\":\"late\",\"delay\":6}";
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(slow + "," + slow + "," + slow));
    std::shared_ptr<VantaOperationalTelemetryDispatchImpl> telemetry = VantaOperationalTelemetryDispatchImpl::getComponent();
    ASSERT_NE(telemetry, nullptr);
    // Takes out the events recorded so far, such as the ping of the start, so that the count
    // further down covers the two timed-out requests alone.
    telemetry->getEvents(kVantaOtNetworkEventType);

    // The transport's own time-out. The answers come seconds later: any time-out short of that
    // ends the exchange, wherever it has got to.
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/slow"));
    // Sets the system time-out to 0.3 seconds as well, so the transport itself gives up.
    request->setTimeout(0.3);
    std::shared_ptr<VantaNetworkConnectionHandle> handle = Exchange(request);
    ASSERT_NE(handle->response().error(), nullptr);
    EXPECT_EQ(handle->response().error()->domain(), "VantaError");
    EXPECT_EQ(handle->response().error()->code(), kVantaErrorTimedOut);

    // The connection's own timer, when the two time-outs differ.
    request = VantaHttpRequest::requestWithURL(net.Url("/slow"));
    request->setTimeout(0.3);
    // With 60 seconds for the transport, only the connection's own 0.3 second timer can end this
    // one in time.
    request->setSystemTimeout(60.0);
    handle = Exchange(request);
    EXPECT_EQ(ErrorCode(*handle), kVantaErrorTimedOut);

    std::optional<VantaOperationalTelemetryEvents> events = telemetry->getEvents(kVantaOtNetworkEventType);
    ASSERT_TRUE(events.has_value());
    // Each timed-out request leaves one event, whichever of the two timers ended it.
    ASSERT_EQ(events->size(), 2u);
    for (const VantaOperationalTelemetryEvent& event : *events) {
        // The event's values are text, numbers and flags included. The status is "0" because no
        // answer had arrived.
        EXPECT_EQ(event.eventDictionary["REQUEST_TIMED_OUT"].asString(), "true");
        EXPECT_EQ(event.eventDictionary["VANTA_ERROR_CODE"].asString(), "1007");
        EXPECT_EQ(event.eventDictionary["URL_PATH"].asString(), "/slow");
        EXPECT_EQ(event.eventDictionary["URL_HOST"].asString(), "127.0.0.1");
        EXPECT_EQ(event.eventDictionary["HTTP_STATUS_CODE"].asString(), "0");
    }

    // Cancelled from another thread while it runs: once it has reached the backend (the timed-out
    // ones may have ended before they did).
    const size_t reached = net.Backend().Requests().size();
    bool called = false;
    handle = net.Network()->sendRequest(VantaHttpRequest::requestWithURL(net.Url("/slow")),
                                        [&called](VantaNetworkConnectionHandle&) { called = true; });
    // Cancelling before this point could hit a request still waiting to be sent, which would be
    // another case.
    ASSERT_TRUE(net.WaitForRequests(reached + 1));
    handle->cancel();
    handle->wait();
    // A plain flag is enough because it is read after wait(): the completion must have run by the
    // time that returns.
    EXPECT_TRUE(called);
    ASSERT_NE(handle->response().error(), nullptr);
    EXPECT_EQ(handle->response().error()->code(), kVantaErrorCancelled);
    // A cancel carries no text, unlike a refusal for want of a network, whose reason names the
    // status.
    EXPECT_FALSE(handle->response().error()->hasReason());
}

TEST(VantaNetworkTest, AStatusOtherThan200EndsWithAnHttpErrorAfterTheWholeBody) {
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline("{\"status\":404,\"body\":\"not here\"},{\"status\":206,\"body\":\"part\"}"));
    std::shared_ptr<VantaNetworkConnectionHandle> handle = Exchange(VantaHttpRequest::requestWithURL(net.Url("/missing")));
    ASSERT_NE(handle->response().error(), nullptr);
    EXPECT_EQ(handle->response().error()->domain(), "HttpError");
    EXPECT_EQ(handle->response().error()->code(), 404);
    // The body of an error answer stays readable, so a caller can look at what the server said.
    EXPECT_EQ(std::string(handle->response().data().begin(), handle->response().data().end()), "not here");
    handle = Exchange(VantaHttpRequest::requestWithURL(net.Url("/part")));
    // This request has no target file, so a partial answer counts as an error like any other
    // status.
    EXPECT_EQ(ErrorCode(*handle), 206) << "206 only for a download";
}

TEST(VantaNetworkTest, AHeaderWithALineBreakOrANulIsRefusedAndNothingIsSent) {
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline("{\"status\":200,\"body\":\"ok\"}"));
    // Counts only the lines for this path, so the ping made at the start doesn't disturb the
    // numbers.
    auto headerRequests = [&net] {
        const std::vector<std::string> lines = net.Backend().Requests();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("/headers") != std::string::npos; });
    };
    // Values with a line break or a NUL come first, then names with a line break, with a colon,
    // empty, or with a NUL. The strings with a NUL need their length spelled out, 7 for abc, NUL
    // and def, because a plain literal would end at the NUL and pass as a valid "abc".
    const std::pair<std::string, std::string> refused[] = {
        {"X-Token", "abc\r\nX-Injected: 1"}, {"X-Token", "abc\nX-Injected: 1"}, {"X-Token", std::string("abc\0def", 7)},
        {"X-Bad\r\nName", "1"}, {"X-Bad: 1", "2"}, {"", "1"}, {std::string("X\0Y", 3), "1"},
    };
    for (const auto& [name, value] : refused) {
        std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/headers"));
        // One header for each request, so every pair is refused on its own account.
        request->setHeaders({{name, value}});
        std::shared_ptr<VantaNetworkConnectionHandle> handle = Exchange(request);
        EXPECT_EQ(ErrorCode(*handle), kVantaErrorInvalidParameters) << name;
    }
    // Checked after all the refusals and before the valid request, which then has to raise the
    // count to exactly one.
    EXPECT_EQ(headerRequests(), 0) << "no refused request reached the server";
    std::shared_ptr<VantaHttpRequest> plain = VantaHttpRequest::requestWithURL(net.Url("/headers"));
    plain->setHeaders({{"X-Token", "abc def"}});
    EXPECT_EQ(ErrorCode(*Exchange(plain)), 0) << "a plain header goes out";
    EXPECT_EQ(headerRequests(), 1);
}

// This scope starts the SDK without a backend, so there is nothing to ping and the status stays at
// none from the start.
TEST(VantaNetworkTest, WithoutAPingEndpointTheNetworkIsOfflineAndRefusesRequestsAtOnce) {
    TestSupport::VantaScope scope;
    scope.Launch();
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->getNetworkStatus(), kVantaNetworkNone);
    EXPECT_EQ(scope.CountLines("the SDK's network stays offline"), 1u);
    bool called = false;
    std::shared_ptr<VantaNetworkConnectionHandle> handle =
        network->sendGetRequest("https://127.0.0.1:9/x", [&called](VantaNetworkConnectionHandle&) { called = true; });
    // The completion runs inside the send, before the caller has the handle. Code that sends must
    // therefore be ready for its completion before it makes the call.
    EXPECT_TRUE(called) << "completed before the send returned";
    ASSERT_NE(handle->response().error(), nullptr);
    EXPECT_EQ(handle->response().error()->code(), kVantaErrorNoConnection);
    EXPECT_NE(handle->response().error()->reason().find("VANTA_NETWORK_NONE"), std::string::npos);
    // Detection runs again and finds nothing new, so the log line must not be repeated.
    network->forceRedetectNetworkStatus();
    EXPECT_EQ(scope.CountLines("the SDK's network stays offline"), 1u) << "said once";
}

// Time is moved by hand here, while the pings themselves are real exchanges with the backend. The
// test therefore advances the clock and then waits for each exchange to finish.
TEST(VantaNetworkTest, FailingPingsMakeTheNetworkDeadAndItIsPingedAgainWithGrowingDelays) {
    const std::string fail = "{\"status\":503}";
    VantaNetworkScope net;
    // The first endpoint, the second, then three retries that fail and one that answers.
    ASSERT_TRUE(net.Start("", fail + "," + fail + "," + fail + "," + fail + "," + fail + ",{\"status\":200}"));
    ASSERT_TRUE(net.WaitFor([] { return VantaNetworkScope::Network()->getNetworkStatus() == kVantaNetworkDead; }));
    // The status can change before the last ping has left the queue, so both are waited for before
    // the requests are counted.
    ASSERT_TRUE(net.WaitFor([] { return VantaNetworkScope::Network()->queuedConnectionCount() == 0; }));
    std::vector<std::string> requests = net.Backend().Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A ping asks for headers only, first from the main endpoint and then, when that fails, from
    // the fallback.
    EXPECT_NE(requests[0].find("\"HEAD\""), std::string::npos);
    EXPECT_NE(requests[0].find("/ping\""), std::string::npos);
    EXPECT_NE(requests[1].find("/ping-fallback\""), std::string::npos);

    // A request while dead is refused.
    std::shared_ptr<VantaNetworkConnectionHandle> refused = net.Network()->sendGetRequest(net.Url("/x"), nullptr);
    // No wait() is needed: a refused request comes back completed.
    EXPECT_EQ(ErrorCode(*refused), kVantaErrorNoConnection);
    EXPECT_NE(refused->response().error()->reason().find("VANTA_NETWORK_DEAD"), std::string::npos);

    // The two pings that made the network dead.
    size_t seen = 2;
    // Three of the retries fail and the fourth is answered, which uses up the six scripted
    // answers: 2 + 3 failures and 1 success.
    for (double delay : {5.0, 10.0, 30.0, 60.0}) {
        // Stops just short of the delay, at 4.9 seconds for the first one; the 0.1 that follows
        // completes it.
        net.Scope().Advance(delay - 0.1);
        EXPECT_EQ(net.Backend().Requests().size(), seen) << "not before " << delay << " s";
        net.Scope().Advance(0.1);
        ASSERT_TRUE(net.WaitForRequests(seen + 1)) << "pinged after " << delay << " s";
        ++seen;
        // The failed ping has to be over before the clock moves again, as the next delay follows
        // from its result.
        ASSERT_TRUE(net.WaitFor([] { return VantaNetworkScope::Network()->queuedConnectionCount() == 0; }));
        // The last retry gets the 200, so the status after it is checked below the loop.
        if (delay < 60.0) {
            EXPECT_EQ(net.Network()->getNetworkStatus(), kVantaNetworkDead);
        }
    }
    EXPECT_EQ(net.Network()->getNetworkStatus(), kVantaNetworkOk) << "the answered ping";
}

// A lost link is only a reason to ping. The status changes when that ping fails, and then to none,
// not to dead as when pings fail with the link up.
TEST(VantaNetworkTest, WhenTheLinkGoesDownTheStatusStaysOkUntilAPingFails) {
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline("{\"status\":503}"));
    VantaNetworkScope::LinkState().store(false);
    // The link is looked at once in every interval, so the clock has to move by one for the change
    // to be noticed.
    net.Scope().Advance(VantaNetworkReachability::kNotifierInterval);
    EXPECT_EQ(net.Network()->getNetworkStatus(), kVantaNetworkOk) << "until the ping has failed";
    // The first request was the ping of the start, the second is the one the lost link set off;
    // that is why index 1 is read below.
    ASSERT_TRUE(net.WaitForRequests(2));
    ASSERT_TRUE(net.WaitFor([] { return VantaNetworkScope::Network()->getNetworkStatus() == kVantaNetworkNone; }));
    EXPECT_NE(net.Backend().Requests()[1].find("/ping\""), std::string::npos);
}

TEST(VantaNetworkTest, APeerWhoseCertificateTheCaFileDoesNotVouchForIsNeverReached) {
    VantaNetworkScope net;
    // The last argument leaves the backend's certificate out of what the CA file vouches for. Both
    // answers are scripted as 200, so a ping that got through would bring the network up.
    ASSERT_TRUE(net.Start("", "{\"status\":200},{\"status\":200}", false));
    ASSERT_TRUE(net.WaitFor([] { return VantaNetworkScope::Network()->getNetworkStatus() == kVantaNetworkDead; }));
    // The backend lists requests, not connections, so a handshake that fails leaves nothing here.
    EXPECT_TRUE(net.Backend().Requests().empty()) << "both pings failed in the handshake";
}

TEST(VantaNetworkTest, SuspensionCancelsPlainExchangesButNotBackgroundOnes) {
    // Both answers wait until the suspension has ended the plain exchange.
    const std::string held = "{\"status\":200,\"body\":\"late\",\"hold\":true}";
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(held + "," + held));
    // Written by the completion on the network's thread and polled from this one, hence atomic.
    std::atomic<bool> plainEnded{false};
    std::shared_ptr<VantaNetworkConnectionHandle> plain = net.Network()->sendRequest(
        VantaHttpRequest::requestWithURL(net.Url("/a")), [&plainEnded](VantaNetworkConnectionHandle&) { plainEnded = true; });
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/b"));
    request->setRunInBackground(true);
    std::shared_ptr<VantaNetworkConnectionHandle> background = net.Network()->sendRequest(request, nullptr);
    // The ping of the start and the two requests: both are under way when the suspension comes.
    ASSERT_TRUE(net.WaitForRequests(3));
    net.Network()->suspend();
    EXPECT_TRUE(net.WaitFor([&plainEnded] { return plainEnded.load(); })) << "ended while its answer was held back";
    // Let go only after the plain exchange has ended, so that its end can't be put down to the
    // answer. The background one needs the answer to finish.
    net.Backend().Release();
    plain->wait();
    background->wait();
    EXPECT_EQ(ErrorCode(*plain), kVantaErrorCancelled);
    EXPECT_EQ(ErrorCode(*background), 0);
    EXPECT_EQ(std::string(background->response().data().begin(), background->response().data().end()), "late");
}

// Unlike a suspension, a stop spares nothing: background exchanges must report too, or whatever
// their completions hold would stay in memory.
TEST(VantaNetworkTest, StoppingTheNetworkEndsEveryExchangeStillRunningTheBackgroundOnesToo) {
    // Answers far later than any test lasts: the backend ends with the test.
    const std::string never = "{\"status\":200,\"body\":\"late\",\"delay\":3600}";
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(never + "," + never));
    // The handle is held weakly, so the test itself doesn't keep an exchange alive and can see
    // whether it was released.
    struct Row {
        const char* path;
        bool background;
        int calls = 0;
        std::weak_ptr<VantaNetworkConnectionHandle> handle;
    };
    Row rows[] = {{"/plain", false, 0, {}}, {"/background", true, 0, {}}};
    for (Row& row : rows) {
        std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url(row.path));
        request->setRunInBackground(row.background);
        // The completion keeps the handle until it has been called, as the backend layer's
        // connections keep theirs: an exchange that never reports is never released.
        auto kept = std::make_shared<std::shared_ptr<VantaNetworkConnectionHandle>>();
        *kept = net.Network()->sendRequest(request, [&row, kept](VantaNetworkConnectionHandle&) {
            ++row.calls;
            // The handle holds its completion and the completion holds the handle. Dropping it
            // here breaks that ring, so an exchange that never reports stays in memory and fails
            // the check below.
            kept->reset();
        });
        row.handle = *kept;
    }
    // The ping of the start is the first of the three.
    ASSERT_TRUE(net.WaitForRequests(3)) << "both exchanges reached the backend, which answers late";
    net.Network()->cleanup();
    // The worker has been joined: whatever did not end by now never would.
    for (Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Exactly one: a second call would mean that the cancel and the stop both reported the
        // end.
        EXPECT_EQ(row.calls, 1);
        EXPECT_TRUE(row.handle.expired()) << "released once it reported";
        // Entered only if the handle was not released; it then tells whether the exchange ended at
        // all, and how.
        if (std::shared_ptr<VantaNetworkConnectionHandle> handle = row.handle.lock()) {
            EXPECT_TRUE(handle->response().isCompleted());
            EXPECT_EQ(ErrorCode(*handle), kVantaErrorCancelled);
        }
    }
    EXPECT_EQ(net.Network()->queuedConnectionCount(), 0u);
}

// Completions belong on the worker thread. The risky moment is when the worker no longer counts as
// running but its thread is still busy: a cancel that ran on the caller's thread then would work
// on the exchange beside it.
TEST(VantaNetworkTest, ACancelFromAnotherThreadWhileTheNetworkStopsRunsOnTheWorker) {
    const std::string never = "{\"status\":200,\"body\":\"late\",\"delay\":3600}";
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(never));
    VantaNetworkWorker& worker = net.Network()->worker();
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/background"));
    request->setRunInBackground(true);  // left running by the stop itself, as by a suspension
    int calls = 0;
    bool onWorker = false;
    std::shared_ptr<VantaNetworkConnectionHandle> handle = net.Network()->sendRequest(request, [&](VantaNetworkConnectionHandle&) {
        ++calls;
        onWorker = worker.isCurrentThread();
    });
    ASSERT_TRUE(net.WaitForRequests(2));
    // The worker is held in a task while the network stops around it.
    std::promise<void> entered;
    std::promise<void> leave;
    // A shared future can be copied into the task, which a plain one can't.
    std::shared_future<void> left = leave.get_future().share();
    // Tells this thread that the task has begun, then blocks the worker until leave is set.
    ASSERT_TRUE(worker.perform([&entered, left] {
        entered.set_value();
        left.wait();
    }));
    // From here on the worker is known to sit in the task, so nothing else can run on it.
    entered.get_future().wait();
    // The stop waits for the worker to end, and the worker waits for this test, so the stop needs
    // a thread of its own; called here it would never return.
    std::thread stopping([&net] { net.Network()->cleanup(); });
    ASSERT_TRUE(net.WaitFor([&worker] { return !worker.isRunning(); })) << "the stop has begun";
    handle->cancel();
    // Read while the worker is still held, so a completion that has already run can only have run
    // on this thread.
    const int callsAtTheCancel = calls;
    leave.set_value();
    // Once the stop has returned, the worker is done and calls and onWorker can be read without a
    // lock.
    stopping.join();
    EXPECT_EQ(callsAtTheCancel, 0) << "handed to the busy worker, not run beside it";
    // The cancel and the stop both want to end this exchange, and it reports once.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(ErrorCode(*handle), kVantaErrorCancelled);
}

// A peer that takes connections (the system's backlog) and never says a word: an exchange with
// it stays open until something ends it.
class SilentPeer {
public:
    // The port is left at zero, so the system picks a free one and tests can run side by side.
    SilentPeer() : mListener(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(mListener, reinterpret_cast<sockaddr*>(&address), length);
        // The system completes connections up to the backlog without an accept(), so a client
        // connects and then waits in the TLS handshake for an answer that doesn't come.
        listen(mListener, 4);
        // Reads back the port that the system chose; until the bind it isn't known.
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~SilentPeer() { close(mListener); }
    // The object owns its socket, and a copy would close the same descriptor a second time.
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(mPort) + "/"; }

private:
    int mListener;
    uint16_t mPort = 0;
};

// Drives a connection on a bare worker, without the network component. Whatever state the worker
// is in, the exchange has to report once as cancelled and then be let go.
TEST(VantaNetworkWorkerTest, AnExchangeEndsWhetherTheWorkerStopsUnderItOrTakesNoMoreTasks) {
    TestSupport::VantaScope scope;
    SilentPeer peer;
    enum class Worker { StopsUnderIt, Stopped, NeverStarted };
    struct Row {
        const char* name;
        Worker worker;
    };
    for (const Row& row : {Row{"the worker stops under the open exchange", Worker::StopsUnderIt},
                           Row{"handed to a worker that has stopped", Worker::Stopped},
                           Row{"handed to a worker never started", Worker::NeverStarted}}) {
        SCOPED_TRACE(row.name);
        VantaNetworkWorker worker;
        // The worker that is later stopped has to be started first; for the third row it stays as
        // constructed.
        if (row.worker != Worker::NeverStarted) worker.start([] {});
        if (row.worker == Worker::Stopped) worker.stop();
        std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(peer.Url());
        // An hour, so that a time-out can't be what ends the exchange.
        request->setTimeout(3600.0);
        auto connection = std::make_shared<VantaNetworkConnection>(nullptr, request);
        int calls = 0;
        bool handedOverRan = false;
        // When the worker won't take the exchange, the completion runs on the calling thread, so
        // nothing is handed over and handedOverRan stays false. Only in the first row does it run
        // on the worker.
        connection->setCompletionCallback([&](VantaNetworkConnectionHandle&) {
            ++calls;
            // What a completion hands to a stopping worker still runs before the stop returns.
            if (worker.isCurrentThread()) EXPECT_TRUE(worker.perform([&handedOverRan] { handedOverRan = true; }));
        });
        connection->runOnRunLoop(worker);
        // For the other two rows there is nothing to stop: the exchange has already ended inside
        // runOnRunLoop.
        if (row.worker == Worker::StopsUnderIt) worker.stop();
        // No waiting is needed, because the stop returns only after the worker has finished its
        // work.
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(connection->isCompleted());
        ASSERT_NE(connection->response().error(), nullptr);
        EXPECT_EQ(connection->response().error()->code(), kVantaErrorCancelled);
        EXPECT_EQ(handedOverRan, row.worker == Worker::StopsUnderIt);
        // Gives up the test's own reference and then looks whether another is left, for instance
        // in a task that was never run.
        std::weak_ptr<VantaNetworkConnection> released = connection;
        connection.reset();
        EXPECT_TRUE(released.expired()) << "nothing the worker was given still holds it";
    }
}

// The HTTP library is loaded at the first exchange, not at the start: a worker that only runs
// tasks and timers (a game without a server) never maps it, and its first exchange loads it and
// still ends through its completion. Checked in a process of its own, which nothing loaded it in;
// the answer is the process's exit code (0 when all holds).
int WorkerLoadsTheHttpLibraryAtItsFirstExchange() {
    // The peer doesn't answer, so the exchange is sure to be open still when its state is looked
    // at.
    SilentPeer peer;
    VantaNetworkWorker worker;
    std::promise<void> firstRan;
    std::promise<void> taskRan;
    std::promise<void> timerFired;
    worker.start([&firstRan] { firstRan.set_value(); });
    // The function given to start() runs first on the worker, so the thread is up after this.
    firstRan.get_future().wait();
    if (!worker.perform([&] {
            taskRan.set_value();
            // Added from a task, so the timer is set on the worker's own thread.
            worker.addTimer(0.02, [&timerFired] { timerFired.set_value(); });
        }))
        return 2;
    taskRan.get_future().wait();
    timerFired.get_future().wait();
    // Has to be asked before the first exchange: once loaded, the library would hide whether tasks
    // and timers had needed it.
    if (CurlOnDemand::IsLoaded()) return 3;
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(peer.Url());
    request->setTimeout(3600.0);
    auto connection = std::make_shared<VantaNetworkConnection>(nullptr, request);
    int calls = 0;
    connection->setCompletionCallback([&calls](VantaNetworkConnectionHandle&) { ++calls; });
    connection->runOnRunLoop(worker);
    // A task handed over after the exchange began runs once the exchange's transfer was added.
    std::promise<void> after;
    if (!worker.perform([&after] { after.set_value(); })) return 4;
    after.get_future().wait();
    if (!CurlOnDemand::IsLoaded()) return 5;
    // If the exchange had ended by now, the stop below would have nothing to cancel.
    if (connection->isCompleted()) return 6;
    worker.stop();
    const bool cancelled =
        connection->response().error() && connection->response().error()->code() == kVantaErrorCancelled;
    // The stop has joined the worker, so calls can be read here. Each code from 2 to 7 names the
    // step that failed, as the exit status is all the test sees of this process.
    return calls == 1 && cancelled ? 0 : 7;
}

TEST(VantaNetworkWorkerTest, TasksAndTimersRunWithoutTheHttpLibraryAndTheFirstExchangeLoadsIt) {
    // In this style the child runs the test program anew up to this test and isn't just forked
    // from a process in which earlier tests may have loaded the library already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child at once, without destructors of static objects or exit handlers, so
    // nothing there can change the code.
    EXPECT_EXIT(std::_Exit(WorkerLoadsTheHttpLibraryAtItsFirstExchange()), ::testing::ExitedWithCode(0), "");
}

TEST(VantaNetworkTest, VerboseLoggingMasksSecretsAndKeepsLoggableHeaders) {
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline("{\"status\":200,\"body\":\"{}\"}"));
    // The log is shared by the whole process, so the level is put back right after the exchange.
    VantaLog::getComponent().setThresholdLevel(kVantaLogVerbose);
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/log"));
    request->setMethod(kVantaHttpPost);
    // The first two headers carry secrets that must not reach the log; SDK-TYPE is one that may be
    // logged with its value.
    request->setHeaders({{"Authorization", "Bearer sesame"}, {"KELVM-SESSION", "s3ss10n"}, {"SDK-TYPE", "Vanta"}, {"Content-Type", "application/json"}});
    // Three fields to be masked and one harmless one, whose value shows whether bodies are logged
    // at all.
    const std::string body = R"({"clientSecret":"hush","accessToken":"tok","deviceId":"dev","name":"kept"})";
    request->setData(VantaBytes(body.begin(), body.end()));
    Exchange(request);
    VantaLog::getComponent().setThresholdLevel(kVantaLogInfo);
    EXPECT_TRUE(net.Scope().HasLine("CONNECTION ID"));
    EXPECT_TRUE(net.Scope().HasLine("REQ HEADER: SDK-TYPE VALUE: Vanta"));
    // The short values are looked for with their quotes: a bare dev would also be found in the
    // field name deviceId.
    for (const char* secret : {"sesame", "s3ss10n", "hush", "\"tok\"", "\"dev\""}) {
        EXPECT_FALSE(net.Scope().HasLine(secret)) << secret;
    }
    // The library's own build decides, not the test's.
    if (VantaNetworkConnection::logsBodies()) {
        EXPECT_TRUE(net.Scope().HasLine("kept"));
    } else {
        EXPECT_FALSE(net.Scope().HasLine("kept"));
        EXPECT_TRUE(net.Scope().HasLine("NOT LOGGED"));
    }
}

TEST(VantaNetworkTest, TheUrlUtilitiesBuildAndReadQueries) {
    TestSupport::VantaScope scope;
    ::Json::Value parameters(::Json::objectValue);
    parameters["b"] = "x y&z";
    // An array becomes the same parameter several times, in the array's order.
    parameters["a"] = ::Json::Value(::Json::arrayValue);
    parameters["a"].append(1);
    parameters["a"].append("two");
    // b was set first but a comes first, since JsonCpp keeps an object's members sorted by name.
    // The space turns into %20 and the ampersand into %26, so the value can't be taken for a
    // further parameter.
    EXPECT_EQ(VantaNetwork::generateURL("https://h/p", parameters).value_or(""), "https://h/p?a=1&a=two&b=x%20y%26z");
    // Without parameters no question mark is added.
    EXPECT_EQ(VantaNetwork::generateURL("https://h/p", ::Json::Value(::Json::objectValue)).value_or(""), "https://h/p");
    EXPECT_FALSE(VantaNetwork::generateURL("", parameters).has_value());
    // One query with every odd case: k is decoded, e has no equals sign, k2 has nothing after it,
    // and "=skip" has no name. The part after # is the anchor and belongs to no parameter.
    std::optional<::Json::Value> parts = VantaNetwork::parseURL(std::string("https://h/p?k=v%20w&e&=skip&k2=#top"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ((*parts)["base_url"].asString(), "https://h/p");
    EXPECT_EQ((*parts)["anchor"].asString(), "top");
    EXPECT_EQ((*parts)["params"]["k"].asString(), "v w");
    EXPECT_EQ((*parts)["params"]["e"].asString(), "");
    EXPECT_EQ((*parts)["params"]["k2"].asString(), "");
    // Three and not four: the entry without a name is dropped.
    EXPECT_EQ((*parts)["params"].size(), 3u);
    EXPECT_STREQ(VantaNetwork::stringFromVantaNetworkStatus(7), "<unknown enum value>");
}

TEST(VantaNetworkTest, ConnectionIdsRunFrom100To1000AndStartAgain) {
    TestSupport::VantaScope scope;
    // The counter is shared by the whole process, so it is set close to its end instead of making
    // hundreds of connections to get there.
    VantaNetworkConnection::setNextConnectionId(999);
    auto request = VantaHttpRequest::requestWithURL("https://h/");
    // Constructing a connection is enough to take an id; nothing is sent. 1000 is still given out,
    // and the one after it is 100, so an id can come up again in a long log.
    EXPECT_EQ(VantaNetworkConnection(nullptr, request).loggingId(), "999");
    EXPECT_EQ(VantaNetworkConnection(nullptr, request).loggingId(), "1000");
    EXPECT_EQ(VantaNetworkConnection(nullptr, request).loggingId(), "100");
}

} // namespace
