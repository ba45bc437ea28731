// The bridge's push delegate hands each push-service answer to its native callback as (status,
// text), and a connection error as (0, the error's response body); an unset callback is skipped.
// The identity adapters hand every call on to their native conductor, each resolver in a view that
// lives on only in the conductor's own copies.
#include "sdk/bridge/IdentityBridge.h"
#include "sdk/bridge/PushBridge.h"
#include "sdk/push/ZaziDPPushService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;

struct PushCall {
    std::string mWhich;
    int32_t mStatus;
    std::string mText;
    // Lets whole lists of calls be compared at once, which checks order, number and content
    // together.
    bool operator==(const PushCall& other) const {
        return mWhich == other.mWhich && mStatus == other.mStatus && mText == other.mText;
    }
};

// The native side's receiver: keeps a copy of each text, as the text lives only for the call.
class PushReceiver {
public:
    // A null text is written as "(null)", which keeps it apart from an empty one; building a
    // string from a null pointer would be undefined.
    void Registered(int32_t status, const char* text) { mCalls.push_back({"register", status, text ? text : "(null)"}); }
    void Failed(int32_t status, const char* text) { mCalls.push_back({"error", status, text ? text : "(null)"}); }
    void Tracked(int32_t status, const char* text) { mCalls.push_back({"tracking", status, text ? text : "(null)"}); }
    void InApp(int32_t status, const char* text) { mCalls.push_back({"inapp", status, text ? text : "(null)"}); }
    std::vector<PushCall> mCalls;
};

// The bytes carry no terminating zero, as with data from a connection, so the delegate has to
// produce the C string its callbacks receive.
std::vector<uint8_t> PushAnswerBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(PushBridge, EachAnswerReachesItsCallbackAsStatusAndText) {
    PushReceiver receiver;
    PNDelegate delegate;
    // A callback pairs an object's address with one of its methods. The receiver is declared
    // before the delegate and so outlives it.
    delegate.registerCallback = PNDelegate::Callback(&receiver, &PushReceiver::Registered);
    delegate.errorCallback = PNDelegate::Callback(&receiver, &PushReceiver::Failed);
    delegate.trackingCallback = PNDelegate::Callback(&receiver, &PushReceiver::Tracked);
    delegate.inAppCallback = PNDelegate::Callback(&receiver, &PushReceiver::InApp);

    delegate.receivedRegistrationData(PushAnswerBytes("{\"deviceId\":\"d-1\"}"), 201);
    delegate.receivedEventTrackingResponseWithData(PushAnswerBytes("ok"), 200);
    // An answer without data must arrive as an empty text and not as null.
    delegate.receivedInAppNotificationResponseWithData({}, 204);
    // The error's own code, 503, does not reach the callback: a connection error is reported with
    // status 0, which keeps it apart from the service's answers.
    delegate.connectionError(std::make_shared<ZaziDPPushError>("NSURLErrorDomain", 503, nullptr, PushAnswerBytes("busy")));
    // An error without a body, and one of another kind: the text is empty, never missing.
    delegate.connectionError(std::make_shared<ZaziDPPushError>(ZaziDPPushError::kDomain, 7, "bad config"));
    delegate.connectionError(VantaError::errorWithErrorCode(3, "plain"));
    // Even a null error is reported, so the native side still learns that the connection failed.
    delegate.connectionError(nullptr);

    // The last three entries look the same, since an error without a body, an error of another
    // kind and a null error all come down to status 0 and an empty text.
    const std::vector<PushCall> expected = {
        {"register", 201, "{\"deviceId\":\"d-1\"}"}, {"tracking", 200, "ok"}, {"inapp", 204, ""}, {"error", 0, "busy"},
        {"error", 0, ""},                           {"error", 0, ""},       {"error", 0, ""},
    };
    EXPECT_EQ(receiver.mCalls, expected);
}

TEST(PushBridge, AnUnsetCallbackIsSkippedAndTheOthersStillCalled) {
    PushReceiver receiver;
    PNDelegate delegate;
    delegate.inAppCallback = PNDelegate::Callback(&receiver, &PushReceiver::InApp);
    // This call and the next two have no callback to go to; they must return without touching the
    // receiver, which leaves the in-app entry as the only one recorded.
    delegate.receivedRegistrationData(PushAnswerBytes("x"), 200);
    delegate.connectionError(std::make_shared<ZaziDPPushError>("NSURLErrorDomain", 500, nullptr, PushAnswerBytes("y")));
    delegate.receivedEventTrackingResponseWithData(PushAnswerBytes("z"), 200);
    delegate.receivedInAppNotificationResponseWithData(PushAnswerBytes("w"), 202);
    EXPECT_EQ(receiver.mCalls, (std::vector<PushCall>{{"inapp", 202, "w"}}));
}

// These four resolvers add no behaviour, as the tests look only at their addresses and reference
// counts.
class LoginResolver : public VantaMigrationLoginResolver {};
class PendingResolver : public VantaPendingMigrationResolver {};
class GenericLogin : public VantaGenericLoginResolver {};
class GenericLogout : public VantaGenericLogoutResolver {};

