// The scene manager over a registry of its own and scene files made by the scene tool: the
// registry's reading, the state switch into the menus, scene navigation with and without
// animations, the popup list, the back key, history rebuilt per game mode, and the messages sent.
#include "ImageAssets.h"
#include "SpriteSheetWriter.h"
#include "game/core/GameSession.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/timeline/TimelineCache.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"
#include "tests/screens/framework/ScreenProbe.h"

#include <functional>

namespace {

using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloView;
using History = std::vector<std::string>;

// Views with the same stateID are loaded together: seven belong to MenuState, and the queue sizes
// in the tests rest on that number. A and X share a sheet, X and Y require each other, and Ghost,
// GhostPopup and MissingPopup build no node. "Odd" has values of the wrong kind, and the last
// entry is a string that has to be passed over. Two CustomNodes entries carry the tag AScreen, so
// their order counts.
const char* const kSceneRegistry = R"({"Views":[
 {"viewName":"Loading","csbFilename":"Loading.csb","stateID":"CommonState"},
 {"viewName":"BG","csbFilename":"BG.csb","stateID":"CommonState","zDepth":"Far"},
 {"viewName":"A","csbFilename":"A.csb","stateID":"MenuState","SpriteSheetName":"Menu/MenuSheet.plist","CustomNodeAttributesTag":"AScreen"},
 {"viewName":"B","csbFilename":"B.csb","stateID":"MenuState","animIN":"in","animOUT":"out","hasBG":true,
  "bgTransitionIN":"slide","showBack":false,"zDepth":"Near","viewsReqForFlow":{"singlePlayer":"A","battles":"NONE"}},
 {"viewName":"C","csbFilename":"C.csb","stateID":"MenuState","unloadOnClose":true},
 {"viewName":"P1","csbFilename":"P1.csb","stateID":"CommonState","isPopup":true,"animIN":"in","animOUT":"out","zDepth":"Nearest",
  "SpriteSheetName":"PopupSheet.plist"},
 {"viewName":"P2","csbFilename":"P2.csb","stateID":"CommonState","isPopup":true,"unloadOnClose":true},
 {"viewName":"P3","csbFilename":"P3.csb","stateID":"MenuState","isPopup":true,"CacheFully":true,"hasMultipleInstances":true},
 {"viewName":"G","csbFilename":"G.csb","stateID":"GameplayState","SpriteSheetName":"GameSheet.plist"},
 {"viewName":"H","csbFilename":"H.csb","stateID":"GameplayState","loadOnDemand":true},
 {"viewName":"X","csbFilename":"A.csb","stateID":"MenuState","SpriteSheetName":"Menu/MenuSheet.plist","viewsReqForFlow":{"default":"Y"}},
 {"viewName":"Y","csbFilename":"A.csb","stateID":"MenuState","viewsReqForFlow":{"default":"X"}},
 {"viewName":"Ghost","csbFilename":"Ghost.csb","stateID":"MenuState"},
 {"viewName":"GhostPopup","csbFilename":"Ghost.csb","stateID":"CommonState","isPopup":true},
 {"viewName":"MissingPopup","csbFilename":"NoSuchFile.csb","stateID":"CommonState","isPopup":true},
 {"viewName":"Odd","showBack":"no","zDepth":"near","hasBG":1,"loadOnDemand":true},
 "not a view"
],
"CustomNodes":[
 {"AScreen":[{"nodeName":"A","attributes":{"Rotation":30}},{"nodeName":"Share","attributes":{"Opacity":"0x80"}}]},
 {"Other":[{"nodeName":"A","attributes":{"Rotation":90}}]},
 {"AScreen":[{"nodeName":"A","attributes":{"Rotation":45}}]}
]})";

// One alpha track with two named parts: "in" fades up over frames 0 to 10 and "out" fades down
// over frames 10 to 20. The track addresses ActionTag 1, the tag ViewScene gives its root. Tests
// run 15 or more frames to be past either part.
const char* const kInOut =
    R"(<Animation Duration="20"><Timeline ActionTag="1" Property="Alpha"><Frame FrameIndex="0" Value="0"/>)"
    R"(<Frame FrameIndex="10" Value="255"/><Frame FrameIndex="20" Value="0"/></Timeline></Animation>)"
    R"(<AnimationList><AnimationInfo Name="in" StartIndex="0" EndIndex="10"/><AnimationInfo Name="out" StartIndex="10" EndIndex="20"/></AnimationList>)";

// A view's scene: a probe screen named after the view, with the two animations when asked.
std::string ViewScene(const std::string& name, bool animated) {
    // The animation goes before the object data. The name is pasted in as it is, so it has to be
    // plain text that needs no escaping; the probe later writes it in its log.
    return std::string(animated ? kInOut : "") + "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"ScreenProbe\" Name=\"" + name +
           "\" ActionTag=\"1\"><Size X=\"480\" Y=\"320\"/></ObjectData>";
}

// A's scene also holds a social button the under-age lock knows by its user data.
std::string MenuSceneA() {
    // The button's name counts as well as its user data: the registry's AScreen entry finds
    // "Share" by name to set its opacity. The scene has no animation, so A shows and hides without
    // waiting for frames.
    return "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"ScreenProbe\" Name=\"A\" ActionTag=\"1\"><Size X=\"480\" Y=\"320\"/>"
           "<Children><AbstractNodeData ctype=\"ButtonObjectData\" Name=\"Share\" UserData=\"social\"><Size X=\"80\" Y=\"40\"/>"
           "</AbstractNodeData></Children></ObjectData>";
}

