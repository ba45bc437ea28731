#include "palo/scene/ActionManager.h"

namespace palo2d {

void ActionManager::update(float /*dt*/) {}

} // namespace palo2d
