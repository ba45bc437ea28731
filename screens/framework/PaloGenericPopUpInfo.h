#pragma once
// The records an opener fills to show the generic popup: the texts, the two labelled buttons with
// the intention each reports, and the callback told which one was tapped. The popup owns the info
// record from the moment it is handed to the scene manager, and the info record owns its button
// record; the popup frees both when its view unloads.
#include "runtime/kelvstl/string.h"

#include <functional>

namespace Zazi::RivoriApp {

class PaloGenericPopUpButtonInfo {
public:
    static PaloGenericPopUpButtonInfo* Create();
    virtual ~PaloGenericPopUpButtonInfo() = default;

    void SetYesButton(const kelvstl::string& text, bool isRaw, const kelvstl::string& intention);
    // An empty label makes a popup of one button.
    void SetNoButton(const kelvstl::string& text, bool isRaw, const kelvstl::string& intention);

    kelvstl::string mYesText;
    kelvstl::string mYesIntention;
    bool mYesIsRaw = false;
    kelvstl::string mNoText;
    kelvstl::string mNoIntention;
    bool mNoIsRaw = false;

protected:
    PaloGenericPopUpButtonInfo() = default;
};

class PaloGenericPopUpInfo {
public:
    using Callback = std::function<void(kelvstl::string)>;

    static PaloGenericPopUpInfo* Create();
    // Leaves the button record alone: the popup frees it beside this record.
    virtual ~PaloGenericPopUpInfo() = default;

    // A text is a string id looked up in the current language unless isRaw says it is literal.
    void SetHeader(const kelvstl::string& text, bool isRaw);
    void SetContent(const kelvstl::string& text, bool isRaw);
    // Takes ownership; null gives a popup without labelled buttons.
    PaloGenericPopUpInfo* SetButtonInfo(PaloGenericPopUpButtonInfo* buttonInfo);

    kelvstl::string mHeader;
    kelvstl::string mContent;
    bool mHeaderIsRaw = false;
    bool mContentIsRaw = false;
    PaloGenericPopUpButtonInfo* mButtonInfo = nullptr;
    Callback mCallback;

protected:
    PaloGenericPopUpInfo() = default;
};

} // namespace Zazi::RivoriApp
