#pragma once
// The readers of the effect scenes' classes. Each registers itself when the program starts, but
// a static library drops an object file nobody refers to; the effect-scene host registers them
// again before it loads a scene, which also serves programs that link only part of the game.
namespace Zazi::RivoriApp {

void RegisterEffectSceneReaders();

} // namespace Zazi::RivoriApp
