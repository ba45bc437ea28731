#pragma once
// The popup that pages through illustrated info pages ("Popup_WhatsNew"): the first-time
// tutorial, how to play, what's new and the current daily challenge's objective. The opener puts
// the page-set number itself in the view's user data. Pages come from the data store; a page
// shows a title, a scrolling description and a still or looping frame-by-frame picture, and a row
// of dots marks the current page.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d::ui {
class Button;
class ImageView;
class ListView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

enum PagedInfoType : int32_t {
    FirstTimeTutorial = 0,
    HowToPlay = 1,
    WhatsNew = 2,
    DailyChallengeInfo = 3,
};

struct PagedInfoPage {
    kelvstl::string title;
    kelvstl::string imageName;
    kelvstl::string description;
    kelvstl::vector<kelvstl::string> gifFrames;
};

class PaloScenePagedInfoPopup : public PaloScreenWidget<PaloScenePagedInfoPopup> {
public:
    static constexpr const char* kViewName = "Popup_WhatsNew";
    static constexpr const char* kSpriteSheet = "Scene_PagedInfo/Scene_PagedInfo0.plist";
    static constexpr float kGifFrameSeconds = 0.5f;
    static constexpr unsigned int kMsgObjectiveInfoClosed = 945;
    static constexpr int32_t kUnlockTutorialSeen = 1163;
    static constexpr int32_t kUnlockObjectiveSeenBase = 1200;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;

    void OnPrev();
    void OnNext();

    // The data-store key of a page set's pages; empty for a number outside the four sets.
    static const char16_t* GetPageSetKey(int32_t pageSetType);

    int32_t GetCurrentPage() const { return currentPage; }
    uint32_t GetPageCount() const { return static_cast<uint32_t>(pages.size()); }
    uint32_t GetGifFrameIndex() const { return gifFrameIndex; }
    const kelvstl::vector<palo2d::Node*>& GetPageDots() const { return pageDots; }

private:
    void SetupTutorialPages();
    void SetupWhatsNewPages();
    void SetupDailyChallengePages();
    static int32_t GetCurrentDailyChallengeObjective();
    void SetHeader();
    void LoadPages(Json::JsonDomNode* array);
    // Counts, the current page and the objective of one opening back to none.
    void ResetPaging();
    void ClearPageIndicator();
    void BuildPageIndicator();
    void ShowPage();
    void UpdateButtons();
    void StartGIF();
    bool InGameplay() const;

    uint32_t gifFrameIndex = 0;
    uint32_t pageCount = 0;
    uint32_t lastPageIndex = 0;
    int32_t currentPage = 0;
    bool lastPageReached = false;
    kelvstl::vector<PagedInfoPage> pages;
    kelvstl::string headerStringId;
    int32_t pageSetType = -1;
    int32_t objectiveStatId = -1;
    kelvstl::vector<palo2d::Node*> pageDots;
    // The indicator row's x before the dots moved it, so that every opening centres it afresh.
    float indicatorBaseX = 0.0f;
    bool indicatorShifted = false;
    palo2d::ui::Text* textHeader = nullptr;
    palo2d::ui::Button* buttonClose = nullptr;
    palo2d::ui::Text* textTitle = nullptr;
    palo2d::ui::ImageView* imageContent = nullptr;
    palo2d::ui::ListView* listDescription = nullptr;
    palo2d::ui::Text* textDummy = nullptr;
    palo2d::ui::Button* buttonContinue = nullptr;
    palo2d::ui::Button* buttonPrev = nullptr;
    palo2d::ui::Button* buttonNext = nullptr;
    palo2d::ui::ListView* listPageIndicator = nullptr;
    palo2d::ui::ImageView* imageDotTemplate = nullptr;
};

} // namespace Zazi::RivoriApp
