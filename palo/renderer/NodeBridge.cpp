/*
 * Keeps the bridge in one process-wide pointer, null until install() sets it.
 */
#include "palo/renderer/NodeBridge.h"

namespace palo2d {

namespace {

NodeBridge* gNodeBridge = nullptr;

} // namespace

void NodeBridge::install(NodeBridge* bridge) { gNodeBridge = bridge; }

NodeBridge* NodeBridge::get() { return gNodeBridge; }

} // namespace palo2d
