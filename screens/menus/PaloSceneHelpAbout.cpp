/*
 * Shows the about, legal and credits pages on one screen, with links, the version line and the
 * choice to share usage data. LoadMembers binds the widgets, loads the two timelines and builds
 * the credits list; AttachToScene opens the about page. ShowPage sets mPage, and the shared
 * buttons and the back key decide by it what they do. The timelines and the credits clones are
 * retained here, so OnViewUnload has to release them. The sharing choice is asked in a popup and
 * carried out in OnSharingAnswer, which finds the screen again by its view name.
 */
#include "screens/menus/PaloSceneHelpAbout.h"

#include "app/LanguageConfig.h"
#include "app/TextFormatting.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/MenuScreenSupport.h"
#include "server/BackendSettings.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneHelpAbout);

namespace {

namespace Support = MenuScreenSupport;

constexpr char kTitleOpen[] = "[Title]";
constexpr char kTitleClose[] = "[/Title]";
// sizeof counts the closing zero byte, which is taken off: the lengths are 7 and 8.
constexpr size_t kTitleOpenLength = sizeof(kTitleOpen) - 1;
constexpr size_t kTitleCloseLength = sizeof(kTitleClose) - 1;
// The what's-new page set of the paged information popup.
constexpr intptr_t kWhatsNewPages = 2;

// One page's animation name and the string id of its title.
struct HelpPage {
    const char* mAnimation;
    const char* mTitle;
};
// ShowPage uses the page number as the index, so the order must match the kPage constants.
constexpr HelpPage kHelpPages[] = {
    {"animation_About", "STRID_CORE_GENERIC_ABOUT"},
    {"animation_Legal", "STRID_CORE_GENERIC_LEGAL"},
    {"animation_Credits", "STRID_CORE_GENERIC_CREDITS"},
};

// What TakeCreditsPiece took: nothing because the text was empty, a title from between its
// markers, or the text up to the next title.
enum class CreditsPiece { kNone, kTitle, kText };

// Counts without overlap by moving on a whole marker after each hit, so length must be that of the
// marker and not 0. The opening marker does not match inside a closing one, because of the slash.
size_t CountMarker(const kelvstl::string& text, const char* marker, size_t length) {
    size_t count = 0;
    for (size_t at = text.find(marker); at != kelvstl::string::npos; at = text.find(marker, at + length)) ++count;
    return count;
}

// Takes the next piece from the front of the text, which shrinks by what is taken.
CreditsPiece TakeCreditsPiece(kelvstl::string& text, kelvstl::string& piece) {
    // Given "[Title]Art[/Title]Ann[Title]Code[/Title]Bob", the first call takes the title "Art",
    // the second the text "Ann", and the rest then begins at the next title marker.
    const size_t open = text.size() >= kTitleOpenLength ? text.find(kTitleOpen) : kelvstl::string::npos;
    if (open == 0) {
        text.erase(0, kTitleOpenLength);
        const size_t close = text.find(kTitleClose);
        // Without a closing marker, all that is left becomes the title.
        piece = close == kelvstl::string::npos ? text : text.substr(0, close);
        text.erase(0, piece.size());
        // Skips the closing marker; min covers a title that ran to the end, after which nothing is
        // left to skip.
        text.erase(0, std::min(kTitleCloseLength, text.size()));
        return CreditsPiece::kTitle;
    }
    if (open != kelvstl::string::npos) {
        piece = text.substr(0, open);
        text.erase(0, open);
        return CreditsPiece::kText;
    }
    // No title marker is left, so the remainder is the last text; an empty remainder gives kNone.
    piece = text;
    text.clear();
    return piece.empty() ? CreditsPiece::kNone : CreditsPiece::kText;
}

// Changes a to z only. The bytes of longer UTF-8 characters are 0x80 or above and pass through
// whole, so accented letters keep their case.
kelvstl::string UpperAscii(kelvstl::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The address is itself a localized string, so it can differ by language.
void OpenLinkOfString(const char* id) { PaloSceneHelpers::OpenWebAddress(GetLocalizedText(id)); }

// Null when the view is not found or its node is of another class.
PaloSceneHelpAbout* ShownHelpAbout() {
    PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneHelpAbout::kViewName);
    return view ? dynamic_cast<PaloSceneHelpAbout*>(view->GetNode()) : nullptr;
}

} // namespace

