/*
 * Copies the texts, raw flags and intentions an opener passes into the popup's records, so the
 * caller's strings need not outlive the calls; the button record is linked by pointer, not copied.
 */
#include "screens/framework/PaloGenericPopUpInfo.h"

#include <new>

namespace Zazi::RivoriApp {

PaloGenericPopUpButtonInfo* PaloGenericPopUpButtonInfo::Create() { return new PaloGenericPopUpButtonInfo(); }

void PaloGenericPopUpButtonInfo::SetYesButton(const kelvstl::string& text, bool isRaw, const kelvstl::string& intention) {
    mYesText = text;
    mYesIsRaw = isRaw;
    mYesIntention = intention;
}

void PaloGenericPopUpButtonInfo::SetNoButton(const kelvstl::string& text, bool isRaw, const kelvstl::string& intention) {
    mNoText = text;
    mNoIsRaw = isRaw;
    mNoIntention = intention;
}

PaloGenericPopUpInfo* PaloGenericPopUpInfo::Create() { return new PaloGenericPopUpInfo(); }

void PaloGenericPopUpInfo::SetHeader(const kelvstl::string& text, bool isRaw) {
    mHeader = text;
    mHeaderIsRaw = isRaw;
}

void PaloGenericPopUpInfo::SetContent(const kelvstl::string& text, bool isRaw) {
    mContent = text;
    mContentIsRaw = isRaw;
}

// Returns this same record, so the call can be chained onto Create(). Later changes to the button
// record still show through mButtonInfo.
PaloGenericPopUpInfo* PaloGenericPopUpInfo::SetButtonInfo(PaloGenericPopUpButtonInfo* buttonInfo) {
    mButtonInfo = buttonInfo;
    return this;
}

} // namespace Zazi::RivoriApp
