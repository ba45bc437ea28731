/*
 * Runs the lobby's opponent search as a small state machine driven by game time. StartSearch puts
 * the rows into their loading look and waits; SetOpponents ends the wait, copies the offers and
 * starts the reveal; Update times both phases and opens the slots through PlayAnimation, which
 * turns certain names into slot actions. ResetReveal returns the flags to idle, and attaching or
 * hiding the view goes through it as well.
 */
#include "screens/battles/PaloLayerBattlesSearchOpponents.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloSceneBattlesLobby.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesSearchOpponents);

namespace {

// An index from 0 to 2 means the same slot in all three tables, so their entries must stay in the
// same order.
const char* const kSlotNames[] = {"ProjectNode_Opponent1", "ProjectNode_Opponent2", "ProjectNode_Opponent3"};
const char* const kFoundNames[] = {"animation_Player1Found", "animation_Player2Found", "animation_Player3Found"};
const char* const kNotFoundNames[] = {"Dummy_animation_Player1NotFound", "Dummy_animation_Player2NotFound", "Dummy_animation_Player3NotFound"};

} // namespace

bool PaloLayerBattlesSearchOpponents::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerBattlesSearchOpponents.className.empty();
}

void PaloLayerBattlesSearchOpponents::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
    for (int32_t slot = 0; slot < kSlotCount; ++slot) mSlots[slot] = FindBattlePart<PaloLayerBattlesElement>(this, kSlotNames[slot], kSceneFile);
}

void PaloLayerBattlesSearchOpponents::OnViewUnload() {
    for (PaloLayerBattlesElement*& slot : mSlots) slot = nullptr;
    mOpponents.clear();
    PaloScreenWidgetBase::OnViewUnload();
}

// Stops both the wait and the reveal but keeps mOpponents and mWaitedMs, so StartSearch has to
// clear the wait time itself and set mAwaitingOffer after this call.
void PaloLayerBattlesSearchOpponents::ResetReveal() {
    mSearching = false;
    mAwaitingOffer = false;
    mElapsedMs = 0;
    for (bool& shown : mOpponentShown) shown = false;
}

void PaloLayerBattlesSearchOpponents::AttachToScene() { ResetReveal(); }

void PaloLayerBattlesSearchOpponents::OnViewHidden() {
    ResetReveal();
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloLayerBattlesSearchOpponents::StartSearch() {
    ResetReveal();
    mAwaitingOffer = true;
    mWaitedMs = 0;
    PlayAnimation("animation_SearchPlayer");
    if (!GameTimeControlled::IsRegistered()) Register();
    PlayBattleSound(kFindSound);
}

void PaloLayerBattlesSearchOpponents::SetOpponents(const kelvstl::vector<Battle*>& opponents) {
    mOpponents.clear();
    for (const Battle* battle : opponents) {
        // Null entries are skipped, so the offer count and the slot order come from the remaining
        // battles alone: {A, null, B} fills slots 0 and 1.
        if (battle) mOpponents.push_back(std::make_shared<Battle>(*battle));
    }
    // New offers arriving while earlier ones are being revealed start the reveal again, so that
    // every slot shows an opponent of the offer the lobby now holds.
    mElapsedMs = 0;
    mAwaitingOffer = false;
    for (bool& shown : mOpponentShown) shown = false;
    PlayAnimation("animation_PlayerFound");
    mSearching = true;
}

void PaloLayerBattlesSearchOpponents::HideSlot(int32_t slot) {
    if (mSlots[slot]) mSlots[slot]->setVisible(false);
    // A hidden slot counts as shown too; otherwise Update would hide it again on later ticks of
    // the same reveal.
    mOpponentShown[slot] = true;
    PlayBattleSound(kFoundSound);
}

void PaloLayerBattlesSearchOpponents::RevealSlot(int32_t slot) {
    if (PaloLayerBattlesElement* row = mSlots[slot]) {
        if (slot < GetOfferCount()) {
            row->SetEntry(nullptr, -1);
            row->SetBattle(mOpponents[static_cast<size_t>(slot)]);
            row->HideChallengedYou();
            row->SetTimerVisible(false);
        }
        row->setVisible(true);
    }
    mOpponentShown[slot] = true;
    PlayBattleSound(kFoundSound);
}

void PaloLayerBattlesSearchOpponents::PlayAnimation(const kelvstl::string& name) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (name == kNotFoundNames[slot]) {
            // The not-found names only hide a slot; the timeline has no such range.
            HideSlot(slot);
            return;
        }
    }
    if (name == "animation_SearchPlayer") {
        for (PaloLayerBattlesElement* row : mSlots) {
            if (row) row->PlayLoading();
        }
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (name == kFoundNames[slot]) RevealSlot(slot);
    }
    PlayBattleAnimation(GetTimeline(), this, name, false, kSceneFile);
}

void PaloLayerBattlesSearchOpponents::Update(int64_t, int32_t tickMs) {
    if (mAwaitingOffer) {
        mWaitedMs += tickMs;
        // An offer that never comes is a failure the lobby tells, not a search that loads for good.
        if (mWaitedMs >= kOfferWaitMs) {
            // Cleared before the send, so the failure goes out once per wait and a handler that
            // starts a new search keeps its own wait.
            mAwaitingOffer = false;
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(PaloSceneBattlesLobby::kMsgOpponentsFailed);
        }
    }
    if (!mSearching) return;
    mElapsedMs += tickMs;
    const int32_t offers = GetOfferCount();
    // The latest slot is tested first, and one tick opens at most one slot. With 16 ms ticks and
    // three offers, slot 0 opens at 112 ms, slot 1 at 208 and slot 2 at 304; with two offers the
    // last takes its not-found name and is hidden.
    if (mElapsedMs > 300 && !mOpponentShown[2]) {
        PlayAnimation(offers >= 3 ? kFoundNames[2] : kNotFoundNames[2]);
        // Slot 2 ends the reveal whether it was found or not. The shown flags are cleared with it,
        // so IsShown is false again afterwards.
        ResetReveal();
    } else if (mElapsedMs > 200 && !mOpponentShown[1]) {
        PlayAnimation(offers >= 2 ? kFoundNames[1] : kNotFoundNames[1]);
    } else if (mElapsedMs > 100 && !mOpponentShown[0] && offers >= 1) {
        PlayAnimation(kFoundNames[0]);
    }
}

} // namespace Zazi::RivoriApp
