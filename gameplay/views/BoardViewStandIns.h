#pragma once
// The board views that the game scene creates and whose own issues have not landed yet. Each is
// a stand-in under its real class name: it takes its place in the scene's slots, opens, closes
// and ticks with the others, and shows nothing.
#include "board/CoBaseViewIrr.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the banner view lands: nothing to pause or resume.
class CoFervoBannerView : public CoBaseViewIrr {
public:
    void Pause() {}
    void Resume() {}
};

// Stand-in until the interface view lands.
class CoInterfaceView : public CoBaseViewIrr {};

// Stand-in until the score view lands.
class CoScoreView : public CoBaseViewIrr {};

// Stand-in until the coin view lands.
class CoCoinView : public CoBaseViewIrr {};

// Stand-in until the frenzy view lands.
class CoFrenzyView : public CoBaseViewIrr {};

// Stand-in until the playback controls view lands.
class CoPlaybackControlsView : public CoBaseViewIrr {};

} // namespace Zazi::RivoriApp
