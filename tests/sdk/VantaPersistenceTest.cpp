/*
 * Exercises the persistence service end to end: stores are filled through it, written to disk,
 * dropped from its cache and fetched again, so that what is read back comes from the file and not
 * from memory. Time is moved by hand through the scope object, which makes the delayed save
 * testable to a hundredth of a second, and log lines are read from the same scope to tell a
 * refused archive from an absent one. Other tests edit archives directly or drive the encryptor
 * and the keychain wrapper underneath, checking their seals against an independent libcrypto
 * implementation. A reload needs a save first, then cleanPersistenceReference, then
 * getPersistence, since a cached store would otherwise answer.
 */
#include "support/TestFiles.h"
#include "support/VantaScope.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaEncryptor.h"
#include "sdk/core/VantaKeychainWrapper.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace Zazi::Vanta;
namespace fs = std::filesystem;

class VantaPersistenceTest : public ::testing::Test {
protected:
    // Launch comes before getComponent so that the service is fetched from the launched
    // environment. A null service is a fatal failure here, and GoogleTest then skips the test
    // body, so the tests use mService without checking it.
    void SetUp() override {
        mScope.Launch();
        mService = VantaPersistenceService::getComponent();
        ASSERT_NE(mService, nullptr);
    }

    // Covers document storage only: "burst" gives <documents>/persistence/burst.dat. The test that
    // looks at a cache file builds that path itself.
    std::string DocumentArchive(const std::string& identifier) {
        return VantaApplicationEnvironmentImpl::getComponent()->getDocumentPath() + "/persistence/" + identifier + ".dat";
    }