// What the manager told the rest of the game, as "<id> <text or number>".
class HeardMessages : public Zazi::Messaging::IHandler {
public:
    // The id decides how the data pointer is read. Four messages carry a text, which may be null;
    // 924 and 931 carry a number in the pointer itself, so reading those as text would follow a
    // number as an address. Other ids are written down without their data.
    bool HandleMessage(unsigned int id, void* data) override {
        std::string payload;
        if (id == 922 || id == 698 || id == 696 || id == 697) payload = data ? static_cast<const char*>(data) : "";
        else if (id == 924 || id == 931) payload = std::to_string(reinterpret_cast<intptr_t>(data));
        // An empty payload leaves the bare id without a trailing space, so "702" compares equal.
        heard.push_back(std::to_string(id) + (payload.empty() ? "" : " " + payload));
        return true;
    }
    // Gives back what was heard and leaves the list empty, so an expectation covers just the
    // messages since the previous Take.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

// Each test starts with the manager initialised and its root scene running, but no menu state
// entered; EnterMenus does that where a test needs it. Scenes, Popups and Probe then read the
// manager's state in forms that compare easily.
class SceneManagerTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    SceneManagerTest() {
        // The probe log is shared by the tests, so what an earlier one left has to go first.
        ScreenProbeLog().clear();
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        // The handlers are added before the manager exists, so nothing it sends from its start
        // onwards is missed.
        for (unsigned id : {922u, 924u, 931u, 698u, 702u, 423u, 919u, 696u, 697u, 969u, 257u}) mServer->AddHandler(&mHeard, id);
        palostudio::timeline::TimelineCache::installInSceneLoader();
        for (const char* name : {"Loading", "BG", "C", "P2", "P3", "G", "H"}) WriteScene(std::string(name) + ".csb", ViewScene(name, false));
        WriteScene("A.csb", MenuSceneA());
        // One picture per sheet, named after the sheet's state; the menu sheet comes in two parts.
        WriteSheet("Menu/MenuSheet0", "menu.png");
        WriteSheet("Menu/MenuSheet1", "menu2.png");
        WriteSheet("PopupSheet", "popup.png");
        WriteSheet("GameSheet", "game.png");
        WriteSheet("Common/Common", "common.png");
        // A root of a class nobody registered: the loader builds nothing.
        WriteScene("Ghost.csb", "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"NoSuchScreen\" Name=\"Ghost\"/>");
        for (const char* name : {"B", "P1"}) WriteScene(std::string(name) + ".csb", ViewScene(name, true));
        const std::string registry = kSceneRegistry;
        const std::u16string text(registry.begin(), registry.end());
        // The registry has to be in the store under this name before Init, which reads the views
        // and loads the sheets of the common state. The scene and sheet files above are written
        // first for the same reason.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"PaloViews"));
        mManager = PaloSceneManager::GetInstance();
        mManager->Init();
        mManager->RunRootScene();
        // One pass of the main loop lets the director take up the root scene before a test begins.
        mDirector->mainLoop();
    }
    // The manager goes first, while the store, the timeline source and the message server it works
    // with are still there. The server is taken down after them.
    ~SceneManagerTest() override {
        PaloSceneManager::DestroyInstance();
        // The profile can outlive this fixture, whose session cannot, so a pointer to that session
        // is cleared. A session set by someone else is left alone.
        if (Zazi::RivoriApp::UserProfile::HasInstance() &&
            Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession() == &mSession) {
            Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(nullptr);
        }
        JsonSettingsStore::DestroyInstance();
        palo2d::CSLoader::setTimelineSource(nullptr);
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        // The frames hold the textures of this test's scripted GL.
        palo2d::SpriteFrameCache::destroyInstance();
    }

    void WriteSheet(const std::string& name, const std::string& picture) {
        const AssetGen::SheetOptions options;
        // The sheet refers to its picture by the bare file name, as both files lie in one folder:
        // "Menu/MenuSheet0" gives "MenuSheet0.png". Without a slash rfind gives npos, and npos + 1
        // wraps to 0, which keeps the whole name.
        const std::string base = name.substr(name.rfind('/') + 1);
        const AssetGen::SpriteSheet sheet =
            AssetGen::BuildSpriteSheet(base + ".png", {AssetGen::SheetPicture{AssetGen::MakeImage(picture, 4, 4, 0xFF336699), false, {}, false}}, options);
        WriteBytes(name + ".plist", AssetGen::SpriteSheetPlist(sheet, options));
        WriteBytes(name + ".png", AssetGen::WritePng(sheet.mTexture));
    }
    static bool HasFrame(const char* name) { return palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr; }
    // Runs the timelines for the given number of 1/60 s frames.
    void Frames(int count) {
        // Moves on the actions and nothing else: no drawing, so no texture is loaded by it, and no
        // posted messages, which wait for ProcessQueue.
        for (int i = 0; i < count; ++i) mDirector->getActionManager()->update(1.0f / 60.0f);
    }
    // The switch into the menus, as the loading view drives it.
    void EnterMenus(const std::string& scene) {
        // The order is fixed. ChangeScene opens the switch, 920 fills the load queue, the tasks
        // empty it, and 921 ends the switch in the target scene. A 920 outside a switch queues
        // nothing. ProcessQueue then delivers the posted 969, and the frames let an opening
        // animation finish.
        mManager->ChangeScene(scene.c_str(), false);
        mServer->MessageSend(920);
        while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
        mServer->MessageSend(921);
        mServer->ProcessQueue();
        Frames(30);
    }
    History Scenes() const {
        History history;
        for (const kelvstl::string& name : mManager->GetSceneHistory()) history.push_back(name.c_str());
        return history;
    }
    // Names in the order of the manager's list. The front entry is the top popup; the ones behind
    // it wait, or lie under it when it was opened over them.
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        for (const auto& entry : mManager->GetPopups()) names.push_back(entry.name.c_str());
        return names;
    }
    // Null when the view is unknown, not built, or built from another class. Tests that use the
    // result directly therefore need the view's node to be built at that point.
    ScreenProbe* Probe(const char* view) const {
        PaloView* record = mManager->FindView(view);
        return record ? dynamic_cast<ScreenProbe*>(record->GetNode()) : nullptr;
    }
    void SetGameMode(int32_t mode) {
        Zazi::RivoriApp::UserProfile* profile = Zazi::RivoriApp::UserProfile::GetInstance();
        // The fixture's session is put in place only if the profile has none. The mode goes to
        // whichever session the profile then holds.
        if (!profile->GetGameSession()) profile->SetGameSession(&mSession);
        profile->GetGameSession()->SetGameMode(mode);
    }

    Zazi::Messaging::Server* mServer = nullptr;
    HeardMessages mHeard;
    PaloSceneManager* mManager = nullptr;
    Zazi::RivoriCore::GameSession mSession;
};

