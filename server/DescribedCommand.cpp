/*
 * Holds a queued player command as a description and carries it between memory, the server's JSON
 * and the store. Merge folds a newer command into the waiting one, field by field through
 * PlayerStatField64, so deltas and absolutes combine under that class's rule. WriteJson puts the
 * description out as "fields", "texts", "ids" and "info", and ReadFromStore takes the same four
 * back from under "obj". The two must keep the same names and the same idea of what may be left
 * out, or a stored command reads back changed.
 */
#include "server/DescribedCommand.h"

#include "data/json/JsonUtil.h"
#include "server/PlayerStatField.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

using Kind = PlayerCommand::Kind;

// The inverse of KindOfStat. The description and the stat field each have their own kind enum, and
// a value that is neither delta nor absolute becomes unset in both directions, so a new kind has
// to be added to both functions.
int32_t StatKindOf(Kind kind) {
    if (kind == Kind::kDelta) return kStatDelta;
    if (kind == Kind::kAbsolute) return kStatAbsolute;
    return kStatUnset;
}

Kind KindOfStat(int32_t kind) {
    if (kind == kStatDelta) return Kind::kDelta;
    if (kind == kStatAbsolute) return Kind::kAbsolute;
    return Kind::kUnset;
}

// The field merge rule of the player commands, through the typed field that owns it.
void MergeField(PlayerCommand& into, const PlayerCommand::Field& later) {
    // The waiting value is rebuilt first and the later one merged into it, because the order
    // matters as soon as one of them is absolute. When nothing is waiting under that name and
    // entry, merged stays as Init left it and takes only the later value.
    PlayerStatField64 merged;
    merged.Init(later.mName.c_str());
    // Name and entry together identify a field: "score" of entry 1 and "score" of entry 2 are
    // merged separately.
    if (const PlayerCommand::Field* waiting = into.FindField(later.mName.c_str(), later.mEntry)) {
        if (waiting->mKind == Kind::kDelta) merged.AddDelta(waiting->mValue);
        else if (waiting->mKind == Kind::kAbsolute) merged.SetAbsolute(waiting->mValue);
    }
    PlayerStatField64 other;
    other.Init(later.mName.c_str());
    if (later.mKind == Kind::kDelta) other.AddDelta(later.mValue);
    else if (later.mKind == Kind::kAbsolute) other.SetAbsolute(later.mValue);
    merged.Merge(other);
    // Kind and value are written back together, since the merge may end in another kind than the
    // waiting field had.
    into.RestoreField(later.mName.c_str(), later.mEntry, KindOfStat(merged.GetKind()), merged.GetValue());
}

} // namespace

// Only a reference to the table entry is kept, so the entry must outlive the command; the
// description is copied.
DescribedCommand::DescribedCommand(const AppEngineCommandFactory::Entry& entry, const PlayerCommand& description)
    : CommandBase(entry.mTypeId), mEntry(entry), mDescription(description) {}

// Returns true when the newer command needs no place of its own. Under kDrop that is so at once
// and the newer contents are not taken over; under kOwn they are folded in here; in other cases
// false leaves both commands untouched.
bool DescribedCommand::Merge(CommandBase& other) {
    if (mEntry.mMerge == AppEngineCommandFactory::MergeRule::kDrop) return true;
    auto* later = dynamic_cast<DescribedCommand*>(&other);
    if (mEntry.mMerge != AppEngineCommandFactory::MergeRule::kOwn || !later) return false;
    const PlayerCommand& description = later->mDescription;
    for (const PlayerCommand::Field& field : description.GetFields()) MergeField(mDescription, field);
    for (const PlayerCommand::Text& text : description.GetTexts()) {
        // An empty later text does not wipe out a waiting one: "Ann" followed by an empty text
        // stays "Ann".
        if (!text.mValue.empty()) mDescription.SetText(text.mName.c_str(), text.mValue.c_str());
    }
    for (int32_t id : description.GetIds()) mDescription.AddId(id);
    // There is one info per command, so the newer one replaces the waiting one; without a newer
    // one the waiting info stays.
    if (description.HasInfo()) mDescription.SetInfo(description.GetInfoName().c_str(), description.GetInfoReason());
    return true;
}

