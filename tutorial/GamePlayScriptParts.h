#pragma once
// What the in-game script's files share: the directed game's per-piece steering, the prompts'
// placements and boxes, the servers its messages go on, and the design screen's measures that
// place the mascot and the text boxes.
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "palo/scene/Node.h"
#include "runtime/GameMessaging.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "tutorial/GamePlayScript.h"

namespace Zazi::RivoriApp::Scripting::GamePlay::ScriptParts {

// The per-piece steering of the directed game: which ghosts hide, which one pulses and alone
// takes taps, and whether touch comes on with the piece. -1 ends a list.
// The columns and rows open to taps are every column and row the pulsing ghost covers on our
// prepared board (a tap on any of its cells picks it), and only those.
struct DirectedPiece {
    int32_t hidden[3];
    int32_t pulsing;
    int32_t columns[3];
    int32_t rows[4];
    bool touchOn;
};
inline constexpr DirectedPiece kDirectedSteps[GamePlayScript::kDirectedPieces] = {
    {{0, 2, 3}, 1, {3, -1, -1}, {3, 4, 5, 6}, false},   {{0, 2, -1}, 1, {4, 5, 6}, {3, 4, -1, -1}, false},
    {{0, 2, -1}, 1, {4, 5, 6}, {4, 5, -1, -1}, true},   {{1, 2, -1}, 0, {0, 1, 2}, {2, 3, -1, -1}, true},
    {{0, 1, -1}, 2, {7, 8, 9}, {2, 3, -1, -1}, true},   {{1, 2, -1}, 0, {1, 2, -1}, {2, 3, -1, -1}, true},
    {{1, 2, 3}, 0, {0, -1, -1}, {1, 2, 3, 4}, true},
};
// The ghost that shows the place of a piece steered past the seventh (the others are hidden).
inline constexpr int32_t kPastTheStepsGhost = 0;

inline constexpr int32_t kPlacementCentre = 10;
inline constexpr int32_t kPlacementCentreLow = 11;
inline constexpr int32_t kPlacementMascot = 7;
inline constexpr int32_t kBoxTapToContinue = 9;
inline constexpr int32_t kBoxArrowText = 7;
// The room, in window units, between a prompt set above the mascot and the mascot.
inline constexpr float kBesideMascotGap = 8.0f;
inline constexpr int32_t kGameModeReplay = 2;
inline constexpr const char* kArrowIn = "animation_Arrow_In";
inline constexpr const char* kPowerUpPromptKey = "DoPowerupActivatedFTUE";

inline Messaging::Server* ScriptGameServer() { return GameFoundation::GameMessaging::GetServer(); }
inline Messaging::Server* ScriptEngineServer() { return RivoriCore::EngineMessaging::GetServer(); }

inline void SendOnGame(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* game = ScriptGameServer()) game->MessageSend(id, data);
}

// A node's position in world coordinates, through its parent.
inline palo2d::Vec2 WorldPositionOf(palo2d::Node* node) {
    if (!node) return palo2d::Vec2(0, 0);
    palo2d::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The 320 by 480 design screen and the layout's pixels, mapped onto the overlay's points.
inline float PointsPerDesignX() { return PaloSceneHelpers::GetVisibleSize().width / 320.0f; }
inline float PointsPerDesignY() { return PaloSceneHelpers::GetVisibleSize().height / 480.0f; }
inline float DesignPerPixelX() {
    const float width = static_cast<float>(Layout::GetPortraitWidth());
    return width > 0 ? 320.0f / width : 0.0f;
}
inline float DesignPerPixelY() {
    const float height = static_cast<float>(Layout::GetPortraitHeight());
    return height > 0 ? 480.0f / height : 0.0f;
}
// The design x of a column's centre, and the design y (up from the bottom) of a layout y.
inline float ColumnCentreDesignX(int32_t column) {
    return (static_cast<float>(Layout::GetMatrixCornerX()) + (static_cast<float>(column) + 0.5f) *
                                                                 static_cast<float>(Layout::GetBlockSize())) *
           DesignPerPixelX();
}
inline float LayoutYToDesignY(float y) { return 480.0f - y * DesignPerPixelY(); }

} // namespace Zazi::RivoriApp::Scripting::GamePlay::ScriptParts
