#pragma once
// The second base of the nodes that show a text: the text setter and getter. The raw flag says
// whether the text is shown as it is or looked up as a localization key first; nodes that show
// bytes of a character map only take the text.
#include "runtime/kelvstl/string.h"

namespace palo2d {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const kelvstl::string& text, bool raw) = 0;
    virtual const kelvstl::string& getString() const = 0;
};

} // namespace palo2d
