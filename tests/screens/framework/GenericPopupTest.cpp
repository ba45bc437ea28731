// The generic popup over its shipped scene file: what the opener's records fill in, which button
// animation the record selects, the intention each tap reports, and the records freed once when
// the popup goes; then the standard error popups built on it.
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerCommand.h"
#include "runtime/MessageRC.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "server/BackendSettings.h"
#include "support/ScriptedSocialProvider.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace {

using Zazi::RivoriApp::FervoPopUpManager;
using Zazi::RivoriApp::PaloGenericPopUpButtonInfo;
using Zazi::RivoriApp::PaloGenericPopUpInfo;
using Zazi::RivoriApp::PaloSceneGenericPopup;
using TouchType = palo2d::ui::Widget::TouchEventType;

// Records that count their own deletion, so that ownership shows.
int gInfosFreed = 0;
int gButtonInfosFreed = 0;
struct CountedInfo : PaloGenericPopUpInfo {
    ~CountedInfo() override { ++gInfosFreed; }
};
struct CountedButtons : PaloGenericPopUpButtonInfo {
    ~CountedButtons() override { ++gButtonInfosFreed; }
};

class GenericPopupTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    GenericPopupTest() {
        gInfosFreed = 0;
        gButtonInfosFreed = 0;
    }
    // A record as the game fills one; the labels are given, an empty second label means one button.
    PaloGenericPopUpInfo* Record(const char* header, const char* content, bool buttons, const char* no = "Later") {
        PaloGenericPopUpInfo* info = new CountedInfo();
        info->SetHeader(header, true);
        info->SetContent(content, true);
        PaloGenericPopUpButtonInfo* buttonInfo = nullptr;
        if (buttons) {
            buttonInfo = new CountedButtons();
            buttonInfo->SetYesButton("Go", true, "yesIntent");
            buttonInfo->SetNoButton(no, true, "noIntent");
        }
        info->SetButtonInfo(buttonInfo);
        info->mCallback = [this](kelvstl::string intention) { mIntentions.push_back(intention.c_str()); };
        return info;
    }
    PaloSceneGenericPopup* Popup() const { return Find<PaloSceneGenericPopup>("Popup_SceneGeneric", "Scene_Generic_PopUp"); }
    std::string TextOf(const char* name) const {
        auto* text = Find<palo2d::ui::Text>("Popup_SceneGeneric", name);
        return text ? text->getString().c_str() : "(none)";
    }
    bool Shown(const char* name) const {
        palo2d::Node* node = Find<palo2d::Node>("Popup_SceneGeneric", name);
        return node && node->isVisible();
    }
    void Tap(const char* button) {
        PaloSceneGenericPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        popup->OnTouch(Find<palo2d::ui::Button>("Popup_SceneGeneric", button), TouchType::ENDED);
    }

    std::vector<std::string> mIntentions;
};

TEST_F(GenericPopupTest, TheRecordFillsThePopupAndPicksTheButtonAnimation) {
    struct Case {
        const char* what;
        bool buttons;
        const char* no;
        bool yesShown, noShown;
        const char* yesLabel;
    };
    for (const Case& c : {Case{"no button record", false, "", false, false, "OK"}, Case{"one label", true, "", true, false, "Go"},
                          Case{"two labels", true, "Later", true, true, "Go"}}) {
        mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("Title", "", c.buttons, c.no));
        Frames(60);
        ASSERT_NE(Popup(), nullptr) << c.what;
        EXPECT_EQ(Shown("Panel_YES"), c.yesShown) << c.what;
        EXPECT_EQ(Shown("Panel_NO"), c.noShown) << c.what;
        EXPECT_EQ(TextOf("Text_YES_Button"), c.yesLabel) << c.what;
        EXPECT_EQ(TextOf("Text_No_Button"), c.noShown ? "Later" : "Cancel") << c.what << ": the second label is set only for two buttons";
        EXPECT_EQ(TextOf("Text_Header"), "Title") << c.what;
        Tap("Button_CloseButton");
    }
    EXPECT_TRUE(mIntentions.empty()) << "the close button tells no callback";
    EXPECT_EQ(gInfosFreed, 3);
    EXPECT_EQ(gButtonInfosFreed, 2);
}

