/*
 * Puts the five SuperNova scene classes into palo2d's object factory under their reader names, so
 * that the factory can create a reader from a name alone.
 */
#include "animations/scenes/SuperNovaSceneReaders.h"

#include "animations/scenes/PaloLayerSlotMachineReel.h"
#include "animations/scenes/PaloLayerSlotSFX.h"
#include "animations/scenes/PaloLayerSuperNovaSlotMachine.h"
#include "animations/scenes/PaloSceneFinisherSuperNova.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"

namespace Zazi::RivoriApp {

namespace {

// The name is the lookup key and the stored function makes a PaloScreenReader for that one class,
// so name and template argument have to be changed together.
template <class Screen>
void RegisterReader(const char* name) {
    palo2d::ObjectFactory::getInstance()->registerType(
        palo2d::ObjectFactory::TypeEntry(name, &PaloScreenReader<Screen>::createInstance));
}

} // namespace

void RegisterSuperNovaSceneReaders() {
    RegisterReader<PaloSceneFinisherSuperNova>("PaloSceneFinisherSuperNovaReader");
    RegisterReader<PaloLayerSuperNovaSlotMachine>("PaloLayerSuperNovaSlotMachineReader");
    RegisterReader<PaloLayerSlotMachineReel>("PaloLayerSlotMachineReelReader");
    RegisterReader<PaloLayerSlotSFX>("PaloLayerSlotSFXReader");
    RegisterReader<PaloLayerHorizontalProgressBar>("PaloLayerHorizontalProgressBarReader");
}

} // namespace Zazi::RivoriApp
