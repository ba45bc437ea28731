/*
 * Ties each reader class name to the createInstance function that makes it, for five effect
 * layers.
 */
#include "screens/hud/PaloPowerUpReaders.h"

#include "palo/loader/ObjectFactory.h"
#include "screens/hud/PaloLayerPellinView.h"
#include "screens/hud/PaloLayerPowerUpBolt.h"
#include "screens/hud/PaloLayerPowerUpRocket.h"

namespace Zazi::RivoriApp {

void RegisterPowerUpLayerReaders() {
    using TypeEntry = palo2d::ObjectFactory::TypeEntry;
    // Function-local statics are built when control first passes here, so a second call registers
    // nothing again. Each name must match the reader name looked up while a scene file loads.
    static const TypeEntry rocket("PaloLayerPowerUpRocketReader", &PaloLayerPowerUpRocketReader::createInstance);
    static const TypeEntry bolt("PaloLayerPowerUpBoltReader", &PaloLayerPowerUpBoltReader::createInstance);
    static const TypeEntry lightning("PaloLayerPowerUpBoltLightningReader",
                                     &PaloLayerPowerUpBoltLightningReader::createInstance);
    static const TypeEntry flash("PaloLayerPowerUpBoltFlashReader", &PaloLayerPowerUpBoltFlashReader::createInstance);
    static const TypeEntry pellin("PaloLayerPellinViewReader", &PaloLayerPellinViewReader::createInstance);
}

} // namespace Zazi::RivoriApp