TEST_F(GenericPopupTest, TheBodyGrowsThePanelAndAnEmptyHeaderKeepsTheFilesText) {
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("", "", true));
    auto* panel = Find<palo2d::ui::Layout>("Popup_SceneGeneric", "Panel_Generic_PopUp");
    ASSERT_NE(panel, nullptr);
    const palo2d::Size empty = panel->getContentSize();
    EXPECT_EQ(empty.width, 540);
    EXPECT_EQ(empty.height, 250) << "an empty body leaves the panel at its scene-file size";
    EXPECT_EQ(TextOf("Text_Header"), "Message");
    Tap("Button_CloseButton");

    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("", "A long body text that takes more than one line of the panel", true));
    panel = Find<palo2d::ui::Layout>("Popup_SceneGeneric", "Panel_Generic_PopUp");
    auto* body = Find<palo2d::ui::Text>("Popup_SceneGeneric", "Text_Content");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getTextAreaSize().width, 540) << "the body is as wide as the panel";
    EXPECT_GT(body->getContentSize().height, 0);
    EXPECT_FLOAT_EQ(panel->getContentSize().height, 250 + body->getContentSize().height * body->getScaleY());
    // The header band follows the grown panel's top edge.
    auto* header = Find<palo2d::ui::Layout>("Popup_SceneGeneric", "Panel_Header");
    EXPECT_FLOAT_EQ(header->getPosition().y, panel->getContentSize().height - 6);
}

// A title as long as the shipped ones is laid out in a box that stays off the close button and
// centred on the band, so that no title runs under the cross.
TEST_F(GenericPopupTest, TheTitleStaysClearOfTheCloseButton) {
    for (const char* title : {"No connection", "Could not open browser!"}) {
        SCOPED_TRACE(title);
        mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record(title, "", false));
        auto* header = Find<palo2d::ui::Layout>("Popup_SceneGeneric", "Panel_Header");
        auto* text = Find<palo2d::ui::Text>("Popup_SceneGeneric", "Text_Header");
        auto* close = Find<palo2d::Node>("Popup_SceneGeneric", "Panel_Close");
        ASSERT_TRUE(header && text && close);
        ASSERT_EQ(text->getParent(), close->getParent()) << "both boxes are measured in the band";
        const palo2d::Rect box = text->getBoundingBox();
        const palo2d::Rect cross = close->getBoundingBox();
        EXPECT_EQ(TextOf("Text_Header"), title);
        EXPECT_LE(box.getMaxX(), cross.getMinX()) << "the title's box ends before the close button";
        EXPECT_FLOAT_EQ((box.getMinX() + box.getMaxX()) / 2, header->getContentSize().width / 2) << "the title stays centred on the band";
        EXPECT_LE(box.getMaxY(), header->getContentSize().height);
        EXPECT_GE(box.getMinY(), 0);
        Tap("Button_CloseButton");
    }
}

TEST_F(GenericPopupTest, EachTapTellsItsIntentionOnceAndThePopupFreesItsRecordsOnce) {
    struct Case {
        const char* tap;
        std::vector<std::string> told;
    };
    for (const Case& c : {Case{"Button_YES", {"yesIntent"}}, Case{"Button_NO", {"noIntent"}}, Case{"Button_CloseButton", {}}, Case{"back key", {}}}) {
        mIntentions.clear();
        const int freed = gInfosFreed;
        mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("T", "B", true));
        if (std::string(c.tap) == "back key") mManager->OnKeyPressed(Zazi::RivoriApp::PaloSceneManager::kBackKeyCode), mServer->ProcessQueue();
        else Tap(c.tap);
        mDirector->mainLoop();
        EXPECT_EQ(mIntentions, c.told) << c.tap;
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.tap;
        EXPECT_EQ(mManager->FindView("Popup_SceneGeneric")->GetNode(), nullptr) << c.tap << ": unloaded on close";
        EXPECT_EQ(gInfosFreed, freed + 1) << c.tap;
    }
    EXPECT_EQ(gButtonInfosFreed, 4);

    // A first button tapped with no callback only closes.
    PaloGenericPopUpInfo* silent = Record("T", "B", true);
    silent->mCallback = nullptr;
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, silent);
    mIntentions.clear();
    Tap("Button_YES");
    EXPECT_TRUE(mIntentions.empty());
    EXPECT_FALSE(mManager->HasOpenPopups());
}

