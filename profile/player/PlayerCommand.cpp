/*
 * Collects the parts of one backend change and passes the result to a registered queue. Numeric
 * fields go through Touch, which keeps one field per name and entry, so a later call on the same
 * pair updates it instead of adding a second. The free functions at the end reach the queue
 * through one shared pointer, so a queue has to be set before the first command is queued.
 */
#include "profile/player/PlayerCommand.h"


namespace Zazi::RivoriApp {

namespace {
IPlayerCommandQueue* sQueue = nullptr;
}

// The reference points into mFields and is good until the next Touch, since adding a field may
// move the others.
PlayerCommand::Field& PlayerCommand::Touch(const char* name, int32_t entry) {
    for (Field& field : mFields) {
        if (field.mEntry == entry && field.mName == name) return field;
    }
    mFields.push_back(Field{entry, kelvstl::string(name), Kind::kUnset, 0});
    return mFields.back();
}

void PlayerCommand::AddDelta(const char* name, int64_t amount, int32_t entry) {
    Field& field = Touch(name, entry);
    // An absolute field restarts from 0: SetAbsolute with 50 and then AddDelta with 5 leaves a
    // delta of 5, while deltas of 5 and 3 add up to 8.
    if (field.mKind != Kind::kDelta) field.mValue = 0;
    field.mKind = Kind::kDelta;
    field.mValue += amount;
}

void PlayerCommand::SetAbsolute(const char* name, int64_t value, int32_t entry) {
    Field& field = Touch(name, entry);
    field.mKind = Kind::kAbsolute;
    field.mValue = value;
}

void PlayerCommand::SetText(const char* name, const char* value) {
    for (Text& text : mTexts) {
        if (text.mName == name) {
            text.mValue = value;
            return;
        }
    }
    mTexts.push_back(Text{kelvstl::string(name), kelvstl::string(value)});
}

void PlayerCommand::SetInfo(const char* name, int32_t reason) {
    mInfoName = name;
    mInfoReason = reason;
    mHasInfo = true;
}

void PlayerCommand::AddId(int32_t id) {
    for (int32_t listed : mIds) {
        if (listed == id) return;
    }
    mIds.push_back(id);
}

void PlayerCommand::RestoreField(const char* name, int32_t entry, Kind kind, int64_t value) {
    Field& field = Touch(name, entry);
    field.mKind = kind;
    field.mValue = value;
}

const PlayerCommand::Field* PlayerCommand::FindField(const char* name, int32_t entry) const {
    for (const Field& field : mFields) {
        if (field.mEntry == entry && field.mName == name) return &field;
    }
    return nullptr;
}

const PlayerCommand::Text* PlayerCommand::FindText(const char* name) const {
    for (const Text& text : mTexts) {
        if (text.mName == name) return &text;
    }
    return nullptr;
}

void IPlayerCommandQueue::Set(IPlayerCommandQueue* queue) { sQueue = queue; }
IPlayerCommandQueue* IPlayerCommandQueue::Get() { return sQueue; }

void QueuePlayerCommand(const PlayerCommand& command) {
    if (sQueue) sQueue->AddCommand(command);
}

void SweepPlayerCommandsNow() {
    if (sQueue) sQueue->SweepNow();
}

void SweepAllPlayerCommandsNow() {
    if (sQueue) sQueue->SweepAllNow();
}

bool IsPlayerCommandLayerOnline() { return sQueue && sQueue->IsOnline(); }

} // namespace Zazi::RivoriApp