    // Every save replaces the file with a new one, so its inode tells saves apart.
    static ino_t Inode(const std::string& path) {
        // A missing file gives 0, so a comparison with an inode taken earlier fails if the file
        // has vanished.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // Declared before mService, so it is destroyed after it: the fixture's reference to the
    // service is released while the scope still exists.
    TestSupport::VantaScope mScope;
    std::shared_ptr<VantaPersistenceServiceImpl> mService;
};

TEST_F(VantaPersistenceTest, TenChangesGiveOneSaveHalfASecondAfterTheLast) {
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("burst", kVantaStorageDocument);
    const std::string path = DocumentArchive("burst");
    // The changes fall at 0.0, 0.1 and so on to 0.9 seconds. A delay counted from the first change
    // would run out at 0.5, inside this loop, and the file would already exist after it.
    for (int i = 0; i < 10; ++i) {
        store->setValue(::Json::Value(i), "count");
        mScope.Advance(0.1);
    }
    EXPECT_FALSE(fs::exists(path)) << "each change put the save off again";
    // The loop ends 0.1 seconds after the last change, so this step reaches 0.49 and the next one
    // 0.51, on either side of the half second.
    mScope.Advance(0.39);
    EXPECT_FALSE(fs::exists(path));
    mScope.Advance(0.02);
    ASSERT_TRUE(fs::exists(path));
    const ino_t saved = Inode(path);
    EXPECT_FALSE(store->isChanged());

    // The loop's last value was 9, so this leaves the store as it is. A null value means removal,
    // which also changes nothing when the key is absent.
    store->setValue(::Json::Value(9), "count");  // the same value
    store->setValue(::Json::Value(), "absent");  // removing what is not there
    EXPECT_FALSE(store->isChanged());
    // A full second is longer than the save delay, so a save wrongly scheduled by the two calls
    // above would have run and given the file a new inode.
    mScope.Advance(1);
    EXPECT_EQ(Inode(path), saved) << "nothing changed, nothing written";

    // Makes the service forget its cached object, so the next fetch has to restore from the file.
    // The old object stays alive through store, so the two pointers compared below cannot share a
    // reused address.
    mService->cleanPersistenceReference("burst", kVantaStorageDocument);
    std::shared_ptr<VantaPersistenceImpl> again = mService->getPersistence("burst", kVantaStorageDocument);
    EXPECT_NE(again, store);
    EXPECT_EQ(again->getValue("count").asInt(), 9);
}

TEST_F(VantaPersistenceTest, EveryKindOfValueReadsBackAsItWasStored) {
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("kinds", kVantaStorageCache);
    ::Json::Value list(::Json::arrayValue);
    list.append("a");
    list.append(2.5);
    ::Json::Value map(::Json::objectValue);
    map["nested"] = list;
    // One value of each kind, with a list nested in a map and an integer of 2 to the power 40,
    // which would be lost if numbers were cut to 32 bits.
    const ::Json::Value values[] = {::Json::Value("text"), ::Json::Value(-7), ::Json::Value(true), ::Json::Value(1.25), list, map,
                                  ::Json::Value(::Json::Int64(1) << 40)};
    int index = 0;
    // Keys are k0 to k6 in array order. The checking loop resets index and walks the same array,
    // so each key meets the value it was stored with.
    for (const ::Json::Value& value : values) store->setValue(value, "k" + std::to_string(index++));
    // Saves at once instead of waiting for the delay; without it the file might not hold the
    // values when the cached store is dropped.
    store->synchronize();
    mService->cleanPersistenceReference("kinds", kVantaStorageCache);
    std::shared_ptr<VantaPersistenceImpl> restored = mService->getPersistence("kinds", kVantaStorageCache);
    index = 0;
    for (const ::Json::Value& value : values) EXPECT_EQ(restored->getValue("k" + std::to_string(index++)), value) << value.toStyledString();
    // k1 holds -7. The string getter gives null for it and does not convert it to text.
    EXPECT_TRUE(restored->getStringValue("k1").isNull()) << "a number is no string";
    EXPECT_EQ(restored->getStringValue("k0").asString(), "text");
}

TEST_F(VantaPersistenceTest, AnArchiveOfAnotherVersionRestoresEmptyAndIsOverwritten) {
    const std::string path = DocumentArchive("old");
    // Each entry in content is text that is itself a JSON array around the value, so the number 1
    // is kept as "[1]". The file has to be in place before the store is fetched.
    TestSupport::EngineFolders::Write(path, R"({"version":100,"ecryption":false,"backUp":false,"content":{"k":"[1]"}})");
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("old", kVantaStorageDocument);
    EXPECT_TRUE(store->getValue("k").isNull());
    EXPECT_TRUE(mScope.HasLine("Incompatible persistence data with version 100 found for id[old] from storage document"));
    // The refused archive leaves a usable store: a change and a save replace the file with one of
    // version 101.
    store->setValue(::Json::Value(2), "k");
    store->synchronize();
    EXPECT_NE(TestSupport::ReadFile(path).find("\"version\":101"), std::string::npos);
}

TEST_F(VantaPersistenceTest, DamagedArchivesRestoreEmpty) {
    // Every row that parses carries version 101, so it gets past the version check and is refused
    // for its content.
    const struct {
        const char* mWhat;
        const char* mArchive;
    } rows[] = {
        {"not JSON", "garbage"},
        {"content not a map", R"({"version":101,"content":[1]})"},
        {"entry not archived text", R"({"version":101,"content":{"k":5}})"},
        {"encrypted content not decryptable", R"({"version":101,"ecryption":true,"*content":"AAAA"})"},
        {"no content", R"({"version":101})"},
    };
    int n = 0;
    for (const auto& row : rows) {
        // A new identifier for each row, because a repeated one would return the cached store of
        // the row before and never read the new archive.
        const std::string identifier = "damaged" + std::to_string(n++);
        TestSupport::EngineFolders::Write(DocumentArchive(identifier), row.mArchive);
        // Without this, the "invalid content" line of an earlier row would satisfy the check for
        // this one.
        mScope.ClearLines();
        std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence(identifier, kVantaStorageDocument);
        // A null value alone proves little, since a store with no file gives the same. The log
        // line checked next shows that the archive was read and refused.
        EXPECT_TRUE(store->getValue("k").isNull()) << row.mWhat;
        EXPECT_TRUE(mScope.HasLine("invalid content")) << row.mWhat;
    }
}

TEST_F(VantaPersistenceTest, EncryptedContentRoundTripsAndATamperedArchiveIsRefused) {
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("secret", kVantaStorageDocument);
    store->setEncryption(true);
    store->setValue(::Json::Value("receipt-1234"), "receipt");
    store->synchronize();
    const std::string path = DocumentArchive("secret");
    std::string archive = TestSupport::ReadFile(path);
    EXPECT_EQ(archive.find("receipt-1234"), std::string::npos) << "the entries are not in the clear";
    // Fatal on failure, because the offsets computed further down are only meaningful if this key
    // is in the archive.
    ASSERT_NE(archive.find("\"*content\""), std::string::npos);

    mService->cleanPersistenceReference("secret", kVantaStorageDocument);
    EXPECT_EQ(mService->getPersistence("secret", kVantaStorageDocument)->getValue("receipt").asString(), "receipt-1234");

    // One flipped bit of the sealed content, where "1234" lies: still well-formed text after
    // decryption, so only the tag can tell.
    const size_t begin = archive.find("\"*content\":\"") + 12;
    // The marker searched for above is 12 characters long, so begin is the first base64 character.
    // Base64 has no quote in its alphabet, so the next quote closes the value.
    const size_t end = archive.find('"', begin);
    std::vector<uint8_t> sealed = VantaUtility::base64DataFromString(archive.substr(begin, end - begin).c_str());
    // Must match the plain text that was sealed byte for byte, backslashes included, because
    // positions in it are used as positions in the ciphertext.
    const std::string inner = R"({"receipt":"[\"receipt-1234\"]"})";
    // GCM encrypts byte for byte, so plain byte n lies n bytes after the nonce. "1234" starts at
    // 23 in the inner text, hence at 12 + 23 = 35 in the seal. Flipping the lowest bit would turn
    // the '1' into a '0'.
    sealed.at(VantaEncryptor::kNonceSize + inner.find("1234")) ^= 0x01;
    archive.replace(begin, end - begin, VantaUtility::base64StringFromData(sealed));
    TestSupport::EngineFolders::Write(path, archive);
    // The store fetched above is cached with the right receipt, so it has to be dropped for the
    // altered file to be read.
    mService->cleanPersistenceReference("secret", kVantaStorageDocument);
    EXPECT_TRUE(mService->getPersistence("secret", kVantaStorageDocument)->getValue("receipt").isNull());
    EXPECT_TRUE(mScope.HasLine("invalid content"));

