#pragma once
// The pictures of the bonus board's screens (the board's top, middle and bottom art in the normal
// and premium looks, the squares' background, highlight, upgrade frame and tags, the claimed mark,
// the prize pictures, the meter, the ticket, the information button, the glow, the sparkle and
// the two board pictures of the information popup), packed into
// "PaloScenes/Scene_BonusFervo/BonusFervoUI.plist" with its texture. Frame names are the ones the
// bonus board's screens and the board's data ask for.
#include <string>

namespace AssetGen {

bool WriteBonusBoardSheet(const std::string& root, std::string* messages);

} // namespace AssetGen