TEST(SceneManagerNamesTest, DepthNamesAndNameHashes) {
    struct Depth {
        const char* name;
        int z;
    };
    // The names match whole and with their case: "near" and "Nearer" fall back to 0, the same as
    // "Default" and an empty name.
    for (const Depth& d : {Depth{"Default", 0}, Depth{"Nearest", 10}, Depth{"Near", 1}, Depth{"near", 0}, Depth{"Far", -1},
                           Depth{"far", 0}, Depth{"", 0}, Depth{"Nearer", 0}}) {
        EXPECT_EQ(PaloSceneManager::GetZOrderFromDepth(d.name), d.z) << d.name;
    }
    EXPECT_EQ(Zazi::RivoriApp::PaloSceneHelpers::HashString("ShopView"), 0x4326CC59u);
    EXPECT_EQ(Zazi::RivoriApp::PaloSceneHelpers::HashString(""), 0u);
    // Bytes above 127 count as negative.
    EXPECT_EQ(Zazi::RivoriApp::PaloSceneHelpers::HashString("\xff"), 0xFFFFFFFFu);
}

TEST_F(SceneManagerTest, TheRegistryGivesEachViewItsRecordAndAReloadKeepsTheFirstChains) {
    PaloView* b = mManager->FindView("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mAnimIn, "in");
    EXPECT_EQ(b->mZDepth, "Near");
    EXPECT_FALSE(b->mShowBack);
    EXPECT_TRUE(b->mBgHasUnifiedHeader) << "an omitted header flag stays true";
    // The modes are stored as numbers: singlePlayer is 0 and battles is 3. "NONE" is kept as an
    // ordinary value and is given its meaning when a history is built.
    EXPECT_EQ(b->mViewsReqForFlow, (kelvstl::map<int32_t, kelvstl::string>{{0, "A"}, {3, "NONE"}}));
    // The isPopup flag decides which record class is made, so code can tell a popup from a scene
    // by a cast.
    EXPECT_NE(dynamic_cast<Zazi::RivoriApp::PaloPopupView*>(mManager->FindView("P1")), nullptr);
    EXPECT_EQ(dynamic_cast<Zazi::RivoriApp::PaloPopupView*>(b), nullptr);
    // Keys of the wrong kind count as missing.
    PaloView* odd = mManager->FindView("Odd");
    ASSERT_NE(odd, nullptr);
    // "no" is a text and hasBG's 1 is a number, so neither is taken as a flag: showBack stays true
    // and the background stays off. The lower-case depth name is a text, but one that matches
    // nothing.
    EXPECT_TRUE(odd->mShowBack);
    EXPECT_FALSE(odd->mHasBackground);
    EXPECT_EQ(PaloSceneManager::GetZOrderFromDepth(odd->mZDepth), 0);
    EXPECT_EQ(mManager->FindView("Nobody"), nullptr);

    // A reload refreshes records in place: a chain stored for a mode stays, a new mode is added.
    const std::string changed = R"({"Views":[{"viewName":"B","animIN":"in2","viewsReqForFlow":{"singlePlayer":"C","tournaments":"C"}}]})";
    // The new registry names just B and leaves out zDepth, to show what happens to a field that is
    // not given again.
    const std::u16string text(changed.begin(), changed.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"PaloViews"));
    mServer->MessageSend(791, const_cast<char*>("PaloViewsX"));
    EXPECT_EQ(b->mAnimIn, "in") << "only the container itself reloads";
    mServer->MessageSend(791, const_cast<char*>("PaloViews"));
    // The same record is kept, so pointers to it held elsewhere stay good across a reload.
    EXPECT_EQ(mManager->FindView("B"), b);
    EXPECT_EQ(b->mAnimIn, "in2");
    EXPECT_EQ(b->mZDepth, "Near");
    // Mode 0 keeps "A" although the reload says "C", since an entry already stored is not
    // overwritten. Mode 1, tournaments, was not there and is added.
    EXPECT_EQ(b->mViewsReqForFlow, (kelvstl::map<int32_t, kelvstl::string>{{0, "A"}, {1, "C"}, {3, "NONE"}}));
}

TEST_F(SceneManagerTest, AStateSwitchShowsTheLoadingViewLoadsTheStateAndEndsInTheTarget) {
    mManager->ChangeScene("A", false);
    // Phase 1 means a switch is under way. The target is not entered yet; the loading view stands
    // in its place until 921 arrives.
    EXPECT_EQ(mManager->GetStateSwitchPhase(), 1);
    EXPECT_TRUE(mManager->IsViewVisible("Loading"));
    EXPECT_EQ(mManager->GetActiveViewName(), "") << "leaving the splash state";
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"702"}));
    mManager->ShowViewByName("P1", nullptr);
    EXPECT_FALSE(mManager->HasOpenPopups()) << "no popups while the state loads";

    mServer->MessageSend(920);
    // The registry's seven menu views, with Ghost counted although it will build nothing, and one
    // task for the sound bank make 8.
    EXPECT_EQ(mManager->GetLoadQueueSize(), 8) << "A, B, C, Ghost, P3, X, Y and the menu sound bank";
    while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
    EXPECT_NE(mManager->FindView("B")->GetNode(), nullptr) << "preloaded";
    // Loading and attaching are two steps. A view is normally built in the queue and joins the
    // scene tree on its first show, while P3, marked CacheFully, is attached at once.
    EXPECT_FALSE(mManager->FindView("B")->IsAttached()) << "attached on its first show";
    EXPECT_TRUE(mManager->FindView("P3")->IsAttached()) << "cached fully";
    EXPECT_EQ(mManager->FindView("Odd")->GetNode(), nullptr) << "loaded on demand";
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"696 SFX_UI_COMMON"}));

    mServer->MessageSend(921);
    EXPECT_EQ(Scenes(), (History{"A"}));
    EXPECT_TRUE(mManager->IsViewVisible("A"));
    EXPECT_FALSE(mManager->IsViewVisible("Loading"));
    EXPECT_EQ(mManager->GetCurrentStateId(), "MenuState");
    EXPECT_EQ(mManager->GetStateSwitchPhase(), 0);
    // 423 is sent and heard at once, whereas 969 is posted and waits in the queue, so it does not
    // show up until ProcessQueue has run.
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"423"}));
    mServer->ProcessQueue();
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"969"})) << "posted once";
}

