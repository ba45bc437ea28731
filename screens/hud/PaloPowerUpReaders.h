#pragma once
// Makes the readers of the power-up effect layers known to the object factory, once; the
// effect-scene host calls it before it builds a layer's scene file.
namespace Zazi::RivoriApp {

void RegisterPowerUpLayerReaders();

} // namespace Zazi::RivoriApp
