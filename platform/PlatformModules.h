#pragma once
// Puts the platform's device modules in the module registry; the system does it at start.
namespace Zazi::Brasq {

void RegisterPlatformModules();

} // namespace Zazi::Brasq
