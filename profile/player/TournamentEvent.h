#pragma once
// A promotional lobby item of the game server ("Tournaments.events"): its own picture, strip
// text and end time. The goal manager above this layer owns the events; the statistics manager
// shows each as a lobby entry.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class TournamentEvent {
public:
    // The end time starts at the device clock of the construction.
    TournamentEvent();
    virtual ~TournamentEvent() = default;

    // "id", "name", "icon", "bgImage", "stripText" and "end" (milliseconds, truncated to
    // seconds); an absent key, or one of another kind, keeps the field as it was.
    void ReadFromJson(Json::JsonDomNode* event);

    int64_t mEventId = 0;
    kelvstl::string mName;
    kelvstl::string mIcon;
    kelvstl::string mBgImage;
    kelvstl::string mStripText;
    // Seconds since 1970.
    int64_t mEndTime = 0;
};

} // namespace Zazi::RivoriApp
