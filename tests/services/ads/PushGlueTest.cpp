// The push glue: the push service's answers as notices, the notification listener's battle note
// and opened links, the application delegate hook's birth date and build configuration, and the
// video player's states around the application's life cycle.
#include "services/ads/PNConnectionDelegate.h"
#include "services/ads/RivoriPushNotificationListener.h"
#include "services/ads/UIApplicationDelegateHook.h"
#include "services/ads/UpsightManager.h"
#include "services/ads/VideoPlayer.h"

#include "audio/AudioInteruptHandler.h"
#include "platform/NotificationCenter.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "sdk/core/VantaError.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PNConnectionDelegate;

// The observers get this struct's address as their context, so it must stay in place while they
// are registered. The test resets it by assignment for that reason.
struct NoticeCounts {
    int mRegistered = 0;
    int mFailed = 0;
};

// Statuses 200 to 299 count as accepted and everything else, 0 included, as a failure. One answer
// raises exactly one of the two notices, and the text left behind is the status, a colon, a space
// and the body.
TEST(PNConnectionDelegate, OnlyAnAcceptedAnswerIsARegistration) {
    NoticeCounts counts;
    Zazi::Brasq::NotificationCenter::AddObserver(PNConnectionDelegate::kRegisteredNotice,
                                                 [](void* c) { ++static_cast<NoticeCounts*>(c)->mRegistered; }, &counts);
    Zazi::Brasq::NotificationCenter::AddObserver(PNConnectionDelegate::kErrorNotice,
                                                 [](void* c) { ++static_cast<NoticeCounts*>(c)->mFailed; }, &counts);
    struct Row {
        int32_t mStatus;
        const char* mBody;
        bool mRegistered;
        const char* mText;
    };
    // 199 and 300 sit just outside the accepted range, 200 and 299 on its edges. An empty body
    // keeps the separator, hence "204: " with its trailing space.
    const Row rows[] = {{200, "ok", true, "200: ok"},       {204, "", true, "204: "},         {299, "x", true, "299: x"},
                        {500, "x", false, "500: x"},        {199, "early", false, "199: early"}, {300, "moved", false, "300: moved"},
                        {401, "denied", false, "401: denied"}, {0, "", false, "0: "}};
    PNConnectionDelegate delegate;
    for (const Row& row : rows) {
        counts = NoticeCounts{};
        const std::string body = row.mBody;
        delegate.receivedRegistrationData(std::vector<uint8_t>(body.begin(), body.end()), row.mStatus);
        EXPECT_EQ(counts.mRegistered, row.mRegistered ? 1 : 0) << row.mStatus;
        EXPECT_EQ(counts.mFailed, row.mRegistered ? 0 : 1) << row.mStatus;
        EXPECT_EQ(PNConnectionDelegate::LastNoticeText(), row.mText);
    }
    counts = NoticeCounts{};
    // A connection error has no status and body to join, so the notice text is the error's own
    // description. It raises the same failure notice as a refused answer.
    delegate.connectionError(std::make_shared<Zazi::Vanta::VantaError>(nullptr, "HttpError", 401, "denied"));
    EXPECT_EQ(counts.mFailed, 1);
    EXPECT_EQ(PNConnectionDelegate::LastNoticeText(), "HttpError(401): denied Cause: null");
    // Tracking answers are only logged.
    counts = NoticeCounts{};
    // Even a 500 raises no notice here: a failed tracking call must not look like a failed
    // registration.
    delegate.receivedEventTrackingResponseWithData({}, 500);
    delegate.receivedInAppNotificationResponseWithData({}, 200);
    EXPECT_EQ(counts.mRegistered + counts.mFailed, 0);
    // The observers are removed by their context pointer. The counts live on this test's stack, so
    // a registration left behind would let a later notice write into dead memory.
    Zazi::Brasq::NotificationCenter::RemoveObserver(&counts);
}

// Records messages in order of arrival. The data word is kept as a number and not followed, so it
// does not matter whether a payload is still alive when the test looks.
class HeardIds : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        mIds.push_back(id);
        mData.push_back(reinterpret_cast<intptr_t>(data));
        return false;
    }
    std::vector<uint32_t> mIds;
    std::vector<intptr_t> mData;
};

