#pragma once
// Keys of an attached keyboard or game controller as engine actions, in either control: the
// shift, rotate, drop and hold keys act in swipe play, the digits and space pick the placements
// of one-touch play, and the pause keys act in both. Codes are taken as the keyboard module
// delivers them: the desktop's SDL key codes (arrows, Z/X/C), the digits, Return, space, '*' and
// '#', and the game controller's codes 0xF042 to 0xF04B. A code without an action sends nothing.
// P and Escape pause the game as the pause button does (game message 3); while it is paused
// they are the back key (271) of the popups over it, so the game resumes only from the pause
// menu itself; the game-play state's pause (401) and its end tell the controller which: the end
// of the pause menu (402), or the resume (403) that ends a pause with no menu, a tutorial
// prompt's, after which the keys pause the game again.
// Once the menus are on screen over the game that was left (423), the board takes no keys
// (Escape is the menus' back key there, taken by the scene manager); a game on its way (916)
// gives the board its keys again.
// While a tutorial prompt holds the game until the player goes on ("Tap to continue"), Space and
// Return go on as the tap does and the board takes no key: the press that ends the prompt must
// not also place or turn the piece behind it. Over a prompt that paused the game itself (a
// power-up's, no pause menu) P and Escape do nothing either.
#include "app/IKeyboardReceiver.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class RivoriKeyController : public IKeyboardReceiver, public Messaging::IHandler {
public:
    // The tutorial's prompt that holds the game until the player goes on.
    class Prompt {
    public:
        virtual ~Prompt() = default;
        virtual bool IsWaiting() = 0;
        // Goes on as the prompt's tap does.
        virtual void Continue() = 0;
    };
    static constexpr uint32_t kGameMsgPauseButton = 3;
    static constexpr uint32_t kGameMsgPaused = 401;
    static constexpr uint32_t kGameMsgPauseCleared = 402;
    static constexpr uint32_t kGameMsgResumeFromPause = 403;
    static constexpr uint32_t kGameMsgMenuEntered = 423;
    static constexpr uint32_t kGameMsgBackKey = 271;

    // Listens to the game server (when there is one) for the pause and its end.
    RivoriKeyController();
    ~RivoriKeyController() override;
    RivoriKeyController(const RivoriKeyController&) = delete;
    RivoriKeyController& operator=(const RivoriKeyController&) = delete;
    bool HandleMessage(unsigned int id, void* data) override;
    bool IsGamePaused() const { return mPaused; }
    bool AreMenusOnScreen() const { return mMenusOnScreen; }
    void OnKeyDown(int32_t key) override;
    // In one-touch play on this desktop the digits and space pick a placement as a tap on its
    // ghost does: they ask the ghost choices view (kMsgGhostChoose), which numbers the ghosts a
    // tap would take and draws each one's digit on it (space: the last of them), so that a
    // tutorial's hold on the touches holds the keys too. Without it (swipe play) they send the
    // one-touch choice itself.
    void SetPicksThroughGhosts(bool throughGhosts) { mPicksThroughGhosts = throughGhosts; }
    // Not owned; null: no prompt holds the keys.
    void SetPrompt(Prompt* prompt) { mPrompt = prompt; }
    Prompt* GetPrompt() const { return mPrompt; }
    // Only the soft-drop keys act on release: they end the soft drop.
    void OnKeyUp(int32_t key) override;
    // A held shift key shifts again, and a held soft-drop key starts the soft drop again (the
    // core ends it at every new piece), first after kRepeatDelayMs and then every
    // kRepeatIntervalMs, as desktop falling-block games do. Nothing repeats while paused.
    void Update(int64_t nowMs, int64_t deltaMs) override;

    static constexpr int64_t kRepeatDelayMs = 170;
    static constexpr int64_t kRepeatIntervalMs = 50;

private:
    // One held key that repeats: its action, how long it has been held and when it next acts.
    struct HeldKey {
        int32_t mKey = 0;
        uint32_t mAction = 0;
        int32_t mPayload = 0;
        int64_t mHeldMs = 0;
        int64_t mNextMs = 0;
    };
    void Repeat(HeldKey& held, int64_t deltaMs);

    // Sends a pick of the placement numbered from 0.
    void Pick(int32_t choice) const;

    bool mPaused = false;
    bool mMenusOnScreen = false;
    bool mPicksThroughGhosts = false;
    Prompt* mPrompt = nullptr;
    // The shift key pressed last (the other one pressed before it waits under it) and the
    // soft-drop key.
    HeldKey mShift;
    HeldKey mShiftBelow;
    HeldKey mSoftDrop;
};

} // namespace Zazi::RivoriApp
