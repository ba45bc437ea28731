// The resource download command: which announced files are fetched and recorded, how the record
// changes, its merge and its request body; and the single requests' base completion.
#include "ServerFixture.h"

#include "data/json/JsonUtil.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/BackendAccess.h"
#include "server/DownloadFilesCommand.h"
#include "server/DownloadedFilesRecord.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriNetworkImageLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ServerTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::RivoriApp::BackendAccess;
using Zazi::RivoriApp::RivoriNetworkImageLoader;
using Zazi::RivoriApp::RivoriNetworkRequest;
namespace Record = Zazi::RivoriApp::DownloadedFilesRecord;

// Hands answers straight to DownloadFilesCommand, with no sweeper or post in between, and then
// reads the traces they leave: the loader's pending count, the record in the store, the file on
// disk and the logged messages. The loader, network controller and BackendAccess are shared by the
// whole test program, so TearDown resets them after each test.
class ResourceDownload : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Offline: the loader keeps what it is given and starts nothing.
        Commands()->mOnline = false;
        // 799 is the message the download tests count; the other four belong to the base
        // completion of a single request. TearDown must name the same ids, because the handler is
        // a member and dies with the fixture.
        for (uint32_t id : {799u, 648u, 649u, 665u, 666u}) mServer->AddHandler(&mMessages, id);
    }
    void TearDown() override {
        for (uint32_t id : {799u, 648u, 649u, 665u, 666u}) mServer->RemoveHandler(&mMessages, id);
        RivoriNetworkImageLoader::Destroy();
        // A reachable backend asks for its end point through the one network controller: the
        // request must not wait in the queue for the next suite.
        Zazi::RivoriApp::RivoriNetworkController::Destroy();
        BackendAccess::Reset();
        ServerFixture::TearDown();
    }
    // A test that never calls this runs with no record at all, which is a different case from a
    // record with an empty list.
    static void SetRecord(const char16_t* text) {
        Store()->AddContainer(new JsonSettingsStore::Container(text, Record::kContainer));
    }
    // The command lives on the stack for this one answer. The node passed to it belongs to the
    // document, so the document has to stay in scope until HandleResponse returns.
    void Answer(int32_t result, const std::string& obj) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, obj.data(), obj.size(), true);
        DownloadFilesCommand command;
        command.HandleResponse(result, JsonUtil::GetRootObject(&document));
    }
    // Drops line breaks only, so an expected text fits on one line; any space the store wrote
    // would remain and show up in the comparison.
    static std::string RecordText() {
        std::string flat;
        for (char c : std::string(Store()->NodeToText(Record::GetFiles()).c_str())) {
            if (c != '\n') flat += c;
        }
        return flat;
    }
    // Checks HasInstance first, so a test that never needed a loader reads as 0 pending.
    static size_t Pending() { return RivoriNetworkImageLoader::HasInstance() ? RivoriNetworkImageLoader::GetInstance()->GetPendingCount() : 0; }
    // Looks at file names at any depth below the home directory, not at contents: it tells that a
    // record was written, not what was written.
    bool RecordSaved() const {
        for (const auto& item : std::filesystem::recursive_directory_iterator(mHome)) {
            if (item.path().filename().string().find("DownloadedFiles") != std::string::npos) return true;
        }
        return false;
    }
    // The data pointer is read as a number and never followed, so a message sent with 1 or 0
    // compares directly. Order of arrival is kept.
    std::vector<intptr_t> Payloads(uint32_t id) const {
        std::vector<intptr_t> payloads;
        for (const auto& call : mMessageLog) {
            if (call.mId == id) payloads.push_back(reinterpret_cast<intptr_t>(call.mData));
        }
        return payloads;
    }
    static std::string File(const std::string& name, int size, const std::string& uri = "") {
        return "{\"filename\":\"" + name + "\",\"md5hash\":\"h-" + name + "\",\"size\":" + std::to_string(size) +
               ",\"uri\":\"" + (uri.empty() ? "https://img.test/" + name : uri) + "\"}";
    }

    // Declared before the handler that keeps its address: members are destroyed in reverse order,
    // so the log outlives the handler.
    TestSupport::RecordingHandler::Log mMessageLog;
    TestSupport::RecordingHandler mMessages{'m', &mMessageLog};
};