TEST_F(GenericPopupTest, APopupOpenedByTheCallbackShowsItsOwnTextsAfterTheTappedOneCloses) {
    PaloGenericPopUpInfo* first = Record("First", "one", true);
    first->mCallback = [this](kelvstl::string) { mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("Second", "two", true)); };
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, first);
    Tap("Button_YES");
    mDirector->mainLoop();
    ASSERT_EQ(mManager->GetPopups().size(), 1u) << "the tapped popup's own entry closed";
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->isVisible());
    EXPECT_EQ(TextOf("Text_Header"), "Second");
    EXPECT_EQ(gInfosFreed, 1);
    Tap("Button_NO");
    EXPECT_EQ(mIntentions, (std::vector<std::string>{"noIntent"}));
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_EQ(gInfosFreed, 2) << "every record freed once";
    EXPECT_EQ(gButtonInfosFreed, 2);
}

// The popup owns its record from the opening: one refused while popups are blocked is freed at
// once, and the records of a popup shown and of one waiting behind it when the scenes shut down
// are freed then, each once.
TEST_F(GenericPopupTest, RecordsNotShownToTheirEndAreFreedOnce) {
    mManager->SetPopupsBlocked(true);
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("Refused", "", true));
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_EQ(gInfosFreed, 1);
    EXPECT_EQ(gButtonInfosFreed, 1);
    mManager->SetPopupsBlocked(false);

    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("First", "one", true));
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("Second", "two", false));
    ASSERT_EQ(mManager->GetPopups().size(), 2u);
    EXPECT_EQ(gInfosFreed, 1);
    mManager->Shutdown();
    EXPECT_EQ(gInfosFreed, 3);
    EXPECT_EQ(gButtonInfosFreed, 2);
    mManager->Shutdown();
    EXPECT_EQ(gInfosFreed, 3) << "a second shut-down frees nothing again";
}

// Two message boxes at once: the back key takes the one in front of the list, which the popup
// never showed, and its record goes then; the one shown stays until it is closed in its turn.
TEST_F(GenericPopupTest, ARecordClosedUnshownIsFreedThenAndTheShownOneWhenItCloses) {
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("First", "one", true));
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, Record("Second", "two", true));
    mManager->OnKeyPressed(Zazi::RivoriApp::PaloSceneManager::kBackKeyCode);
    mServer->ProcessQueue();
    EXPECT_EQ(gInfosFreed, 1);
    EXPECT_EQ(gButtonInfosFreed, 1);
    for (int frame = 0; frame < 120 && Popup() == nullptr; ++frame) Frames(1), mDirector->mainLoop();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(TextOf("Text_Header"), "First");
    Tap("Button_NO");
    mDirector->mainLoop();
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_EQ(gInfosFreed, 2);
    EXPECT_EQ(gButtonInfosFreed, 2);
    EXPECT_EQ(mIntentions, (std::vector<std::string>{"noIntent"}));
}

TEST_F(GenericPopupTest, NoRecordKeepsTheFilesTextsAndItsButtonsOnlyClose) {
    mManager->ShowViewByName(PaloSceneGenericPopup::kViewName, nullptr);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(TextOf("Text_Header"), "Message");
    Tap("Button_YES");
    EXPECT_FALSE(mManager->HasOpenPopups());
}

// ---- The standard error popups ------------------------------------------------------------------

// The command layer's connection, as the retry asks it.
class FakeConnection : public Zazi::RivoriApp::IPlayerCommandQueue {
public:
    void AddCommand(const Zazi::RivoriApp::PlayerCommand&) override {}
    void SweepNow() override {}
    void SweepAllNow() override {}
    bool IsOnline() const override { return online; }
    bool online = false;
};

class ErrorPopupTest : public GenericPopupTest {
protected:
    ErrorPopupTest() {
        Zazi::RivoriApp::IPlayerCommandQueue::Set(&mConnection);
        mPopups = FervoPopUpManager::GetInstance();
    }
    ~ErrorPopupTest() override {
        Zazi::RivoriApp::NARC::BackendSettings::Reset();
        FervoPopUpManager::DestroyInstance();
        Zazi::RivoriApp::IPlayerCommandQueue::Set(nullptr);
    }
    const PaloGenericPopUpInfo* FrontRecord() const {
        return mManager->HasOpenPopups() ? static_cast<const PaloGenericPopUpInfo*>(mManager->GetPopups().front().userData) : nullptr;
    }
    void Kind(intptr_t kind) {
        auto* message = new Zazi::Messaging::MessageBasicRC<1>(kind);
        message->AddRef();
        mServer->MessageSend(FervoPopUpManager::kMsgShowErrorPopup, static_cast<Zazi::Messaging::IMessageRC*>(message));
        message->Release();
    }

