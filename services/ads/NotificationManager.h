#pragma once
// The game's one owner of local (device-scheduled) notes: the daily free spin, the premium bonus
// board, the tutorial and viral notes of "LocalPushNotes", full energy, tournaments, pending
// battles and server-granted rewards, and the icon badge's mark for spins in hand. It turns game
// facts into a note, a fire time on the device's local clock and a numeric id, and hands them to
// the platform's notification module (which shows them on the desktop when they come due).
//
// The id is the design's heart: the module refuses a note while another of the same id is
// pending and cancels by id, so each id names one slot, and the id ranges are laid out so that
// related notes replace each other:
//
//     0 daily spin · 1 premium board · 2-9 tutorial notes 1-8 · 10 energy full
//     11 + day of year: tournament running · 378 + day: ends soon · 745 + day: ends soon, top ranks
//     1112 battle pending · 1113 + n: server-granted reward notes (n = 1, 2, ...)
//
// The manager keeps no list of its notes: the module's pending notes, the layout and
// "DeviceSettings.GlobalRewardsCount" are the only memory, and notes outlive the process.
#include "platform/INotification.h"
#include "runtime/DateTime.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class NotificationManager : public Zazi::GameFoundation::Singleton<NotificationManager>, public Messaging::IHandler {
public:
    // The player data was loaded or refreshed; the tournaments' statuses were rebuilt.
    static constexpr uint32_t kMsgProfileReplaced = 793;
    static constexpr uint32_t kMsgTournamentsBuilt = 896;

    static constexpr int32_t kIdDailySpin = 0;
    static constexpr int32_t kIdPremiumBoard = 1;
    static constexpr int32_t kIdFirstTutorial = 2;
    static constexpr int32_t kIdEnergyFull = 10;
    static constexpr int32_t kIdTournamentRunning = 11;
    static constexpr int32_t kIdTournamentEndsSoon = 378;
    static constexpr int32_t kIdTournamentEndsSoonTop = 745;
    static constexpr int32_t kIdBattlePending = 1112;
    static constexpr int32_t kIdGlobalRewardBase = 1113;
    // The id of a name the name table does not hold.
    static constexpr int32_t kIdUnknown = -1;

    static constexpr const char* kBattlePendingText = "STRID_CORE_BATTLE_PENDING_PN";
    static constexpr const char* kGlobalRewardsCountKey = "DeviceSettings.GlobalRewardsCount";

    // The game application's notification module (not owned); without one every operation does
    // nothing.
    static void SetNotificationModule(Brasq::INotification* module);
    static Brasq::INotification* GetNotificationModule();

    NotificationManager() = default;
    // Leaves the messages and the player record's link.
    ~NotificationManager() override;
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // Listens to 793 and 896, becomes the player record's notes link, and clears the badge.
    void Init();
    bool HandleMessage(unsigned int id, void* data) override;

    // The viral list past the threshold ("PostViralPopup") or before it ("PreViralPopup").
    void ScheduleViralPopupNotes(bool pastThreshold);
    // One element of a "pushNotes" list, scheduled without cancelling its id first. An element
    // whose name the table does not hold is skipped with a log line.
    void ScheduleNoteFromRecord(Json::JsonDomNode* element);
    static int32_t GetNoteIdByName(const char* name);

    void ScheduleEnergyFullNote(int32_t seconds);
    void ScheduleDailySpinNote(const Brasq::LocalNotificationData& note, const StdC::DateTime& fireTime);
    void CancelDailySpinNote();
    void SchedulePremiumBoardNote(const Brasq::LocalNotificationData& note, const StdC::DateTime& fireTime);
    void ScheduleGlobalRewardStartNote(const Brasq::LocalNotificationData& note, const StdC::DateTime& fireTime);
    void ScheduleGlobalRewardExpiryNote(const Brasq::LocalNotificationData& note, const StdC::DateTime& fireTime);
    // Cancels ids 1114 to 1113 + the count; the caller resets the count.
    void CancelGlobalRewardNotes();
    void ScheduleBattlePendingNote();
    // The badge counts one up when spins come into hand and one down when they run out.
    void SetBadgeFlag(bool hasSpins);
    void ScheduleTournamentNotes();
    // fireTime is on the server clock; false when it has passed or the module refused the note.
    bool ScheduleTournamentNote(const Brasq::LocalNotificationData& note, const StdC::DateTime& fireTime, int32_t id);

    bool IsSpinsBadgeShown() const { return mSpinsBadgeShown; }

private:
    // Cancels the id first, so that the newer note replaces the pending one.
    void Replace(const Brasq::LocalNotificationData& note, const StdC::DateTime& fireTime, int32_t id);
    void ScheduleGlobalRewardNote(const char* enabledKey, const Brasq::LocalNotificationData& note,
                                  const StdC::DateTime& fireTime);
    // Local now plus the seconds, for a note built here.
    Brasq::LocalNotificationData BuiltInNote(const char* bodyId) const;

    bool mSpinsBadgeShown = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
