/*
 * Builds the address of a tournament page from player, version and panel data, hands it to the
 * system browser, and acts on the address the page sends back. LoadMembers ends in OpenPage, which
 * gathers the values into a TournamentPageQuery; BuildPageAddress then encodes them or refuses
 * with an empty string. mPageOpen joins the two halves: a successful launch sets it,
 * OnPageCallback does nothing without it, and hiding or unloading the view clears it.
 */
#include "screens/tournaments/PaloSceneTournamentsWebView.h"

#include "app/UtilityFunctions.h"
#include "data/io/FileHelpers.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "screens/tournaments/TournamentScreenParts.h"

#include <cstdio>
#include <strings.h>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentsWebView);

namespace Screens = TournamentScreens;

namespace {

// Base64 comes first and percent-encoding second, because standard Base64 text can hold "+", "/"
// and "=", which have meanings of their own in a query. The player id "0" becomes "MA==" and then
// "MA%3D%3D".
kelvstl::string WebPageValue(const kelvstl::string& value) {
    kelvstl::string encoded;
    Base64Encode(encoded, value);
    return PaloSceneTournamentsWebView::PercentEncode(encoded);
}

// Compares the whole path without regard to case, so "battleslobby" matches too, but a path with
// anything added to it does not.
bool WebPathIs(const kelvstl::string& path, const char* name) { return strcasecmp(path.c_str(), name) == 0; }

} // namespace

bool PaloSceneTournamentsWebView::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloSceneTournamentsWebView.className.empty(); }

const char16_t* PaloSceneTournamentsWebView::BaseAddressKey(intptr_t purpose) {
    switch (purpose) {
    case 0: return u"GameDesignerCoefficients.TournamentEventInfoURL";
    case 1: return u"GameDesignerCoefficients.TournamentLeaderboardURL";
    case 2: return u"GameDesignerCoefficients.TournamentGrandMasterURL";
    case 3: return u"GameDesignerCoefficients.CoverFlowEventsInfoURL";
    default: return nullptr;
    }
}

kelvstl::string PaloSceneTournamentsWebView::PercentEncode(const kelvstl::string& text) {
    static constexpr char kWebHex[] = "0123456789ABCDEF";
    kelvstl::string out;
    for (char c : text) {
        // char may be signed, and a negative value would index outside kWebHex after the shift. As
        // an unsigned byte 0xC3 splits into 12 and 3 and gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' ||
                           byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kWebHex[byte >> 4];
            out += kWebHex[byte & 15];
        }
    }
    return out;
}

kelvstl::string PaloSceneTournamentsWebView::BuildPageAddress(const TournamentPageQuery& query) {
    const kelvstl::string host = PaloSceneHelpers::HttpsHostOf(query.base);
    bool allowed = false;
    // The host has to equal a listed one in full; being part of it is not enough. The empty test
    // keeps a base that yields no host from matching an empty list entry.
    for (const kelvstl::string& candidate : PaloSceneHelpers::GetAllowedLinkHosts()) allowed = allowed || (!host.empty() && candidate == host);
    // The base is the designers' data: another scheme, another host or a query of its own
    // (which the seven values would be appended to unseen) is refused.
    if (!allowed || query.base.find_first_of("?#") != kelvstl::string::npos) return {};
    return query.base + "?p1=" + WebPageValue(query.playerId) + "&p2=" + WebPageValue(query.pageToken) + "&p3=" + WebPageValue(query.version) +
           "&p4=" + WebPageValue(query.platform) + "&p5=" + WebPageValue(Screens::Decimal(query.width)) +
           "&p6=" + WebPageValue(Screens::Decimal(query.height)) + "&p7=" + WebPageValue(query.language);
}

kelvstl::string PaloSceneTournamentsWebView::MakePageToken(const kelvstl::string& credential, const kelvstl::string& playerId, intptr_t purpose,
                                                           int64_t serverSeconds) {
    if (credential.empty()) return {};
    // Whole division makes fixed slots rather than an hour counted from the call: 3600 through
    // 7199 give slot 1, and 7200 starts slot 2. A token made at 7199 therefore belongs to a slot
    // with one second left.
    const int64_t slot = serverSeconds / kTokenLifetimeSeconds;
    // Whoever checks the token has to rebuild these exact bytes, so the label, the order and the
    // line breaks are part of the agreement. Player "42", purpose 1 and slot 1 give the four lines
    // "tournament-page", "42", "1" and "1".
    const kelvstl::string message = "tournament-page\n" + playerId + "\n" + Screens::Decimal(purpose) + "\n" + Screens::Decimal(slot);
    kelvstl::string token;
    FileHelpers::ComputeKeyedDigestHex(message.data(), message.size(), credential.data(), credential.size(), token);
    return token;
}

