#pragma once
// The HTTP library (libcurl) is loaded on the first call that needs it, not linked: its entry
// points are defined in CurlOnDemand.cpp and load it. The global set-up alone does not load it.

namespace Zazi::Vanta::CurlOnDemand {

// True once a call needed the library (whether or not it could be loaded).
bool IsLoaded();

} // namespace Zazi::Vanta::CurlOnDemand
