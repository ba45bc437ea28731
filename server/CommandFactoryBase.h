#pragma once
// A maker of commands by type id, optionally rebuilt from an element of the saved queue.
#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::NARC {

class CommandBase;

class CommandFactoryBase {
public:
    virtual ~CommandFactoryBase() = default;
    // Joins the command manager's factories (creating the manager on first use).
    virtual void Register();
    virtual void Shutdown() {}
    // Null for a type id the factory does not make; with a node, the command reads its fields
    // back from it.
    virtual CommandBase* CreateCommand(int32_t typeId, Json::JsonDomNode* node) = 0;
};

} // namespace Zazi::RivoriApp::NARC