void PaloSceneTournamentsWebView::LoadMembers() {
    mWebPanel = Screens::Find<palo2d::ui::Layout>(this, "Panel_WebView", kSceneFile);
    mCloseButton = Screens::Find<palo2d::ui::Button>(this, "Button_Close", kSceneFile);
    mStatusText = Screens::Find<palo2d::ui::Text>(this, "Text_WebStatus", kSceneFile);
    mPageOpen = false;
    mPageAddress.clear();
    // Comes last because OpenPage measures mWebPanel and writes to mStatusText. Either may be null
    // when the scene file lacks it.
    OpenPage();
}

bool PaloSceneTournamentsWebView::OpenPage() {
    PaloView* owner = GetOwner();
    // The user data pointer carries the purpose number itself and is not to be dereferenced.
    // Without an owner the -1 finds no key, the base stays empty and the page is refused.
    const intptr_t purpose = owner ? reinterpret_cast<intptr_t>(owner->mUserData) : -1;
    const char16_t* key = BaseAddressKey(purpose);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    TournamentPageQuery query;
    if (key && store) store->TryGetString(key, query.base);
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    query.playerId = player ? player->GetRivoriId() : kelvstl::string();
    // Set before the token is made, so that the token covers the same id the page receives as p1.
    if (query.playerId.empty()) query.playerId = "0";
    query.pageToken = player ? MakePageToken(player->GetStutsRub(), query.playerId, purpose, TimeManager::GetServerTime()) : kelvstl::string();
    char version[32];
    std::snprintf(version, sizeof(version), "%i.%i.%i", VersionManager::kOwnVersion[0], VersionManager::kOwnVersion[1], VersionManager::kOwnVersion[2]);
    query.version = version;
    query.platform = kPlatformName;
    // Without the panel both sizes stay 0 and the page is still opened. Fractions are cut off:
    // 640.8 is sent as 640.
    if (mWebPanel) {
        query.width = static_cast<int32_t>(mWebPanel->getContentSize().width);
        query.height = static_cast<int32_t>(mWebPanel->getContentSize().height);
    }
    query.language = UserProfile::GetInstance()->GetLanguageCode();
    mPageAddress = BuildPageAddress(query);
    // A refused address does not reach the browser. The address is kept even when the launch
    // fails, so mPageOpen, not a filled mPageAddress, tells whether the page opened.
    mPageOpen = !mPageAddress.empty() && PaloSceneHelpers::OpenWebAddress(mPageAddress);
    if (mStatusText) mStatusText->setString(mPageOpen ? kOpenedText : kRefusedText, false);
    return mPageOpen;
}

bool PaloSceneTournamentsWebView::OnPageCallback(const kelvstl::string& address) {
    const kelvstl::string prefix = kelvstl::string(kScheme) + ":";
    // An address shorter than the prefix compares unequal, so the substr below starts within the
    // text.
    if (!mPageOpen || address.compare(0, prefix.size(), prefix) != 0) return false;
    const kelvstl::string path = address.substr(prefix.size());
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (WebPathIs(path, kTournamentsLobbyPath)) {
        if (Screens::IsUnlocked(kUnlockTournaments)) scenes->ChangeScene(PaloSceneTournamentsView::kViewName, true);
        else scenes->CloseTopView();
    } else if (WebPathIs(path, kBattlesLobbyPath)) {
        if (Screens::IsUnlocked(kUnlockBattles)) scenes->ChangeScene("PaloSceneBattlesLobby", true);
        else scenes->CloseTopView();
    } else {
        kelvstl::string message;
        Base64Decode(message, path);
        PaloSceneTournamentsView::OnRewardsReceived(message);
    }
    // True says that the address was accepted, even when a locked lobby meant that the popup was
    // merely closed.
    return true;
}

void PaloSceneTournamentsWebView::OnViewHidden() {
    // The page this popup opened answers no more.
    mPageOpen = false;
}

void PaloSceneTournamentsWebView::OnViewUnload() {
    // The widgets belong to the view's node tree, so the pointers are dropped and nothing is freed
    // here.
    mWebPanel = nullptr;
    mCloseButton = nullptr;
    mStatusText = nullptr;
    mPageOpen = false;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneTournamentsWebView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The tap sounds first: closing frees this popup inside its own touch.
    PaloScreenWidget::OnTouch(sender, type);
    // The null test on the sender matters when the scene has no close button: a null sender would
    // otherwise equal the null mCloseButton.
    if (sender && sender == mCloseButton && type == palo2d::ui::Widget::TouchEventType::ENDED) PaloSceneManager::GetInstance()->CloseTopView();
}

} // namespace Zazi::RivoriApp
