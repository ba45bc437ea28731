// The profile-picture catalogue: display order, inactive entries, reloads and unlock counts.
#include "StatsFixture.h"
#include "profile/player/ProfilePicManager.h"

#include <set>
#include <vector>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::ProfilePicManager;

// Drives the picture manager through content containers. A test stores a catalogue text under
// ProfilePics, then calls Load or sends message 791 with that container's name, and reads the list
// back by position, by id or as an unlock count. Storing a new text changes nothing in the list
// until one of those two triggers runs. The manager is a singleton, so it is destroyed after each
// test, before the base fixture goes down.
class ProfilePicturesTest : public StatsFixture {
protected:
    void TearDown() override {
        ProfilePicManager::DestroyInstance();
        StatsFixture::TearDown();
    }
    static void Catalogue(const char16_t* pictures) {
        std::u16string text = u"{\"profilePics\": ";
        text += pictures;
        text += u"}";
        AddContainer(u"ProfilePics", text.c_str());
    }
    // Walks positions 0 to GetCount() - 1, so the result shows display order and not the order of
    // the catalogue text.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        ProfilePicManager* pictures = ProfilePicManager::GetInstance();
        for (int32_t i = 0; i < pictures->GetCount(); ++i) ids.push_back(pictures->GetAt(static_cast<unsigned>(i))->mId);
        return ids;
    }
    // Keeps the last match, so reports from earlier steps do not matter. The start value -1 tells
    // "never reported" apart from a reported count of 0.
    int32_t LastStat31() {
        int32_t value = -1;
        for (const auto& event : mStats->GetReceivedEvents()) {
            if (event.mEvent == 31) value = event.mAmount;
        }
        return value;
    }
};

TEST_F(ProfilePicturesTest, PicturesComeInDisplayOrder) {
    Catalogue(u"[{\"id\": 10, \"order\": 3, \"active\": true, \"icon\": \"c.png\"},"
              u" {\"id\": 11, \"order\": 1, \"active\": true, \"new\": true},"
              u" {\"id\": 12, \"order\": 2, \"active\": true}]");
    ProfilePicManager* pictures = ProfilePicManager::GetInstance();
    EXPECT_TRUE(pictures->Load());
    EXPECT_EQ(Ids(), (std::vector<int32_t>{11, 12, 10}));
    // Position 3 is one past the last of three pictures and gives null.
    EXPECT_EQ(pictures->GetAt(3), nullptr);
    EXPECT_TRUE(pictures->FindById(11)->mIsNew);
    EXPECT_FALSE(pictures->FindById(12)->mIsNew);
    EXPECT_EQ(std::string(pictures->FindById(10)->mIcon.c_str()), "c.png");
    EXPECT_EQ(pictures->FindById(13), nullptr);
    EXPECT_FALSE(pictures->Load()) << "the same file again adds nothing";
    EXPECT_EQ(pictures->GetCount(), 3);
}

TEST_F(ProfilePicturesTest, EqualOrdersKeepTheirPlaceAmongTheOthers) {
    Catalogue(u"[{\"id\": 1, \"order\": 5, \"active\": true}, {\"id\": 2, \"order\": 1, \"active\": true},"
              u" {\"id\": 3, \"order\": 5, \"active\": true}, {\"id\": 4, \"order\": 9, \"active\": true}]");
    ProfilePicManager::GetInstance()->Load();
    const std::vector<int32_t> ids = Ids();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], 2);
    // Pictures 1 and 3 share order 5, so their mutual position is left open; only 2 (order 1)
    // before them and 4 (order 9) after them are fixed.
    EXPECT_EQ((std::set<int32_t>{ids[1], ids[2]}), (std::set<int32_t>{1, 3}));
    EXPECT_EQ(ids[3], 4);
}

TEST_F(ProfilePicturesTest, InactiveEntriesAreSkippedAndOldPicturesKeepTheirValues) {
    // Picture 2 has no active key at all and is skipped just like picture 3, which says false.
    Catalogue(u"[{\"id\": 1, \"order\": 2, \"active\": true, \"icon\": \"one.png\"}, {\"id\": 2, \"order\": 1},"
              u" {\"id\": 3, \"order\": 1, \"active\": false}]");
    ProfilePicManager* pictures = ProfilePicManager::GetInstance();
    EXPECT_TRUE(pictures->Load());
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
    Catalogue(u"[{\"id\": 1, \"order\": 0, \"active\": false, \"icon\": \"changed.png\"}, {\"id\": 4, \"order\": 1, \"active\": true}]");
    mServer->MessageSend(791, const_cast<char*>("ProfilePics"));
    // Picture 1 keeps order 2 from the first load, so picture 4 with order 1 comes before it. Had
    // the new order 0 been taken, the list would read 1, 4.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(std::string(pictures->FindById(1)->mIcon.c_str()), "one.png");
    EXPECT_TRUE(pictures->FindById(1)->mActive);
}

TEST_F(ProfilePicturesTest, OnlyItsOwnContainerReloadsIt) {
    ProfilePicManager* pictures = ProfilePicManager::GetInstance();
    EXPECT_FALSE(pictures->Load()) << "no catalogue yet";
    Catalogue(u"[{\"id\": 1, \"active\": true}]");
    mServer->MessageSend(791, const_cast<char*>("Version"));
    EXPECT_EQ(pictures->GetCount(), 0);
    mServer->MessageSend(791, nullptr);
    EXPECT_EQ(pictures->GetCount(), 0);
    mServer->MessageSend(791, const_cast<char*>("ProfilePics"));
    EXPECT_EQ(pictures->GetCount(), 1);
}

TEST_F(ProfilePicturesTest, UnlockedPicturesAreCountedAndReported) {
    ProfilePicManager* pictures = ProfilePicManager::GetInstance();
    // An empty catalogue still reports: event 31 arrives with 0, so LastStat31 does not give -1.
    EXPECT_EQ(pictures->CountUnlocked(), 0);
    EXPECT_EQ(LastStat31(), 0);
    Catalogue(u"[{\"id\": 1, \"active\": true}, {\"id\": 2, \"active\": true, \"requireType\": \"unlock\", \"requireValue\": 77},"
              u" {\"id\": 3, \"active\": true, \"minLevel\": 40}]");
    pictures->Load();
    // Only picture 1 counts: picture 2 waits for unlock 77 and picture 3 for level 40.
    EXPECT_EQ(pictures->CountUnlocked(), 1);
    EXPECT_EQ(LastStat31(), 1);
    EXPECT_FALSE(pictures->FindById(2)->IsUnlocked());
    mProfile->AddUnlock(77);
    EXPECT_TRUE(pictures->FindById(2)->IsUnlocked());
    EXPECT_EQ(LastStat31(), 2) << "a new unlock reports the count again";
}

} // namespace
} // namespace PlayerRecordTesting
