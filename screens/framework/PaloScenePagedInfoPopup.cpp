/*
 * Runs one popup over a list of pages that is rebuilt at every opening. AttachToScene takes the
 * set number from the owning view, a Setup method fills the list through LoadPages, then the dot
 * row is built and ShowPage draws the current page. OnPrev and OnNext move currentPage and end in
 * ShowPage, which also restarts the picture loop and refreshes the buttons. LoadMembers has to run
 * first, since it finds the widgets and notes where the dot row stands. OnViewHidden does what
 * follows from having seen a set: unlocks, messages, telemetry and the way back to the pause menu.
 */
#include "screens/framework/PaloScenePagedInfoPopup.h"

#include "app/LocStringManager.h"
#include "data/json/JsonUtil.h"
#include "game/core/NameTables.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdint>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloScenePagedInfoPopup);

namespace {

constexpr const char* kGameplayState = "GameplayState";
// Goes in the first argument of LogEvent60010, while the opened and closed numbers go in the
// second. The shared value 3 is no link between the two.
constexpr int32_t kTelemetryTutorial = 3;
constexpr int32_t kTelemetryOpened = 3;
constexpr int32_t kTelemetryClosed = 4;

kelvstl::string Localized(const kelvstl::string& id) { return LocStringManager::GetInstance()->GetString(id.c_str()); }

// The text starts out empty, and callers take an empty result as nothing there: LoadPages drops a
// gif frame without a name.
kelvstl::string MemberString(Json::JsonDomNode* object, const char* name) {
    kelvstl::string text;
    GameFoundation::JsonUtil::GetString(GameFoundation::JsonUtil::GetMember(object, name), text);
    return text;
}

// Without a current profile the unlock is dropped, not kept for later.
void AddUnlock(int32_t id) {
    if (NetworkUserProfile* profile = CurrentNetworkProfile()) profile->AddUnlock(id);
}

void SendObjectiveInfoClosed() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(PaloScenePagedInfoPopup::kMsgObjectiveInfoClosed, nullptr);
    }
}

} // namespace

// Reading the entry that the reader macro defines ties this unit, and with it the registration, to
// whoever calls this.
bool PaloScenePagedInfoPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloScenePagedInfoPopup.className.empty(); }

const char16_t* PaloScenePagedInfoPopup::GetPageSetKey(int32_t pageSetType) {
    switch (pageSetType) {
    case FirstTimeTutorial: return u"Tutorial.FTUE";
    case HowToPlay: return u"Tutorial.HowToPlay";
    case WhatsNew: return u"WhatsNew.Pages";
    case DailyChallengeInfo: return u"DailyChallengeFTUE.info";
    default: return u"";
    }
}

// The instance is tested first, so this answers false instead of reaching for a scene manager that
// does not exist.
bool PaloScenePagedInfoPopup::InGameplay() const {
    return PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->GetCurrentStateId() == kGameplayState;
}