TEST_F(SceneManagerTest, ScenesChangeGoBackAndAreReplacedAsTheCallsSay) {
    EnterMenus("A");
    mHeard.Take();
    ScreenProbeLog().clear();

    // B animates in over the frames; a request meanwhile is dropped.
    mManager->ChangeScene("B", false);
    EXPECT_TRUE(mManager->IsTransitionBusy());
    EXPECT_FALSE(mManager->IsViewVisible("A"));
    EXPECT_TRUE(mManager->IsViewVisible("B"));
    // Both calls come while B is still animating in. They are dropped and not kept for later, so
    // after the frames the history is A, B with no trace of C.
    mManager->ChangeScene("C", false);
    mManager->GoBackScene();
    Frames(20);
    EXPECT_FALSE(mManager->IsTransitionBusy());
    EXPECT_EQ(Scenes(), (History{"A", "B"}));
    EXPECT_FALSE(mManager->IsViewVisible("C"));
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"922 slide", "924 1", "931 0", "698 SFX_UI_MenuTransition"}));
    // A is completely hidden before B is made ready. B asks for a background, so BG is loaded and
    // shown before B itself is attached, and "B shown" comes last, once its animation has ended.
    EXPECT_EQ(ScreenProbeLog(), (std::vector<std::string>{"A begin hide", "A hidden", "B load", "BG load", "BG attach", "BG shown", "B attach", "B shown"}));
    EXPECT_EQ(mManager->FindView("B")->GetNode()->getLocalZOrder(), 1);

    // Back: B animates out, is told it was left by going back, and A shows again.
    ScreenProbeLog().clear();
    mManager->GoBackScene();
    EXPECT_TRUE(mManager->IsViewVisible("B")) << "still animating out";
    Frames(20);
    EXPECT_EQ(Scenes(), (History{"A"}));
    EXPECT_TRUE(mManager->IsViewVisible("A"));
    EXPECT_FALSE(mManager->IsViewVisible("B"));
    // "B back" is logged because B was left by going back; A logged no such line when B replaced
    // it. A is attached anew, so a hidden view does not keep its place in the tree.
    EXPECT_EQ(ScreenProbeLog(), (std::vector<std::string>{"B begin hide", "B back", "B hidden", "BG begin hide", "BG hidden", "A attach", "A shown"}));

    // Back with one entry does nothing; a change to the current scene neither.
    mManager->GoBackScene();
    EXPECT_EQ(Scenes(), (History{"A"}));
    EXPECT_TRUE(mManager->IsViewVisible("A"));
    mManager->ChangeScene("A", false);
    EXPECT_FALSE(mManager->IsTransitionBusy());
    EXPECT_EQ(Scenes(), (History{"A"}));

    // A request replaces the current scene without growing the history.
    mManager->ChangeScene("B", false);
    Frames(20);
    // ChangeScene would have made the history A, B, C. RequestScene puts C in the place of B, so
    // going back from C leads to A.
    mManager->RequestScene("C", false);
    Frames(20);
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
    EXPECT_TRUE(mManager->IsViewVisible("C"));

    // Leaving a view that unloads on close destroys its node; its next show builds a new one.
    ScreenProbeLog().clear();
    mManager->GoBackScene();
    EXPECT_EQ(mManager->FindView("C")->GetNode(), nullptr);
    // The unload follows "C hidden", so the node has finished hiding before it is destroyed.
    EXPECT_EQ(ScreenProbeLog(), (std::vector<std::string>{"C begin hide", "C back", "C hidden", "C unload", "BG begin hide", "A attach", "A shown"}));
    mManager->ChangeScene("C", false);
    EXPECT_NE(mManager->FindView("C")->GetNode(), nullptr);
    EXPECT_EQ(ScreenProbeLog().back(), "C shown");
}

TEST_F(SceneManagerTest, PostedHashesNameTheViewsAndUnknownHashesChangeNothing) {
    EnterMenus("A");
    auto post = [this](unsigned id, const char* name) {
        // The message carries the hash of the view's name as a number. It is posted, so nothing
        // happens before ProcessQueue; the frames then let a transition end, as a busy manager
        // would drop the next request.
        auto* message = new Zazi::Messaging::MessageBasicRC<1>(static_cast<intptr_t>(Zazi::RivoriApp::PaloSceneHelpers::HashString(name)));
        mServer->MessagePost(id, message);
        mServer->ProcessQueue();
        Frames(20);
    };
    // 913 adds a scene to the history, 915 replaces the current one, and 914 goes back. The hash
    // of "Nobody" matches no view, so that post leaves the history as it was.
    post(913, "C");
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
    post(915, "B");
    EXPECT_EQ(Scenes(), (History{"A", "B"}));
    post(913, "Nobody");
    EXPECT_EQ(Scenes(), (History{"A", "B"}));
    mServer->MessageSend(914);
    Frames(20);
    EXPECT_EQ(Scenes(), (History{"A"}));
}