    // This first store object is no longer the service's cached one, but it still holds the
    // receipt in memory, so its save replaces the altered file with a good one.
    store->setEncryption(false);
    store->synchronize();
    EXPECT_NE(TestSupport::ReadFile(path).find("receipt-1234"), std::string::npos) << "turned off: in the clear again";
}

TEST_F(VantaPersistenceTest, TheEncryptorsKeyIsRandomKeptPrivateAndEachSealIsFresh) {
    VantaEncryptor encryptor;
    const std::vector<uint8_t> plain = {'h', 'e', 'l', 'l', 'o'};
    // The same plain text is sealed twice with one key. The results must differ, which shows that
    // a nonce is not reused between the two calls.
    const auto first = encryptor.encrypt(plain);
    const auto second = encryptor.encrypt(plain);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(encryptor.decrypt(*first), plain);
    EXPECT_EQ(VantaEncryptor().decrypt(*second), plain) << "another encryptor finds the same kept key";
    // 20 bytes hold the 12-byte nonce, the five ciphertext bytes and three more, so the tag is cut
    // short. This input and the empty one must give no value.
    EXPECT_FALSE(encryptor.decrypt(std::vector<uint8_t>(first->begin(), first->begin() + 20)).has_value());
    EXPECT_FALSE(encryptor.decrypt({}).has_value());

    struct stat info {};
    ASSERT_EQ(::stat(VantaKeychainWrapper::storeFolder().c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries. 0700 leaves the folder to its
    // owner alone, and 0600 below does the same for each entry.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& entry : fs::directory_iterator(VantaKeychainWrapper::storeFolder())) {
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
    }
}

namespace {

// AES-256-GCM with libcrypto, the seal the kept stores were written with before the encryptor ran
// on another library: nonce, ciphertext, tag.
std::vector<uint8_t> ReferenceSeal(const std::vector<uint8_t>& key, const std::vector<uint8_t>& nonce,
                                   const std::vector<uint8_t>& plain) {
    // Starts as a copy of the nonce; the resize keeps those bytes in front and adds room for
    // ciphertext and tag, which are then written in place.
    std::vector<uint8_t> sealed(nonce);
    sealed.resize(nonce.size() + plain.size() + VantaEncryptor::kTagSize);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int finished = 0;
    // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. It also
    // lets the function run on to the call that frees the context.
    EXPECT_EQ(EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()), 1);
    // An empty vector may have a null data pointer, so the call is skipped. written then stays 0,
    // and the tag goes directly after the nonce.
    if (!plain.empty()) {
        EXPECT_EQ(EVP_EncryptUpdate(context, sealed.data() + nonce.size(), &written, plain.data(),
                                    static_cast<int>(plain.size())),
                  1);
    }
    // In GCM this adds no ciphertext, but it completes the tag, so it has to come before the tag
    // is fetched.
    EXPECT_EQ(EVP_EncryptFinal_ex(context, sealed.data() + nonce.size() + written, &finished), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, VantaEncryptor::kTagSize,
                                  sealed.data() + nonce.size() + plain.size()),
              1);
    EVP_CIPHER_CTX_free(context);
    return sealed;
}