void PaloScenePagedInfoPopup::LoadMembers() {
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithMultipartFile(kSpriteSheet);
    textHeader = FindMember<palo2d::ui::Text>("Text_Header");
    buttonClose = FindMember<palo2d::ui::Button>("Button_Close");
    textTitle = FindMember<palo2d::ui::Text>("Text_Title");
    imageContent = FindMember<palo2d::ui::ImageView>("Image_ContentImage");
    listDescription = FindMember<palo2d::ui::ListView>("ListView_Description");
    textDummy = FindMember<palo2d::ui::Text>("Text_Dummy");
    buttonContinue = FindMember<palo2d::ui::Button>("Button_Continue");
    buttonPrev = FindMember<palo2d::ui::Button>("Button_Prev");
    buttonNext = FindMember<palo2d::ui::Button>("Button_Next");
    listPageIndicator = FindMember<palo2d::ui::ListView>("ListView_PageIndicator");
    imageDotTemplate = FindMember<palo2d::ui::ImageView>("Image_BG");
    // ShowPage clones this label for its description, so the width is set once here, to that of
    // the list the clones go into.
    if (textDummy && listDescription) textDummy->setTextAreaSize(palo2d::Size(listDescription->getContentSize().width, 0));
    // Close and Continue share this handler. It only asks for the view to close; the effects that
    // depend on the set are in OnViewHidden.
    const auto close = [](palo2d::Ref*) { PaloSceneManager::GetInstance()->CloseView(kViewName); };
    if (buttonClose) buttonClose->addClickEventListener(close);
    if (buttonContinue) buttonContinue->addClickEventListener(close);
    if (buttonPrev) buttonPrev->addClickEventListener([this](palo2d::Ref*) { OnPrev(); });
    if (buttonNext) buttonNext->addClickEventListener([this](palo2d::Ref*) { OnNext(); });
    if (listPageIndicator) {
        // The widgets have just been looked up, so this is the row's place before
        // BuildPageIndicator moves it.
        indicatorBaseX = listPageIndicator->getPosition().x;
        indicatorShifted = false;
    }
    headerStringId.clear();
    // -1 matches no page set, so a hide before the first AttachToScene unlocks and sends nothing.
    pageSetType = -1;
    ResetPaging();
}

void PaloScenePagedInfoPopup::ResetPaging() {
    pageCount = 0;
    lastPageIndex = 0;
    currentPage = 0;
    gifFrameIndex = 0;
    lastPageReached = false;
    objectiveStatId = -1;
}

void PaloScenePagedInfoPopup::AttachToScene() {
    // Every opening starts afresh, also when the loaded widget is shown again without an unload:
    // counts, the current page and the dot row belong to one opening.
    stopAllActions();
    // ResetPaging leaves the list itself alone, and LoadPages appends to it. Without this clear a
    // second opening would show the old pages before the new ones.
    pages.clear();
    ResetPaging();
    ClearPageIndicator();
    if (textTitle) textTitle->setString("", true);
    if (listDescription) listDescription->removeAllItems();
    PaloView* owner = GetOwner();
    // The user data is a number carried in a pointer, never an address to follow. A view whose
    // user data was left null therefore reads as 0, which is FirstTimeTutorial, while -1 stands
    // for having no owner.
    pageSetType = owner ? static_cast<int32_t>(reinterpret_cast<intptr_t>(owner->mUserData)) : -1;
    switch (pageSetType) {
    case FirstTimeTutorial:
        RivoriTelemetryCoordinator::GetInstance()->LogEvent60010(kTelemetryTutorial, kTelemetryOpened);
        SetupTutorialPages();
        break;
    case HowToPlay: SetupTutorialPages(); break;
    case WhatsNew: SetupWhatsNewPages(); break;
    case DailyChallengeInfo:
        // Set after ResetPaging, which puts the id back to -1, and before the setup, which looks
        // the pages up by it. OnViewHidden uses the same id again.
        objectiveStatId = GetCurrentDailyChallengeObjective();
        SetupDailyChallengePages();
        break;
    // An unknown number stops here: no dots are built and the buttons stay as they were.
    default: return;
    }
    // The dots come before ShowPage, which lights the one for the current page.
    BuildPageIndicator();
    ShowPage();
}

void PaloScenePagedInfoPopup::SetHeader() {
    if (textHeader) textHeader->setString(Localized(headerStringId), true);
}

void PaloScenePagedInfoPopup::SetupTutorialPages() {
    headerStringId = "STRID_CORE_HOWTOPLAY_TITLE";
    SetHeader();
    // Both tutorial sets come through here, so the key follows pageSetType rather than a fixed
    // set.
    LoadPages(reinterpret_cast<Json::JsonDomNode*>(JsonSettingsStore::GetInstance()->GetArray(GetPageSetKey(pageSetType), nullptr, true)));
}