bool PaloSceneHelpAbout::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneHelpAbout.className.empty(); }

kelvstl::vector<PaloSceneHelpAbout::CreditsSection> PaloSceneHelpAbout::ParseCredits(const kelvstl::string& credits) {
    kelvstl::vector<CreditsSection> sections;
    if (credits.size() < kTitleOpenLength) return sections;
    const size_t opens = CountMarker(credits, kTitleOpen, kTitleOpenLength);
    const size_t closes = CountMarker(credits, kTitleClose, kTitleCloseLength);
    // Text without titles, or with unequal numbers of opening and closing markers, gives no
    // sections at all rather than wrongly split ones.
    if (opens == 0 || opens != closes) return sections;
    kelvstl::string rest = credits;
    kelvstl::string piece;
    // Takes one title and its text per round, so the text should begin with a title and alternate.
    // "[Title]Art[/Title]Ann[Title]Code[/Title]Bob" gives ART with ANN, then CODE with BOB.
    for (size_t i = 0; i < opens; ++i) {
        CreditsSection section;
        if (TakeCreditsPiece(rest, piece) == CreditsPiece::kTitle) {
            section.mHasTitle = true;
            section.mTitle = UpperAscii(piece);
        }
        if (TakeCreditsPiece(rest, piece) == CreditsPiece::kText) {
            section.mHasText = true;
            section.mText = UpperAscii(piece);
        }
        sections.push_back(section);
    }
    return sections;
}

kelvstl::string PaloSceneHelpAbout::LicenceAddress(const kelvstl::string& languageCode) {
    // The empty result tells OnCreditsButton to open the link from the localized strings instead.
    if (languageCode == "zh-s" || !IsLegalLanguageCode(languageCode)) return kelvstl::string();
    // The address uses its own short code for this language, so the path for zh-Hans ends in
    // US/sc/PC/. Other codes go in unchanged.
    const kelvstl::string code = languageCode == "zh-Hans" ? kelvstl::string("sc") : languageCode;
    kelvstl::string endpoint = Support::ReadString(kTermsEndpointKey);
    // Filled in before back() is called, which must not happen on an empty string.
    if (endpoint.empty()) endpoint = kDefaultTermsEndpoint;
    // A stored endpoint may come with or without its final slash; the path needs exactly one
    // between them.
    if (endpoint.back() != '/') endpoint += '/';
    return endpoint + "legalapp/WEBTERMS/US/" + code + "/PC/";
}