// The envelope start leaves an object open that the last WriteEndObject closes, so everything
// between lands inside it. The three arrays are written even when they have no elements.
void DescribedCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "fields");
    for (const PlayerCommand::Field& field : mDescription.GetFields()) {
        if (field.mKind == Kind::kUnset) continue;
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteString(writer, "name", field.mName.c_str());
        // The entry is written only when there is one; ReadFromStore starts from kNoEntry, so a
        // field without it comes back the same.
        if (field.mEntry != PlayerCommand::kNoEntry) JsonUtil::WriteInt(writer, "entry", field.mEntry);
        JsonUtil::WriteString(writer, "type", StatKindName(StatKindOf(field.mKind)));
        JsonUtil::WriteInt64(writer, "value", field.mValue);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteBeginArray(writer, "texts");
    for (const PlayerCommand::Text& text : mDescription.GetTexts()) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteString(writer, "name", text.mName.c_str());
        JsonUtil::WriteString(writer, "value", text.mValue.c_str(), static_cast<ptrdiff_t>(text.mValue.size()));
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteBeginArray(writer, "ids");
    for (int32_t id : mDescription.GetIds()) JsonUtil::WriteInt(writer, nullptr, id);
    JsonUtil::WriteEndArray(writer);
    if (mDescription.HasInfo()) {
        JsonUtil::WriteBeginObject(writer, "info");
        JsonUtil::WriteString(writer, "name", mDescription.GetInfoName().c_str());
        JsonUtil::WriteInt(writer, "reason", mDescription.GetInfoReason());
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndObject(writer);
}

// Builds a fresh description and assigns it at the end, so the old contents are replaced as a
// whole and not mixed with the stored ones. Without an "obj" object the present description stays
// as it is.
void DescribedCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = JsonUtil::GetMember(node, "obj");
    if (!JsonUtil::AsObject(obj)) return;
    PlayerCommand read(GetTypeId());
    Json::JsonDomArray* fields = JsonUtil::GetArrayMember(obj, "fields");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(fields); i < count; ++i) {
        Json::JsonDomObject* field = JsonUtil::GetArrayObject(fields, i);
        kelvstl::string name;
        kelvstl::string type;
        int64_t value = 0;
        int32_t entry = PlayerCommand::kNoEntry;
        // The name is the one part a field cannot do without; an element lacking it is passed over
        // and the rest are still read.
        if (!JsonUtil::GetString(JsonUtil::GetMember(field, "name"), name)) continue;
        JsonUtil::GetString(JsonUtil::GetMember(field, "type"), type);
        JsonUtil::GetInt64(JsonUtil::GetMember(field, "value"), value);
        JsonUtil::GetInt(JsonUtil::GetMember(field, "entry"), entry);
        const Kind kind = KindOfStat(ParseStatKind(type.c_str()));
        // A field whose kind does not read back is unset, and is not sent.
        if (kind != Kind::kUnset) read.RestoreField(name.c_str(), entry, kind, value);
    }
    Json::JsonDomArray* texts = JsonUtil::GetArrayMember(obj, "texts");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(texts); i < count; ++i) {
        Json::JsonDomObject* text = JsonUtil::GetArrayObject(texts, i);
        kelvstl::string name;
        kelvstl::string value;
        if (JsonUtil::GetString(JsonUtil::GetMember(text, "name"), name) && JsonUtil::GetString(JsonUtil::GetMember(text, "value"), value)) {
            read.SetText(name.c_str(), value.c_str());
        }
    }
    Json::JsonDomArray* ids = JsonUtil::GetArrayMember(obj, "ids");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(ids); i < count; ++i) {
        int32_t id = 0;
        if (JsonUtil::GetInt(JsonUtil::GetArrayElement(ids, i), id)) read.AddId(id);
    }
    Json::JsonDomNode* info = JsonUtil::GetMember(obj, "info");
    kelvstl::string infoName;
    int32_t reason = PlayerCommand::kReasonNone;
    // The name decides whether there is an info at all; a stored reason without a name is ignored.
    if (JsonUtil::GetString(JsonUtil::GetMember(info, "name"), infoName)) {
        JsonUtil::GetInt(JsonUtil::GetMember(info, "reason"), reason);
        read.SetInfo(infoName.c_str(), reason);
    }
    mDescription = read;
}

} // namespace Zazi::RivoriApp::NARC
