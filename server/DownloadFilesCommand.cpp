/*
 * Asks the server for files and acts on its answer. AddFile and Merge gather the names, WriteJson
 * sends them, and HandleResponse queues a download for each acceptable file listed and notes it in
 * the downloaded-files record. The answer's list is used as it comes and is not matched against
 * the gathered files. Known entries are changed in place while new ones are collected as JSON text
 * and appended after the loop.
 */
#include "server/DownloadFilesCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/TextConvert.h"
#include "server/DownloadedFilesRecord.h"
#include "server/RivoriDynamicImageRequest.h"
#include "server/RivoriNetworkImageLoader.h"
#include "server/ServerText.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// Converts in two passes: the first call, without a buffer, only measures. The buffer gets one
// byte more for the terminator and is then cut to what was written, so a text of 5 bytes uses 6
// and ends at 5. A failed or empty conversion gives an empty text.
kelvstl::string NarrowText(const kelvstl::string16& text) {
    kelvstl::string out;
    const int32_t needed = StdC::Utf16ToUtf8(nullptr, 0, text.c_str(), static_cast<int32_t>(text.size()));
    if (needed <= 0) return out;
    out.resize(static_cast<size_t>(needed) + 1);
    const int32_t written = StdC::Utf16ToUtf8(out.data(), needed + 1, text.c_str(), static_cast<int32_t>(text.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

} // namespace

// The first value given for a name wins: adding "a.png" with "1" and then with "2" keeps "1". A
// null name or value is held as empty text.
void DownloadFilesCommand::AddFile(const char16_t* name, const char16_t* value) {
    const kelvstl::string16 key(name ? name : u"");
    for (const File& file : mFiles) {
        if (file.mName == key) return;
    }
    mFiles.push_back(File{key, kelvstl::string16(value ? value : u"")});
}

// Reads the newer command's files without changing it. False means that nothing was taken over and
// the newer command still has to be sent itself.
bool DownloadFilesCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<DownloadFilesCommand*>(&other);
    if (!later) return false;
    for (const File& file : later->mFiles) AddFile(file.mName.c_str(), file.mValue.c_str());
    return true;
}

void DownloadFilesCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "files");
    for (const File& file : mFiles) {
        const kelvstl::string name = NarrowText(file.mName);
        const kelvstl::string value = NarrowText(file.mValue);
        JsonUtil::WriteBeginObject(writer);
        // The file's name is the member name here, so "a.png" with value "1" becomes an object of
        // its own, {"a.png":"1"}, and not a name and value pair as in other commands.
        JsonUtil::WriteString(writer, name.c_str(), value.c_str(), static_cast<ptrdiff_t>(value.size()));
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

kelvstl::string16 DownloadFilesCommand::DebugText() const {
    kelvstl::string16 text = CommandBase::DebugText();
    text += u"\n";
    for (const File& file : mFiles) {
        text += u"   \"";
        text += file.mName;
        text += u"\": ";
        text += file.mValue;
        text += u"\n";
    }
    return text;
}

void DownloadFilesCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (!IsOk(resultCode)) {
        SendMessage(kMessageHandled, 0);
        return;
    }
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // This may be null when the container is missing; the downloads still start then, and only the
    // bookkeeping is left out.
    Json::JsonDomArray* record = DownloadedFilesRecord::GetFiles();
    JsonUtil::StringJsonWriter writer;
    JsonUtil::WriteBeginArray(writer, "files");
    int32_t added = 0;
    Json::JsonDomArray* files = JsonUtil::GetArrayMember(response, "files");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(files); i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(files, i);
        if (!element) continue;
        kelvstl::string name;
        kelvstl::string hash;
        kelvstl::string uri;
        int32_t size = 0;
        JsonUtil::GetString(JsonUtil::GetMember(element, "filename"), name);
        JsonUtil::GetString(JsonUtil::GetMember(element, "md5hash"), hash);
        // A size beyond 32 bits must not pass as its low bits (4294967297 as 1 byte).
        Json::OutsideAmount::ReadGain(JsonUtil::GetMember(element, "size"), Json::OutsideAmount::Kind::kBytes, size, "listed download size");
        JsonUtil::GetString(JsonUtil::GetMember(element, "uri"), uri);
        // Size starts at 0, so a file without a readable size is passed over here too. The limit
        // itself is already too large: the accepted range is 1 to kSizeLimit - 1.
        if (size < 1 || size >= RivoriDynamicImageRequest::kSizeLimit) continue;
        // Both checks must come before Enqueue, as the name and address are the server's own words
        // and go on to the loader unchanged.
        if (!DownloadedFilesRecord::IsSafeFileName(name.c_str()) || !DownloadedFilesRecord::IsFetchableUrl(uri.c_str())) continue;
        RivoriNetworkImageLoader::GetInstance()->Enqueue(new RivoriDynamicImageRequest(name.c_str(), uri.c_str(), size, ""));
        if (!record) continue;
        const kelvstl::string16 wideName = WidenUtf8(name);
        // The store keeps its texts as UTF-16, so the name is widened before the search.
        if (Json::JsonDomObject* entry = store->FindArrayItemByString(record, u"name", wideName.c_str())) {
            store->SetWideString(u"name", wideName.c_str(), entry);
            store->SetString(u"md5hash", hash.c_str(), entry);
            store->SetInt(u"size", size, entry);
            // A date of 0 goes into updated and new entries alike, so an older download's date
            // does not stand for the file just listed.
            store->SetInt(u"downloadDate", 0, entry);
        } else {
            JsonUtil::WriteBeginObject(writer);
            JsonUtil::WriteString(writer, "name", name.c_str());
            JsonUtil::WriteString(writer, "md5hash", hash.c_str());
            JsonUtil::WriteInt(writer, "size", size);
            JsonUtil::WriteInt(writer, "downloadDate", 0);
            JsonUtil::WriteEndObject(writer);
            ++added;
        }
    }
    // The array has to be closed before the text is handed to the store, which needs it complete.
    JsonUtil::WriteEndArray(writer);
    if (added > 0) {
        store->AppendArrayFromWriterText(record, writer, false);
        DownloadedFilesRecord::Save();
    }
    // The 1 tells that the answer was OK, not that files have arrived: the downloads are only
    // queued by now, and it is sent even if each listed file was passed over.
    SendMessage(kMessageHandled, 1);
}

} // namespace Zazi::RivoriApp::NARC