// Gives a test a message server and takes down only one that its own CreateServer call reported as
// made. Declared first in a test, it is destroyed last, so handlers and players declared after it
// still have a server while they go.
class GameServerScope {
public:
    GameServerScope() { mCreated = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()); }
    ~GameServerScope() {
        if (mCreated) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    Zazi::Messaging::Server* Server() { return Zazi::GameFoundation::GameMessaging::GetServer(); }

private:
    bool mCreated = false;
};

// The listener compares the note's whole body with the battle text. A trailing space, an empty
// body or another note's text sends nothing.
TEST(RivoriPushNotificationListener, OnlyTheBattlePendingNoteBecomesMessage135) {
    GameServerScope game;
    HeardIds heard;
    game.Server()->AddHandler(&heard, 135, false, 0);
    Zazi::RivoriApp::RivoriPushNotificationListener listener;
    struct Row {
        const char* mBody;
        size_t mHeard;
    };
    // Without the string tables the text of an id is the id itself.
    for (const Row& row : {Row{"STRID_CORE_BATTLE_PENDING_PN", 1}, Row{"STRID_CORE_BATTLE_PENDING_PN ", 1}, Row{"", 1},
                           Row{"Your energy is full", 1}}) {
        listener.OnLocalNotification(nullptr, {row.mBody, "Play", "", 1});
        // The expected figure is a running total, so the 1 in the later rows means that nothing
        // was added after the first.
        EXPECT_EQ(heard.mIds.size(), row.mHeard) << row.mBody;
    }
    // The handler is a local object, and a server that was there before this test would keep a
    // pointer to it.
    game.Server()->RemoveHandler(&heard, 135);
}

// A new registration overwrites the stored token, so the getter gives the latest one.
TEST(RivoriPushNotificationListener, TheDeviceTokenIsKept) {
    Zazi::RivoriApp::RivoriPushNotificationListener listener;
    listener.OnRemoteRegistration(nullptr, {"00ff10", nullptr});
    EXPECT_EQ(listener.GetDeviceToken(), "00ff10");
    listener.OnRemoteRegistration(nullptr, {"abcd", nullptr});
    EXPECT_EQ(listener.GetDeviceToken(), "abcd");
}

// The birth year is the given year less the age: 2017 and 20 give 1997. Day and month are fixed,
// since an age does not tell them.
TEST(UIApplicationDelegateHook, TheBirthDateIsTheFirstOfJanuaryOfTheBirthYearAtLocalMidnight) {
    struct Row {
        int32_t mYear;
        int32_t mAge;
        int mBirthYear;
    };
    for (const Row& row : {Row{2017, 20, 1997}, Row{2027, 13, 2014}, Row{2000, 1, 1999}}) {
        const Zazi::Vanta::VantaBirthDate birth = Zazi::Ads::UIApplicationDelegateHook::BirthDateFor(row.mYear, row.mAge);
        // An empty result must end the test here, because reading through an empty optional below
        // is undefined.
        ASSERT_TRUE(birth.has_value());
        const std::time_t seconds = std::chrono::system_clock::to_time_t(*birth);
        // Reading the moment back in local time keeps the test valid in any time zone; in UTC,
        // midnight could fall on 31 December. The tm fields count years from 1900 and months from
        // 0.
        std::tm local{};
        localtime_r(&seconds, &local);
        EXPECT_EQ(local.tm_year + 1900, row.mBirthYear);
        EXPECT_EQ(local.tm_mon, 0);
        EXPECT_EQ(local.tm_mday, 1);
        EXPECT_EQ(local.tm_hour, 0);
        EXPECT_EQ(local.tm_min, 0);
    }
}

TEST(UIApplicationDelegateHook, TheShippedBuildRegistersLive) { EXPECT_FALSE(Zazi::Ads::UIApplicationDelegateHook::UsesSandbox()); }

TEST(UIApplicationDelegateHook, WithoutAnAgeOrABackendIdNothingIsRegistered) {
    // No player record and no backend environment here: the registration stops before the push
    // component, which is never fetched.
    Zazi::Ads::UIApplicationDelegateHook::Create();
    Zazi::Ads::UIApplicationDelegateHook* hook = Zazi::Ads::UIApplicationDelegateHook::Get();
    ASSERT_NE(hook, nullptr);
    Zazi::Ads::UIApplicationDelegateHook::SetPushComponent();
    Zazi::Ads::UIApplicationDelegateHook::ReRegisterPushComponent();
    EXPECT_EQ(hook->pushComponent(), Zazi::Vanta::VantaPushOrra::getComponent());
    Zazi::Ads::UIApplicationDelegateHook::Destroy();
    // Destroy must clear the shared pointer, or Get would hand out a dead object. The local hook
    // pointer is no longer usable after that call.
    EXPECT_EQ(Zazi::Ads::UIApplicationDelegateHook::Get(), nullptr);
}