void PaloScenePagedInfoPopup::SetupWhatsNewPages() {
    kelvstl::string title;
    // The stored title replaces the header id only when it is found; otherwise the id stays as it
    // was.
    if (JsonSettingsStore::GetInstance()->TryGetString(u"WhatsNew.TitleString", title)) headerStringId = title;
    SetHeader();
    LoadPages(reinterpret_cast<Json::JsonDomNode*>(JsonSettingsStore::GetInstance()->GetArray(GetPageSetKey(WhatsNew), nullptr, true)));
}

void PaloScenePagedInfoPopup::SetupDailyChallengePages() {
    headerStringId = "STRID_CORE_OBJECTIVE";
    SetHeader();
    const kelvstl::string objectiveKey = RivoriCore::GetStatisticName(objectiveStatId);
    // Without this return an empty name would equal the empty text MemberString gives for an entry
    // that names no objective, and that entry's pages would load.
    if (objectiveKey.empty()) return;
    auto* entries = reinterpret_cast<Json::JsonDomNode*>(JsonSettingsStore::GetInstance()->GetArray(GetPageSetKey(DailyChallengeInfo), nullptr, true));
    if (!entries) return;
    for (int32_t i = 0, count = GameFoundation::JsonUtil::GetArraySize(entries); i < count; ++i) {
        Json::JsonDomNode* entry = GameFoundation::JsonUtil::GetArrayObject(entries, i);
        if (!entry) continue;
        // The loop goes on after a match, and LoadPages appends, so two entries for one objective
        // show as one run of pages.
        if (MemberString(entry, "objective") == objectiveKey) LoadPages(GameFoundation::JsonUtil::GetArrayMember(entry, "pages"));
    }
}

// Gives the stat id of the first objective of that challenge, or -1 when there is none. With a
// passed challenge followed by an open one whose objectives are 7 and 9, the result is 7.
int32_t PaloScenePagedInfoPopup::GetCurrentDailyChallengeObjective() {
    // The day's first challenge not yet passed: the one the menu's panel shows and the one a game
    // plays. The challenge of a running game alone would leave the menu's information empty.
    const IGoalCatalogue* goals = StatsLinks::Get().mGoals;
    if (!goals) return -1;
    for (const DailyChallengeStatus* status : goals->GetDailyChallengeStatuses()) {
        if (!status || status->mState == DailyChallengeStatus::kStateComplete) continue;
        // A challenge without objectives has none to explain.
        if (!status->mChallenge || status->mChallenge->mObjectives.empty()) return -1;
        return status->mChallenge->mObjectives.front().mStatId;
    }
    return -1;
}

// Appends to the pages already there and recounts from the whole list, so it may be called more
// than once per opening. A null array changes nothing.
void PaloScenePagedInfoPopup::LoadPages(Json::JsonDomNode* array) {
    if (!array) return;
    const int32_t elements = GameFoundation::JsonUtil::GetArraySize(array);
    for (int32_t i = 0; i < elements; ++i) {
        Json::JsonDomNode* object = GameFoundation::JsonUtil::GetArrayObject(array, i);
        // Only objects are pages: the counts below follow the pages built, not the elements.
        if (!object) continue;
        PagedInfoPage page;
        page.title = MemberString(object, "Title");
        page.imageName = MemberString(object, "ImageName");
        page.description = MemberString(object, "Description");
        Json::JsonDomNode* gif = GameFoundation::JsonUtil::GetArrayMember(object, "Gif");
        for (int32_t f = 0, frames = GameFoundation::JsonUtil::GetArraySize(gif); f < frames; ++f) {
            const kelvstl::string frame = MemberString(GameFoundation::JsonUtil::GetArrayObject(gif, f), "ImageName");
            // Unnamed frames are left out, so a page whose frames all lack names ends with an
            // empty list and ShowPage treats it as a still picture.
            if (!frame.empty()) page.gifFrames.push_back(frame);
        }
        pages.push_back(page);
    }
    pageCount = static_cast<uint32_t>(pages.size());
    // With no pages the index keeps the 0 from ResetPaging; subtracting from an unsigned 0 would
    // wrap to a huge number.
    if (pageCount > 0) lastPageIndex = pageCount - 1;
}