void PaloSceneHelpAbout::LoadMembers() {
    mWhatsNew = FindMember<palo2d::ui::Button>("Button_WhatsNew");
    mCredits = FindMember<palo2d::ui::Button>("Button_Credits");
    mLegal = FindMember<palo2d::ui::Button>("Button_Legal");
    mSharing = FindMember<palo2d::ui::Button>("Button_Sharing");
    mSupport = FindMember<palo2d::ui::Button>("Button_Support");
    mSharingText = FindMember<palo2d::ui::Text>("Text_UsageSharing");
    mVersion = FindMember<palo2d::ui::Text>("Text_Version");
    mCreditsList = FindMember<palo2d::ui::ListView>("ListView_Credits");
    mCreditsTitleTemplate = FindMember<palo2d::ui::Text>("Text_CreditsTitle");
    mCreditsTextTemplate = FindMember<palo2d::ui::Text>("Text_CreditsText");
    mTitle = FindMember<palo2d::ui::Text>("Text_Title");
    mPages = getChildByName("Panel_Pages");
    if (mCreditsList) {
        // Set on the templates before BuildCredits clones them, so that the clones take over the
        // width of the list.
        const palo2d::Size area(mCreditsList->getContentSize().width, 0.0f);
        for (palo2d::ui::Text* text : {mCreditsTitleTemplate, mCreditsTextTemplate}) {
            if (text) text->setTextAreaSize(area);
        }
    }
    // A repeated load would otherwise lose the references that the earlier one retained.
    for (auto** timeline : {&mPageTimeline, &mDecorationTimeline}) {
        if (*timeline) (*timeline)->release();
        *timeline = nullptr;
    }
    mPageTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(kSceneFile));
    // The screen plays the timelines long after this call, so it holds its own reference, given
    // back in OnViewUnload or at the next load.
    if (mPageTimeline) mPageTimeline->retain();
    mDecorationTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(kDecorationFile));
    if (mDecorationTimeline) mDecorationTimeline->retain();
    using Click = void (PaloSceneHelpAbout::*)();
    const std::pair<palo2d::ui::Button*, Click> clicks[] = {
        {mCredits, &PaloSceneHelpAbout::OnCreditsButton},
        {mLegal, &PaloSceneHelpAbout::OnLegalButton},
        {mSupport, &PaloSceneHelpAbout::OnSupportButton},
        {mSharing, &PaloSceneHelpAbout::OnSharingButton},
    };
    for (const auto& [button, click] : clicks) {
        // The init-capture copies the member pointer, since a plain capture of a structured
        // binding is not allowed before C++20.
        if (button) button->addClickEventListener([this, click = click](palo2d::Ref*) { (this->*click)(); });
    }
    // The popup gets its page set as a number in the pointer argument, not as an address.
    if (mWhatsNew) {
        mWhatsNew->addClickEventListener(
            [](palo2d::Ref*) { PaloSceneManager::GetInstance()->ShowViewByName("Popup_WhatsNew", reinterpret_cast<void*>(kWhatsNewPages)); });
    }
    // Comes last because it needs the list and both templates, already sized.
    BuildCredits();
}

void PaloSceneHelpAbout::BuildCredits() {
    // Gives up the clones of an earlier build first, so that the two vectors describe the current
    // one alone.
    ReleaseCredits();
    // The three strings are joined before parsing, so the markers are counted over the whole and
    // not string by string.
    const kelvstl::string credits = GetLocalizedText("STRID_CORE_HELPABOUT_CREDITS") + GetLocalizedText("STRID_CORE_HELPABOUT_CREDITS_EXTENDED") +
                                    GetLocalizedText("STRID_CORE_HELPABOUT_CREDITS_THANKS");
    const kelvstl::vector<CreditsSection> sections = ParseCredits(credits);
    if (!mCreditsList || !mCreditsTitleTemplate || !mCreditsTextTemplate) return;
    for (const CreditsSection& section : sections) {
        auto* title = dynamic_cast<palo2d::ui::Text*>(mCreditsTitleTemplate->clone());
        auto* text = dynamic_cast<palo2d::ui::Text*>(mCreditsTextTemplate->clone());
        // Stops at the first failed clone; the sections added so far stay in the list.
        if (!title || !text) break;
        // The vectors keep plain pointers, so each clone is retained for them, apart from the
        // list's own hold; ReleaseCredits gives that reference back.
        title->retain();
        text->retain();
        mSectionTitles.push_back(title);
        mSectionTexts.push_back(text);
        if (section.mHasTitle) title->setString(section.mTitle, true);
        if (section.mHasText) text->setString(section.mText, true);
        title->setVisible(true);
        text->setVisible(true);
        mCreditsList->pushBackCustomItem(title);
        mCreditsList->pushBackCustomItem(text);
    }
    mSectionCount = static_cast<int32_t>(mSectionTitles.size());
    // Laid out first, so that the jump works with the positions of the new items.
    mCreditsList->doLayout();
    mCreditsList->jumpToTop();
}

void PaloSceneHelpAbout::ReleaseCredits() {
    for (palo2d::ui::Text* text : mSectionTitles) text->release();
    for (palo2d::ui::Text* text : mSectionTexts) text->release();
    // Emptied after the release, so that a second call cannot release the same clones twice.
    mSectionTitles.clear();
    mSectionTexts.clear();
    mSectionCount = 0;
}