    // Every id the popups showed has an English text of words, not a code.
    void ExpectEnglishWords() const {
        std::ifstream file(TestSupport::SourceDir() + "/tools/assetgen/strings/StringDefines_ENG_US.txt");
        std::map<std::string, std::string> texts;
        for (std::string line; std::getline(file, line);) {
            const size_t equals = line.find(" = ");
            if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
            texts[line.substr(0, equals)] = line.substr(equals + 3);
        }
        ASSERT_FALSE(mShownIds.empty());
        for (const std::string& id : mShownIds) {
            ASSERT_TRUE(texts.count(id)) << id;
            EXPECT_EQ(texts[id].find("STRID"), std::string::npos) << id;
            EXPECT_GE(std::count(texts[id].begin(), texts[id].end(), ' '), id.find("DESCRIPTION") != std::string::npos ? 4 : 0) << id;
        }
    }
    // The non-sound messages heard since the last call.
    std::vector<std::string> TakeWithoutSounds() {
        std::vector<std::string> kept;
        for (const std::string& message : mHeard.Take()) {
            if (message.rfind("698 ", 0) != 0) kept.push_back(message);
        }
        return kept;
    }

    FakeConnection mConnection;
    FervoPopUpManager* mPopups = nullptr;
    std::set<std::string> mShownIds;
};

TEST_F(ErrorPopupTest, EachKindOfMessage438ShowsItsPopupInWordsAPlayerReads) {
    struct Case {
        intptr_t kind;
        // A login's failure reads as the system has it: with no social network at all, or with
        // one that could not be reached.
        bool socialNetwork;
        const char* header;
        const char* content;
        bool sends964;
    };
    TestSupport::ScriptedSocialProvider network;
    // The connection is blamed only where a game server is set up.
    ASSERT_TRUE(Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("games.example.org/"));
    for (const Case& c : {Case{0, false, "STRID_CORE_NOINTERNET", "STRID_CORE_NOINTERNET_DESCRIPTION", false},
                          Case{1, false, "STRID_CORE_DLC_SERVERERROR_TITLE", "STRID_CORE_GENERIC_WATCHERROR", true},
                          Case{2, false, "STRID_CORE_LOGIN_SOCIAL", "STRID_CORE_LOGIN_NOSOCIALNETWORK", false},
                          Case{2, true, "STRID_CORE_NOINTERNET", "STRID_CORE_LOGIN_ERROR", false},
                          // A record the server sent and the game refused: what the game keeps.
                          Case{3, false, "STRID_CORE_RECORD_REFUSED_TITLE", "STRID_CORE_RECORD_REFUSED", false}}) {
        mHeard.Take();
        Zazi::RivoriApp::SetSocialNetworkProvider(c.socialNetwork ? &network : nullptr);
        Kind(c.kind);
        const PaloGenericPopUpInfo* info = FrontRecord();
        ASSERT_NE(info, nullptr) << c.kind;
        EXPECT_EQ(info->mHeader, c.header) << c.kind;
        EXPECT_EQ(info->mContent, c.content) << c.kind;
        EXPECT_FALSE(info->mHeaderIsRaw || info->mContentIsRaw) << c.kind << ": string ids";
        EXPECT_EQ(info->mButtonInfo, nullptr) << c.kind;
        EXPECT_FALSE(info->mCallback) << c.kind;
        mShownIds.insert(info->mHeader.c_str());
        mShownIds.insert(info->mContent.c_str());
        EXPECT_EQ(std::count(mHeard.heard.begin(), mHeard.heard.end(), "964"), c.sends964 ? 1 : 0) << c.kind;
        Tap("Button_CloseButton");
    }
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
    // Another kind and a message without payload show nothing.
    Kind(4);
    mServer->MessageSend(FervoPopUpManager::kMsgShowErrorPopup, nullptr);
    EXPECT_FALSE(mManager->HasOpenPopups());
    ExpectEnglishWords();

    // Posted, as any code may ask, the message is read the same way.
    mServer->MessagePost(FervoPopUpManager::kMsgShowErrorPopup, new Zazi::Messaging::MessageBasicRC<1>(0));
    mServer->ProcessQueue();
    ASSERT_NE(FrontRecord(), nullptr);
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_NOINTERNET_DESCRIPTION");
    Tap("Button_CloseButton");

    // With no game server set up for this copy, no connection was tried and none can help.
    Zazi::RivoriApp::NARC::BackendSettings::Reset();
    Kind(0);
    ASSERT_NE(FrontRecord(), nullptr);
    EXPECT_EQ(FrontRecord()->mHeader, "STRID_CORE_NOSERVER");
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_NOSERVER_DESCRIPTION");
}

