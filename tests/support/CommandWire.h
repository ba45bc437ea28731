#pragma once
// What a server command puts on the wire: its "cmd" and "obj" members as the batch writes them,
// or the "obj" text alone, without the writer's line breaks (a line break inside a string is
// escaped, so none is lost).
#include "data/json/JsonUtil.h"
#include "server/CommandBase.h"

#include <string>

namespace TestSupport {

inline std::string CommandWire(Zazi::RivoriApp::NARC::CommandBase& command) {
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    command.WriteJson(writer);
    std::string flat;
    for (char c : writer.GetText()) {
        if (c != '\n') flat += c;
    }
    // Without the outermost object the writer opened.
    if (flat.size() >= 2 && flat.front() == '{' && flat.back() == '}') flat = flat.substr(1, flat.size() - 2);
    return flat;
}

// The text of "obj", or "<none>".
inline std::string CommandObject(Zazi::RivoriApp::NARC::CommandBase& command) {
    const std::string wire = CommandWire(command);
    const size_t at = wire.find("\"obj\":");
    if (at == std::string::npos || wire.empty()) return "<none>";
    return wire.substr(at + 6);
}

} // namespace TestSupport