TEST_F(SceneManagerTest, PopupsQueueOpenOverEachOtherAndTakeTheBackKeyFirst) {
    EnterMenus("A");
    ScreenProbeLog().clear();
    mManager->ShowViewByName("P1", nullptr);
    // The 7 is a number dressed up as a pointer. It is compared later and not followed.
    mManager->ShowViewByName("P2", reinterpret_cast<void*>(7));
    mManager->ShowViewByName("P1", nullptr);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"P1", "P2"})) << "a listed popup is not queued twice";
    Frames(15);
    EXPECT_TRUE(mManager->IsViewVisible("P1"));
    EXPECT_FALSE(mManager->IsViewVisible("P2")) << "waits for the first to close";
    EXPECT_EQ(mManager->FindView("P1")->GetNode()->getLocalZOrder(), 10);
    EXPECT_EQ(mManager->GetActiveViewName(), "P1");

    // The back key closes the popup on screen, never the scene; the scene hears of it.
    mServer->MessageSend(271);
    Frames(15);
    EXPECT_FALSE(mManager->IsViewVisible("P1"));
    EXPECT_TRUE(mManager->IsViewVisible("P2"));
    // The user data given when P2 was queued has waited with it and is there once P2's turn has
    // come.
    EXPECT_EQ(mManager->FindView("P2")->mUserData, reinterpret_cast<void*>(7));
    EXPECT_EQ(Scenes(), (History{"A"}));
    EXPECT_NE(std::find(ScreenProbeLog().begin(), ScreenProbeLog().end(), "A popup closed P1"), ScreenProbeLog().end());

    // Opened over P2; closing it leaves P2 on screen.
    mManager->OpenView("P3", nullptr);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"P3", "P2"}));
    EXPECT_TRUE(mManager->IsViewVisible("P3"));
    EXPECT_TRUE(mManager->IsViewVisible("P2"));
    mManager->CloseTopView();
    EXPECT_FALSE(mManager->IsViewVisible("P3"));
    EXPECT_TRUE(mManager->IsViewVisible("P2"));
    // A popup that refuses the back key keeps it, and the key still goes no further.
    Probe("P2")->mKeepBackKey = true;
    mServer->MessageSend(271);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"P2"}));
    // Closing by name unloads a popup that unloads on close.
    mManager->CloseView("P2");
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_EQ(mManager->FindView("P2")->GetNode(), nullptr);

    // Several entries of a view that allows them; blocking closes them and refuses new ones.
    mManager->ShowViewByName("P3", nullptr);
    mManager->ShowViewByName("P3", nullptr);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"P3", "P3"}));
    // Blocking closes what is open and turns away later requests until it is lifted. P1 is refused
    // for that reason and not because it was listed before.
    mManager->SetPopupsBlocked(true);
    EXPECT_FALSE(mManager->HasOpenPopups());
    mManager->ShowViewByName("P1", nullptr);
    EXPECT_FALSE(mManager->HasOpenPopups());
    mManager->SetPopupsBlocked(false);

    // A scene change closes every popup first.
    mManager->ShowViewByName("P1", nullptr);
    // A is already the current scene, so this call changes no scene, yet the popup is closed all
    // the same.
    mManager->ChangeScene("A", false);
    EXPECT_FALSE(mManager->HasOpenPopups());
}

TEST_F(SceneManagerTest, AHiddenViewsSheetGivesBackItsPixelsUntilItIsDrawnAgain) {
    EnterMenus("A");
    // The menu sheet comes in two files, so the second part is watched here and the first is
    // checked near the end. The pointers stay usable because the frames remain in the cache when
    // the pixels go.
    palo2d::Texture2D* menu = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("menu2.png")->getTexture();
    palo2d::Texture2D* popup = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("popup.png")->getTexture();
    mManager->ShowViewByName("P1", nullptr);
    Frames(15);
    ASSERT_TRUE(mManager->IsViewVisible("P1"));
    // As the views' sprites draw them.
    menu->prepareToDraw();
    popup->prepareToDraw();
    ASSERT_TRUE(menu->hasPixels());
    ASSERT_TRUE(popup->hasPixels());

    mServer->MessageSend(271);
    Frames(15);
    ASSERT_FALSE(mManager->IsViewVisible("P1"));
    // Hiding the popup frees the pixels of its sheet alone. The texture object and its frames
    // stay, so a later draw can load the picture again.
    EXPECT_FALSE(popup->hasPixels()) << "the popup's sheet went with it";
    EXPECT_TRUE(menu->hasPixels()) << "the scene under it is still shown";
    EXPECT_NE(palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("popup.png"), nullptr) << "its frames stay";

    // A scene naming the same sheet takes over from the first: the sheet stays. The next one
    // hides it: the sheet goes, both parts.
    mManager->ChangeScene("X", false);
    Frames(30);
    ASSERT_FALSE(mManager->IsViewVisible("A"));
    ASSERT_TRUE(mManager->IsViewVisible("X"));
    EXPECT_TRUE(menu->hasPixels());
    mManager->ChangeScene("B", false);
    Frames(30);
    ASSERT_FALSE(mManager->IsViewVisible("X"));
    EXPECT_FALSE(menu->hasPixels());
    EXPECT_FALSE(palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("menu.png")->getTexture()->hasPixels());

    // Shown again, a popup's draw loads its sheet again.
    mManager->ShowViewByName("P1", nullptr);
    Frames(15);
    popup->prepareToDraw();
    EXPECT_TRUE(popup->hasPixels());
}

TEST_F(SceneManagerTest, TheBackKeyGoesBackUnlessTheSceneKeepsItOrIsDisabled) {
    EnterMenus("A");
    // C has no animation and so is on screen at once; the key can be pressed without running
    // frames.
    mManager->ChangeScene("C", false);
    // The scene loses the back key in two separate ways, by being disabled and by keeping the key
    // for itself. Each is tried with the other turned off.
    Probe("C")->SetLifeCycleEnabled(false);
    mManager->OnKeyPressed(8);
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
    Probe("C")->SetLifeCycleEnabled(true);
    Probe("C")->mKeepBackKey = true;
    mManager->OnKeyPressed(8);
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
    Probe("C")->mKeepBackKey = false;
    // 8 is the back key here. 7 does nothing even though the scene would now let a back step
    // happen.
    mManager->OnKeyPressed(7);
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
    mManager->OnKeyPressed(8);
    EXPECT_EQ(Scenes(), (History{"A"}));
}

TEST_F(SceneManagerTest, DuringAGameTheBackKeyLeavesNoSceneAndAPopupStillTakesIt) {
    EnterMenus("A");
    // G belongs to another state, so this is a complete switch with its loading steps, and the
    // menu history is dropped: the list starts again at G.
    mManager->ChangeScene("G", false);
    mServer->MessageSend(920);
    while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
    mServer->MessageSend(921);
    mServer->ProcessQueue();
    Frames(30);
    ASSERT_EQ(mManager->GetCurrentStateId(), "GameplayState");
    // A second scene of the game over its first: there is an earlier screen to go back to.
    mManager->ChangeScene("H", false);
    // H is loaded on demand and belongs to the same state as G, so it goes on top without a
    // switch.
    Frames(30);
    ASSERT_EQ(Scenes(), (History{"G", "H"}));
    // The second press makes sure that the first did not leave something half done that the next
    // one would complete.
    for (int press = 0; press < 2; ++press) {
        mManager->OnKeyPressed(8);
        Frames(30);
        EXPECT_EQ(Scenes(), (History{"G", "H"})) << "press " << press << ": the game is left only through its pause menu or its end";
        EXPECT_TRUE(mManager->IsViewVisible("H")) << "press " << press;
    }
    // A popup over the game still takes the key (as the pause menu does), and only the popup goes.
    mManager->ShowViewByName("P1", nullptr);
    Frames(15);
    ASSERT_TRUE(mManager->IsViewVisible("P1"));
    mServer->MessageSend(PaloSceneManager::kMsgBackKey);
    Frames(15);
    EXPECT_FALSE(mManager->HasOpenPopups());
    EXPECT_EQ(Scenes(), (History{"G", "H"}));
}