// The plain bytes of a libcrypto seal, or nothing when its tag does not match.
std::optional<std::vector<uint8_t>> ReferenceOpen(const std::vector<uint8_t>& key, std::vector<uint8_t> sealed) {
    // The seal must be at least as long as nonce and tag together, or this unsigned subtraction
    // wraps. The caller asserts the exact length first.
    const size_t cipherSize = sealed.size() - VantaEncryptor::kNonceSize - VantaEncryptor::kTagSize;
    // The 16 spare bytes keep the buffer non-empty even when there is no ciphertext; they are
    // trimmed off at the end.
    std::vector<uint8_t> plain(cipherSize + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int finished = 0;
    // The order matters: the expected tag is set before the final call, which is the one that
    // compares it. A failing step skips the rest, and the context is still freed below.
    bool opened = EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
                  (cipherSize == 0 || EVP_DecryptUpdate(context, plain.data(), &written,
                                                        sealed.data() + VantaEncryptor::kNonceSize,
                                                        static_cast<int>(cipherSize)) == 1) &&
                  EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, VantaEncryptor::kTagSize,
                                      sealed.data() + sealed.size() - VantaEncryptor::kTagSize) == 1 &&
                  EVP_DecryptFinal_ex(context, plain.data() + written, &finished) == 1;
    EVP_CIPHER_CTX_free(context);
    // The update call has already written plain bytes before the tag was checked, so they are
    // handed out only after the final call succeeds.
    if (!opened) return std::nullopt;
    plain.resize(static_cast<size_t>(written + finished));
    return plain;
}

} // namespace

// Stores sealed before the encryptor's library changed must still open, and a seal made now must
// be the same AES-256-GCM: lengths around the cipher's 16-byte blocks, none and several.
TEST_F(VantaPersistenceTest, TheEncryptorsSealsAreAes256GcmAsTheKeptStoresWereWritten) {
    std::vector<uint8_t> key(VantaEncryptor::kKeySize);
    // A fixed key with varied bytes: 0xA5 for i = 0, 0xA5 ^ 0x07 = 0xA2 for i = 1. A key used in
    // the wrong byte order would not go unnoticed.
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0xA5 ^ (i * 7));
    // Stored before the encryptor is made, so that it finds this key and does not create a random
    // one. Both sides then seal with the same key.
    ASSERT_TRUE(VantaKeychainWrapper::writeData(key, VantaEncryptor::kKeyIdentifier, ""));
    VantaEncryptor encryptor;
    // Used for the reference seals only. encrypt chooses its own nonce, so the new seal is opened
    // by libcrypto and not compared with the reference byte by byte.
    const std::vector<uint8_t> nonce = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const size_t length : {0u, 1u, 15u, 16u, 17u, 32u, 33u, 1000u}) {
        std::vector<uint8_t> plain(length);
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 31 + 5);
        const std::vector<uint8_t> before = ReferenceSeal(key, nonce, plain);
        EXPECT_EQ(encryptor.decrypt(before), plain) << length << " bytes sealed by libcrypto";

        const std::optional<std::vector<uint8_t>> now = encryptor.encrypt(plain);
        ASSERT_TRUE(now.has_value()) << length;
        ASSERT_EQ(now->size(), VantaEncryptor::kNonceSize + length + VantaEncryptor::kTagSize) << length;
        EXPECT_EQ(ReferenceOpen(key, *now), plain) << length << " bytes sealed now, opened by libcrypto";

        // Every part of a seal is covered by its tag: a changed bit of the nonce, of the
        // ciphertext (where there is one) or of the tag is refused.
        for (const size_t at : {size_t{0}, VantaEncryptor::kNonceSize + length / 2, before.size() - 1}) {
            // A fresh copy for each position, so exactly one bit differs from a good seal. For 17
            // bytes the middle position is 12 + 8 = 20, inside the ciphertext; for none it is 12,
            // the first byte of the tag.
            std::vector<uint8_t> changed = before;
            changed[at] ^= 0x10;
            EXPECT_FALSE(encryptor.decrypt(changed).has_value()) << length << " bytes, changed at " << at;
        }
    }
}

