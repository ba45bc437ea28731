#pragma once
// The animated "loading" text a screen shows while it waits for the network, the text form of
// PaloLayerNetworkLoader.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloNetworkLoadingText : public PaloScreenWidget<PaloNetworkLoadingText> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_NetworkLoadingText.csb";
    static constexpr const char* kAnimation = "animation_Loading";

    static bool IsRegistered();

    void Show();
    void Hide();
    void LoadMembers() override;
};

} // namespace Zazi::RivoriApp
