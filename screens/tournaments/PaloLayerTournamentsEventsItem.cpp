/*
 * Shows one tournament event and counts down to its end. SetEntry fills the tile and registers it
 * for game time, after which Update refreshes the countdown about once a second and swaps it for
 * the ended label when no time is left. AttachToScene clears the entry, so SetEntry has to come
 * after it. Touches on the two buttons log an action and open the web view on a different page.
 */
#include "screens/tournaments/PaloLayerTournamentsEventsItem.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/TournamentEntry.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentsEventsItem);

namespace {

constexpr int32_t kEventTickMs = 1000;

void ShowEventPart(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

} // namespace

bool PaloLayerTournamentsEventsItem::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerTournamentsEventsItem.className.empty();
}

void PaloLayerTournamentsEventsItem::LoadMembers() {
    using TournamentScreens::Find;
    mNameText = Find<palo2d::ui::Text>(this, "Text_TournamentName", kSceneFile);
    mStatePanel = Find<palo2d::ui::Layout>(this, "Panel_TournamentState", kSceneFile);
    mInfoButton = Find<palo2d::ui::Button>(this, "Button_Info", kSceneFile);
    mTileButton = Find<palo2d::ui::Button>(this, "Button", kSceneFile);
    mIconImage = Find<palo2d::ui::ImageView>(this, "Image_TournamentIcon", kSceneFile);
    mTimerNode = Find<palo2d::Node>(this, "FileNode_Timer", kSceneFile);
    mTimerText = Find<palo2d::ui::Text>(this, "Text_Timer", kSceneFile);
    mEndedText = Find<palo2d::ui::Text>(this, "Text_Ended", kSceneFile);
    mSubtitleText = Find<palo2d::ui::Text>(this, "Text_Subtitle", kSceneFile);
}

void PaloLayerTournamentsEventsItem::AttachToScene() {
    mEntry = nullptr;
    ShowEventPart(mTimerNode, false);
    ShowEventPart(mEndedText, false);
    // The first update after an entry is set refreshes the countdown at once.
    mElapsedMs = kEventTickMs;
}

// Ends the updates with the view, so Update no longer reads the borrowed entry once the tile is
// hidden.
void PaloLayerTournamentsEventsItem::OnViewHidden() { Unregister(); }

void PaloLayerTournamentsEventsItem::SetEntry(TournamentEntry* entry) {
    mEntry = entry;
    FillEvent();
}

// Both registration calls are guarded, so setting entries repeatedly registers the tile once and
// clearing it twice does no harm. With a null entry the old texts and pictures stay as they were.
void PaloLayerTournamentsEventsItem::FillEvent() {
    if (!mEntry) {
        if (IsRegistered()) Unregister();
        return;
    }
    if (mNameText) mNameText->setString(mEntry->GetTitle(), true);
    if (mIconImage) {
        mIconImage->loadTexture(PaloSceneHelpers::GetTournamentIconPath(mEntry->GetIcon(), 1), palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (mStatePanel) {
        mStatePanel->setBackGroundImageScale9Enabled(true);
        // The entry holds only the picture's name; the folder in front completes the frame name,
        // so "a.png" becomes "HolidayTournament_Menu/a.png".
        mStatePanel->setBackGroundImage(kelvstl::string("HolidayTournament_Menu/") + mEntry->mBgIcon,
                                        palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (mSubtitleText) mSubtitleText->setString(mEntry->GetStripText(), true);
    if (!IsRegistered()) Register();
}

void PaloLayerTournamentsEventsItem::Update(int64_t, int32_t tickMs) {
    // Ticks add up until a full second has passed: ticks of 400 ms give 400, 800 and 1200, and the
    // third refreshes the tile. The count then restarts at 0, dropping the extra 200, which costs
    // no accuracy because the time left is read from the entry.
    mElapsedMs += tickMs;
    if (mElapsedMs < kEventTickMs || !mEntry) return;
    const int64_t left = mEntry->GetMillisecondsLeft();
    // Exactly zero counts as ended. Both branches set both parts, so the countdown returns if a
    // later entry still has time left.
    if (left <= 0) {
        ShowEventPart(mTimerNode, false);
        ShowEventPart(mEndedText, true);
    } else {
        if (mTimerText) mTimerText->setString(mEntry->FormatTimeLeft(), true);
        ShowEventPart(mTimerNode, true);
        ShowEventPart(mEndedText, false);
    }
    mElapsedMs = 0;
}

void PaloLayerTournamentsEventsItem::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Only the end of a touch counts, so one press opens one page. The null test on the sender
    // also keeps it from matching a button that LoadMembers did not find.
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED && mEntry) {
        // The event's name comes from the server: it is joined to the element name, never read as a template.
        const kelvstl::string& name = mEntry->GetRawName();
        RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
        if (sender == mTileButton) {
            telemetry->LogScreenAction(kelvstl::string("Top100LB-") + name, kScreen);
            // The page number itself is stored in the pointer, so the web view has to read it as
            // an integer.
            PaloSceneManager::GetInstance()->ShowViewByName(kWebView, reinterpret_cast<void*>(kPageLeaderboard));
        } else if (sender == mInfoButton) {
            telemetry->LogScreenAction(name + "-Info", kScreen);
            PaloSceneManager::GetInstance()->ShowViewByName(kWebView, reinterpret_cast<void*>(kPageInformation));
        }
    }
    // The base class gets every touch, including those handled above and those without an entry.
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
