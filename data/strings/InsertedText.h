#pragma once
// A text put into a translated one by the code (a name, a product, a number). Korean writes a
// particle after such a text in the form its last sound takes (리보리를 but 폭탄을), which the
// table cannot know, so the table writes both forms ("%s을(를)") and the one that fits the put-in
// text is kept here.
#include <cstddef>
#include <string>
#include <string_view>

namespace Zazi::StringPackager {

// The text with its first `marker` replaced by `value`, and a two-form particle right after it
// made the one `value` takes. Where no marker is found, the text as it stands.
std::string PutInText(std::string_view text, std::string_view marker, std::string_view value);

// Where `after` (the text right after a put-in `value`) starts with a particle written in both
// forms ("을(를)", "은(는)", "이(가)", "과(와)", "(으)로", "(이)나", ...), the form `value` takes is
// written to `chosen` and the length of the written forms is returned; 0 where no such particle
// starts `after` or the last sound of `value` is not known (a text without Hangul, digits or
// Latin letters at its end keeps both forms).
size_t ChooseParticle(std::string_view value, std::string_view after, std::string& chosen);

} // namespace Zazi::StringPackager
