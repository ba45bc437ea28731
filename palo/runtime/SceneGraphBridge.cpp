/*
 * Keeps one process-wide bridge pointer that install sets and get returns, null until the first
 * install.
 */
#include "palo/runtime/SceneGraphBridge.h"

namespace palo2d {

namespace {

SceneGraphBridge* gSceneGraphBridge = nullptr;

} // namespace

void SceneGraphBridge::install(SceneGraphBridge* bridge) { gSceneGraphBridge = bridge; }

SceneGraphBridge* SceneGraphBridge::get() { return gSceneGraphBridge; }

} // namespace palo2d