// ---- The video player ---------------------------------------------------------------------------

class RecordingMovie : public Zazi::RivoriApp::IMovieController {
public:
    void Pause() override { mCalls.push_back("pause"); }
    void Stop() override { mCalls.push_back("stop"); }
    std::vector<std::string> mCalls;
};

// Messages 0, 2 and 3 set the inactive flag and 1, 4 and 6 clear it; 5 and 7 arrive with it clear
// and leave it so. Messages 2 and 3 also pause the movie on screen, while the return messages do
// not resume or stop it.
TEST(VideoPlayer, TheLifeCycleSetsTheInactiveFlagAndPausesAMovieOnScreen) {
    GameServerScope game;
    Zazi::RivoriApp::VideoPlayer player;
    player.Init(nullptr);
    RecordingMovie movie;
    struct Row {
        uint32_t mId;
        bool mWithMovie;
        bool mInactive;
        // A running total over the rows: it goes to 1 at message 2 and to 2 at message 3.
        size_t mPauses;
    };
    const Row rows[] = {{0, false, true, 0}, {1, false, false, 0}, {2, true, true, 1}, {4, true, false, 1},
                        {3, true, true, 2},  {6, true, false, 2},  {5, true, false, 2}, {7, true, false, 2}};
    for (const Row& row : rows) {
        // The first two rows run with no controller, so message 0 must set the flag without
        // touching a movie.
        player.SetMovieController(row.mWithMovie ? &movie : nullptr);
        game.Server()->MessageSend(row.mId, nullptr);
        EXPECT_EQ(player.IsApplicationInactive(), row.mInactive) << row.mId;
        EXPECT_EQ(movie.mCalls.size(), row.mPauses) << row.mId;
    }
    player.Shutdown();
    // The flag was clear after the last row and message 0 would set it, so a clear flag here means
    // that Shutdown took the player off the server.
    game.Server()->MessageSend(0, nullptr);
    EXPECT_FALSE(player.IsApplicationInactive());
}

// Runs the finish twice, with the application active and then inactive, and expects the same
// outcome. The ambient category lets other audio go on beside the game's.
TEST(VideoPlayer, AFinishedMovieStopsAndClearsItsStateAndTheSessionMixesMeanwhile) {
    GameServerScope game;
    Zazi::RivoriApp::VideoPlayer* player = Zazi::RivoriApp::VideoPlayer::GetInstance();
    player->Init(nullptr);
    RecordingMovie movie;
    for (bool inactive : {false, true}) {
        player->SetMovieController(&movie);
        player->SetPlaying(true);
        Zazi::RivoriApp::VideoPlayerNotifyListener listener(&movie, nullptr);
        EXPECT_EQ(Zazi::RivoriApp::AudioInteruptHandler::GetInstance()->GetCategory(),
                  Zazi::RivoriApp::AudioInteruptHandler::Category::kAmbient);
        EXPECT_FALSE(Zazi::RivoriApp::AudioInteruptHandler::GetInstance()->IsSessionActive());
        game.Server()->MessageSend(inactive ? 2 : 1, nullptr);
        // Message 2 pauses the movie on screen, so the list is emptied to leave just what the
        // finish itself calls.
        movie.mCalls.clear();
        listener.MoviePlayBackDidFinish(&movie);
        EXPECT_FALSE(player->IsPlaying());
        // The finish drops the controller as well as the playing flag, which is why each pass sets
        // both again at its start.
        EXPECT_EQ(player->GetMovieController(), nullptr);
        EXPECT_EQ(movie.mCalls, (std::vector<std::string>{"stop"}));
    }
    // The player leaves the server before it is destroyed, and both singletons go before the
    // server scope ends.
    player->Shutdown();
    Zazi::RivoriApp::VideoPlayer::DestroyInstance();
    Zazi::RivoriApp::AudioInteruptHandler::DestroyInstance();
}

} // namespace
