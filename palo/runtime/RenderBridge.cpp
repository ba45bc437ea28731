/*
 * Keeps the one installed bridge as a plain pointer, null until install sets it.
 */
#include "palo/runtime/RenderBridge.h"

namespace palo2d {

namespace {

RenderBridge* gRenderBridge = nullptr;

} // namespace

void RenderBridge::install(RenderBridge* bridge) { gRenderBridge = bridge; }

RenderBridge* RenderBridge::get() { return gRenderBridge; }

} // namespace palo2d
