#pragma once
// The popup of the tournament service's pages ("Popup_TournamentsWebView"): an event's information,
// an event's top-100 leaderboard, the grand-master leaderboard or the cover flow's events page,
// chosen by the purpose given as the view's user data. The page's address is the designers' base
// address with seven query values (player, page token, version, platform, page size, language).
// No embedded browser exists on this system: the page opens in the desktop's browser through the
// browser launcher, and the popup says so. Only https pages of the allowed hosts are opened; the
// player's server credential never goes into the address (a token valid for that page and hour
// stands in its place); every query value is percent-encoded. The page answers through the
// "palo2dx" scheme: to the tournaments or battles lobby, or with a reward message, and only while
// the page this popup opened is the one showing.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

// What the page's address carries, before encoding.
struct TournamentPageQuery {
    kelvstl::string base;
    kelvstl::string playerId;
    kelvstl::string pageToken;
    kelvstl::string version;
    kelvstl::string platform;
    int32_t width = 0;
    int32_t height = 0;
    kelvstl::string language;
};

class PaloSceneTournamentsWebView : public PaloScreenWidget<PaloSceneTournamentsWebView> {
public:
    static constexpr const char* kViewName = "Popup_TournamentsWebView";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Popup_TournamentsWebView.csb";
    static constexpr const char* kScheme = "palo2dx";
    static constexpr const char* kPlatformName = "iOS";
    static constexpr const char* kTournamentsLobbyPath = "tournamentsLobby";
    static constexpr const char* kBattlesLobbyPath = "battlesLobby";
    static constexpr int32_t kUnlockTournaments = 1110;
    static constexpr int32_t kUnlockBattles = 1123;
    static constexpr const char* kOpenedText = "STRID_CORE_TOURNAMENTS_PAGEOPENED";
    static constexpr const char* kRefusedText = "STRID_CORE_TOURNAMENTS_PAGEUNAVAILABLE";
    static constexpr int32_t kTokenLifetimeSeconds = 3600;

    static bool IsReaderRegistered();
    // The data-store key of a purpose's base address; null for any purpose outside 0 to 3.
    static const char16_t* BaseAddressKey(intptr_t purpose);
    // RFC 3986: every byte but letters, digits and "-._~" as %XX.
    static kelvstl::string PercentEncode(const kelvstl::string& text);
    // The page's address: the base and the seven values, each Base64 and then percent-encoded.
    // Empty (refused) unless the base is an https address of an allowed host with no query of
    // its own.
    static kelvstl::string BuildPageAddress(const TournamentPageQuery& query);
    // The token that stands in for the credential: the HMAC-SHA-256 of the player, the purpose
    // and the hour, under the credential; the server, which holds the credential, can check it,
    // and it is worth nothing an hour later or for another page. Empty without a credential.
    static kelvstl::string MakePageToken(const kelvstl::string& credential, const kelvstl::string& playerId, intptr_t purpose,
                                         int64_t serverSeconds);

    void LoadMembers() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Builds the current purpose's address and opens it; false when refused or not opened.
    bool OpenPage();
    // An address of the page's scheme; false (nothing done) when no page of this popup is
    // showing or the address is not of the scheme.
    bool OnPageCallback(const kelvstl::string& address);
    const kelvstl::string& GetPageAddress() const { return mPageAddress; }
    bool IsPageOpen() const { return mPageOpen; }
    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }

private:
    palo2d::ui::Layout* mWebPanel = nullptr;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Text* mStatusText = nullptr;
    kelvstl::string mPageAddress;
    bool mPageOpen = false;
};

} // namespace Zazi::RivoriApp