TEST_F(VantaPersistenceTest, ASaveThatCannotEncryptKeepsTheArchiveOnDisk) {
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("kept", kVantaStorageDocument);
    // The first save is made without encryption, so an archive is on disk before the key store is
    // blocked.
    store->setValue(::Json::Value("first"), "k");
    store->synchronize();
    const std::string path = DocumentArchive("kept");
    const std::string before = TestSupport::ReadFile(path);
    // No secret store (its folder is a plain file), so no key can be made. The components' start
    // may have made the folder already.
    std::filesystem::remove_all(mScope.Folders().Documents() + "/VantaKeychain");
    TestSupport::EngineFolders::Write(mScope.Folders().Documents() + "/VantaKeychain", "not a folder");
    store->setEncryption(true);
    store->setValue(::Json::Value("second"), "k");
    store->synchronize();
    // The whole file is compared, so this also shows that the second value was not written
    // unencrypted when no key could be had.
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_TRUE(store->isChanged()) << "the next change or synchronize tries again";
}

TEST_F(VantaPersistenceTest, KeychainStoresLiveInTheSecretStore) {
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("token", kVantaStorageKeychain);
    // For keychain storage both setters leave their flag off, as the getters show.
    store->setEncryption(true);
    EXPECT_FALSE(store->encryption()) << "the secret store is not encrypted again";
    store->setBackUp(true);
    EXPECT_FALSE(store->backUp());
    store->setValue(::Json::Value("t0k3n"), "anonymousUserToken");
    store->synchronize();
    EXPECT_TRUE(VantaKeychainWrapper::exists("token", ""));
    mService->cleanPersistenceReference("token", kVantaStorageKeychain);
    std::shared_ptr<VantaPersistenceImpl> restored = mService->getPersistence("token", kVantaStorageKeychain);
    EXPECT_EQ(restored->getValue("anonymousUserToken").asString(), "t0k3n");
    // clean removes the kept item as well as the entries, so the secret store no longer knows the
    // identifier.
    restored->clean();
    EXPECT_FALSE(VantaKeychainWrapper::exists("token", ""));

    EXPECT_TRUE(VantaKeychainWrapper::writeData({1, 2}, "item", "group"));
    // A second write to the same identifier and group replaces the item. The group is part of the
    // lookup, so the same identifier under another group finds nothing.
    EXPECT_TRUE(VantaKeychainWrapper::writeData({3}, "item", "group"));
    EXPECT_EQ(VantaKeychainWrapper::readData("item", "group"), std::vector<uint8_t>{3});
    EXPECT_FALSE(VantaKeychainWrapper::readData("item", "other group").has_value());
    EXPECT_FALSE(VantaKeychainWrapper::readData("missing", "group").has_value());
}

TEST_F(VantaPersistenceTest, EntriesInAListStopAtTheFirstBadKey) {
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("list", kVantaStorageTemp);
    // The list holds pairs of value, then key. 1 is stored as "one"; the key for 2 is the number 5
    // at index 3, so reading stops there and the pair for "three" is never reached.
    store->addEntries({::Json::Value(1), ::Json::Value("one"), ::Json::Value(2), ::Json::Value(5), ::Json::Value(3), ::Json::Value("three")});
    EXPECT_EQ(store->getValue("one").asInt(), 1);
    EXPECT_TRUE(store->getValue("three").isNull());
    EXPECT_TRUE(mScope.HasLine("Invalid key in VantaPersistenceImpl::addEntries at index 3, not a valid string"));
    // The null stands in a value position, at index 2, and ends the list there, so the later valid
    // pair is not read. The pair before it stays stored.
    store->addEntries({::Json::Value(4), ::Json::Value("four"), ::Json::Value(), ::Json::Value("none"), ::Json::Value(6), ::Json::Value("six")});
    EXPECT_EQ(store->getValue("four").asInt(), 4);
    EXPECT_TRUE(store->getValue("six").isNull()) << "a null ends the list";
    ::Json::Value map(::Json::objectValue);
    map["a"] = 1;
    // An empty key is passed over without hindering the valid entry "a".
    map[""] = 2;
    store->addEntriesFromDictionary(map);
    EXPECT_EQ(store->getValue("a").asInt(), 1);
    EXPECT_TRUE(store->getValue("").isNull());
}

