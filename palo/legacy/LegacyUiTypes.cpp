#include "palo/legacy/LegacyUiTypes.h"

#include "palo/legacy/ComAttribute.h"
#include "palo/legacy/ComAudio.h"
#include "palo/legacy/ComController.h"
#include "palo/legacy/ComRender.h"
#include "palo/legacy/GUIReader.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/loader/ObjectFactory.h"

namespace palostudio {

namespace {

palo2d::Ref* CreateComRender() { return ComRender::create(); }

palo2d::Ref* CreateComExtensionData() { return ComExtensionData::create(); }

palo2d::Ref* CreateComAttribute() { return ComAttribute::create(); }

palo2d::Ref* CreateComAudio() { return ComAudio::create(); }

palo2d::Ref* CreateComController() { return ComController::create(); }

} // namespace

void registerLegacyUiTypes() {
    using TypeEntry = palo2d::ObjectFactory::TypeEntry;
    // The records register as they are made, at the first call, and live until the program ends;
    // the registry keeps copies of its own. Components answer to their class name and to their
    // component name alike.
    static const TypeEntry comRender("ComRender", &CreateComRender);
    static const TypeEntry plComRender(ComRender::COMPONENT_NAME, &CreateComRender);
    static const TypeEntry comAttribute("ComAttribute", &CreateComAttribute);
    static const TypeEntry plComAttribute(ComAttribute::COMPONENT_NAME, &CreateComAttribute);
    static const TypeEntry comAudio("ComAudio", &CreateComAudio);
    static const TypeEntry plComAudio(ComAudio::COMPONENT_NAME, &CreateComAudio);
    static const TypeEntry comController("ComController", &CreateComController);
    static const TypeEntry plComController(ComController::COMPONENT_NAME, &CreateComController);
    // The extension-data component lives with the loader, which attaches it by class; its name is
    // registered with the subsystem's other components, under the one name it has.
    static const TypeEntry comExtensionData(ComExtensionData::COMPONENT_NAME, &CreateComExtensionData);
    // JSON scenes offer a game's widget classes their custom properties through the handlers
    // registered with the JSON UI reader, as JSON UI files do.
    palo2d::CSLoader::setCustomPropertyPass(&GUIReader::applyCustomPropertyText);
}

} // namespace palostudio
