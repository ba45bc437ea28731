#include "screens/framework/FTUEFBuddyView.h"

#include "palo/timeline/ActionTimeline.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(FTUEFBuddyView);
PALO_SCREEN_READER(FTUEPopupView);

bool FTUEFBuddyView::IsRegistered() { return !sPaloScreenReaderEntry_FTUEFBuddyView.className.empty(); }
bool FTUEPopupView::IsRegistered() { return !sPaloScreenReaderEntry_FTUEPopupView.className.empty(); }

void FTUEFBuddyView::LoadMembers() { LoadTimeline(kSceneFile); }

void FTUEFBuddyView::PlayAnimation(const kelvstl::string& name, const Callback& callback) {
    if (mCurrent == kDisappear) return;
    mCurrent = name;
    if (!PaloScreenWidgetBase::PlayAnimation(name, 0)) {
        if (callback) callback(kEventFinished, name, 0);
        return;
    }
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    timeline->setAnimationFinishedCallback([callback, name, timeline](kelvstl::string) {
        // Clearing the callback ends this lambda: what it needs is copied out first.
        const Callback finished = callback;
        const kelvstl::string played = name;
        timeline->setAnimationFinishedCallback({});
        if (finished) finished(kEventFinished, played, 0);
    });
}

} // namespace Zazi::RivoriApp
