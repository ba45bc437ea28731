#pragma once
// Help and about (the scene "CoverFlowHelpAbout"): three pages on one node tree, switched by the
// timeline of its scene file. The about page offers the what's-new pages, the credits and legal
// pages, the support link and the usage-data sharing choice, and shows the version; the legal
// page's buttons open the licence agreement, the privacy policy and the terms of service; the
// credits page lists the credits texts with a looping decoration.
#include "screens/framework/PaloScreenWidget.h"

#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ListView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneHelpAbout : public PaloScreenWidget<PaloSceneHelpAbout> {
public:
    static constexpr const char* kViewName = "CoverFlowHelpAbout";
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Scene_CoverFlow_MiniMenu_HelpAbout.csb";
    static constexpr const char* kDecorationFile = "Common/Skeleton_fUN.csb";
    static constexpr const char* kDecorationAnimation = "animation_Fun";
    static constexpr const char* kEnableSharingIntention = "INTENTION_ENABLE_USAGE_SHARING_YES";
    static constexpr const char* kDisableSharingIntention = "INTENTION_DISABLE_USAGE_SHARING_YES";
    // The sharing popup's words where no analytics server is set, either way of the choice.
    static constexpr const char* kSharingTextNoServer = "STRID_CORE_HELPSHARED_TEXTNOSERVER";
    // The terms pages' host, appended with "legalapp/WEBTERMS/US/<code>/PC/".
    static constexpr const char16_t* kTermsEndpointKey = u"ServerLocations.TermsOfServiceEndpoint";
    static constexpr const char* kDefaultTermsEndpoint = "https://www.vududa.example/";

    enum Page : int32_t { kPageAbout = 0, kPageLegal = 1, kPageCredits = 2 };

    // One credits section: its title and its text, each in upper case; a piece of the other kind
    // where one was expected leaves that side unset (its template's text shows).
    struct CreditsSection {
        bool mHasTitle = false;
        kelvstl::string mTitle;
        bool mHasText = false;
        kelvstl::string mText;
    };
    // The credits markup: each section a "[Title]"..."[/Title]" title and the text after it. A
    // text whose markers do not pair up, or that has none, gives no sections.
    static kelvstl::vector<CreditsSection> ParseCredits(const kelvstl::string& credits);
    // The licence agreement's address for a language code; empty when the code has no pages (the
    // localized link is opened instead).
    static kelvstl::string LicenceAddress(const kelvstl::string& languageCode);

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    bool OnBackPressed() override;
    void OnViewUnload() override;

    void ShowPage(int32_t page);
    int32_t GetPage() const { return mPage; }
    // The buttons' actions on the page shown (the handlers call these).
    void OnCreditsButton();
    void OnLegalButton();
    void OnSupportButton();
    void OnSharingButton();
    // The sharing popup's answer; the screen may be gone by then, so it reaches it by its view.
    static void OnSharingAnswer(const kelvstl::string& intention);
    void RefreshSharingLabel();

    palo2d::ui::ListView* GetCreditsList() const { return mCreditsList; }
    palo2d::ui::Button* GetWhatsNewButton() const { return mWhatsNew; }

private:
    // Shown, and enabled, only on the about page and when notes ship.
    void ShowWhatsNewButton();

    void BuildCredits();
    void ReleaseCredits();

    palo2d::ui::Button* mWhatsNew = nullptr;
    palo2d::ui::Button* mCredits = nullptr;
    palo2d::ui::Button* mLegal = nullptr;
    palo2d::ui::Button* mSharing = nullptr;
    palo2d::ui::Button* mSupport = nullptr;
    palo2d::ui::Text* mSharingText = nullptr;
    palo2d::ui::Text* mVersion = nullptr;
    palo2d::ui::ListView* mCreditsList = nullptr;
    palo2d::ui::Text* mCreditsTitleTemplate = nullptr;
    palo2d::ui::Text* mCreditsTextTemplate = nullptr;
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::Node* mPages = nullptr;
    palostudio::timeline::ActionTimeline* mPageTimeline = nullptr;
    palostudio::timeline::ActionTimeline* mDecorationTimeline = nullptr;
    kelvstl::vector<palo2d::ui::Text*> mSectionTitles;
    kelvstl::vector<palo2d::ui::Text*> mSectionTexts;
    int32_t mPage = kPageAbout;
    int32_t mSectionCount = 0;
};

} // namespace Zazi::RivoriApp