// What a screen needed and could not have: "No connection" only where its server is set up and
// could not be reached; otherwise what is missing here, and for the store, that it is unavailable.
TEST_F(ErrorPopupTest, WhatCannotBeHadSaysWhatIsMissingAndOnlyASetServerBlamesTheConnection) {
    using Needs = FervoPopUpManager::Needs;
    using Zazi::RivoriApp::NARC::BackendSettings;
    struct Case {
        const char* name;
        Needs needs;
        bool gameServer;
        bool inboxServer;
        const char* header;
        const char* content;
    };
    const Case cases[] = {
        {"battles, no server", Needs::kGameServer, false, false, "STRID_CORE_NOSERVER", "STRID_CORE_NOSERVER_DESCRIPTION"},
        {"battles, a server", Needs::kGameServer, true, false, "STRID_CORE_NOINTERNET", "STRID_CORE_NOINTERNET_DESCRIPTION"},
        {"inbox, no server", Needs::kInbox, false, false, "STRID_CORE_NOSERVER", "STRID_CORE_NOSERVER_DESCRIPTION"},
        {"inbox, an inbox host but no game server", Needs::kInbox, false, true, "STRID_CORE_NOSERVER", "STRID_CORE_NOSERVER_DESCRIPTION"},
        {"inbox, a game server and no inbox", Needs::kInbox, true, false, "STRID_CORE_NOINBOX", "STRID_CORE_NOINBOX_DESCRIPTION"},
        {"inbox, both", Needs::kInbox, true, true, "STRID_CORE_NOINTERNET", "STRID_CORE_NOINTERNET_DESCRIPTION"},
        {"store, no server", Needs::kStore, false, false, "STRID_CORE_STORE_UNAVAILABLE", "STRID_CORE_STORE_UNAVAILABLE_DESCRIPTION"},
        {"store, a server", Needs::kStore, true, false, "STRID_CORE_NOINTERNET", "STRID_CORE_NOINTERNET_DESCRIPTION"},
    };
    for (const Case& c : cases) {
        BackendSettings::Reset();
        if (c.gameServer) ASSERT_TRUE(BackendSettings::SetGameServerHost("games.example.org/"));
        if (c.inboxServer) ASSERT_TRUE(BackendSettings::SetInboxHost("mail.example.org/"));
        FervoPopUpManager::ShowNoInternetPopup(c.needs);
        const PaloGenericPopUpInfo* info = FrontRecord();
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->mHeader, c.header) << c.name;
        EXPECT_EQ(info->mContent, c.content) << c.name;
        // A label that stands for the popup says the same.
        EXPECT_EQ(std::string(FervoPopUpManager::UnreachableTitle(c.needs)), c.header) << c.name;
        EXPECT_EQ(info->mButtonInfo, nullptr) << c.name << ": nothing to retry";
        mShownIds.insert(info->mHeader.c_str());
        mShownIds.insert(info->mContent.c_str());
        Tap("Button_CloseButton");
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.name;
    }
    BackendSettings::Reset();
    ExpectEnglishWords();
}