TEST_F(SceneManagerTest, AWidgetThatNeverReportsKeepsItsSceneOnScreen) {
    EnterMenus("A");
    // The probe is told not to report that it has finished hiding. The manager waits for that
    // report, so A stays visible and C does not appear.
    Probe("A")->mHoldHide = true;
    mManager->ChangeScene("C", false);
    EXPECT_TRUE(mManager->IsViewVisible("A"));
    EXPECT_TRUE(mManager->IsTransitionBusy());
    // Gives the report by hand through the owning view. The held change goes on from there and
    // shows C at once.
    Probe("A")->GetOwner()->NotifyInstanceDone(Probe("A"));
    EXPECT_TRUE(mManager->IsViewVisible("C"));
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
}

TEST_F(SceneManagerTest, AViewWhoseSceneBuildsNothingAndStrayLoadingStepsLeaveNavigationWorking) {
    EnterMenus("A");
    mManager->ChangeScene("Ghost", false);
    EXPECT_EQ(mManager->FindView("Ghost")->GetNode(), nullptr);
    EXPECT_FALSE(mManager->IsTransitionBusy());
    // Ghost enters the history even without a node. Going back then has nothing to hide, and must
    // still end the transition and show A again.
    EXPECT_EQ(Scenes(), (History{"A", "Ghost"}));
    mManager->GoBackScene();
    EXPECT_FALSE(mManager->IsTransitionBusy());
    EXPECT_EQ(Scenes(), (History{"A"}));
    EXPECT_TRUE(mManager->IsViewVisible("A"));

    // The loading steps outside a switch change nothing.
    mServer->MessageSend(920);
    EXPECT_TRUE(mManager->IsLoadQueueEmpty());
    mServer->MessageSend(921);
    EXPECT_EQ(mManager->GetStateSwitchPhase(), 0);
    EXPECT_EQ(Scenes(), (History{"A"}));
    mManager->ChangeScene("C", false);
    EXPECT_EQ(Scenes(), (History{"A", "C"}));
}

TEST_F(SceneManagerTest, APopupWhoseSceneBuildsNothingBlocksNeitherLaterPopupsNorTheBackKey) {
    // Queued, opened over another, and reaching the front after another closes: each road.
    struct Road {
        const char* mName;
        std::function<void(PaloSceneManager*, const char*)> mOpen;
    };
    const Road roads[] = {
        {"queued", [](PaloSceneManager* m, const char* ghost) { m->ShowViewByName(ghost, nullptr); }},
        {"opened at once", [](PaloSceneManager* m, const char* ghost) { m->OpenView(ghost, nullptr); }},
        {"behind another", [](PaloSceneManager* m, const char* ghost) {
             // P2 opens first and the ghost waits behind it. Closing P2 brings the ghost to the
             // front, and that is where building it fails.
             m->ShowViewByName("P2", nullptr);
             m->ShowViewByName(ghost, nullptr);
             m->CloseTopView();
         }},
    };
    EnterMenus("A");
    // C lies over A so that a back key which reaches the scenes has a visible effect. The end of
    // each round changes to C again for the next one.
    mManager->ChangeScene("C", false);
    // The two fail for different reasons: GhostPopup has a scene file whose root class is not
    // registered, while no file is written for MissingPopup.
    for (const char* ghost : {"GhostPopup", "MissingPopup"}) {
        for (const Road& road : roads) {
            road.mOpen(mManager, ghost);
            Frames(15);
            EXPECT_EQ(mManager->FindView(ghost)->GetNode(), nullptr) << ghost << ", " << road.mName;
            EXPECT_FALSE(mManager->IsViewOpen(ghost)) << ghost << ", " << road.mName << ": refused";
            mManager->ShowViewByName("P1", nullptr);
            Frames(15);
            EXPECT_TRUE(mManager->IsViewVisible("P1")) << ghost << ", " << road.mName << ": the next popup shows";
            mServer->MessageSend(271);
            Frames(15);
            EXPECT_FALSE(mManager->HasOpenPopups()) << ghost << ", " << road.mName << ": the back key closed it";
            // The first press was used up by P1. With no popup left, the second one has to reach
            // the scene and go back from C to A; a refused popup still listed would swallow it.
            mServer->MessageSend(271);
            EXPECT_EQ(Scenes(), (History{"A"})) << ghost << ", " << road.mName << ": and then went back";
            mManager->ChangeScene("C", false);
        }
    }
}

TEST_F(SceneManagerTest, ARebuiltHistoryFollowsTheChainOfTheGameModeAndStopsOnALoop) {
    // Starting in C makes the result telling: an A in the later history can have come from B's
    // chain alone.
    EnterMenus("C");
    SetGameMode(0);
    // With true the history is rebuilt from the chain the view requires in the current game mode.
    // In mode 0 B requires A, so the list becomes A, B and C is gone.
    mManager->ChangeScene("B", true);
    Frames(30);
    EXPECT_EQ(Scenes(), (History{"A", "B"}));
    SetGameMode(3);
    // B has to be left before it can be entered again, since a change to the current scene does
    // nothing.
    mManager->ChangeScene("C", true);
    Frames(30);
    mManager->ChangeScene("B", true);
    Frames(30);
    EXPECT_EQ(Scenes(), (History{"B"})) << "\"NONE\" ends the chain";
    SetGameMode(1);
    mManager->ChangeScene("C", true);
    Frames(30);
    EXPECT_EQ(Scenes(), (History{"C"})) << "no chain for the mode and no default";

    // X and Y require each other: the chain is cut at the depth limit.
    mManager->ChangeScene("X", true);
    Frames(30);
    EXPECT_EQ(Scenes().size(), static_cast<size_t>(PaloSceneManager::kMaxHistoryDepth + 1));
    EXPECT_EQ(Scenes().back(), "X");
    SetGameMode(0);
}

