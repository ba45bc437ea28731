#pragma once
// The player record describes each change as a list of named numbers and texts (it sits below
// the command layer and never sees a command). The command of the description's type takes them
// into its fields of the same names.
#include "profile/player/PlayerCommand.h"
#include "runtime/Trace.h"
#include "server/PlayerStatField.h"

namespace Zazi::RivoriApp::NARC {

template <typename Field>
void SetFieldFromDescription(Field& field, const PlayerCommand::Field& described) {
    if (described.mKind == PlayerCommand::Kind::kDelta) field.AddDelta(static_cast<decltype(field.GetValue())>(described.mValue));
    else if (described.mKind == PlayerCommand::Kind::kAbsolute) field.SetAbsolute(static_cast<decltype(field.GetValue())>(described.mValue));
}

// A name the command lacks is left out and logged, never sent under another field.
template <typename Command>
void ApplyPlayerDescription(const PlayerCommand& description, Command& command) {
    for (const PlayerCommand::Field& described : description.GetFields()) {
        if (PlayerStatField* field = command.FindStatField(described.mName.c_str(), described.mEntry)) {
            SetFieldFromDescription(*field, described);
        } else if (PlayerStatField64* wide = command.FindStatField64(described.mName.c_str(), described.mEntry)) {
            SetFieldFromDescription(*wide, described);
        } else {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "PlayerDescription", 0, "Error: a command has no field %s", described.mName.c_str());
        }
    }
    for (const PlayerCommand::Text& text : description.GetTexts()) {
        if (PlayerTextField* field = command.FindTextField(text.mName.c_str())) field->SetText(text.mValue.c_str());
    }
}

} // namespace Zazi::RivoriApp::NARC