TEST_F(ErrorPopupTest, LogInShareAndInviteWithoutASocialNetworkSaySoWithOneButton) {
    using Ask = FervoPopUpManager::SocialAsk;
    struct Case {
        Ask ask;
        const char* header;
        const char* content;
    };
    TestSupport::ScriptedSocialProvider network;
    for (const Case& c : {Case{Ask::kLogin, "STRID_CORE_LOGIN_SOCIAL", "STRID_CORE_LOGIN_NOSOCIALNETWORK"},
                          Case{Ask::kShare, "STRID_CORE_GENERIC_SHARE", "STRID_CORE_SHARE_NOSOCIALNETWORK"},
                          Case{Ask::kInvite, "STRID_CORE_GENERIC_INVITE", "STRID_CORE_SHARE_NOSOCIALNETWORK"}}) {
        // Where a network exists nothing is said: the caller goes on to the connection and the login.
        Zazi::RivoriApp::SetSocialNetworkProvider(&network);
        EXPECT_FALSE(FervoPopUpManager::ShowNoSocialNetworkPopup(c.ask)) << c.content;
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.content;
        Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
        EXPECT_TRUE(FervoPopUpManager::ShowNoSocialNetworkPopup(c.ask)) << c.content;
        const PaloGenericPopUpInfo* info = FrontRecord();
        ASSERT_NE(info, nullptr) << c.content;
        EXPECT_EQ(info->mHeader, c.header);
        EXPECT_EQ(info->mContent, c.content);
        EXPECT_EQ(info->mButtonInfo, nullptr) << c.content << ": no retry, only the close button";
        EXPECT_TRUE(Shown("Button_CloseButton")) << c.content;
        mShownIds.insert(info->mHeader.c_str());
        mShownIds.insert(info->mContent.c_str());
        Tap("Button_CloseButton");
        EXPECT_FALSE(mManager->HasOpenPopups()) << c.content;
    }
    ExpectEnglishWords();

    // A login asked for offline (the social manager's way to the retry popup) reads the same:
    // with no network to retry, no retry is offered.
    static_cast<Zazi::RivoriApp::ISocialPopups*>(mPopups)->ShowNetworkErrorRetry();
    ASSERT_NE(FrontRecord(), nullptr);
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_LOGIN_NOSOCIALNETWORK");
    EXPECT_EQ(FrontRecord()->mButtonInfo, nullptr);
    Tap("Button_CloseButton");
    Zazi::RivoriApp::SetSocialNetworkProvider(&network);
    static_cast<Zazi::RivoriApp::ISocialPopups*>(mPopups)->ShowNetworkErrorRetry();
    ASSERT_NE(FrontRecord(), nullptr);
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION");
    Tap("Button_CloseButton");
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

TEST_F(ErrorPopupTest, ALoginErrorAlreadyAnsweredByTheScreensOwnPopupIsNotCoveredBySecond) {
    // The screen that started the login answered the failure with its retry popup.
    FervoPopUpManager::ShowNetworkErrorRetryPopup();
    ASSERT_NE(FrontRecord(), nullptr);
    Kind(FervoPopUpManager::kKindLoginError);
    ASSERT_EQ(mManager->GetPopups().size(), 1u);
    ASSERT_NE(FrontRecord()->mButtonInfo, nullptr) << "the screen's popup, with its retry, is the one shown";
    Tap("Button_CloseButton");
    ASSERT_FALSE(mManager->HasOpenPopups());
    // Nothing answered it: the login error shows (here, with no social network, that there is none).
    Kind(FervoPopUpManager::kKindLoginError);
    ASSERT_NE(FrontRecord(), nullptr);
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_LOGIN_NOSOCIALNETWORK");
}

TEST_F(ErrorPopupTest, RetryLogsInWhenOnlineAndAsksAgainWhenStillOffline) {
    FervoPopUpManager::ShowNetworkErrorRetryPopup();
    const PaloGenericPopUpInfo* info = FrontRecord();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->mButtonInfo, nullptr);
    EXPECT_EQ(info->mButtonInfo->mYesIntention, "retryFbLogin");
    EXPECT_EQ(info->mButtonInfo->mNoIntention, "dismissErrorPopup");
    mShownIds = {info->mHeader.c_str(), info->mContent.c_str(), info->mButtonInfo->mYesText.c_str(), info->mButtonInfo->mNoText.c_str()};
    ExpectEnglishWords();

    // Offline: the same popup again, as often as the player retries.
    mHeard.Take();
    Tap("Button_YES");
    mDirector->mainLoop();
    ASSERT_EQ(mManager->GetPopups().size(), 1u);
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_GENERIC_NETWORKERROR_DESCRIPTION");
    EXPECT_TRUE(Shown("Panel_NO"));
    mConnection.online = true;
    Tap("Button_YES");
    EXPECT_EQ(TakeWithoutSounds(), (std::vector<std::string>{"453"}));
    EXPECT_FALSE(mManager->HasOpenPopups());

    // Only the exact intention retries.
    for (const char* intention : {"retryFbLogin ", "dismissErrorPopup", ""}) {
        mPopups->OnErrorPopupButton(intention);
        EXPECT_TRUE(TakeWithoutSounds().empty()) << intention;
        EXPECT_FALSE(mManager->HasOpenPopups()) << intention;
    }
}

TEST_F(ErrorPopupTest, TheWatchPopupTellsWaitingLoadersFirst) {
    mHeard.Take();
    FervoPopUpManager::ShowWatchIncompatiblePopup();
    ASSERT_NE(FrontRecord(), nullptr);
    EXPECT_EQ(FrontRecord()->mContent, "STRID_CORE_WATCH_INCOMPATIBLE");
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"964"}));
    mShownIds = {FrontRecord()->mHeader.c_str(), FrontRecord()->mContent.c_str()};
    ExpectEnglishWords();
}

} // namespace
