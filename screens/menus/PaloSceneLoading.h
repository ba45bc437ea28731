#pragma once
// The loading view (registered as "Load"): it works off the scene manager's load queue while a
// state switch runs.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

// Stand-in until the menu screens land: it posts the two loading steps and runs one load task
// per frame between them; it shows no progress and waits for no downloads.
class PaloSceneLoading : public PaloScreenWidget<PaloSceneLoading> {
public:
    static constexpr unsigned int kMsgLoadFirstStep = 920;
    static constexpr unsigned int kMsgLoadLastStep = 921;

    // Keeps the class's reader registered: the application calls it at start-up, so the linker
    // keeps this unit and its registration.
    static bool IsRegistered();

    void AttachToScene() override;
    void OnViewHidden() override;
    void update(float delta) override;

private:
    bool mFirstStepPosted = false;
};

} // namespace Zazi::RivoriApp
