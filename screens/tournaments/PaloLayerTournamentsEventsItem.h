#pragma once
// The lobby's tile of a promotional tournament event: its title, icon, holiday picture and strip
// text, a countdown that turns into an ended label, and two ways into the event's web pages (the
// tile opens its leaderboard, the info button its information page). An ended event keeps its
// tile until the lobby rebuilds.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class TournamentEntry;

class PaloLayerTournamentsEventsItem : public PaloScreenWidget<PaloLayerTournamentsEventsItem>,
                                       public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Tournaments/Layer_Tournaments_Event.csb";
    static constexpr const char* kWebView = "Popup_TournamentsWebView";
    static constexpr const char* kScreen = "Tournament Lobby";
    // The web view's pages, as its user data.
    static constexpr intptr_t kPageInformation = 0;
    static constexpr intptr_t kPageLeaderboard = 1;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The event entry (borrowed from the statistics manager); null leaves game time only.
    void SetEntry(TournamentEntry* entry);
    TournamentEntry* GetEntry() const { return mEntry; }

private:
    void FillEvent();

    TournamentEntry* mEntry = nullptr;
    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Layout* mStatePanel = nullptr;
    palo2d::ui::Button* mInfoButton = nullptr;
    palo2d::ui::Button* mTileButton = nullptr;
    palo2d::ui::ImageView* mIconImage = nullptr;
    palo2d::Node* mTimerNode = nullptr;
    palo2d::ui::Text* mTimerText = nullptr;
    palo2d::ui::Text* mEndedText = nullptr;
    palo2d::ui::Text* mSubtitleText = nullptr;
    int32_t mElapsedMs = 0;
};

} // namespace Zazi::RivoriApp
