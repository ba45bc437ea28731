#pragma once
// The application's top-level machine: the boot state (0) and the game-play state (1). Game
// messages start, restart and leave game play.
#include "shell/BaseGameFSM.h"
#include "runtime/IHandler.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

class GameAppFSM : public BaseGameFSM, public Messaging::IHandler {
public:
    static constexpr int32_t kStateBoot = 0;
    static constexpr int32_t kStateGamePlay = 1;
    static constexpr int32_t kStatePause = 2;
    static constexpr int32_t kNoPendingState = -1;
    // Game messages that enter game play behind the loading screen. The loading screen hands
    // over into a game with kMsgLoadedIntoGame; the game-play state quits into a new game with
    // kMsgPlayAgain; no screen of this game sends the other three, which the state machine still
    // answers as its table says.
    static constexpr uint32_t kMsgLoadedIntoGame = 11;
    static constexpr uint32_t kMsgPlayAgain = 215;
    static constexpr uint32_t kEnterGamePlayMessages[] = {kMsgLoadedIntoGame, 12, 192, 193, kMsgPlayAgain};
    static constexpr uint32_t kMsgRestartState = 195;
    static constexpr uint32_t kMsgSetPendingState = 246;
    static constexpr uint32_t kMsgLeaveGamePlay = 352;
    static constexpr uint32_t kFirstSubscribed = 11;
    static constexpr uint32_t kLastSubscribed = 245;

    GameAppFSM() = default;
    ~GameAppFSM() override;

    void Init() override;
    void Shutdown() override;
    // The only stacked state has finished: the pending state (if any) takes its place.
    void OnLastStateFinished() override { SwitchToPendingState(); }
    void GetName(kelvstl::string& name) override;
    bool HandleMessage(unsigned int id, void* data) override;

    // Pushes the pending state with loading; -1 then, else the current top id.
    int32_t SwitchToPendingState();
    int32_t GetPendingState() const { return mPendingState; }

    static bool IsEnterGamePlayMessage(uint32_t id);

    // "" for ids without a name.
    static const char* GetStateName(int32_t id);
    static bool IsValidStateId(int32_t id) { return static_cast<uint32_t>(id) < 3u; }

private:
    void Subscribe(bool subscribe);

    int32_t mPendingState = kNoPendingState;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