TEST_F(SceneManagerTest, AViewInAnotherStateStartsASwitchAndTheGameContextIsKept) {
    EnterMenus("A");
    mHeard.Take();
    mManager->ChangeScene("G", false);
    EXPECT_EQ(mManager->GetStateSwitchPhase(), 1);
    EXPECT_EQ(mManager->GetActiveViewName(), "Loading");
    mServer->MessageSend(920);
    while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
    // The unloading is part of the same queue as the loading, so A's node is gone before the
    // switch ends.
    EXPECT_EQ(mManager->FindView("A")->GetNode(), nullptr) << "the menus unloaded";
    mServer->MessageSend(921);
    EXPECT_EQ(mManager->GetCurrentStateId(), "GameplayState");
    EXPECT_EQ(Scenes(), (History{"G"}));
    // The transition sound comes twice, for the loading view and for G. In between, 702 marks the
    // start, the menu bank leaves and the game bank comes. The switch ends with 919, where one
    // into the menus ends with 423.
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"698 SFX_UI_MenuTransition", "702", "697 SFX_UI_COMMON", "696 SFX_INGAME",
                                                "698 SFX_UI_MenuTransition", "919"}))
        << "the loading view and the target start showing while the menus are still the state";

    int engine = 0;
    // The address of a local int gives a pointer that is not null. The test compares it and does
    // not follow it, so no real engine is needed.
    auto* fakeEngine = reinterpret_cast<Zazi::VududaDezor::FervoEngine*>(&engine);
    mManager->SetGameplayContext(fakeEngine, nullptr);
    EXPECT_EQ(mManager->GetGameEngine(), fakeEngine);
    mManager->SetGameplayContext(nullptr, nullptr);
    EXPECT_EQ(mManager->GetGameEngine(), fakeEngine) << "a null argument keeps the pointer";
    mManager->ClearGameplayContext();
    EXPECT_EQ(mManager->GetGameEngine(), nullptr);
}

// What the state switches did, without the transition sounds every menu show plays.
std::vector<std::string> WithoutSounds(std::vector<std::string> heard) {
    // Takes a copy and strips just the exact transition sound. The bank messages 696 and 697 stay,
    // as they are what the order checks look at.
    heard.erase(std::remove(heard.begin(), heard.end(), "698 SFX_UI_MenuTransition"), heard.end());
    return heard;
}

TEST_F(SceneManagerTest, SwitchesFromTheFirstStateToGamePlayLoadAndUnloadInTheirOrderOneTaskAtATime) {
    EXPECT_TRUE(HasFrame("popup.png")) << "the sheets of the common state load at start-up";
    EXPECT_TRUE(HasFrame("common.png"));
    EXPECT_FALSE(HasFrame("menu.png"));

    // Into the menus: the sheets at once, then one task per view and one for the bank.
    mManager->ChangeScene("A", false);
    mServer->MessageSend(920);
    // The sheets are loaded while 920 is handled, before a single task has run, so the views built
    // by the tasks find their frames.
    EXPECT_TRUE(HasFrame("menu.png") && HasFrame("menu2.png")) << "both parts of the menu sheet, before any task";
    EXPECT_EQ(mManager->FindView("A")->GetNode(), nullptr);
    EXPECT_EQ(mManager->GetLoadQueueSize(), 8);
    while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
    mServer->MessageSend(921);
    mServer->ProcessQueue();
    Frames(30);
    EXPECT_EQ(WithoutSounds(mHeard.Take()), (std::vector<std::string>{"702", "696 SFX_UI_COMMON", "423", "969"}));

    // Into game play: the menu views and their bank leave before the game's view and bank come.
    mManager->ChangeScene("G", false);
    mServer->MessageSend(920);
    EXPECT_TRUE(HasFrame("game.png"));
    EXPECT_TRUE(HasFrame("menu.png")) << "the leaving state's sheets stay while its views unload";
    // 7 + 1 + 1 + 1 = 10. Ghost counts among the seven although it has no node to unload. H is
    // left out, being loaded on demand.
    ASSERT_EQ(mManager->GetLoadQueueSize(), 10) << "7 menu views, the menu bank, G and the game bank";
    std::vector<std::string> steps;
    while (!mManager->IsLoadQueueEmpty()) {
        mManager->ProcessNextLoadTask();
        std::string step;
        // A step lists the views that still have a node after that task, followed by the messages
        // heard during it. "BCP3XY" means that A has gone.
        for (const char* view : {"A", "B", "C", "P3", "X", "Y", "G"}) step += mManager->FindView(view)->GetNode() ? view : "";
        for (const std::string& heard : WithoutSounds(mHeard.Take())) step += " " + heard;
        steps.push_back(step);
    }
    // 702 stands in the first step because it was sent when the switch began and is first
    // collected there. The fourth step repeats the third: it is Ghost's task, which changes
    // nothing that can be seen.
    EXPECT_EQ(steps, (std::vector<std::string>{"BCP3XY 702", "CP3XY", "P3XY", "P3XY", "XY", "Y", "", " 697 SFX_UI_COMMON", "G",
                                                "G 696 SFX_INGAME"}))
        << "the views in name order (A, B, C, Ghost, P3, X, Y), then the bank";
    mServer->MessageSend(921);
    // The menu sheets wait for 921 because menu views still need them while they unload. The popup
    // sheet belongs to the common state and outlives the switch.
    EXPECT_FALSE(HasFrame("menu.png") || HasFrame("menu2.png"));
    EXPECT_TRUE(HasFrame("game.png") && HasFrame("popup.png"));
    EXPECT_EQ(mManager->GetCurrentStateId(), "GameplayState");
    EXPECT_EQ(WithoutSounds(mHeard.Take()), (std::vector<std::string>{"919"}));
    mServer->ProcessQueue();
    EXPECT_EQ(mHeard.Take(), (std::vector<std::string>{"969"}));

    // And back: the game's bank and sheet go.
    mManager->ChangeScene("A", false);
    mServer->MessageSend(920);
    while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
    mServer->MessageSend(921);
    EXPECT_FALSE(HasFrame("game.png"));
    EXPECT_EQ(WithoutSounds(mHeard.Take()), (std::vector<std::string>{"702", "697 SFX_INGAME", "696 SFX_UI_COMMON", "423"}));
}

