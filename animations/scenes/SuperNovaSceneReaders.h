#pragma once
// The readers of the SuperNova finisher's classes. Each registers itself when the program starts,
// but a static library drops an object file nobody refers to; the effect-scene host registers
// them again before it loads a scene.
namespace Zazi::RivoriApp {

void RegisterSuperNovaSceneReaders();

} // namespace Zazi::RivoriApp
