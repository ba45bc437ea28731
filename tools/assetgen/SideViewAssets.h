#pragma once
// The pictures of the board's side views: the hold and cycle tabs with the hold box, the "next"
// tab with its panel and divider, the recycle icons, the multiplier circle and the animated
// badges of the Lucky Seven and Three Strikes power-ups, each added to the atlas that the
// game's atlas table gives the layer drawing it.
#include "ImageAssets.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace AssetGen {

// Appends the images to atlases (keyed by atlas index); false, with a line in messages, when a
// layer of these views has no atlas in the table.
bool AddSideViewImages(std::map<int32_t, std::vector<Image>>& atlases, std::string* messages);
// The one-touch ghosts' sparkle: a centred quad mesh ("circleParticle.x") naming its image in
// the particle layer's atlas, written into the mesh folder.
bool WriteSideViewMeshes(const std::string& meshFolder, std::string* messages);

} // namespace AssetGen