void PaloScenePagedInfoPopup::ClearPageIndicator() {
    // The dots are plain pointers to children of the row's items, so they are dropped before the
    // items are removed.
    pageDots.clear();
    if (!listPageIndicator) return;
    listPageIndicator->removeAllItems();
    // Undoes the shift of the previous opening. BuildPageIndicator reads the position as its new
    // base, so without this the row would creep further at every opening.
    if (indicatorShifted) listPageIndicator->setPositionX(indicatorBaseX);
    indicatorShifted = false;
}

void PaloScenePagedInfoPopup::BuildPageIndicator() {
    if (pageCount < 2 || !listPageIndicator || !imageDotTemplate) return;
    for (uint32_t i = 0; i < pageCount; ++i) {
        palo2d::ui::Widget* dot = imageDotTemplate->clone();
        if (!dot) continue;
        dot->setVisible(true);
        listPageIndicator->pushBackCustomItem(dot);
        const auto& children = dot->getChildren();
        // The clone stays visible as the dot's background; its first child is the mark that
        // ShowPage switches on and off. A childless clone adds null to keep later dots in step
        // with their pages.
        pageDots.push_back(children.empty() ? nullptr : children.front());
    }
    indicatorBaseX = listPageIndicator->getPosition().x;
    // Moves the row back by half its total width. With 4 pages, a template 20 wide and a base of
    // 300, the row goes to 300 - 4 * 20 * 0.5 = 260.
    listPageIndicator->setPositionX(indicatorBaseX + static_cast<float>(pageCount) * imageDotTemplate->getContentSize().width * -0.5f);
    indicatorShifted = true;
}

void PaloScenePagedInfoPopup::ShowPage() {
    // Ends the picture loop of the page being left, whose pending step would otherwise keep
    // changing the image on the new page.
    stopAllActions();
    // Placed before the early return below, so the buttons are right even when there is no page to
    // draw.
    UpdateButtons();
    // Nothing to read: the popup shows its scene file's texts rather than a page it lacks.
    if (pages.empty() || currentPage < 0 || static_cast<size_t>(currentPage) >= pages.size()) return;
    if (pageCount > 1) {
        for (palo2d::Node* dot : pageDots) {
            if (dot) dot->setVisible(false);
        }
        // The bounds test matters when the dots could not be built: pageCount may be 4 while
        // pageDots is empty.
        if (static_cast<size_t>(currentPage) < pageDots.size() && pageDots[currentPage]) pageDots[currentPage]->setVisible(true);
    }
    const PagedInfoPage page = pages[currentPage];
    if (textTitle) textTitle->setString(Localized(page.title), true);
    if (listDescription) {
        listDescription->removeAllItems();
        if (textDummy) {
            if (auto* description = dynamic_cast<palo2d::ui::Text*>(textDummy->clone())) {
                description->setString(Localized(page.description), true);
                description->setVisible(true);
                listDescription->pushBackCustomItem(description);
                listDescription->doLayout();
                // Brings a long description back to its first line, wherever the reader had
                // scrolled the page before.
                listDescription->jumpToTop();
            }
        }
    }
    if (page.gifFrames.empty()) {
        if (imageContent) imageContent->loadTexture(page.imageName, palo2d::ui::Widget::TextureResType::PLIST);
    } else {
        gifFrameIndex = 0;
        StartGIF();
    }
}