TEST_F(VantaPersistenceTest, StoresAreCachedPerIdentifierAndStorage) {
    auto document = mService->getPersistence("same", kVantaStorageDocument);
    EXPECT_EQ(mService->getPersistence("same", kVantaStorageDocument), document);
    auto cache = mService->getPersistence("same", kVantaStorageCache);
    EXPECT_NE(cache, document);
    document->setValue(::Json::Value(1), "k");
    cache->setValue(::Json::Value(2), "k");
    // One call on the service saves both stores. They share an identifier but lie in different
    // folders, so neither overwrites the other.
    mService->synchronize();
    EXPECT_TRUE(fs::exists(DocumentArchive("same")));
    EXPECT_TRUE(fs::exists(VantaApplicationEnvironmentImpl::getComponent()->getCachePath() + "/persistence/same.dat"));
    // An empty identifier yields no store, through the service as well as through the component
    // helper. Callers have to expect null.
    EXPECT_EQ(mService->getPersistence("", kVantaStorageDocument), nullptr);
    EXPECT_EQ(VantaPersistenceService::getPersistenceForVantaComponent("", kVantaStorageDocument), nullptr);
    EXPECT_EQ(VantaPersistenceService::persistenceStorageToName(4), nullptr);

    auto component = VantaPersistenceService::getPersistenceForVantaComponent("com.zazi.vanta.log", kVantaStorageCache);
    // The bracketed prefix is part of the identifier, so a component's store is distinct from a
    // plain store fetched under the same name.
    EXPECT_EQ(component->identifier(), "[COMPONENT]com.zazi.vanta.log");
    EXPECT_EQ(VantaPersistenceService::getAppPersistence(kVantaStorageCache)->identifier(), "[APPLICATION]");
}

TEST_F(VantaPersistenceTest, AnIdentifierCannotNameAFileOutsideItsFolder) {
    // Taken literally, the path would be persistence/../escape.dat, which is escape.dat directly
    // in the document folder. The store itself is still handed out and accepts values; it is the
    // save that fails, leaving the change pending.
    std::shared_ptr<VantaPersistenceImpl> store = mService->getPersistence("../escape", kVantaStorageDocument);
    store->setValue(::Json::Value(1), "k");
    store->synchronize();
    EXPECT_FALSE(fs::exists(VantaApplicationEnvironmentImpl::getComponent()->getDocumentPath() + "/escape.dat"));
    EXPECT_TRUE(store->isChanged());
    EXPECT_TRUE(mScope.HasLine("Fail to save persistence file for id[../escape] in storage document"));
}

