// The backend network against the loopback test backend: the SDK headers and the standard query
// parameters, bodies only for POST with data, result codes and unreadable replies, https-only
// base URLs, the session id across suspension, and requests held back until the backend
// environment data exists.
#include "support/FakeVentrixTransport.h"
#include "support/VantaNetworkScope.h"

#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <mutex>
#include <regex>

namespace {

using namespace Zazi::Vanta;
using TestSupport::VantaNetworkScope;

::Json::Value Parse(const std::string& line) {
    ::Json::Value value;
    ::Json::CharReaderBuilder builder;
    // newCharReader hands over a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    reader->parse(line.data(), line.data() + line.size(), &value, nullptr);
    return value;
}

// The recorded request number index (after the ping).
::Json::Value Recorded(VantaNetworkScope& net, size_t index) {
    // The ping that start-up sends is the first recorded request, so index 1 reads requests[2]. An
    // index past the end gives a null value, which lets the expectations fail instead of reading
    // outside the list.
    std::vector<std::string> requests = net.Backend().Requests();
    return index + 1 < requests.size() ? Parse(requests[index + 1]) : ::Json::Value();
}

// Splits the query into names and values without decoding percent escapes. A name given twice
// keeps its last value, and a name without "=" gets an empty one.
std::map<std::string, std::string> Query(const std::string& path) {
    std::map<std::string, std::string> pairs;
    const size_t question = path.find('?');
    if (question == std::string::npos) return pairs;
    std::string query = path.substr(question + 1);
    size_t at = 0;
    // Runs up to and including the size so that the last pair is taken. With "a=1&b" the first end
    // is 3 and at becomes 4; then no "&" is found, end is 5, "b" is stored, and at becomes 6,
    // which ends the loop.
    while (at <= query.size()) {
        // When no "&" is left, find returns npos, and the minimum turns that into the end of the
        // text.
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const size_t equals = pair.find('=');
        pairs[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
        at = end + 1;
    }
    return pairs;
}

// Looks the component up at each call, so no test holds on to a network object from an earlier
// scope.
std::shared_ptr<VantaVentrixNetworkImpl> Backend() { return VantaVentrixNetworkImpl::getComponent(); }

// One scripted reply. The body is itself JSON carried inside a JSON string, which is why its
// quotes are escaped twice here. Tests join copies with commas, one for each request that is to be
// answered.
const std::string kOk = "{\"status\":200,\"body\":\"{\\\"resultCode\\\":0}\"}";

// The start-up requests go to a fake transport; the first update begins once the network is up.
void UseFakeDirector(VantaNetworkScope& net) {
    // Called before StartOnline, as the first update sends its director request as soon as the
    // network is up.
    net.SetInfo("VantaDirectorUrlInt", "https://director.test");
    // Both host names used in these tests, director.test and user.test, end in this suffix.
    net.SetInfo("VantaServiceHostSuffixes", "test");
}

// Answers the waiting start-up requests of a first installation with the director's reply.
void FinishFirstUpdate(TestSupport::FakeVentrixTransport& transport, const std::string& director) {
    // One request is waiting at first, and the next two answers are given without another wait, so
    // each answer must bring up its follow-up request before it returns. The order is therefore
    // fixed: director, device id, user id. A failed assertion here leaves only this helper, not
    // the test that called it.
    ASSERT_TRUE(VantaNetworkScope::WaitFor([&transport] { return transport.Waiting() == 1; }));
    ASSERT_TRUE(transport.Answer(TestSupport::FakeVentrixTransport::Json(director)));
    ASSERT_TRUE(transport.Answer(TestSupport::FakeVentrixTransport::Json(R"({"deviceId":"dev"})")));
    ASSERT_TRUE(transport.Answer(TestSupport::FakeVentrixTransport::Json(R"({"uid":5})")));
}

TEST(VantaVentrixNetworkTest, RequestsCarryTheSdkHeadersAndTheStandardParameters) {
    // Declared before the network scope and so destroyed after it; the fake transport is still
    // there while the scope shuts down.
    TestSupport::FakeVentrixTransport transport;
    VantaNetworkScope net;
    UseFakeDirector(net);
    ASSERT_TRUE(net.StartOnline(kOk + "," + kOk + "," + kOk + "," + kOk));
    // With the director request left unanswered there is no environment data yet, which the checks
    // for missing parameters and headers below depend on.
    ASSERT_TRUE(net.WaitFor([&transport] { return transport.Waiting() == 1; })) << "the first update waits for the director";
    ASSERT_NE(Backend(), nullptr);
    // Passes no completion callback; wait() blocks until the connection has ended, after which the
    // request is on the backend's record.
    Backend()->sendGetRequest(net.Url("/base"), "/api/get", {{"a", "1"}, {"appVer", "7"}}, nullptr)->wait();
    ::Json::Value get = Recorded(net, 0);
    EXPECT_EQ(get["method"].asString(), "GET");
    const std::string path = get["path"].asString();
    EXPECT_EQ(path.substr(0, path.find('?')), "/base/api/get");
    std::map<std::string, std::string> query = Query(path);
    EXPECT_EQ(query["a"], "1");
    EXPECT_EQ(query["appVer"], "7") << "a parameter of the request's own replaces the standard one";
    EXPECT_EQ(query["appLang"], "en");
    // These values are checked for presence only. count is used because operator[] on the map
    // would insert the very name being looked for.
    for (const char* name : {"localization", "deviceLanguage", "deviceLocale"}) {
        EXPECT_EQ(query.count(name), 1u) << name;
    }
    EXPECT_EQ(query.count("hwId"), 0u) << "no environment data";
    const ::Json::Value& headers = get["headers"];
    EXPECT_EQ(headers["Content-Type"].asString(), "application/json");
    EXPECT_EQ(headers["SDK-VERSION"].asString(), "1.28.11.0909");
    EXPECT_EQ(headers["SDK-TYPE"].asString(), "Vanta");
    // regex_match has to match the whole text, so the session id is exactly 32 lower-case hex
    // digits.
    EXPECT_TRUE(std::regex_match(headers["KELVM-SESSION"].asString(), std::regex("[0-9a-f]{32}")));
    // isMember shows that the header is left out entirely and not sent with an empty value.
    EXPECT_FALSE(headers.isMember("KELVM-USER-ID"));
    EXPECT_FALSE(headers.isMember("ZAZI-SELL-ID"));
    EXPECT_EQ(get["body"].asString(), "");

    ::Json::Value data(::Json::objectValue);
    Backend()->sendPostRequest(net.Url("/base"), "/api/post", {}, ::Json::Value(::Json::objectValue), nullptr)->wait();
    EXPECT_EQ(Recorded(net, 1)["body"].asString(), "") << "an empty object sends no body";
    data["k"] = "v";
    // The additional headers are merged over the SDK's own: X-Extra is new and is added, while
    // SDK-TYPE exists already and is replaced.
    Backend()->sendPostRequest(net.Url("/base"), "/api/post", VantaHttpHeaders{{"X-Extra", "1"}, {"SDK-TYPE", "Other"}}, {}, data, nullptr)->wait();
    ::Json::Value post = Recorded(net, 2);
    EXPECT_EQ(post["method"].asString(), "POST");
    EXPECT_EQ(Parse(post["body"].asString())["k"].asString(), "v");
    EXPECT_EQ(post["headers"]["X-Extra"].asString(), "1");
    EXPECT_EQ(post["headers"]["SDK-TYPE"].asString(), "Other") << "additional headers win";
    EXPECT_EQ(post["headers"]["KELVM-SESSION"], get["headers"]["KELVM-SESSION"]) << "one session until suspension";

    // With environment data: the sell id header and the hardware id parameter.
    FinishFirstUpdate(transport, R"({"sellId":1234,"hwId":77,"serverData":[{"key":"ventrix.user","value":"https://user.test"}]})");
    // The three answers have to be complete by now, since the sell id and hardware id expected
    // below come from the director's reply.
    ASSERT_TRUE(VantaVentrixEnvironmentImpl::getComponent()->isDataAvailable());
    // No time passes between the two calls, so the new session id comes from the suspension itself
    // and not from an age limit.
    Backend()->suspend();
    Backend()->resume();
    Backend()->sendGetRequest(net.Url("/base"), "/api/get", {}, nullptr)->wait();
    ::Json::Value later = Recorded(net, 3);
    EXPECT_EQ(later["headers"]["ZAZI-SELL-ID"].asString(), "1234");
    // The director sends 77 as a number; in the query it is text.
    EXPECT_EQ(Query(later["path"].asString())["hwId"], "77");
    EXPECT_NE(later["headers"]["KELVM-SESSION"], get["headers"]["KELVM-SESSION"]) << "a new session after suspension";
}

TEST(VantaVentrixNetworkTest, ResultCodesAndUnreadableRepliesBecomeErrors) {
    struct Case {
        const char* name;
        const char* body;
        const char* domain;  // none: no error
        int32_t code;
        const char* reason;
        bool json;
    };
    // An error does not rule out data: the negative result code gives both an error and the parsed
    // object, while the unreadable replies give an error alone. "[1,2]" is valid JSON, yet it
    // counts as unreadable because a reply has to be an object. The reason then quotes the body as
    // received.
    const Case cases[] = {{"negative result code", R"({"resultCode":-20093,"message":"x"})", "VentrixServerError", -20093, "x", true},
                          {"result code 0", R"({"resultCode":0,"field":3})", nullptr, 0, "", true},
                          {"a JSON array", "[1,2]", "VantaError", 1006, "Unparseable ventrix json response [1,2]", false},
                          {"plain text", "plain", "VantaError", 1006, "Unparseable ventrix json response plain", false}};
    std::string answers;
    for (const Case& c : cases) {
        std::string quoted;
        // Escapes the quotes so that each body fits inside a JSON string, turning {"resultCode":0
        // into {\"resultCode\":0. Quotes are the only characters in these bodies that need it; a
        // new case with a backslash or a line break would need more.
        for (const char* p = c.body; *p; ++p) quoted += *p == '"' ? std::string("\\\"") : std::string(1, *p);
        answers += std::string(answers.empty() ? "" : ",") + "{\"status\":200,\"body\":\"" + quoted + "\"}";
    }
    VantaNetworkScope net;
    // The replies are handed out in the order of the cases, so the loop below must send its
    // requests in that same order.
    ASSERT_TRUE(net.StartOnline(answers));
    std::shared_ptr<VantaOperationalTelemetryDispatchImpl> telemetry = VantaOperationalTelemetryDispatchImpl::getComponent();
    // The result is dropped on purpose: this takes away the network events recorded during
    // start-up, so the later call returns just the four from the loop.
    telemetry->getEvents(kVantaOtNetworkEventType);
    for (const Case& c : cases) {
        VantaVentrixNetworkImpl::Handle handle = Backend()->sendGetRequest(net.Url(""), "/api", {}, nullptr);
        // Waiting before the next request keeps reply, case and telemetry event in step.
        handle->wait();
        const std::shared_ptr<const VantaError> error = handle->response().error();
        if (!c.domain) {
            EXPECT_EQ(error, nullptr) << c.name;
        } else {
            // Must stop the test on null, because the next lines read through the pointer.
            ASSERT_NE(error, nullptr) << c.name;
            EXPECT_EQ(error->domain(), c.domain) << c.name;
            EXPECT_EQ(error->code(), c.code) << c.name;
            EXPECT_EQ(error->reason(), c.reason) << c.name;
        }
        EXPECT_EQ(handle->response().jsonData().has_value(), c.json) << c.name;
    }
    const VantaOperationalTelemetryEvents events = telemetry->getEvents(kVantaOtNetworkEventType).value();
    ASSERT_EQ(events.size(), 4u);
    // The result code is recorded as text, and the events stand in the order of the requests.
    EXPECT_EQ(events[0].eventDictionary["VENTRIX_RESULT_CODE"].asString(), "-20093");
    EXPECT_EQ(events[1].eventDictionary["VENTRIX_RESULT_CODE"].asString(), "0");
    // A reply that could not be read has no result code, so the member is missing; it is not
    // reported as 0, which would look like success.
    EXPECT_FALSE(events[2].eventDictionary.isMember("VENTRIX_RESULT_CODE"));
}

TEST(VantaVentrixNetworkTest, ABaseUrlThatIsMissingOrNotHttpsIsRefusedBeforeSending) {
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline(""));
    // The second base URL leads to the running test backend, so its scheme is the only thing wrong
    // with it, and a request that got out would show up in the backend's record.
    for (const std::string& base : {std::string(), "http://127.0.0.1:" + std::to_string(net.Backend().Port())}) {
        bool called = false;
        VantaVentrixNetworkImpl::Handle handle =
            Backend()->sendGetRequest(base, "/api", {}, [&called](VantaVentrixNetworkConnection&) { called = true; });
        // There is no wait before this check: the refusal runs the completion before
        // sendGetRequest returns. The returned handle still carries the error.
        EXPECT_TRUE(called) << base;
        ASSERT_NE(handle->response().error(), nullptr) << base;
        EXPECT_EQ(handle->response().error()->code(), kVantaErrorInvalidParameters) << base;
    }
    EXPECT_EQ(net.Backend().Requests().size(), 1u) << "only the ping went out";
}

TEST(VantaVentrixNetworkTest, RequestsWaitForTheEnvironmentDataAndFollowTheOutcomeOfItsUpdate) {
    TestSupport::FakeVentrixTransport transport;
    VantaNetworkScope net;
    UseFakeDirector(net);
    ASSERT_TRUE(net.StartOnline(kOk));
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    ASSERT_NE(environment, nullptr);
    // The director timed out: no update may start for a minute, so a request is refused at once.
    ASSERT_TRUE(net.WaitFor([&transport] { return transport.Waiting() == 1; }));
    // Ends the first update with an error, which leaves no update running for the next request to
    // wait for.
    transport.Answer(TestSupport::FakeVentrixTransport::Error(kVantaErrorTimedOut));
    ASSERT_FALSE(environment->isUpdateInProgress());
    bool refused = false;
    Backend()->sendRequest(std::make_shared<VantaVentrixRequest>("/api", kVantaHttpGet), [&refused](VantaVentrixNetworkConnection& done) {
        // The error pointer is tested before its code is read, so a request that succeeded leaves
        // refused false and does not crash.
        refused = done.response().error() && done.response().error()->code() == kVantaErrorUpdateNotStarted;
    });
    // Checked without waiting, as the refusal has to arrive inside sendRequest.
    EXPECT_TRUE(refused);

    // An update runs: held back, its preparer not run, until the update ends.
    environment->resume();
    // Resuming the environment starts an update at once, although the minute after the time-out
    // has not passed.
    ASSERT_TRUE(environment->isUpdateInProgress());
    int prepared = 0;
    std::string base = net.Url("/svc");
    // The request was created with a path only; the preparer gives it its base URL and then sends
    // it itself. The URL is captured by value, while the counter is captured by reference so that
    // the test sees each run.
    auto preparer = [&prepared, base](VantaVentrixRequest& request) {
        ++prepared;
        request.setBaseUrl(base);
        request.send();
    };
    // The completion runs on the network's worker thread.
    std::mutex finishedLock;
    std::shared_ptr<VantaVentrixNetworkConnection> finished;
    // Reads the pointer under the same lock the completion writes it with, and returns a copy that
    // can be used after the lock is released.
    auto finishedConnection = [&finishedLock, &finished] {
        std::lock_guard<std::mutex> guard(finishedLock);
        return finished;
    };
    Backend()->sendRequest(std::make_shared<VantaVentrixRequest>("/api/first", kVantaHttpGet, preparer),
                           [&finishedLock, &finished](VantaVentrixNetworkConnection& done) {
                               std::lock_guard<std::mutex> guard(finishedLock);
                               // The completion gets a mere reference; shared_from_this keeps the
                               // connection alive for the checks that follow.
                               finished = done.shared_from_this();
                           });
    EXPECT_EQ(Backend()->pendingRequestCount(), 1u);
    EXPECT_EQ(prepared, 0);
    FinishFirstUpdate(transport, R"({"sellId":5,"serverData":[{"key":"ventrix.user","value":"https://user.test"}]})");
    // No wait is needed here: the held request is prepared and has left the pending list by the
    // time the last answer returns.
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(Backend()->pendingRequestCount(), 0u);
    // Two steps: first wait until the completion has handed over the connection, then wait on the
    // connection itself before reading its response.
    ASSERT_TRUE(net.WaitFor([&finishedConnection] { return finishedConnection() != nullptr; }));
    finishedConnection()->wait();
    EXPECT_EQ(finishedConnection()->response().error(), nullptr);
    ::Json::Value sent = Recorded(net, 0);
    // "/svc/api/first" is 14 characters long; cutting there drops the query that follows.
    EXPECT_EQ(sent["path"].asString().substr(0, 14), "/svc/api/first");
    // The sell id 5 arrived after this request was created, so it is not added later. A missing
    // header also reads as an empty string here, so the check covers both forms.
    EXPECT_EQ(sent["headers"]["ZAZI-SELL-ID"].asString(), "") << "headers are taken when the request is made";
}

TEST(VantaVentrixNetworkTest, AFailedEnvironmentUpdateEndsTheWaitingRequestsWithItsError) {
    TestSupport::FakeVentrixTransport transport;
    VantaNetworkScope net;
    UseFakeDirector(net);
    ASSERT_TRUE(net.StartOnline(""));
    ASSERT_TRUE(net.WaitFor([&transport] { return transport.Waiting() == 1; }));
    std::vector<int32_t> codes;
    for (int i = 0; i < 2; ++i) {
        // No preparer is given, as these requests end before there is anything to send. A request
        // that ended without an error would record 0.
        Backend()->sendRequest(std::make_shared<VantaVentrixRequest>("/api", kVantaHttpGet),
                               [&codes](VantaVentrixNetworkConnection& done) { codes.push_back(done.response().error() ? done.response().error()->code() : 0); });
    }
    // Both requests are held back at this point; neither has been refused or completed.
    EXPECT_TRUE(codes.empty());
    transport.Answer(TestSupport::FakeVentrixTransport::Json(R"({"resultCode":-70002})"));
    // Each request ends exactly once, before Answer returns, and with the SDK's own error code in
    // place of the director's -70002.
    EXPECT_EQ(codes, (std::vector<int32_t>{kVantaErrorBackendUnavailable, kVantaErrorBackendUnavailable}));
    EXPECT_EQ(net.Backend().Requests().size(), 1u) << "nothing was sent";
}

TEST(VantaVentrixNetworkTest, ParsingTwiceKeepsTheFirstResult) {
    // Parsing needs no connection, so a plain SDK scope takes the place of the network scope.
    TestSupport::VantaScope scope;
    auto http = std::make_shared<VantaHttpResponseImpl>();
    const std::string body = R"({"resultCode":1})";
    http->setData(VantaBytes(body.begin(), body.end()));
    VantaVentrixResponseImpl response;
    response.setHttpResponse(http);
    response.parseData();
    // The response shares the HTTP response object, so a second real parse would meet this text
    // and end in an unreadable-reply error. That the first object stays shows the second call does
    // nothing.
    const std::string other = "garbage";
    http->setData(VantaBytes(other.begin(), other.end()));
    response.parseData();
    ASSERT_TRUE(response.jsonData().has_value());
    EXPECT_EQ((*response.jsonData())["resultCode"].asInt(), 1);
    EXPECT_EQ(response.error(), nullptr);
}

} // namespace
