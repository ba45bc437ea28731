#pragma once
// The manager of viral popups, as the application's start-up and shutdown reach it: created on
// first use, initialised, shut down and deleted. Its work arrives with its subsystem.
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

// Stand-in until the social subsystem lands: it opens no popup; it only keeps the mark that a
// game of mode 2 has just been left, which its popups will read.
class ViralPopupManager : public Zazi::GameFoundation::Singleton<ViralPopupManager> {
public:
    void Init() {}
    void Shutdown() {}
    void SetReturnedFromGame(bool returned) { mReturnedFromGame = returned; }
    bool HasReturnedFromGame() const { return mReturnedFromGame; }

private:
    bool mReturnedFromGame = false;
};

} // namespace Zazi::RivoriApp
