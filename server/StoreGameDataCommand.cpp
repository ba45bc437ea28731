#include "server/StoreGameDataCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/ServerText.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

void ShowGameDataPopup(const char* title, const char* text) {
    if (IPlayerScreens* screens = PlayerRecordLinks::Get().mScreens) screens->ShowErrorPopup(title, text);
}

// The "watchVersion" of the loaded record; -1 when the record is no JSON object or lacks it.
int32_t LoadedWatchVersion() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    kelvstl::string text;
    if (!store->TryGetString(u"LoadedGameData.gameData", text) || text.empty()) return -1;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    int32_t version = -1;
    if (!Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(JsonUtil::GetRootObject(&document), "watchVersion"), Zazi::Json::OutsideAmount::Kind::kId, version, "watchVersion")) return -1;
    return version;
}

} // namespace

GameDataCommandBase::GameDataCommandBase(int32_t typeId) : CommandBase(typeId) {
    mRivoriId.Init("rivoriId");
    mValue.Init("value");
    mType.Init("type");
}

PlayerTextField* GameDataCommandBase::FindTextField(const char* name) {
    for (PlayerTextField* field : {&mRivoriId, &mValue, &mType, GameDataField()}) {
        if (field && field->GetFieldName() == name) return field;
    }
    return nullptr;
}

bool GameDataCommandBase::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<GameDataCommandBase*>(&other);
    if (!later || later->mType.GetText() != mType.GetText()) return false;
    mType.Merge(later->mType);
    mRivoriId.Merge(later->mRivoriId);
    mValue.Merge(later->mValue);
    PlayerTextField* mine = GameDataField();
    PlayerTextField* theirs = later->GameDataField();
    if (mine && theirs) mine->Merge(*theirs);
    return true;
}

void GameDataCommandBase::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    mRivoriId.WriteJson(writer);
    mValue.WriteJson(writer);
    mType.WriteJson(writer);
    if (PlayerTextField* record = GameDataField()) record->WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
}

StoreGameDataCommand::StoreGameDataCommand() : GameDataCommandBase(kTypeId) { mGameData.Init("gameData"); }

void StoreGameDataCommand::ApplyDescription(const PlayerCommand& description) {
    for (const PlayerCommand::Text& text : description.GetTexts()) {
        if (PlayerTextField* field = FindTextField(text.mName.c_str())) field->SetText(text.mValue.c_str());
    }
}

void StoreGameDataCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    for (PlayerTextField* field : {&mRivoriId, &mValue, &mType, &mGameData}) field->ReadFromStore(obj);
}

void GetGameDataCommand::ApplyDescription(const PlayerCommand& description) {
    for (const PlayerCommand::Text& text : description.GetTexts()) {
        if (PlayerTextField* field = FindTextField(text.mName.c_str())) field->SetText(text.mValue.c_str());
    }
    const PlayerCommand::Field* flag = description.FindField("announceWithMessage14");
    mShowErrors = flag && flag->mValue != 0;
}

void GetGameDataCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    const uint32_t message = mShowErrors ? kMessageLoadedShown : kMessageLoadedQuiet;
    if (!IsOk(resultCode)) {
        SendMessage(message, 0);
        if (mShowErrors) ShowGameDataPopup("STRID_CORE_DLC_SERVERERROR_TITLE", "STRID_CORE_GENERIC_WATCHERROR");
        SetFinished(true);
        return;
    }
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const kelvstl::string16 text = WidenUtf8(response ? store->NodeToText(response) : kelvstl::string("{}"));
    // The store replaces only containers it knows: the first fetched game makes the container.
    if (!store->FindContainer(u"LoadedGameData")) store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
    store->ReplaceContainerFromText(u"LoadedGameData", text.c_str());
    if (LoadedWatchVersion() == kWatchVersion) {
        SendMessage(message, 1);
        return;
    }
    SendMessage(message, 0);
    if (mShowErrors) ShowGameDataPopup("STRID_CORE_NOINTERNET", "STRID_CORE_WATCH_INCOMPATIBLE");
    SetFinished(true);
}

} // namespace Zazi::RivoriApp::NARC
