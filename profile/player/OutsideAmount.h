#pragma once
// The one rule for amounts from outside (data/json/OutsideAmount.h, where the readers of every
// layer reach it), with its forms that know the data store and the player record.
#include "data/json/OutsideAmount.h"

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::OutsideAmount {

// A gain read from the data store's setting at that dotted key (a coefficient a download may
// replace), so that what pays it and what shows it read one amount.
bool ReadSettingGain(const char16_t* key, Kind kind, int32_t& out, const char* source);

// ---- A whole player record ----------------------------------------------------------------------
// A record states balances, not gains: each balance it holds (coins, premium coins, spins,
// gold-rush games, experience and the level's experience, energy and its maximum, trophies, each
// helper's quantity) must lie within 0 and its kind's ceiling, read at full width. True when
// every one does. Otherwise the record is refused as a whole, logged once with the source and
// the first balance out of range; with clamp, every such balance is also brought into its range
// in place (a record read back from the save keeps the rest of what it holds).
bool RecordInRange(Json::JsonDomNode* record, bool clamp, const char* source);

} // namespace Zazi::RivoriApp::OutsideAmount