TEST_F(ResourceDownload, AFileWithinTheLimitIsFetchedAndAnnounced) {
    SetRecord(u"{\"files\":[]}");
    Answer(0, "{\"files\":[" + File("a.png", 1000) + "," + File("b.png", 600000) + "]}");
    // b.png has 600000 bytes, over the limit of 524288, so it is neither fetched nor recorded and
    // only a.png waits.
    EXPECT_EQ(Pending(), 1u);
    EXPECT_EQ(RecordText(), "[{\"name\":\"a.png\",\"md5hash\":\"h-a.png\",\"size\":1000,\"downloadDate\":0}]");
    EXPECT_TRUE(RecordSaved());
    // One message for the whole answer, not one per file: two files were announced, yet a single
    // payload of 1 is expected.
    EXPECT_EQ(Payloads(799), std::vector<intptr_t>{1});
}

TEST_F(ResourceDownload, AKnownNameIsUpdatedInPlaceAndNotSaved) {
    // The old entry carries a url, which the answer does not send. It must survive the update,
    // while hash, size and date are replaced: 1234 goes back to 0.
    SetRecord(u"{\"files\":[{\"name\":\"a.png\",\"md5hash\":\"old\",\"size\":5,\"downloadDate\":1234,\"url\":\"u\"}]}");
    Answer(1, "{\"files\":[" + File("a.png", 77) + "]}");
    EXPECT_EQ(RecordText(), "[{\"name\":\"a.png\",\"md5hash\":\"h-a.png\",\"size\":77,\"downloadDate\":0,\"url\":\"u\"}]");
    // Only the record in memory changes here; in the test above, where the name was new, a file
    // was written too.
    EXPECT_FALSE(RecordSaved());
    EXPECT_EQ(Pending(), 1u);
    EXPECT_EQ(Payloads(799), std::vector<intptr_t>{1});
}

