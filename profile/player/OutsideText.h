#pragma once
// The bound every text from outside passes before it is shown: a name or a message a server
// sends may be of any length, and a text far longer than a screen holds draws nothing at all (its
// picture is larger than any the renderer makes) or costs the frame. A shown text is held to a
// number of characters fit for where it stands; a longer one is cut at a character and ends with
// an ellipsis, so the player still reads its start.
#include "runtime/kelvstl/string.h"

#include <cstddef>

namespace Zazi::RivoriApp::OutsideText {

// The longest texts shown, in characters (UTF-8 sequences): a name on a card or in a row, a
// title or a button's label, a message's body in its pane.
inline constexpr size_t kNameCharacters = 20;
inline constexpr size_t kTitleCharacters = 60;
inline constexpr size_t kLabelCharacters = 24;
inline constexpr size_t kBodyCharacters = 200;

// The text itself when it has at most that many characters; otherwise its first characters, one
// fewer than the bound, and "…" (logged with the source).
kelvstl::string Bounded(const kelvstl::string& text, size_t characters, const char* source);

} // namespace Zazi::RivoriApp::OutsideText
