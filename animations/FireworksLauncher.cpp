/*
 * Keeps one launcher pointer for the whole process, null until the first Set, and returns it
 * unchanged.
 */
#include "animations/FireworksLauncher.h"

namespace Zazi::RivoriApp {

namespace {

IFireworksLauncher* gFireworksLauncher = nullptr;

} // namespace

void IFireworksLauncher::Set(IFireworksLauncher* launcher) { gFireworksLauncher = launcher; }

IFireworksLauncher* IFireworksLauncher::Get() { return gFireworksLauncher; }

} // namespace Zazi::RivoriApp