// A native conductor that writes each call and, when asked, keeps the resolver it was given.
class RecordingMigrationConductor : public Identity::AuthenticationDrivenMigrationConductor {
public:
    void handleLogin(const SharedPointer<Identity::VantaMigrationLoginResolverBridge>& resolver) override {
        mCalls.push_back("login");
        // Keeps the bare address, not a shared pointer, so that recording the resolver does not
        // change the counts the test checks.
        mLoginSeen = resolver ? resolver->resolver().get() : nullptr;
        // Has to be read during the call and before the copy below, which would raise the count by
        // one.
        mCountDuringCall = resolver.useCount();
        // Copying the view is how a conductor holds on to a resolver after the call has returned.
        if (mKeep) mKeptLogin = resolver;
    }
    void handleLogout() override { mCalls.push_back("logout"); }
    void handlePendingMigration(const SharedPointer<Identity::VantaPendingMigrationResolverBridge>& resolver) override {
        mCalls.push_back("pending");
        mPendingSeen = resolver ? resolver->resolver().get() : nullptr;
    }
    bool mKeep = false;
    std::vector<std::string> mCalls;
    const void* mLoginSeen = nullptr;
    const void* mPendingSeen = nullptr;
    int32_t mCountDuringCall = 0;
    SharedPointer<Identity::VantaMigrationLoginResolverBridge> mKeptLogin;
};

TEST(IdentityBridge, TheMigrationAdapterHandsEveryCallOnWithItsResolver) {
    RecordingMigrationConductor conductor;
    VantaAuthenticationDrivenMigrationConductorBridge adapter(&conductor);
    auto login = std::make_shared<LoginResolver>();
    auto pending = std::make_shared<PendingResolver>();
    adapter.handleLogin(login);
    adapter.handleLogout();
    adapter.handlePendingMigration(pending);
    EXPECT_EQ(conductor.mCalls, (std::vector<std::string>{"login", "logout", "pending"}));
    // The same object has to come out of the view that went into the adapter; a copy would have
    // another address.
    EXPECT_EQ(conductor.mLoginSeen, login.get());
    EXPECT_EQ(conductor.mPendingSeen, pending.get());
    EXPECT_EQ(conductor.mCountDuringCall, 2) << "the view and the call's reference";
    // The 1 is the test's own pointer: neither the adapter nor the view has kept a reference after
    // the call.
    EXPECT_EQ(login.use_count(), 1) << "a resolver the conductor did not keep is let go with its view";
    EXPECT_EQ(pending.use_count(), 1);

    // A conductor that keeps the resolver holds the only reference once the call is over.
    conductor.mKeep = true;
    adapter.handleLogin(login);
    EXPECT_EQ(conductor.mKeptLogin.useCount(), 1);
    // One reference is the test's own, the other is held inside the kept view. The conductor
    // therefore keeps the resolver alive through the view and needs no pointer of its own.
    EXPECT_EQ(login.use_count(), 2);
    // Letting go of the last copy destroys the view, and with it the view's hold on the resolver.
    conductor.mKeptLogin.reset();
    EXPECT_EQ(login.use_count(), 1);
}

class RecordingGenericConductor : public Identity::GenericAuthenticationConductor {
public:
    void handleLogin(const SharedPointer<Identity::VantaGenericLoginResolverBridge>& resolver) override {
        mSeen.push_back(resolver->resolver().get());
    }
    void handleLogout(const SharedPointer<Identity::VantaGenericLogoutResolverBridge>& resolver) override {
        mSeen.push_back(resolver->resolver().get());
    }
    // Login and logout resolvers share one list, so comparing it checks both the addresses and the
    // order of the calls.
    std::vector<const void*> mSeen;
};

// The plain conductor's calls carry no resolver, so there is nothing to record but which call
// came.
class RecordingPlainConductor : public Identity::PlainAuthenticationConductor {
public:
    void handleLogin() override { mCalls.push_back("login"); }
    void handleLogout() override { mCalls.push_back("logout"); }
    std::vector<std::string> mCalls;
};

TEST(IdentityBridge, TheGenericAndPlainAdaptersForwardAndANullConductorTakesNothing) {
    RecordingGenericConductor generic;
    VantaGenericAuthenticationConductorBridge genericAdapter(&generic);
    auto login = std::make_shared<GenericLogin>();
    auto logout = std::make_shared<GenericLogout>();
    genericAdapter.handleLogin(login);
    genericAdapter.handleLogout(logout);
    EXPECT_EQ(generic.mSeen, (std::vector<const void*>{login.get(), logout.get()}));
    // As with the migration adapter, the resolver's count is back to the test's own reference once
    // the call is over.
    EXPECT_EQ(login.use_count(), 1);

    RecordingPlainConductor plain;
    VantaPlainAuthenticationConductorBridge plainAdapter(&plain);
    plainAdapter.handleLogout();
    plainAdapter.handleLogin();
    EXPECT_EQ(plain.mCalls, (std::vector<std::string>{"logout", "login"}));

    // Adapters made without a native conductor answer every call by doing nothing.
    VantaAuthenticationDrivenMigrationConductorBridge(nullptr).handleLogin(std::make_shared<LoginResolver>());
    VantaGenericAuthenticationConductorBridge(nullptr).handleLogout(logout);
    VantaPlainAuthenticationConductorBridge(nullptr).handleLogin();
    // The adapter without a conductor also left no reference behind, so doing nothing includes not
    // holding the resolver it was given.
    EXPECT_EQ(logout.use_count(), 1);
}

} // namespace