// Shows one frame and schedules the next step, which calls this again, so the loop runs until
// stopAllActions or until the page has no frames.
void PaloScenePagedInfoPopup::StartGIF() {
    // A negative page turns into a huge size_t here, so this one comparison also rejects it.
    if (pages.empty() || static_cast<size_t>(currentPage) >= pages.size()) return;
    const kelvstl::vector<kelvstl::string>& frames = pages[currentPage].gifFrames;
    if (frames.empty()) return;
    if (gifFrameIndex >= frames.size()) gifFrameIndex = 0;
    if (imageContent) imageContent->loadTexture(frames[gifFrameIndex], palo2d::ui::Widget::TextureResType::PLIST);
    runAction(palo2d::Sequence::create(palo2d::DelayTime::create(kGifFrameSeconds), palo2d::CallFunc::create([this] {
        // Looked up again when the delay ends, not captured, because the list or the current page
        // may have changed in the meantime.
        const size_t count = pages.empty() || static_cast<size_t>(currentPage) >= pages.size() ? 0 : pages[currentPage].gifFrames.size();
        if (count == 0) return;
        // With 3 frames the index runs 0, 1, 2 and back to 0. A single frame just loads itself
        // again after each delay.
        gifFrameIndex = static_cast<uint32_t>((gifFrameIndex + 1) % count);
        StartGIF();
    })));
}

void PaloScenePagedInfoPopup::OnPrev() {
    const int32_t old = currentPage;
    currentPage = old - 1;
    // Page 0 wraps to the last page. Only the first-time tutorial can get here from page 0, since
    // the other sets hide the button there.
    if (old <= 0) currentPage = static_cast<int32_t>(lastPageIndex);
    ShowPage();
}

void PaloScenePagedInfoPopup::OnNext() {
    currentPage = currentPage + 1;
    // Once set, this holds until the next opening, so a reader of the tutorial who pages back
    // keeps the close button.
    if (static_cast<uint32_t>(currentPage) == lastPageIndex && !lastPageReached) lastPageReached = true;
    if (static_cast<uint32_t>(currentPage) > lastPageIndex) currentPage = 0;
    ShowPage();
}

// Outside the tutorial the arrows stop at both ends. With no pages, page 0 counts as first and
// last at once, so both are hidden.
void PaloScenePagedInfoPopup::UpdateButtons() {
    const bool first = currentPage == 0;
    const bool last = static_cast<uint32_t>(currentPage) == lastPageIndex;
    bool prev = !first;
    bool next = !last;
    bool close = true;
    bool cont = false;
    if (pageSetType == FirstTimeTutorial) {
        // The tutorial must be read through: back and close appear once the last page was reached
        // by going forward, while next stays and wraps round.
        prev = lastPageReached;
        next = true;
        close = lastPageReached;
    } else if (pageSetType == DailyChallengeInfo) {
        // Close and Continue take each other's place, so an objective shown during a game offers
        // Continue and one opened from elsewhere offers Close.
        close = !InGameplay();
        cont = InGameplay();
    }
    if (buttonPrev) buttonPrev->setVisible(prev);
    if (buttonNext) buttonNext->setVisible(next);
    if (buttonClose) buttonClose->setVisible(close);
    if (buttonContinue) buttonContinue->setVisible(cont);
}

// Branches on the set read at opening, but asks for the gameplay state at the moment of hiding.
void PaloScenePagedInfoPopup::OnViewHidden() {
    stopAllActions();
    switch (pageSetType) {
    case DailyChallengeInfo:
        if (InGameplay()) {
            SendObjectiveInfoClosed();
            // One unlock number per objective: stat id 12 gives 1200 + 12 = 1212.
            AddUnlock(kUnlockObjectiveSeenBase + objectiveStatId);
        }
        break;
    case HowToPlay:
        AddUnlock(kUnlockTutorialSeen);
        // Closing the instructions during a game leads back to the pause menu instead of straight
        // into play.
        if (InGameplay()) PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string("Popup_PauseMenu"), nullptr);
        break;
    case FirstTimeTutorial:
        AddUnlock(kUnlockTutorialSeen);
        RivoriTelemetryCoordinator::GetInstance()->LogEvent60010(kTelemetryTutorial, kTelemetryClosed);
        SendObjectiveInfoClosed();
        break;
    default: break;
    }
    pages.clear();
}

void PaloScenePagedInfoPopup::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    // Counterpart of the load in LoadMembers; hiding alone leaves the frames in the cache, so the
    // popup can be shown again without loading them.
    palo2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromMultipartFile(kSpriteSheet);
}

} // namespace Zazi::RivoriApp
