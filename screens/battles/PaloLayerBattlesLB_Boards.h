#pragma once
// The two battle leaderboard boards of the leaderboards screen, the global board and the board of
// the player's tier, of one design: each asks the game server for its board whenever the screen is
// shown, spins a loader until the answer, then lists the rows in a recycling list (one rank row per
// visible row) with the player's own row docked at the edge while it is scrolled away and a gap row
// between the top rankings and the player's neighbourhood, or shows an error text.
//
// The entries belong to the leaderboard manager, which replaces them whenever a reply arrives, also
// while the board is hidden and no longer listens. A hidden board therefore keeps no row: hiding
// empties the rows and makes every row node forget its entry, so nothing can reach a replaced
// entry before the next data message rebuilds the rows.
#include "palo/widgets/UIScrollViewExtended.h"
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <memory>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class BattleLeaderboardEntry;
struct BattleLeaderboardList;
class PaloLayerNetworkLoader;

// The text id of a leaderboard message code: the maintenance text for 19, else the command
// layer's text of the code.
const char* GetLeaderboardMessageStringId(int32_t code);

class BattleLeaderboardBoard : public PaloScreenWidgetBase,
                               public palo2d::ui::MUIScrollViewObserver,
                               public palo2d::ui::MUIScrollViewDockingObserver,
                               public Zazi::GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kCodeMaintenance = 19;
    static constexpr const char* kMaintenanceText = "STRID_CORE_LEADERBOARD_MAINTENANCE";
    static constexpr const char* kMaintenanceEnglish = "The %s leaderboard is under maintenance. Please come back later.";
    static constexpr const char* kRowSceneFile = "Scene_Battles/Layer_BattlesLB_UserRankComponent.csb";
    static constexpr const char* kDataAnimation = "animationDataAvailable";
    static constexpr const char* kErrorAnimation = "animationDataError";
    static constexpr int32_t kGlobalAdPlacement = 15;
    // How long a board waits for its answer. A board the server leaves out of its answer, or an
    // answer that never comes, ends the wait here with words rather than a loader that never goes.
    static constexpr int32_t kAnswerWaitMs = 15000;
    static constexpr const char* kNoAnswerText = "STRID_CORE_TOURNAMENTS_STANDINGSFAILED";
    // How much of the list's width a failure's words may take.
    static constexpr float kTextShareOfList = 0.9f;

    ~BattleLeaderboardBoard() override;

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    // Counts the wait for the answer while the loader shows.
    void Update(int64_t nowMs, int32_t tickMs) override;

    palo2d::Node* createItem(palo2d::ui::UIScrollViewExtended* view, int index) override;
    void fillItem(palo2d::ui::UIScrollViewExtended* view, int index, palo2d::Node* node) override;
    void onItemsReloaded() override;
    palo2d::Node* createDockedNode(palo2d::ui::UIScrollViewExtended* view) override;
    void dockStateChanged(palo2d::ui::UIScrollViewExtended* view, palo2d::Node* node, int state) override;

    // The screen's tab choice; see the two classes for what follows the flag.
    void SetShown(bool shown);
    // The code of a reply with a tolerable warning, given to the manager's message row.
    void SetMessageCode(int32_t code) { mMessageCode = code; }
    // The rows of the list in order, the gap row among them: the top rankings, then (when the
    // player's neighbourhood does not touch them) the gap row, then the rest. Marks and docks the
    // player's row.
    void BuildRows(BattleLeaderboardList& list);
    // Queues the board's getBattleLeaderBoard and asks for it to go out at once.
    void RequestBattleLeaderboard();

    int32_t GetLeaderboardType() const { return mLeaderboardType; }
    const kelvstl::vector<BattleLeaderboardEntry*>& GetRows() const { return mRows; }
    const BattleLeaderboardEntry* GetEmptyEntry() const { return mEmptyEntry.get(); }
    palo2d::ui::UIScrollViewExtended* GetList() const { return mList; }
    palo2d::ui::Text* GetNoDataText() const { return mNoDataText; }
    int32_t GetMessageCode() const { return mMessageCode; }
    PaloLayerNetworkLoader* GetNetworkLoader() const { return mNetworkLoader; }
    bool IsWaiting() const { return mWaiting; }

protected:
    struct Design {
        const char* mSceneFile;
        const char* mListName;
        int32_t mLeaderboardType;
        unsigned int mDataMessage;
        unsigned int mFailureMessage;
        const char* mBoardNameText;
        // The global board shows its list with the board; the tier board only with rows.
        bool mListFollowsBoard;
    };
    explicit BattleLeaderboardBoard(const Design& design);

private:
    void ShowLoader(bool shown);
    // Gives the loader the list's box, so that it leaves the rest of the screen to the player.
    void FitLoaderToList();
    // Starts or ends the wait for the answer, the loader with it.
    void Wait(bool waiting);
    void ShowFailure(int32_t code);
    void ShowData();
    // Forgets every row: the rows list, and the entry each row node shows.
    void ForgetRows();
    palo2d::Node* CreateRowNode();
    void FillRow(palo2d::Node* node, int index);

    const char* mSceneFile;
    const char* mListName;
    int32_t mLeaderboardType;
    unsigned int mDataMessage;
    unsigned int mFailureMessage;
    const char* mBoardNameText;
    bool mListFollowsBoard;

    kelvstl::vector<BattleLeaderboardEntry*> mRows;
    int32_t mMessageCode = -1;
    palo2d::ui::UIScrollViewExtended* mList = nullptr;
    palo2d::ui::Text* mNoDataText = nullptr;
    palo2d::Size mItemSize;
    PaloLayerNetworkLoader* mNetworkLoader = nullptr;
    std::unique_ptr<BattleLeaderboardEntry> mEmptyEntry;
    bool mShown = false;
    bool mWaiting = false;
    int32_t mWaitedMs = 0;
};

// A board class that the scene loader can make by its reader.
template <typename Derived>
class BattleLeaderboardBoardOf : public BattleLeaderboardBoard {
public:
    static Derived* create() {
        auto* board = new (std::nothrow) Derived();
        if (board && board->init()) {
            board->autorelease();
            return board;
        }
        delete board;
        return nullptr;
    }

protected:
    using BattleLeaderboardBoard::BattleLeaderboardBoard;
};

class PaloLayerBattlesLB_GlobalLeaderboard : public BattleLeaderboardBoardOf<PaloLayerBattlesLB_GlobalLeaderboard> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_BattlesLB_GlobalLeaderboard.csb";
    static bool IsRegistered();
    PaloLayerBattlesLB_GlobalLeaderboard();
};

class PaloLayerBattlesLB_TierLeaderboard : public BattleLeaderboardBoardOf<PaloLayerBattlesLB_TierLeaderboard> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_BattlesLB_TierLeaderboard.csb";
    static bool IsRegistered();
    PaloLayerBattlesLB_TierLeaderboard();
};

} // namespace Zazi::RivoriApp