TEST_F(ResourceDownload, OnlySafeNamesHttpsAddressesAndSizesBelowTheLimitAreTaken) {
    SetRecord(u"{\"files\":[]}");
    const struct {
        std::string mFile;
        bool mTaken;
    } cases[] = {
        {File("one.png", 1), true},
        {File("edge.png", 524287), true},
        {File("limit.png", 524288), false},
        {File("zero.png", 0), false},
        {File("minus.png", -3), false},
        {File("../up.png", 10), false},
        {File("a/b.png", 10), false},
        {File(".hidden", 10), false},
        {File("", 10), false},
        {File("plain.png", 10, "http://img.test/plain.png"), false},
        {File("file.png", 10, "file:///etc/passwd"), false},
        {"[1,2]", false},
        // Low 32 bits 1 and 100: a size is read whole.
        {R"({"filename":"wrap.png","md5hash":"h","size":4294967297,"uri":"https://img.test/wrap.png"})", false},
        {R"({"filename":"wrap2.png","md5hash":"h","size":-4294967196,"uri":"https://img.test/wrap2.png"})", false},
    };
    std::string files;
    size_t taken = 0;
    // All rows travel in one answer, so a single pending count checks the table: 2 taken out of
    // 14.
    for (const auto& c : cases) {
        files += (files.empty() ? "" : ",") + c.mFile;
        taken += c.mTaken ? 1 : 0;
    }
    Answer(0, "{\"files\":[" + files + "]}");
    EXPECT_EQ(Pending(), taken);
    const std::string record = RecordText();
    EXPECT_NE(record.find("one.png"), std::string::npos);
    EXPECT_NE(record.find("edge.png"), std::string::npos);
    // The search is for parts of names. "wrap" covers both wrap.png and wrap2.png, and "up.png" or
    // "b.png" would also be found if only the path before it had been cut off.
    for (const char* refused : {"limit.png", "zero.png", "minus.png", "up.png", "b.png", "hidden", "plain.png", "file.png", "wrap"}) {
        EXPECT_EQ(record.find(refused), std::string::npos) << refused;
    }
}

TEST_F(ResourceDownload, ASecondRequestForAPendingAddressIsDropped) {
    SetRecord(u"{\"files\":[]}");
    // The two entries differ in name and share an address, so the one pending download shows that
    // the address decides, not the name.
    Answer(0, "{\"files\":[" + File("a.png", 10, "https://img.test/same") + "," + File("b.png", 10, "https://img.test/same") + "]}");
    EXPECT_EQ(Pending(), 1u);
}

TEST_F(ResourceDownload, AFailedAnswerChangesNothing) {
    SetRecord(u"{\"files\":[]}");
    // Each failing result still sends 799, with payload 0 instead of 1, hence three zeros for
    // three answers.
    for (int32_t result : {2, 3, 4}) Answer(result, "{\"files\":[" + File("a.png", 10) + "]}");
    EXPECT_EQ(RecordText(), "[]");
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Payloads(799), (std::vector<intptr_t>{0, 0, 0}));
}

TEST_F(ResourceDownload, WithoutARecordDownloadsStillStart) {
    Answer(0, "{\"files\":[" + File("a.png", 10) + "]}");
    // The answer does not create a record: the list is still null afterwards, although the
    // download was queued and 1 was announced.
    EXPECT_EQ(Record::GetFiles(), nullptr);
    EXPECT_EQ(Pending(), 1u);
    EXPECT_EQ(Payloads(799), std::vector<intptr_t>{1});
}

TEST_F(ResourceDownload, MergingKeepsTheWaitingValuesAndAddsNewNames) {
    // Both commands carry y. The waiting one has 2 and the later one 3; after the merge y is still
    // 2, and only z is appended, behind the names already there.
    DownloadFilesCommand waiting;
    waiting.AddFile(u"x", u"1");
    waiting.AddFile(u"y", u"2");
    DownloadFilesCommand later;
    later.AddFile(u"y", u"3");
    later.AddFile(u"z", u"4");
    EXPECT_TRUE(waiting.Merge(later));
    JsonUtil::StringJsonWriter writer;
    waiting.WriteJson(writer);
    std::string body;
    // Removes spaces as well as line breaks, so the writer's layout does not matter; none of the
    // values used here contains a space.
    for (char c : std::string(writer.GetText().c_str())) {
        if (c != '\n' && c != ' ') body += c;
    }
    EXPECT_EQ(body, "{\"cmd\":\"getResourceUri\",\"obj\":{\"files\":[{\"x\":\"1\"},{\"y\":\"2\"},{\"z\":\"4\"}]}}");
}

// The least a concrete request needs. It overrides no completion method, so OnSuccess and
// OnFailure run as the base class has them, with 665 and 666 as its own messages.
class PlainRequest : public RivoriNetworkRequest {
public:
    PlainRequest() : RivoriNetworkRequest("q=1") {}
    int32_t GetMethod() const override { return kMethodGet; }
    int32_t GetRequestType() const override { return 99; }
    kelvstl::string GetPath() const override { return "plain"; }
    uint32_t GetSuccessMessageId() const override { return 665; }
    uint32_t GetFailureMessageId() const override { return 666; }
};

TEST_F(ResourceDownload, TheBaseCompletionReportsReachabilityThenItsMessage) {
    int32_t seenStatus = 0;
    // The status arrives through a pointer and is copied during the send, so the check at the end
    // does not depend on how long the sender keeps it.
    mMessages.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        if (id == 666 && data) seenStatus = *static_cast<int32_t*>(data);
    });
    PlainRequest request;
    request.AllocateReceiveBuffer();
    ASSERT_NE(request.GetReceiveBuffer(), nullptr);
    EXPECT_EQ(request.GetReceiveBuffer()[RivoriNetworkRequest::kDefaultCapacity - 1], 0);
    // One call takes a length and the other a terminated text; both must append to the same
    // buffer, so "ab" and "cd" read back as "abcd".
    request.AppendResponseData("ab", 2);
    request.AppendResponseText("cd");
    EXPECT_EQ(std::string(request.GetResponseData(), request.GetResponseLength()), "abcd");
    // Failure comes first so that both calls have to change the flag: 503 turns reachability off,
    // then 200 turns it on again.
    request.OnFailure(503);
    EXPECT_FALSE(BackendAccess::IsServerReachable());
    request.OnSuccess(200);
    EXPECT_TRUE(BackendAccess::IsServerReachable());
    std::vector<uint32_t> ids;
    for (const auto& call : mMessageLog) ids.push_back(call.mId);
    // Each completion sends two messages, reachability before the request's own: 649 then 666 for
    // the failure, 648 then 665 for the success.
    EXPECT_EQ(ids, (std::vector<uint32_t>{649, 666, 648, 665}));
    EXPECT_EQ(seenStatus, 503);
    // The action holds a reference to the local seenStatus, and the handler outlives this test
    // body, so the action must be gone before the local is.
    mMessages.SetAction(nullptr);
    request.FreeReceiveBuffer();
    EXPECT_EQ(request.GetReceiveBuffer(), nullptr);
}

} // namespace
} // namespace ServerTesting
