#include "app/RivoriKeyController.h"

#include "app/ControllerActions.h"
#include "game/core/EngineMessages.h"
#include "game/core/OneInputTimeLimits.h"

#include <SDL2/SDL_keycode.h>

namespace Zazi::RivoriApp {

namespace {

using namespace ControllerActions;

struct KeyAction {
    int32_t mKey;
    uint32_t mAction;
    int32_t mPayload;
};

constexpr uint32_t kRotate = RivoriCore::kMsgActionRotate;
constexpr uint32_t kShift = RivoriCore::kMsgActionShift;
constexpr uint32_t kHardDrop = RivoriCore::kMsgActionHardDrop;
constexpr uint32_t kSoftDrop = RivoriCore::kMsgActionSoftDrop;
constexpr uint32_t kHold = RivoriCore::kMsgActionHold;
constexpr uint32_t kPick = RivoriCore::kMsgActionOneTouchChoose;

constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyDigit0 = 48;
constexpr int32_t kKeyDigit1 = 49;
constexpr int32_t kKeyDigit9 = 57;
// '0' picks the tenth placement.
constexpr int32_t kDigit0Choice = 9;

// Soft drop runs from key down to key up.
constexpr int32_t kSoftDropKeys[] = {23, 0xF044, SDLK_DOWN};

constexpr KeyAction kKeyActions[] = {
    // Rotation to the previous orientation.
    {0, kRotate, kRotatePrevious},
    {42, kRotate, kRotatePrevious},  // '*'
    {0xF045, kRotate, kRotatePrevious},
    {0xF049, kRotate, kRotatePrevious},
    {SDLK_z, kRotate, kRotatePrevious},
    // Rotation to the next orientation.
    {13, kRotate, kRotateNext},  // Return
    {35, kRotate, kRotateNext},  // '#'
    {0xF043, kRotate, kRotateNext},
    {0xF047, kRotate, kRotateNext},
    {0xF04B, kRotate, kRotateNext},
    {SDLK_x, kRotate, kRotateNext},
    {22, kHardDrop, 0},
    {0xF04A, kHardDrop, 0},
    {SDLK_UP, kHardDrop, 0},
    {23, kSoftDrop, kSoftDropOn},
    {0xF044, kSoftDrop, kSoftDropOn},
    {SDLK_DOWN, kSoftDrop, kSoftDropOn},
    {24, kShift, kShiftLeft},
    {0xF046, kShift, kShiftLeft},
    {SDLK_LEFT, kShift, kShiftLeft},
    {25, kShift, kShiftRight},
    {0xF048, kShift, kShiftRight},
    {SDLK_RIGHT, kShift, kShiftRight},
    {0xF042, kHold, kHoldSlot0},
    {SDLK_c, kHold, kHoldSlot0},
};

} // namespace

void RivoriKeyController::OnKeyDown(int32_t key) {
    for (const KeyAction& entry : kKeyActions) {
        if (entry.mKey == key) {
            Send(entry.mAction, entry.mPayload);
            return;
        }
    }
    if (key == kKeySpace) {
        // The placements on offer are numbered from 0: the last one is the quantity less one.
        RivoriCore::OneInputTimeLimits* limits = RivoriCore::OneInputTimeLimits::GetInstance();
        const int32_t quantity = limits ? limits->GetChoiceQuantity() : 0;
        if (quantity >= 1) Send(kPick, quantity - 1);
        return;
    }
    if (key == kKeyDigit0) {
        Send(kPick, kDigit0Choice);
        return;
    }
    if (key >= kKeyDigit1 && key <= kKeyDigit9) Send(kPick, key - kKeyDigit1);
    // Any other key has no action: it must not reach the core as a frenzy action.
}

void RivoriKeyController::OnKeyUp(int32_t key) {
    for (int32_t softDropKey : kSoftDropKeys) {
        if (softDropKey == key) {
            Send(kSoftDrop, kSoftDropOff);
            return;
        }
    }
}

} // namespace Zazi::RivoriApp