TEST_F(SceneManagerTest, ASheetNamedOutsideTheAssetFoldersIsNotRead) {
    WriteSheet("Inside", "inside.png");
    WriteSheet("Outside", "outside.png");
    // The path goes up one folder and comes back into the same one, so it does lead to an existing
    // sheet. A missing frame therefore shows that the name itself was refused.
    const std::string escape = "../" + mFolder.filename().string() + "/Outside.plist";
    const std::string registry = R"({"Views":[{"viewName":"In","stateID":"OtherState","SpriteSheetName":"Inside.plist"},)"
                                 R"({"viewName":"Out","stateID":"OtherState","SpriteSheetName":")" + escape + R"("}]})";
    const std::u16string text(registry.begin(), registry.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"PaloViews"));
    mServer->MessageSend(791, const_cast<char*>("PaloViews"));
    // Called directly by state, so no scene change is needed. "Inside" sits in the same state and
    // shows that the loading did run.
    mManager->LoadSpriteSheetsWithStateID("OtherState");
    EXPECT_TRUE(HasFrame("inside.png"));
    EXPECT_FALSE(HasFrame("outside.png"));
    mManager->UnLoadSpriteSheetsWithStateID("OtherState");
    EXPECT_FALSE(HasFrame("inside.png"));
}

TEST_F(SceneManagerTest, ANodeBuiltForAViewTakesTheViewsEntriesAndTheGivenSize) {
    namespace Helpers = Zazi::RivoriApp::PaloSceneHelpers;
    // Without a view record nothing is built, even though the scene file is there.
    EXPECT_EQ(Helpers::CreateNodeForView("A.csb", nullptr, palo2d::Size(10, 10)), nullptr);
    palo2d::Node* node = Helpers::CreateNodeForView("A.csb", mManager->FindView("A"), palo2d::Size(200, 100));
    ASSERT_NE(node, nullptr);
    // The given size takes the place of the 480 by 320 in the scene file.
    EXPECT_FLOAT_EQ(node->getContentSize().width, 200.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 45.0f) << "the view's custom node entry";
    EXPECT_EQ(Helpers::CreateNodeForView("NoSuchFile.txt", mManager->FindView("A"), palo2d::Size(10, 10)), nullptr);
}

// The application's side of the reload, as the scene manager sees it.
class RecordingAssetHost : public Zazi::RivoriApp::ISceneAssetHost {
public:
    void DownloadClientFiles() override { calls.push_back("download"); }
    // Writes down that it was asked before giving the answer the test has set, so the order of the
    // calls can be checked along with their number.
    bool IsResourceFileOpen() override {
        calls.push_back("open?");
        return open;
    }
    void OpenResourceFiles(bool reload) override { calls.push_back(reload ? "reopen" : "open"); }
    std::vector<std::string> calls;
    bool open = false;
};

TEST_F(SceneManagerTest, TheReloadAfterADownloadActsOnceAndRebuildsEverything) {
    const std::u16string settings = u"{}";
    // The reload writes its done flag into this container, which the fixture does not create.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(settings.c_str(), u"DeviceSettings"));
    RecordingAssetHost host;
    mManager->SetAssetHost(&host);
    // The download arrives while the menus load.
    mManager->ChangeScene("A", false);
    mServer->MessageSend(920);
    while (!mManager->IsLoadQueueEmpty()) mManager->ProcessNextLoadTask();
    ASSERT_NE(mManager->FindView("Loading")->GetNode(), nullptr);
    ASSERT_NE(mManager->FindView("B")->GetNode(), nullptr);
    // Taken out by hand so that finding the frame again afterwards proves a new load and not a
    // leftover.
    palo2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("PopupSheet.plist");
    mHeard.Take();

    mServer->MessageSend(256);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"download", "open?", "reopen"}));
    EXPECT_EQ(mManager->FindView("B")->GetNode(), nullptr) << "every built view is unloaded";
    EXPECT_TRUE(HasFrame("popup.png")) << "the common sheets are loaded again";
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.DLCAssetsFetchDone"));
    // The switch in progress starts again: the loading view is rebuilt and shown.
    EXPECT_TRUE(mManager->IsViewVisible("Loading"));
    // The switch falls back to its first phase. The views built so far were unloaded, so its
    // loading has to be done again from the start.
    EXPECT_EQ(mManager->GetStateSwitchPhase(), 1);
    EXPECT_EQ(WithoutSounds(mHeard.Take()), (std::vector<std::string>{"702", "257"}));

    mServer->MessageSend(256);
    // The same message a second time reaches neither the host nor the other listeners.
    EXPECT_EQ(host.calls.size(), 3u) << "acted on once";
    EXPECT_TRUE(mHeard.Take().empty());

    // With the resource files still open, only the download starts again.
    host.calls.clear();
    host.open = true;
    // The direct call runs again although the message was already used up. The host now answers
    // that its files are open, and the work ends there, without a reopen.
    mManager->ReloadAfterAssetDownload();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"download", "open?"}));
    // The host is a local object, and the manager lives on until the fixture is destroyed, so the
    // pointer has to be taken back here.
    mManager->SetAssetHost(nullptr);
}

TEST_F(SceneManagerTest, BuiltViewsTakeTheirCustomNodeEntriesAndTheUnderAgeLock) {
    const std::u16string settings = u"{\"LockFbForUnderageUsers\":true}";
    // Added before the menus load because the lock is applied when a view is built. No kill switch
    // container is given, and that leaves the lock on.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(settings.c_str(), u"DeviceSettings"));
    EnterMenus("A");
    palo2d::Node* screen = mManager->FindView("A")->GetNode();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->getRotation(), 45.0f) << "the later entry of the same name wins; other tags are not read";
    auto* share = dynamic_cast<palo2d::ui::Button*>(screen->getChildByName("Share"));
    ASSERT_NE(share, nullptr);
    // The registry gives the opacity as the text "0x80", which is read as hexadecimal: 8 * 16 =
    // 128.
    EXPECT_EQ(share->getOpacity(), 128);
    EXPECT_TRUE(share->isLocked());
    share->setEnabled(true);
    EXPECT_FALSE(share->isEnabled()) << "a locked button stays disabled";
    EXPECT_FALSE(share->isTouchEnabled());
    EXPECT_FLOAT_EQ(mManager->FindView("B")->GetNode()->getRotation(), 0.0f) << "a view without a tag takes no entries";
}

} // namespace
