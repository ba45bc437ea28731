#pragma once
// The shared background of the menu screens (the view "BG"), with the unified header inside it.
// The views that ask for it tell it by message which transition to play and whether the header
// shows; it plays on the timeline of the view that owns it.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerUnifiedHeader;

class PaloSceneBG : public PaloScreenWidget<PaloSceneBG> {
public:
    // The animation to play, as a NUL-terminated text.
    static constexpr unsigned int kMsgTransition = 922;
    // The view's "bgHasUnifiedHeader", carried in the payload pointer.
    static constexpr unsigned int kMsgHeaderShown = 924;

    static bool IsRegistered();

    void LoadMembers() override;
    bool HandleMessage(unsigned int id, void* data) override;
    // Plays the animation once on the owning view's node; an unknown name plays nothing and
    // leaves the node's actions running.
    void PlayAnimation(const kelvstl::string& name);

    PaloLayerUnifiedHeader* GetHeader() const { return mHeader; }

private:
    void OnAnimationStarted(const kelvstl::string&) {}
    void OnAnimationFinished(const kelvstl::string&) {}

    PaloLayerUnifiedHeader* mHeader = nullptr;
};

} // namespace Zazi::RivoriApp
