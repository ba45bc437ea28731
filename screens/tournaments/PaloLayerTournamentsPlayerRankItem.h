#pragma once
// One row of a tournament's standings: the player's position, name, picture and score, a trophy
// for the first three places, the tie-break figures of a tied row, the watch button (replays that
// player's game) and, on the gap row where players are left out, the view-all button. The
// standings scene recycles rows as its list scrolls and fills each with the row it now shows.
// The class also owns the one way the tournament screens ask the server for standings.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerTournamentTieBreakerTarget;
struct TournamentStanding;

class PaloLayerTournamentsPlayerRankItem : public PaloScreenWidget<PaloLayerTournamentsPlayerRankItem> {
public:
    static constexpr const char* kSceneFile = "Scene_Tournaments/Layer_Tournaments_PlayerRank.csb";
    static constexpr const char* kAnimDefault = "animationDefault";
    static constexpr const char* kAnimUserEntry = "animationUserEntry";
    static constexpr const char* kAnimGapRow = "animationViewAll";
    static constexpr unsigned int kMsgPictureArrived = 980;
    static constexpr unsigned int kMsgViewAllRequested = 963;
    static constexpr unsigned int kMsgGoBack = 914;
    static constexpr int32_t kNameLength = 10;
    static constexpr int32_t kTaskPointsScored = 1;

    static bool IsReaderRegistered();

    // The current tournament's standings from the server: the top rows (top) or the whole
    // list. Nothing without a current tournament or once its prize is collected; false then.
    static bool RequestStandings(bool top);
    // The row's animation of a display kind; null for kinds without one.
    static const char* AnimationOfKind(int32_t kind);
    // The trophy picture of a position (1 to 3); null for any other.
    static const char* TrophyOfPosition(int32_t position);

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Shows the row (borrowed from the status); null keeps the look of the last one.
    void Fill(TournamentStanding* row);
    // Asks for the row player's game to watch it.
    void Watch();
    TournamentStanding* GetRow() const { return mRow; }
    palo2d::ui::Button* GetWatchButton() const { return mWatchButton; }
    palo2d::ui::Button* GetViewAllButton() const { return mViewAllButton; }

private:
    void LoadPicture();
    void PlayRowAnimation();

    palo2d::ui::Text* mRankText = nullptr;
    palo2d::ui::ImageView* mPicture = nullptr;
    palo2d::ui::ImageView* mTrophy = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mScoreText = nullptr;
    palo2d::ui::Button* mWatchButton = nullptr;
    palo2d::ui::Button* mViewAllButton = nullptr;
    palo2d::ui::Layout* mTiePanel = nullptr;
    PaloLayerTournamentTieBreakerTarget* mTieTarget = nullptr;
    TournamentStanding* mRow = nullptr;
};

} // namespace Zazi::RivoriApp
