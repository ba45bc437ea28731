#pragma once
// The scene manager: the current scene and the stack of open popups, and the director's pause
// while the application is inactive. Opening a view records its name and argument. It registers
// itself as the profile's scene views while it exists.
#include "profile/player/StatsLinks.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class MatrixViewManager;

// Stand-in until the screen framework lands: views are names only, so nothing is loaded, shown or told of the pause.
class PaloSceneManager : public ISceneViews, public Zazi::GameFoundation::Singleton<PaloSceneManager> {
public:
    PaloSceneManager();
    ~PaloSceneManager() override;
    PaloSceneManager(const PaloSceneManager&) = delete;
    PaloSceneManager& operator=(const PaloSceneManager&) = delete;

    // The application's start-up and shutdown steps; the screens' work arrives with them.
    void Init() {}
    void Shutdown() {}
    // The application resigned active: the director pauses (slower frames, actions and timers
    // standing) until it is resumed with the interval it had.
    void OnApplicationPause();
    void OnApplicationResume();

    kelvstl::string GetCurrentSceneName() override { return mCurrentScene; }
    bool IsViewOpen(const char* name) override;
    void ShowViewByName(const char* name, int32_t argument) override;
    // Changes the current scene and sends kMessageSceneChanged.
    void SetCurrentScene(const char* name);
    void CloseView(const char* name);

    // The running game's engine and matrix view manager, for the scenes shown over the board:
    // the game-play state sets them when its session starts and clears them at release (not
    // owned).
    void SetGameEngine(VududaDezor::FervoEngine* engine) { mGameEngine = engine; }
    VududaDezor::FervoEngine* GetGameEngine() const { return mGameEngine; }
    void SetMatrixViewManager(MatrixViewManager* manager) { mMatrixViewManager = manager; }
    MatrixViewManager* GetMatrixViewManager() const { return mMatrixViewManager; }

    using ViewList = std::vector<std::pair<kelvstl::string, int32_t>, kelvstl::allocator<std::pair<kelvstl::string, int32_t>>>;
    const ViewList& GetOpenViews() const { return mOpenViews; }

private:
    kelvstl::string mCurrentScene;
    ViewList mOpenViews;
    VududaDezor::FervoEngine* mGameEngine = nullptr;
    MatrixViewManager* mMatrixViewManager = nullptr;
};

} // namespace Zazi::RivoriApp