TEST_F(VantaPersistenceTest, MigrationsMergeCopyOrEmptyAsTheirPolicySays) {
    auto source = mService->getPersistence("source", kVantaStorageDocument);
    source->addEntries({::Json::Value("s1"), ::Json::Value("a"), ::Json::Value("s2"), ::Json::Value("b")});
    source->synchronize();

    // The policy makes no difference to the result here, as the target has no entries yet. Time is
    // not advanced before the check, so the file cannot come from the delayed save.
    mService->migratePersistenceFrom("source", kVantaStorageDocument, "fresh", kVantaMergeOtherWins);
    EXPECT_TRUE(fs::exists(DocumentArchive("fresh"))) << "a new target is saved at once";
    EXPECT_EQ(mService->getPersistence("fresh", kVantaStorageDocument)->getValue("a").asString(), "s1");

    // The source has a = s1 and b = s2, each target a = t1 and c = t3. Key a is in both and shows
    // which side wins; c is only in the target and shows whether its own entries survive.
    const struct {
        int32_t mPolicy;
        const char* mA;
        const char* mB;
        const char* mC;  // null: gone
    } rows[] = {{kVantaMergeReplace, "s1", "s2", nullptr}, {kVantaMergeOtherWins, "s1", "s2", "t3"}, {kVantaMergeThisWins, "t1", "s2", "t3"}};
    int n = 0;
    for (const auto& row : rows) {
        const std::string target = "target" + std::to_string(n++);
        auto into = mService->getPersistence(target, kVantaStorageDocument);
        into->addEntries({::Json::Value("t1"), ::Json::Value("a"), ::Json::Value("t3"), ::Json::Value("c")});
        mService->migratePersistenceFrom("source", kVantaStorageDocument, target, row.mPolicy);
        // into was fetched before the migration and is not fetched again, so the migration has to
        // change the cached store in place.
        EXPECT_EQ(into->getValue("a").asString(), row.mA) << row.mPolicy;
        EXPECT_EQ(into->getValue("b").asString(), row.mB) << row.mPolicy;
        EXPECT_EQ(into->getValue("c").isNull(), row.mC == nullptr) << row.mPolicy;
    }

    auto emptied = mService->getPersistence("emptied", kVantaStorageDocument);
    emptied->setValue(::Json::Value(1), "k");
    emptied->synchronize();
    // The source has no entries, so replacing with it empties the target, and the target's file is
    // removed instead of being rewritten as an empty archive.
    mService->migratePersistenceFrom("nothing", kVantaStorageDocument, "emptied", kVantaMergeReplace);
    EXPECT_FALSE(fs::exists(DocumentArchive("emptied")));
    EXPECT_TRUE(mService->getPersistence("emptied", kVantaStorageDocument)->getValue("k").isNull());
    EXPECT_EQ(source->getValue("a").asString(), "s1") << "the source is never changed";
}

TEST_F(VantaPersistenceTest, SuspendAndTeardownWriteBackEveryChangedStore) {
    auto store = mService->getPersistence("suspended", kVantaStorageDocument);
    const std::string path = DocumentArchive("suspended");
    store->setValue(::Json::Value(1), "k");
    // Time is not advanced in this test, so the delayed save cannot have run and the file must
    // come from the notification.
    Zazi::Brasq::NotificationCenter::Post(Zazi::Brasq::NotificationCenter::kApplicationDidEnterBackground);
    EXPECT_TRUE(fs::exists(path));
    Zazi::Brasq::NotificationCenter::Post(Zazi::Brasq::NotificationCenter::kApplicationWillEnterForeground);
    store->setValue(::Json::Value(2), "k");
    Zazi::Brasq::NotificationCenter::Post(Zazi::Brasq::NotificationCenter::kApplicationWillTerminate);
    // The number 2 is archived as "[2]", so finding that text shows that the second change was
    // written too.
    EXPECT_NE(TestSupport::ReadFile(path).find("[2]"), std::string::npos);
}

TEST_F(VantaPersistenceTest, StoresAndTheirServiceAreSafeAcrossThreads) {
    auto shared = mService->getPersistence("shared", kVantaStorageDocument);
    shared->setEncryption(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it, and shared by value so that
        // each thread holds its own reference. Capturing this is sound because the threads are
        // joined before the test ends.
        threads.emplace_back([this, t, shared] {
            auto own = mService->getPersistence("own" + std::to_string(t), kVantaStorageCache);
            for (int i = 0; i < 50; ++i) {
                // Each thread writes to its own key of the shared store, so the final value of
                // every key is the last one its thread set, 49, however the threads interleave.
                shared->setValue(::Json::Value(i), "t" + std::to_string(t));
                own->setValue(::Json::Value(i), "k");
                // True for i = 0, 10, 20, 30 and 40, so each thread saves all stores five times
                // while the others are still changing theirs.
                if (i % 10 == 0) mService->synchronize();
            }
            shared->synchronize();
        });
    }
    // Each step is longer than the half-second delay, so delayed saves can fall due on this thread
    // while the writers are running.
    for (int i = 0; i < 20; ++i) mScope.Advance(0.6);
    for (std::thread& thread : threads) thread.join();
    // Comes after the joins, so it covers the last writes. Dropping the reference then makes the
    // final check read the encrypted file.
    mService->synchronize();
    mService->cleanPersistenceReference("shared", kVantaStorageDocument);
    auto restored = mService->getPersistence("shared", kVantaStorageDocument);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(restored->getValue("t" + std::to_string(t)).asInt(), 49);
}

} // namespace