void PaloSceneHelpAbout::AttachToScene() {
    // The screen opens on this page, whichever one was left showing before.
    ShowPage(kPageAbout);
    RefreshSharingLabel();
    if (mVersion) {
        NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
        // The template is translated data: its one conversion takes the build's version, the
        // one the program prints for --version. The player's ids, which support asks for, follow
        // apart and only when the player has them, so that they never read as part of the version
        // and no empty id leaves a stray dot.
        kelvstl::string version = FormatCheckedTemplate("STRID_CORE_GENERIC_VERSION", "Version %s", {VersionManager::GetBuildVersionString()});
        const kelvstl::string rivoriId = player ? player->GetRivoriId() : kelvstl::string();
        const kelvstl::string ventrixId = player ? player->GetVentrixId() : kelvstl::string();
        // An id of "0" is treated like a missing one.
        if (!rivoriId.empty() && rivoriId != "0") {
            version += " \u00b7 ";
            version += rivoriId;
        }
        if (!ventrixId.empty()) {
            version += " \u00b7 ";
            version += ventrixId;
        }
        mVersion->setString(version, true);
    }
    ShowWhatsNewButton();
}

void PaloSceneHelpAbout::ShowWhatsNewButton() {
    if (!mWhatsNew) return;
    // Needs at least one page of notes and a switch that reads true; a missing switch counts as
    // false.
    const bool enabled = Support::ArraySize("WhatsNew.Pages") > 0 && Support::ReadBool(u"Killswitches.EnableWhatsNew", false);
    mWhatsNew->setEnabled(enabled);
    // A button that could do nothing is not shown: without notes, and on the credits and legal
    // pages, which have their own buttons in its column.
    const bool shown = enabled && mPage == kPageAbout;
    mWhatsNew->setVisible(shown);
    if (palo2d::Node* plate = FindMember<palo2d::Node>("Button_WhatsNew_Plate")) plate->setVisible(shown);
}

void PaloSceneHelpAbout::ShowPage(int32_t page) {
    // An unknown page is ignored and the current one stays. The test also guards the index into
    // kHelpPages.
    if (page < kPageAbout || page > kPageCredits) return;
    // Set before ShowWhatsNewButton runs below, as that method reads it.
    mPage = page;
    if (page == kPageCredits) Support::PlayOn(getChildByName("FileNode_Fun"), mDecorationTimeline, kDecorationAnimation, -1);
    // The pages play on their own node: the view's show and hide run on the screen's root, and a
    // page change must never cut them short.
    Support::PlayOn(mPages, mPageTimeline, kHelpPages[page].mAnimation, 0);
    if (mTitle) mTitle->setString(GetLocalizedText(kHelpPages[page].mTitle), true);
    ShowWhatsNewButton();
}

bool PaloSceneHelpAbout::OnBackPressed() {
    // False leaves the press to the caller; on the other pages it is used up by the return to the
    // about page.
    if (mPage == kPageAbout) return false;
    ShowPage(kPageAbout);
    return true;
}

void PaloSceneHelpAbout::OnCreditsButton() {
    // The button has two roles: it opens the credits from the about page and the licence from the
    // legal page. On the credits page it does nothing.
    if (mPage == kPageAbout) {
        ShowPage(kPageCredits);
    } else if (mPage == kPageLegal) {
        const char* code = UserProfile::GetInstance()->GetLanguageCode();
        // A missing language code is passed as an empty string, since a string must not be built
        // from null.
        const kelvstl::string address = LicenceAddress(code ? code : "");
        if (address.empty()) OpenLinkOfString("STRID_CORE_LEGAL_EULA");
        else PaloSceneHelpers::OpenWebAddress(address);
    }
}

void PaloSceneHelpAbout::OnLegalButton() {
    // Leads to the legal page first and, once there, to the privacy link.
    if (mPage == kPageAbout) ShowPage(kPageLegal);
    else if (mPage == kPageLegal) OpenLinkOfString("STRID_CORE_LEGAL_PP");
}

