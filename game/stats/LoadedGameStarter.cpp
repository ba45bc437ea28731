/*
 * Turns a recorded game's JSON text into a prepared session and sends the message that starts it.
 * The two Start overloads only locate the input, first the session and then the stored text, and
 * StartRecord does the work. It runs in two phases: parse the record and resolve its helper ids
 * into local variables, then write to the session. Its failure returns all lie in the first phase,
 * so a rejected record changes nothing in the session.
 */
#include "game/stats/LoadedGameStarter.h"

#include "data/json/JsonDomNode.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/LoadedGameRecord.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/TextConvert.h"

namespace Zazi::RivoriApp {

namespace {

void ShowWatchError() {
    if (IPlayerScreens* screens = PlayerRecordLinks::Get().mScreens)
        screens->ShowErrorPopup(LoadedGameStarter::kErrorTitle, LoadedGameStarter::kErrorText);
}

// New custom rules, read from the record's "rules" when it has them. The text was read once
// already, so it parses.
RivoriCore::CustomRules* ReadRules(const kelvstl::string& text) {
    auto* custom = new RivoriCore::CustomRules();
    // The first call, with no buffer, only measures the UTF-16 length; on a negative result the
    // rules stay at their defaults.
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text.c_str(), static_cast<int32_t>(text.size()));
    if (units < 0) return custom;
    kelvstl::string16 wide(static_cast<size_t>(units), u'\0');
    // The capacity of units + 1 counts the terminator, which the string holds beyond its own
    // characters.
    Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, text.c_str(), static_cast<int32_t>(text.size()));
    JsonSettingsStore store;
    auto* container = new JsonSettingsStore::Container(wide.c_str(), u"LoadedGameRecord");
    store.AddContainer(container);
    Zazi::Json::JsonDomNode* rules = container->GetRoot() ? store.FindNode(u"rules", container->GetRoot(), true) : nullptr;
    // A record without a rules object is no error: the caller still gets default rules.
    if (rules && rules->mKind == Zazi::Json::JsonDomNode::kKindObject) custom->Read(rules);
    return custom;
}

} // namespace

bool LoadedGameStarter::Start() {
    // The cast gives null both for no session and for one of another kind.
    auto* session = dynamic_cast<VududaDezor::FervoGameSession*>(UserProfile::GetInstance()->GetGameSession());
    return session && Start(*session);
}

bool LoadedGameStarter::Start(VududaDezor::FervoGameSession& session) {
    kelvstl::string text;
    if (!JsonSettingsStore::GetInstance()->TryGetString(u"LoadedGameData.gameData", text)) return false;
    return StartRecord(session, text, RivoriCore::GameSession::kGameModeWatchRecording, NetworkUserProfile::kMessageStartLoadedGame);
}

bool LoadedGameStarter::StartRecord(VududaDezor::FervoGameSession& session, const kelvstl::string& text, int32_t gameMode,
                                    uint32_t startMessage) {
    LoadedGameRecord record;
    // The helpers are checked below against the definitions the session takes.
    const LoadedGameRecord::Result result = record.Read(text.c_str(), text.size(), nullptr);
    if (result == LoadedGameRecord::Result::kNothing) return false;
    if (result != LoadedGameRecord::Result::kValid) {
        ShowWatchError();
        return false;
    }

    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    VududaDezor::FervoHelper* finisher = record.mFinisher >= 0 ? helpers->FindFinisher(record.mFinisher) : nullptr;
    VududaDezor::FervoHelper* powerUps[LoadedGameRecord::kMaxPowerUps] = {};
    // No finisher (a negative id) counts as known, while any other id must be found. With
    // power-ups {5, 99} and 99 unknown, the loop stops after i = 1, the popup is shown and the
    // session keeps its old setup. The array needs mPowerUpCount to be at most kMaxPowerUps.
    bool known = record.mFinisher < 0 || finisher;
    for (int32_t i = 0; known && i < record.mPowerUpCount; ++i) {
        powerUps[i] = helpers->FindPowerUp(record.mPowerUps[i]);
        known = powerUps[i] != nullptr;
    }
    if (!known) {
        ShowWatchError();
        return false;
    }

    session.ClearChosenPowerUps();
    // Cleared first because a record without a finisher sets none below, and the previous game's
    // would otherwise remain.
    session.SetSelectedFinisher(nullptr);
    session.SetGameMode(gameMode);
    session.SetCustomRules(ReadRules(text));
    if (finisher) session.SetSelectedFinisher(finisher);
    // The rules may have placed required power-ups; the recorded ones take the slots in order.
    session.ClearChosenPowerUps();
    for (int32_t slot = 0; slot < record.mPowerUpCount; ++slot) session.SetChosenPowerUp(powerUps[slot], slot);
    // The engine hands the wild card these when the game starts, in place of drawing its own.
    for (int32_t i = 0; i < LoadedGameRecord::kMaxPowerUps; ++i) session.SetWildcardPowerUpId(i, record.mWildCardPowerUps[i]);

    session.SetSeed(record.mSeed);
    session.SetRecordingText(record.mData.c_str());
    session.SetHoldSlotCount(record.mHolds);
    session.SetExtendedNext(record.mExtendedNext);
    session.SetGoldenMinos(record.mGoldenMinos);
    session.SetGoldBagSize(record.mGoldBagSize);
    session.SetGoldenMinosInBag(record.mGoldenMinosInBag);
    session.SetSinglePlayerGamesPlayed(record.mSinglePlayerGamesPlayed);
    // Sent last so that whoever handles it finds the seed, recording and rules already in place.
    SendGameMessage(startMessage, nullptr);
    return true;
}

} // namespace Zazi::RivoriApp
