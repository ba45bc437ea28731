#pragma once
// The standings of the current tournament ("TournamentsStandings"): its card at the top, the title,
// the silver and bronze position ranges with their prizes, and the list of rows from the server,
// the player's own row docked at the list's edge while it is scrolled away. From here the claim
// popup opens when an ended tournament's prize is due, the tie-breaker popup after a game that
// tied another player, and a row's watch button replays that player's game. A failed request is
// asked again after a growing pause, at most three times, and then the list says it could not be
// fetched; without a current tournament it says there is nothing to show.
#include "palo/widgets/UIScrollViewExtended.h"
#include "profile/player/TournamentStatus.h"
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayerNetworkLoader;
class PaloLayerTournamentsItemView;
class PaloLayerTournamentsPlayerRankItem;
class TournamentEntry;

class PaloSceneTournamentStandingsView : public PaloScreenWidget<PaloSceneTournamentStandingsView>,
                                         public palo2d::ui::MUIScrollViewObserver,
                                         public palo2d::ui::MUIScrollViewDockingObserver,
                                         public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kViewName = "TournamentsStandings";
    static constexpr const char* kSceneFile = "Scene_Tournaments/Scene_Tournament_Standings.csb";
    static constexpr const char* kTieBreakerPopup = "Popup_TournamentTieBreaker";
    static constexpr const char* kClaimPopup = "Popup_TournamentClaimShare";
    static constexpr const char* kCollectedKey = "Tournaments.isCurrentTournamentCollected";
    static constexpr unsigned int kMsgStandingsAnswered = 833;
    static constexpr unsigned int kMsgGameDataAnswered = 14;
    static constexpr unsigned int kMsgStartLoadedGame = 15;
    static constexpr unsigned int kMsgViewAllRequested = 963;
    static constexpr unsigned int kMsgErrorPopupShown = 964;
    static constexpr unsigned int kMsgConnectionChanged = 649;
    static constexpr unsigned int kMsgHeaderRefresh = 891;
    static constexpr unsigned int kMsgShowGameScene = 916;
    // Each of the game server's answers, with its code in the data word: 0 for one read, 204 or
    // 206 for an answer that came empty, too long or not an object, another for a failure.
    static constexpr unsigned int kMsgGameServerAnswered = 788;
    static constexpr intptr_t kAnswerEmpty = 204;
    static constexpr intptr_t kAnswerUnusable = 206;
    static constexpr int32_t kWatchPlacement = 3;
    static constexpr int32_t kGapRowMinimumPlayers = 11;
    // Failed requests: asked again after 1, 2 and 4 seconds, then given up.
    static constexpr int32_t kMaxRetries = 3;
    static constexpr int32_t kFirstRetryMs = 1000;
    // What the list says instead of rows.
    static constexpr const char* kNoStandingsText = "STRID_CORE_TOURNAMENTS_NOSTANDINGS";
    static constexpr const char* kStandingsFailedText = "STRID_CORE_TOURNAMENTS_STANDINGSFAILED";
    // The server answered, but with nothing the game could read.
    static constexpr const char* kStandingsRefusedText = "STRID_CORE_TOURNAMENTS_STANDINGS_REFUSED";

    using Rows = TournamentStatus::StandingList;

    static bool IsReaderRegistered();

    // Adds the gap row where players are left out (a running tournament of more than ten
    // players with fewer rows than players), before a detached own row or at the end; the row
    // then belongs to the list. Answers the index of the first own row, -1 when none.
    static int32_t PlaceGapRow(Rows& rows, int32_t totalPlayers, bool finished);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnViewHidden() override;
    void OnNavigatedBack() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;
    void onItemsReloaded() override;
    palo2d::Node* createDockedNode(palo2d::ui::UIScrollViewExtended* view) override;
    void dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int state) override;

    // Asks for the top standings again with the spinner turning (the card's refresh button).
    void RefreshStandings();
    void OnStandingsReply(bool ok);

    TournamentEntry* GetEntry() const { return mEntry; }
    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }
    PaloLayerNetworkLoader* GetLoader() const { return mLoader; }
    PaloLayerTournamentsItemView* GetCard() const { return mCard; }
    int32_t GetRetries() const { return mRetries; }
    bool IsRetryDue() const { return mRetryInMs > 0; }
    // The text the list shows in place of rows; empty while rows are shown or awaited.
    const kelvstl::string& GetEmptyStateText() const { return mEmptyStateText; }

private:
    void ShowPrizeRanges();
    void SetStandings(Rows* rows, bool finished);
    void FillRow(palo2d::Node* node, int index);
    palo2d::Node* CreateRowNode();
    void ShowLoader(bool shown);
    void ShowEmptyState(const char* textId);
    void OfferClaim();

    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    palo2d::Size mRowSize;
    PaloLayerNetworkLoader* mLoader = nullptr;
    PaloLayerTournamentsItemView* mCard = nullptr;
    palo2d::Node* mStandingsPanel = nullptr;
    palo2d::ui::Text* mSilverRangeText = nullptr;
    palo2d::ui::Text* mSilverPrizeText = nullptr;
    palo2d::ui::Text* mBronzeRangeText = nullptr;
    palo2d::ui::Text* mBronzePrizeText = nullptr;
    // Each range's trophy and coin, shown only with the range.
    palo2d::Node* mSilverPictures[2] = {};
    palo2d::Node* mBronzePictures[2] = {};
    palo2d::ui::Text* mTitleText = nullptr;
    palo2d::ui::Text* mEmptyText = nullptr;
    TournamentEntry* mEntry = nullptr;
    Rows* mStandings = nullptr;
    int32_t mRetries = 0;
    int32_t mRetryInMs = 0;
    // The opening has finished; a tie-breaker due before waits for it.
    bool mShown = false;
    bool mTieBreakerDue = false;
    // The code of the game server's last answer, and whether the standings given up on wait for
    // the code of the answer that failed them (told just after it).
    intptr_t mLastAnswerCode = 0;
    bool mFailureAwaitsCode = false;
    kelvstl::string mEmptyStateText;
};

} // namespace Zazi::RivoriApp