void PaloSceneHelpAbout::OnSupportButton() {
    // The support link on the about page, the terms of service on the legal page.
    if (mPage == kPageAbout) OpenLinkOfString("STRID_CORE_HELP_SUPPORTLINK");
    else if (mPage == kPageLegal) OpenLinkOfString("STRID_CORE_LEGAL_TOS");
}

void PaloSceneHelpAbout::OnSharingButton() {
    // Without an analytics server this copy sends nothing of how it is played, shared or not:
    // the popup says so, and keeps the choice for a copy that has one, rather than promising to
    // start or stop sending.
    const bool sends = !NARC::BackendSettings::GetAnalyticsHost().empty();
    // Offers the opposite of the current setting. Nothing changes here; the intention string of
    // the yes button tells OnSharingAnswer which way to go.
    if (UserProfile::GetInstance()->GetShareUsageData()) {
        Support::ShowChoicePopup("STRID_CORE_HELPLEGAL_DISABLESHARE", sends ? "STRID_CORE_HELPSHARED_TEXTOFF" : kSharingTextNoServer,
                                 "STRID_CORE_GENERIC_YES", kDisableSharingIntention, "STRID_CORE_GENERIC_NO", "",
                                 &PaloSceneHelpAbout::OnSharingAnswer);
    } else {
        Support::ShowChoicePopup("STRID_CORE_HELPLEGAL_ENABLESHARE", sends ? "STRID_CORE_HELPSHARED_TEXTON" : kSharingTextNoServer,
                                 "STRID_CORE_GENERIC_YES", kEnableSharingIntention, "STRID_CORE_GENERIC_NO", "",
                                 &PaloSceneHelpAbout::OnSharingAnswer);
    }
}

void PaloSceneHelpAbout::OnSharingAnswer(const kelvstl::string& intention) {
    const bool enable = intention == kEnableSharingIntention;
    // An intention other than these two changes nothing.
    if (!enable && intention != kDisableSharingIntention) return;
    RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
    // Logged before the new choice reaches the social wrapper and the profile, so an opt-out is
    // recorded while the old setting still stands.
    if (enable) telemetry->LogOptIn();
    else telemetry->LogOptOut();
    if (SocialNetworkWrapper::HasInstance()) SocialNetworkWrapper::GetInstance()->SetUsageSharingDisabled(!enable);
    UserProfile* profile = UserProfile::GetInstance();
    profile->SetShareUsageData(enable);
    profile->SaveSettings();
    // The answer works without a screen: the setting is already saved, and the label is updated
    // just when the view is still found.
    if (PaloSceneHelpAbout* screen = ShownHelpAbout()) screen->RefreshSharingLabel();
}

void PaloSceneHelpAbout::RefreshSharingLabel() {
    if (!mSharingText) return;
    // The label names what a tap will do, not the current state: while sharing is on, it offers to
    // switch it off.
    mSharingText->setString(UserProfile::GetInstance()->GetShareUsageData() ? "STRID_CORE_HELPLEGAL_DISABLESHARE" : "STRID_CORE_HELPLEGAL_ENABLESHARE",
                            false);
}

void PaloSceneHelpAbout::OnViewUnload() {
    mTitle = nullptr;
    // Gives back the references to the clones, which nothing else in this class releases at
    // unload.
    ReleaseCredits();
    for (auto** timeline : {&mPageTimeline, &mDecorationTimeline}) {
        // Null when the timeline could not be loaded or has been released already.
        if (!*timeline) continue;
        (*timeline)->stop();
        (*timeline)->release();
        *timeline = nullptr;
    }
    // Cleared before the base class unloads, so that no pointer to a scene node outlives the
    // scene; RefreshSharingLabel, for one, tests for null.
    mWhatsNew = mCredits = mLegal = mSharing = mSupport = nullptr;
    mSharingText = mVersion = mCreditsTitleTemplate = mCreditsTextTemplate = nullptr;
    mCreditsList = nullptr;
    mPages = nullptr;
    PaloScreenWidget::OnViewUnload();
}

} // namespace Zazi::RivoriApp
