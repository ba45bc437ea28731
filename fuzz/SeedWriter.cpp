// Writes the seed corpora of the fuzz targets with the project's own writers, into
// <folder>/<target>/: fuzz_seed_writer fuzz/corpus. Run once when a format changes; the files
// it writes are kept in the repository (next to every crash input found), so the test build
// replays them without running this.
#include "data/json/JsonUtil.h"
#include "app/UtilityFunctions.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "data/io/AppFolders.h"
#include "data/savegame/AESDataEncrypter.h"
#include "data/savegame/AsciiCompressor.h"
#include "data/savegame/Base64.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaErrorArchive.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/store/VantaMTXCatalogVentrixItem.h"
#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaMTXITunesTransaction.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreProvider.h"
#include "data/savegame/DataTransformGroup.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonElement.h"
#include "data/savegame/SGJsonFileStream.h"
#include "data/savegame/SGJsonWriter.h"
#include "data/savegame/StringPadding.h"
#include "data/resources/CompressionRefpack.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Record.h"
#include "data/io/IStream.h"
#include "fuzz/FontSeeds.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/SourceTree.h"
#include "fuzz/GameFuzzSupport.h"
#include "fuzz/HttpResponseDriver.h"
#include "fuzz/BitmapFontSeeds.h"
#include "fuzz/ImageSeeds.h"
#include "fuzz/SystemFontTextInput.h"
#include "fuzz/TlsFlightDriver.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/fervo/FervoRecorder.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "net/NetText.h"
#include "palo/runtime/PropertyList.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/RefundInterruptedGameCommand.h"
#include "server/CloudSaveIOS.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "server/StoreGameDataCommand.h"
#include "server/UpdateBattleCommand.h"
#include "server/UpdatePlayerInventoryCommand.h"
#include "server/UpdatePlayerStatsCommand.h"
#include "server/UpdateTournamentCommand.h"
#include "server/UseFreeSpinCommand.h"
#include "BinaryJsonWriter.h"
#include "FsmFileWriter.h"
#include "SceneDocument.h"
#include "StringAssets.h"
#include "ImageAssets.h"
#include "SoundAssets.h"
#include "ParticleDefinitionWriter.h"
#include "SpriteSheetWriter.h"
#include "tests/support/ArmatureDocuments.h"
#include "tests/support/LegacyUiDocuments.h"
#include "tests/support/AtlasDescriptionBytes.h"
#include "tests/support/BundleBytes.h"
#include "tests/support/ModelBundleWriter.h"
#include "tests/support/NetCertificates.h"
#include "tests/support/NetTlsMessages.h"
#include "tests/support/NetTlsPeers.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/FontFileWriters.h"
#include "tests/support/PlzContainers.h"
#include "tests/support/PropertyListBytes.h"
#include "tests/support/TmxDocuments.h"
#include "tests/support/X3gDocuments.h"
#include "tests/support/ZipArchives.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <ctime>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace Zazi::SGSystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Root folder of the corpora. main sets it from its argument before the first seed function runs;
// Put builds each seed's path from it, and UiEngineSeeds uses it directly for the zip files.
fs::path gOut;

// Writes one seed to <gOut>/<target>/<name>, creating the target's folder on first use. An
// existing seed of the same name is truncated and replaced, so running the program again refreshes
// the corpus in place; seeds with other names in the folder are left as they are. The size is
// given apart from the pointer, so zero bytes in the data are kept.
void Put(const std::string& target, const std::string& name, const void* data, size_t size) {
    const fs::path folder = gOut / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Takes the length from the string, so a seed may hold zero bytes if its std::string was built
// with them. A plain literal handed to this overload is converted first and therefore ends at its
// first zero byte; seeds that need one are built with an explicit length.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    Put(target, name, bytes.data(), bytes.size());
}

// Returns the whole file as bytes, in binary mode so that line ends are not touched. A file that
// cannot be opened gives an empty vector and no error; SceneFileSeeds tests for that before it
// converts a document.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits each UTF-16 unit into two bytes, low byte first, whatever the byte order of the machine.
// The unit 0x00E9 becomes E9 00, and a character outside the basic plane is written as its two
// surrogates in turn, four bytes together.
std::string Utf16Bytes(const kelvstl::string16& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The JSON model of the entry: UTF-16LE bytes, or one byte per unit (its text is ASCII) with
// the indentation left out.
std::string JsonTextOf(SGEntry* entry, bool narrow = false) {
    // The stream serves here as a converter between the entry tree and the JSON model. It is never
    // opened, so its path is not used. The model that ToJson returns is owned by the unique_ptr
    // and must live until the writer has put it into text.
    SGJsonFileStream stream(u"unused", true);
    std::unique_ptr<SGJsonObject> json(stream.ToJson(entry));
    kelvstl::string16 text;
    SGJsonWriter writer;
    writer.Write(json.get(), text);
    if (!narrow) return Utf16Bytes(text);
    // The narrow form keeps the low byte of each unit, which loses nothing as long as the text is
    // ASCII; it must not be asked for when a tree may write other characters. Tabs are the
    // writer's indentation and are dropped to keep the seed short.
    std::string bytes;
    for (char16_t unit : text) {
        if (unit != u'\t') bytes += static_cast<char>(unit);
    }
    return bytes;
}

// The repeated words give a compressor earlier text to refer back to. Callers that use
// sizeof(kText) include the terminating zero, so the coded data ends with that byte as well.
const char kText[] = "The quadrels fall; a rivori clears four lines at once. The quadrels fall again and again.";

void RefPackSeeds() {
    Zazi::ResourceMan::CompressionRefpack codec;
    // One seed for each of the two levels, so that the decoder meets the output of both ways of
    // compressing the same text.
    const uint32_t levels[] = {Zazi::ResourceMan::CompressionRefpack::kFlagLevel1,
                               Zazi::ResourceMan::CompressionRefpack::kFlagLevel2};
    int n = 0;
    for (uint32_t level : levels) {
        std::vector<uint8_t> out(1024);
        const int32_t written =
            codec.Compress(kText, sizeof(kText), out.data(), static_cast<int32_t>(out.size()), level);
        // Compress returns the number of bytes written, and a result of zero or less writes no
        // seed. The counter moves only with a seed that is written, so the names run from seed-0
        // without a gap.
        if (written > 0) Put("ref_pack", "seed-" + std::to_string(n++), out.data(), static_cast<size_t>(written));
    }
}

void PackedFileSeeds() {
    namespace IO = Zazi::IO;
    using namespace Zazi::ResourceMan;
    // The database works on a real file, so it is built in the scratch folder first and copied
    // into the corpus afterwards. SetLocation takes the path as UTF-16, hence the widened copy.
    const std::string path = FuzzSupport::ScratchFolder() + "/seed.db";
    const std::u16string wide = FuzzSupport::Wide(path);
    DatabasePackedFile* database = DatabasePackedFile::Create();
    // This reference is the one given back by Release at the end; Init and Shutdown are paired
    // inside it.
    database->AddRef();
    database->Init();
    // The conditions run from left to right: the file is only opened once its location has been
    // accepted. CreateAlways starts a new database, so a file left by an earlier run does not add
    // its records to the seed.
    if (database->SetLocation(wide.c_str()) && database->Open(IO::AccessReadWrite, IO::CreateAlways, false)) {
        // A short record, one with the sample text three times over, which leaves a compressor
        // much to gain, and an empty one.
        const std::string records[] = {"short", std::string(kText) + kText + kText, ""};
        uint32_t instance = 1;
        for (const std::string& bytes : records) {
            Record* record = nullptr;
            // The instance number moves on even when a record cannot be opened, so the three
            // records ask for the keys 1, 2 and 3 with the same second and third part. No two of
            // them can fall on the same key.
            if (!database->OpenRecord(ResourceKey{instance++, 0x100, 7}, &record, IO::AccessReadWrite,
                                      IO::CreateAlways, kOpenDecode, nullptr)) {
                continue;
            }
            // The empty record is opened and closed without a write, so the database still has to
            // hold an entry of no bytes.
            if (!bytes.empty()) record->GetStream()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
            // The record is closed first and its reference given back after that; both come before
            // the database itself is closed.
            record->RecordClose();
            record->Release();
        }
        database->Close();
    }
    database->Shutdown();
    database->Release();
    // The file is read only when the database has been closed, shut down and released, so that
    // nothing it may still hold in memory is missing from the image.
    const Bytes image = ReadFile(path);
    Put("packed_file", "seed-0", image.data(), image.size());
}

// Builds the tree that the save seeds share: one group with a field of each of four kinds. The
// caller owns the root and SaveSeeds puts it into a unique_ptr; the groups and fields are reached
// through it.
SGFieldGroup* SmallTree() {
    auto* root = new SGFieldGroup(u"Root", nullptr);
    SGFieldGroup* settings = root->AddGroup(u"Settings");
    settings->AddField(u"Volume", SGEntryType::Int)->SetInt(7);
    settings->AddField(u"Muted", SGEntryType::Bool)->SetBool(true);
    // The accented letter lies outside ASCII, so the text needs more than a plain byte copy on its
    // way out and back.
    settings->AddField(u"Name", SGEntryType::WideString)->SetWideString(u"Player \u00e9");
    // A value above 127 is among the bytes, so a reader that took them for signed characters would
    // show it.
    const uint8_t bytes[] = {1, 2, 3, 250};
    settings->AddField(u"Blob", SGEntryType::Bytes)->SetBytes(bytes, sizeof(bytes));
    settings->SetValid(true);
    return root;
}

void SaveSeeds() {
    std::unique_ptr<SGFieldGroup> small(SmallTree());
    // The kinds are those named in SaveTransformFuzz.cpp: kind 1 carries the body as it is, kind 2
    // compresses, pads and encrypts it, kind 3 only compresses it. The same tree goes through all
    // three, each writing over the same scratch file.
    for (int32_t kind = 1; kind <= 3; ++kind) {
        const std::string path = FuzzSupport::ScratchFolder() + "/seed.sav";
        const std::u16string wide = FuzzSupport::Wide(path);
        std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(kind, wide.c_str()));
        // Open and Close report success with 1. A kind whose stream cannot be made, opened or
        // closed is passed over, and the loop goes on with the next one.
        if (!stream || stream->Open(3) != 1) continue;
        stream->WriteRoot(small.get(), 1, 1, static_cast<int16_t>(kind), 0x8000);
        // The file is read back only after Close has succeeded, since the seed must be the
        // finished file and not what had reached it so far.
        if (stream->Close() != 1) continue;
        const Bytes bytes = ReadFile(path);
        Put("save_file", "seed-kind" + std::to_string(kind), bytes.data(), bytes.size());
    }
    // The same tree goes to the JSON target as UTF-16 text, with no header and no transform around
    // it, because that target starts at the parser.
    Put("save_json", "seed-small", JsonTextOf(small.get()));
}

void TransformSeeds() {
    // Prose followed by a line of JSON, so that the coded text has both ordinary words and the
    // short keys and brackets that a save body is made of.
    const std::string text = std::string(kText) + "\n{\"N\":\"Root\",\"T\":5,\"V\":[]}";
    // The numbers must stay those of the switch in SaveTransformFuzz.cpp, which takes the first
    // byte modulo 7: 0 is the whole chain, 1 and 2 the compressor, 3 the padding, 4 the encrypter
    // and 5 no transform. The three conditions below add the members in the same order as the
    // target does, so that its Decode undoes this Encode.
    for (uint8_t choice = 0; choice < 6; ++choice) {
        DataTransformGroup chain;
        if (choice <= 2) chain.AddTransform(new (std::nothrow) AsciiCompressor());
        if (choice == 0 || choice == 3) chain.AddTransform(new (std::nothrow) StringPadding(StringPadding::kModeZeros, 32));
        if (choice == 0 || choice == 4) chain.AddTransform(new (std::nothrow) AESDataEncrypter());
        // Encoding works in place, and the padding makes the data longer, so the block is far
        // larger than the text: four times its size and 64 bytes more.
        std::vector<uint8_t> block(4 * text.size() + 64);
        std::copy(text.begin(), text.end(), block.begin());
        uint32_t length = static_cast<uint32_t>(text.size());
        // The length goes in by value as the input's size and comes back through the pointer as
        // the size of the result. The seed is cut to that result, not to the block.
        chain.Encode(block.data(), length, &length, static_cast<uint32_t>(block.size()));
        chain.DeleteTransforms();
        // The choice byte stands in front of the encoded body. For 0 to 5 the value is its own
        // remainder modulo 7, so the target picks the same chain again.
        std::string seed(1, static_cast<char>(choice));
        seed.append(reinterpret_cast<const char*>(block.data()), length);
        Put("save_transform", "seed-" + std::to_string(choice), seed);
    }
    // The sample text with its terminating zero, in Base64. The buffer is sized by the codec's own
    // function, and the string is cut to the length the encoder reports; the byte 6 in front
    // selects the target's Base64 branch.
    std::string base64(Base64EncodedSize(sizeof(kText)), '\0');
    const int32_t written = Base64Encode(kText, sizeof(kText), base64.data(), static_cast<uint32_t>(base64.size()));
    if (written > 0) Put("save_transform", "seed-6", std::string(1, '\x06') + base64.substr(0, static_cast<size_t>(written)));
}

// The bonus board as downloads and answers bring it: a whole board of 25 squares with upgrade
// thresholds and the premium note, a board played to its last square, a premium board, and
// boards whose weights, prizes and thresholds are of every wrong kind.
void BonusBoardsSeeds() {
    // The 25 entries are made by arithmetic on the index, so the board is the same on every run
    // and its squares still differ from each other.
    std::string entries;
    for (int i = 0; i < 25; ++i) {
        // Multiplying by 37 modulo 101 spreads the weights without repeating one: squares 0, 1, 2
        // and 3 get 0, 37, 74 and 10. The first square therefore has no weight at all, a case the
        // draw must cope with.
        const std::string weight = std::to_string((i * 37) % 101);
        // The prize goes by the index modulo 3. Coins fall on squares 0, 3, 6 and so on, with 250
        // * (i + 1) of them: 250 on the first square and 6250 on the last. The squares between
        // give a spin or two of a power-up.
        const std::string prize = i % 3 == 0 ? R"({"type": "coins", "quantity": )" + std::to_string(250 * (i + 1)) + "}"
                                  : i % 3 == 1 ? R"({"type": "spin", "quantity": 1})"
                                               : R"({"type": "powerup", "quantity": 2, "uId": 31})";
        // One square's look as JSON. Squares 0, 5, 10, 15 and 20 carry a second prize of five
        // coins, so that the list of prizes is read beyond its first element.
        const std::string look = R"({"weight": )" + weight + R"(, "telemetryName": "S)" + std::to_string(i) +
                                 R"(", "image": "Square.png", "enableZazi2": true, "prizes": [)" + prize +
                                 (i % 5 == 0 ? R"(, {"type": "coins", "quantity": 5})" : "") + "]}";
        // The same look stands for the plain, the upgraded and the premium square, and the upgrade
        // weight runs from 1 to 4. Only the entries after the first get a comma in front.
        entries += (i ? ", " : "") + std::string(R"({"upgradeWeight": )") + std::to_string(1 + i % 4) +
                   R"(, "default": )" + look + R"(, "upgraded": )" + look + R"(, "premium": )" + look + "}";
    }
    const std::string board = R"({"boards": [{"boardEntries": [)" + entries +
                              R"(]}], "SpinInfo": [{"NextUpgradeSpinThreshold": 3}, {"NextUpgradeSpinThreshold": 6},)"
                              R"( {"NextUpgradeSpinThreshold": 10}], "ResetEnabled": true, "OverridePremiumBoard": false})";
    // The push note is the third part of each full input. The times in it are milliseconds:
    // 3600000 is one hour.
    const std::string notes =
        R"({"PremiumBoard": {"pushNotes": [{"body": "STRID_CORE_PUSHNOTE_BONUSEARNED", "alert": "STRID_CORE_TUTORIAL_PLAYTUTORIAL",)"
        R"( "iconBadgeNumber": 1, "time": 3600000}]}})";
    // An input is three documents joined into one: the board, the player's figures and the notes,
    // in this order. The target needs the order kept, since the parts carry no names of their own.
    Put("bonus_boards", "seed-fresh",
        FuzzSupport::JoinParts({board, R"({"Spins": 40, "SpinsInStreak": 2, "NextFreeSpinTime": 1700000600000,)"
                                       R"( "NextBoardResetTime": 1700086400000})", notes}));
    Put("bonus_boards", "seed-last-square",
        FuzzSupport::JoinParts({board, R"({"BonusSquares": 4096, "UpgradedBonusSquares": 3, "Spins": 3,)"
                                       R"( "NextBoardResetTime": 1700086400000})", notes}));
    // The free spin time is -1 and no spins are left. The start of the premium board lies
    // 100000000 ms, about 28 hours, before the next reset.
    Put("bonus_boards", "seed-premium",
        FuzzSupport::JoinParts({board, R"({"Spins": 0, "NextFreeSpinTime": -1, "PremiumBoardStartTime": 1699990000000,)"
                                       R"( "NextBoardResetTime": 1700090000000})", notes}));
    // The weights and thresholds stand at both ends of the 32-bit range: two weights of 2147483647
    // no longer add up within it. The prize's quantity is past 32 bits, the times are at the ends
    // of 64 bits, and some elements are numbers where an object belongs.
    Put("bonus_boards", "seed-wrong-kinds",
        FuzzSupport::JoinParts({R"({"boards": [{"boardEntries": [{"upgradeWeight": -7, "default": {"weight": -3, "prizes": [7, {"type": 1}]}},)"
                                R"( {"upgradeWeight": 2147483647, "premium": []}, 5, {"default": {"weight": 2147483647, "telemetryName": 3,)"
                                R"( "prizes": [{"type": "COINS", "quantity": 99999999999}]}}]}], "SpinInfo": [{}, 4, {"NextUpgradeSpinThreshold": -2147483648},)"
                                R"( {"NextUpgradeSpinThreshold": 2147483647}], "ResetEnabled": "yes"})",
                                R"({"BonusSquares": -1, "UpgradedBonusSquares": -1, "SpinsInStreak": 2147483647, "Spins": -2147483648,)"
                                R"( "NextBoardResetTime": -9223372036854775808, "PremiumBoardStartTime": 9223372036854775807})",
                                R"({"PremiumBoard": {"pushNotes": [{"body": 1, "time": -9223372036854775808}]}})"}));
    // The first third of the board's text, with no second or third part after it, so that both the
    // parser and the splitting of the input meet an early end.
    Put("bonus_boards", "seed-cut", board.substr(0, board.size() / 3));
}

// The shop as downloads and the store bring it: a catalogue of every prize kind, category,
// behaviour and availability with a sale item, helper definitions it unlocks, goal and bonus
// prizes, and the store's products with prices in several forms; then one of wrong kinds
// everywhere and one cut short.
void ShopCatalogueSeeds() {
    // The second product opens helper 31 and gives uses of helper 32; both ids are defined in the
    // helpers' text below, so the look-up from one document into the other finds them. The last
    // product has neither a category nor prizes.
    const std::string shop =
        R"({"products": [{"name": "Coins Small", "category": "coins", "behavior": "coins", "available": 1, "productId_iosNA": 3,)"
        R"( "productId_iosROW": 3, "analyticsCostInPennies": 99, "prizes": [{"type": "coins", "reward": 100, "rewardBonus": 20}]},)"
        R"( {"name": "Bundle", "category": "combos", "behavior": "combos", "available": 4, "onSale": 2, "SalePerct": 30, "productId_iosNA": 7,)"
        R"( "helpTitle": "STRID_BUNDLE", "tipId": 2, "tipTitle": "STRID_TIP", "unlockId": 31, "prizes": [{"type": "unlock", "rewardId": 31},)"
        R"( {"type": "helperUses", "reward": 3, "rewardId": 32}, {"type": "spins", "reward": 5, "rewardBonus": 2},)"
        R"( {"type": "energyRecharge"}, {"type": "energyMax", "reward": 2}, {"type": "time", "reward": 86400000}]},)"
        R"( {"name": "Header", "category": "Unknown", "behavior": "header", "available": 2}, {"name": "Row", "available": 3, "productId_iosNA": 9}]})";
    const std::string helpers =
        R"({"helpers": [{"uId": 31, "active": 1, "type": 0, "typeId": 1, "numFreePurchaseUses": 3}, {"uId": 32, "active": 2, "type": 1, "typeId": 0}]})";
    // The second prize names helper 31 twice, with two and with three uses, so a reader has to say
    // what it does with a repeated id.
    const std::string goals =
        R"({"prizes": [{"id": 1, "prizeType": "coins", "prizeValue": 50}, {"id": 2, "prizeType": "helperUses",)"
        R"( "prizeAdditionalData": [{"uId": 31, "uses": 2}, {"uId": 31, "uses": 3}]}, {"id": 3, "prizeType": "helperUnlock", "prizeValue": 32}],)"
        R"( "bonusPrizes": [{"type": "PowerUp", "uId": 31, "quantity": 2, "imageBGTint": "red"}, {"type": "unlock", "quantity": 7},)"
        R"( {"type": "energyRecharge"}, {"type": "time", "quantity": 86400000}, {"type": "goldRushGame", "quantity": 1}]})";
    // One product a line: id, name and price between bars. The ids 3, 7 and 9 are those of the
    // catalogue above, while 12 belongs to no product. The prices put the currency in front or
    // behind, use the comma or the point as the decimal mark, and one has no digit in it.
    const std::string products = "3|Small coins|$0.99\n7|Bundle|1.299,99 EUR\n9|Row|0,99\n12|No digits|free\n";
    Put("shop_catalogue", "seed-catalogue", FuzzSupport::JoinParts({shop, helpers, goals, products}));
    // Reward and bonus are both 2147483647, so their sum leaves 32 bits; others are negative or
    // text. The product lines hold an id at the lower end of the range, empty fields, a price with
    // three separators and a line without bars.
    Put("shop_catalogue", "seed-wrong-kinds",
        FuzzSupport::JoinParts({R"({"products": [7, null, {"prizes": 3}, {"prizes": [1, {"type": 5, "reward": "x"}, {"type": "coins", "reward": 2147483647,)"
                                R"( "rewardBonus": 2147483647}, {"type": "coins", "reward": -50}, {"type": "helperUses", "reward": -2147483648, "rewardId": 31}]},)"
                                R"( {"name": 1, "category": 4, "behavior": [], "available": "1", "onSale": 1, "productId_iosNA": -1, "tipId": "x"}]})",
                                R"({"helpers": [{"uId": "31"}, 4, {"uId": 2147483647, "active": 1}]})",
                                R"({"prizes": [{"prizeType": 2, "prizeAdditionalData": {"uId": 1}}], "bonusPrizes": [{"type": "coins", "quantity": 99999999999},)"
                                R"( {"type": "time", "quantity": -1}, {"type": "spin", "quantity": -3}, 5]})",
                                "-2147483648|x|\n2147483647||9,9,9.9\n|||\nno bars\n"}));
    // Half of the catalogue alone, ending inside the text, without the helpers, the goals or the
    // product lines.
    Put("shop_catalogue", "seed-cut", shop.substr(0, shop.size() / 2));
}

// The goal containers as a download brings them: goals with conditions, prizes and information,
// a day's set of three challenges with rules, objectives and rewards, and two tutorial sets.
void GoalRecordsSeeds() {
    // The first goal has two conditions and two prizes, the second of them a helper named by its
    // id in the additional data. The second goal depends on being part of a group, with a level, a
    // repeat count and a streak.
    const std::string goals =
        R"({"Version": "1", "goals": [{"id": 1, "active": true, "type": "achievement", "name": "Points",)"
        R"( "taskType": "pointsScored", "taskValue": 3000, "periodType": "game", "section": "standard",)"
        R"( "conditions": [{"type": "frenzy", "param": 1}, {"type": "finishUnderRank", "param": 3, "paramText": "t"}],)"
        R"( "prizeAward": [{"prizeType": "coins", "prizeValue": 100}, {"prizeType": "helperUses", "prizeValue": 2,)"
        R"( "prizeAdditionalData": 31}], "additionalInfo": [{"id": "a", "value": "b"}]},)"
        R"( {"id": 2, "active": true, "type": "trackedChallenge", "group": "set", "level": 2, "dependent": true,)"
        R"( "taskType": "linesCleared", "taskValue": 4, "timesToComplete": 3, "streak": true, "countingUp": false}]})";
    // The end date of 4102444800000 ms is the first of January 2100, so the set does not run out
    // while the seeds are in use. The first challenge is complete; the other two give little more
    // than their level and leave the rest to the reader's defaults.
    const std::string daily =
        R"({"id": 7, "endDate": 4102444800000, "hash": "h", "dailyChallenges": [{"dailyChallengeLevel": 1,)"
        R"( "title": "One", "tryCost": 0, "retryCost": 50, "passCondition": 30, "failCondition": 60, "powerUpFactor": 1,)"
        R"( "themeColor": 16711935, "inGameBg": "bg", "inGameBgFrenzy": "bgf", "dailyChallengeGameMode": "HOLIDAY",)"
        R"( "rules": {"GameTimeMs": 90000, "display_noRain": true, "display_fastDrop": false},)"
        R"( "objectives": [{"name": "pointsScored", "target": 25000}, {"name": "cascades", "target": 3}],)"
        R"( "prizes": [{"rewardType": "coins", "reward": 200}, {"rewardType": "power_ups", "reward": 1, "rewardId": 31}]},)"
        R"( {"dailyChallengeLevel": 2, "dailyChallengeGameMode": "RETRO"}, {"dailyChallengeLevel": 3}]})";
    // The tutorial holds a set with one objective and a set with no challenges in it.
    const std::string tutorial =
        R"({"dailychallengeFtue": [{"dailyChallenges": [{"dailyChallengeLevel": 1, "objectives": [{"name": "linesCleared",)"
        R"( "target": 10}]}], "expiresIn": 86400000, "nextIn": 3600000}, {"dailyChallenges": []}]})";
    // The parts are the goals, the day's set and the tutorial, always in this order. The second
    // seed keeps the place of the tutorial with an empty object, so the day's set is read without
    // one.
    Put("goal_records", "seed-all", FuzzSupport::JoinParts({goals, daily, tutorial}));
    Put("goal_records", "seed-after-tutorial", FuzzSupport::JoinParts({goals, daily, "{}"}));
}

// The tournaments of a getAllTournaments answer (every field, prize ranges of both forms, rules,
// requirements, a player record and an event) and a standings answer with the player's row and
// ties.
void TournamentRecordsSeeds() {
    // The id 5000000001 does not fit in 32 bits and must come through whole, both here and in the
    // player's record that refers to it. The second tournament ended at 1000 ms, one second into
    // 1970, and so counts as over on any clock that is set.
    const std::string tournaments =
        R"({"hash": "h1", "tournaments": [{"id": 5000000001, "end": 4102444800000, "name": "STRID_T", "tournamentIcon": "i",)"
        R"( "bgIcon": "b", "bgColor": "#102030", "playEnergy": 4, "replayEnergy": 2, "bannerText": "B", "inGameBg": "g",)"
        R"( "inGameBgFrenzy": "f", "tournamentMode": "HOLIDAY", "taskType": "linesCleared", "taskTitle": "T", "taskDesc": "D",)"
        R"( "entryCostType": -1, "replayCostType": 2, "replayCost": 1500, "tieBreakTimeSecs": 30, "priority": 3, "minLevel": 2,)"
        R"( "conditions": [{"type": "frenzy", "param": 1}], "rules": {"GameTimeMs": 90000, "display_timerLimit": 1,)"
        R"( "display_powerupRequired1": 1, "RequiredPowerupId1": 31, "display_RequriedNumOfPowerUps": 1},)"
        R"( "prizes": [{"position": 1, "coins": 5000}, {"minPosition": 2, "maxPosition": 3, "coins": 2000},)"
        R"( {"minPosition": 4, "maxPosition": 10, "coins": 500}]}, {"id": 9, "end": 1000, "prizes": [{"position": 1}]}],)"
        R"( "playerTournaments": [{"tournamentId": 5000000001, "standing": 2, "value": 700, "change": 1, "emailSent": false,)"
        R"( "totalPlayers": 40}, {"tournamentId": 9, "standing": 1, "value": 5}],)"
        R"( "events": [{"id": 3, "name": "E", "icon": "e", "bgImage": "eb", "stripText": "S", "end": 4102444800000}]})";
    // Two rows share the value 700 and differ in their mini target score; the third has fewer
    // members than the second and a negative change.
    const std::string standings =
        R"({"totalPlayers": 40, "standings": [{"rivoriId": "a", "standing": 1, "value": 700, "miniTargetScore": 20},)"
        R"( {"rivoriId": "0", "standing": 2, "value": 700, "miniTargetScore": 10, "facebookId": "f", "userName": "U"},)"
        R"( {"rivoriId": "b", "standing": 3, "value": 600, "avatarIconId": 4, "avatarName": "N", "change": -1}]})";
    // The tournaments come first and the standings second. With an empty object as the second
    // part, the tournaments are read without rows.
    Put("tournament_records", "seed-all", FuzzSupport::JoinParts({tournaments, standings}));
    Put("tournament_records", "seed-no-standings", FuzzSupport::JoinParts({tournaments, "{}"}));
    // Ended tournaments whose standings pay, as an answer still lists them before the server has
    // taken their claims, and prizes at the hostile ends of the range.
    const std::string ended =
        R"({"hash": "h2", "tournaments": [{"id": 7, "end": 1000, "prizes": [{"position": 1, "coins": 2000}]},)"
        R"( {"id": 8, "end": 1000, "prizes": [{"minPosition": 2, "maxPosition": 5, "coins": 99999999}]},)"
        R"( {"id": 9, "end": 1000, "prizes": [{"position": 1, "coins": -5000}, {"position": 1, "coins": 4294972296}]},)"
        R"( {"id": 7, "end": 1000, "prizes": [{"position": 1, "coins": 2000}]}],)"
        R"( "playerTournaments": [{"tournamentId": 7, "standing": 1, "value": 9}, {"tournamentId": 8, "standing": 3, "value": 4},)"
        R"( {"tournamentId": 9, "standing": 1, "value": 2}]})";
    // Tournament 7 is listed twice, so its prize could be paid twice. For tournament 9 one prize
    // is negative and the other is 4294972296, which is 2 to the 32nd plus 5000: cut to 32 bits it
    // would look like an ordinary 5000.
    Put("tournament_records", "seed-ended-paid", FuzzSupport::JoinParts({ended, "{}"}));
    // What a hostile server sends: a name of 20 KB beside a plain tournament, one over before it
    // was joined, ranks no standings give (0, below 0, past every player, past 32 bits) in the
    // player's record and in the rows, and more rows than are kept, the player's own the last.
    const std::string hostile =
        R"({"hash": "h3", "tournaments": [{"id": 11, "end": 4102444800000, "name": ")" + std::string(20480, 'N') + R"("},)"
        R"( {"id": 12, "end": 4102444800000, "name": "Plain"}, {"id": 13, "end": 1000}, {"id": 14, "end": 4102444800000},)"
        R"( {"id": 15, "end": 4102444800000}],)"
        R"( "playerTournaments": [{"tournamentId": 11, "standing": 0}, {"tournamentId": 12, "standing": -3},)"
        R"( {"tournamentId": 14, "standing": 2147483647}, {"tournamentId": 15, "standing": 4294967297}]})";
    // The first four rows have the ranks 0, -3, 2147483647 and 4294967297. The last is 2 to the
    // 32nd plus 1 and would pass for the first place if its upper half were dropped.
    std::string rows = R"({"totalPlayers": 100000, "standings": [{"rivoriId": "a", "standing": 0}, {"rivoriId": "b", "standing": -3},)"
                       R"( {"rivoriId": "c", "standing": 2147483647}, {"rivoriId": "d", "standing": 4294967297})";
    // The standings 5 to 1100 add 1096 rows by the same player id. Together with the four above
    // and the player's own row below, the answer has 1101 rows.
    for (int32_t standing = 5; standing <= 1100; ++standing) rows += R"(,{"rivoriId":"p","standing":)" + std::to_string(standing) + "}";
    // The player's own row comes last and far down, at 100000 of 100000, so a reader that stops
    // after a fixed number of rows must still look for it.
    rows += R"(, {"rivoriId": "0", "standing": 100000, "value": 1}]})";
    Put("tournament_records", "seed-hostile", FuzzSupport::JoinParts({hostile, rows}));
}

// The shipped level table, and one whose every reward type holds each hostile quantity.
void LevelAwardsSeeds() {
    // The table comes from the package folder and is copied byte for byte, so the seed follows the
    // shipped file when this program is run again.
    const Bytes shipped = ReadFile(fs::path(FuzzSupport::PackageFolder()) / "Assets/Coefficients/LevelingAwards.json");
    Put("level_awards", "seed-shipped", shipped.data(), shipped.size());
    // "coins" and "Coins" are both here, as the two spellings may be matched differently; the
    // names stand in a list so that each is paired with each quantity below.
    const char* const types[] = {"coins", "Coins", "spin", "energy", "energyMax", "energyRecharge", "powerup", "finisher", "goldRushGame", "unlock"};
    // Among them are the ends of the 32-bit and 64-bit ranges and 4294967296, which is 2 to the
    // 32nd and becomes 0 when cut to 32 bits. The plain 3 at the end shows that a usual amount
    // beside them is still taken.
    const char* const quantities[] = {"-5000", "2147483647", "99999999999", "-9223372036854775808", "100000000", "4294967296", "3"};
    std::string levels;
    // One level for each quantity, seven in all, each with the ten reward types: 70 rewards in one
    // table. The levels are numbered from 1 without a gap.
    int level = 1;
    for (const char* quantity : quantities) {
        std::string rewards;
        for (const char* type : types) {
            // Each reward names the helper id 31, which matters only to the types that look at it.
            // The last type also carries the flag that makes it an unlock.
            rewards += std::string(rewards.empty() ? "" : ", ") + R"({"type": ")" + type + R"(", "uId": 31, "quantity": )" + quantity +
                       (std::string(type) == "unlock" ? R"(, "unlock": true})" : "}");
        }
        levels += std::string(levels.empty() ? "" : ", ") + R"({"level": )" + std::to_string(level++) + R"(, "xpToNext": 100, "rewards": [)" +
                  rewards + "]}";
    }
    // The skill list is given a single stage, so that the part of the file after the levels has
    // something in it too.
    Put("level_awards", "seed-hostile", R"({"levels": [)" + levels + R"(], "userSkillAcquisition": [{"minLevel": 1, "stage": "S"}]})");
}

// The bonus board's answers as the spin, free spin and reset read them: the loopback world's
// shape, and every balance at the hostile ends of the number range.
void BonusSpinAnswersSeeds() {
    // The squares' value 33554431 is 2 to the 25th less 1: 25 one bits, as many as a board has
    // squares.
    Put("bonus_spin_answers", "seed-spin",
        std::string(R"({"spins": 3, "goldrushGames": 1, "NextFreeSpinTime": 1700014400000, "BonusSquares": 33554431,)"
                    R"( "UpgradedBonusSquares": 5, "SpinsInStreak": 2, "NextBoardResetTime": 1700086400000, "PremiumBoardStartTime": 0})"));
    // Negative counts, a count past 32 bits and a time at the lower end of 64 bits. The value
    // 4294967297 would turn into 1 if only its lower 32 bits were kept.
    Put("bonus_spin_answers", "seed-hostile",
        std::string(R"({"spins": -5000, "goldrushGames": 99999999999, "NextFreeSpinTime": -9223372036854775808,)"
                    R"( "BonusSquares": -1, "UpgradedBonusSquares": 4294967297, "SpinsInStreak": 2147483647})"));
    // The two squares' values are 2147483647 and the next number, so one is the last that a signed
    // 32-bit field can hold and the other the first that it cannot.
    Put("bonus_spin_answers", "seed-ceilings",
        std::string(R"({"spins": 9999, "goldrushGames": 10000, "BonusSquares": 2147483647, "UpgradedBonusSquares": 2147483648,)"
                    R"( "SpinsInStreak": -9223372036854775808})"));
}

// The shipped gameplay coefficients, and their rewards at the hostile ends of the number range.
void CoefficientRewardsSeeds() {
    // The shipped file is copied as it is from the package folder, like the level table above.
    const Bytes shipped = ReadFile(fs::path(FuzzSupport::PackageFolder()) / "Assets/Coefficients/GameplayCoefficients.json");
    Put("coefficient_rewards", "seed-shipped", shipped.data(), shipped.size());
    // One reward for each way out of the range: past 32 bits, below zero, at the lower end of 64
    // bits and at the upper end of 32 bits.
    Put("coefficient_rewards", "seed-hostile",
        std::string(R"({"NumberOfCoinsForAppRate": 99999999999, "NumberOfCoinsForPushNotificationEnable": -5000,)"
                    R"( "NumberOfCoinsForFacebookLike": -9223372036854775808, "NumberOfCoinsForFacebookLogin": 2147483647})"));
    // The two amounts are neighbours, 99999999 with eight digits and 100000000 with nine. A limit
    // between them shows at once which side it takes in. The same 99999999 is the coins of the
    // seasoned player in PlayerRecordSeeds.
    Put("coefficient_rewards", "seed-ceiling",
        std::string(R"({"NumberOfCoinsForAppRate": 99999999, "NumberOfCoinsForPushNotificationEnable": 100000000})"));
}

// An interrupted game's refund record and the server's answer: a fair stake with its answer, and
// stakes and answers at the hostile ends of the number range.
void RefundAnswerSeeds() {
    // The first part is the record of the stake, the second the server's answer. The helpers that
    // come back, 31 and 40, are those named in the stake, and the two slots with -1 held none.
    Put("refund_answer", "seed-fair",
        FuzzSupport::JoinParts({R"({"RefundType": 6, "RefundSerial": 3, "Coins": 500, "Energy": 2, "Tickets": 1, "PowerUp0Id": 31,)"
                                R"( "PowerUp1Id": -1, "PowerUp2Id": -1, "FinsherId": 40})",
                                R"({"coins": 500, "energy": 3, "tickets": 2, "goldRushGames": 1, "helpers": [31, 40]})"}));
    // Some of the numbers look right once they are cut to 32 bits: 4294967298 tickets become 2,
    // and the helper 4294967327 becomes 31, an id the answer already lists four times. The others
    // lie at the ends of the ranges or below zero.
    Put("refund_answer", "seed-hostile",
        FuzzSupport::JoinParts({R"({"RefundType": 6, "RefundSerial": 4, "Coins": 99999999999, "Energy": -5000, "Tickets": 4294967298,)"
                                R"( "PowerUp0Id": 2147483647, "FinsherId": -9223372036854775808})",
                                R"({"coins": 9223372036854775807, "energy": -9223372036854775808, "tickets": 99999999999,)"
                                R"( "goldRushGames": 2147483647, "helpers": [31, 31, 31, 31, 40, 4294967327]})"}));
    // Only coins were at stake, and the answer is an empty object, so what is given back has to
    // come from the record alone.
    Put("refund_answer", "seed-coins-only", FuzzSupport::JoinParts({R"({"RefundType": 1, "RefundSerial": 9, "Coins": 2147483647})", "{}"}));
}

// What the ad network reports of watched videos: each reward kind with a fair amount, and with
// the hostile ends of the range.
void RewardedVideoSeeds() {
    // One report a line, a kind and its number, in the order in which the reports arrive.
    Put("rewarded_video", "seed-fair",
        std::string("helper 31\nPowerup 1\nCoin_Multiplier 2\nEnergy 3\nBonusFervoElement 2\nCoins 300\nDC_RETRY 1\n"));
    // The helper line comes first, so the power-up reports that follow it have a helper to refer
    // to. -2147483648 is among the numbers because it has no positive counterpart in 32 bits.
    Put("rewarded_video", "seed-hostile",
        std::string("helper 31\nPowerup -5000\nPowerup 2147483647\nPowerup 10000\nPowerup -2147483648\nCoin_Multiplier 2147483647\n"
                    "Coins 2147483647\nCoins -5000\nEnergy -1\nBonusFervoElement 99999999999\n"));
}

// The tournaments web page's reward messages: every kind, an unknown one, and a message without
// items.
void TournamentRewardsSeeds() {
    // "coins" in small letters stands for the kind that is not known, since the known ones are
    // written in capitals; the last item has no type at all.
    Put("tournament_rewards", "seed-all-kinds",
        std::string(R"({"rewardItems": [{"rewardType": "COINS", "reward": 500}, {"rewardType": "SPINS", "reward": 2},)"
                    R"( {"rewardType": "ENERGY", "reward": 3}, {"rewardType": "POWER_UPS", "reward": 2, "rewardId": 7},)"
                    R"( {"rewardType": "FINISHERS", "reward": 1, "rewardId": 40}, {"rewardType": "GOLDRUSH_GAMES", "reward": 1},)"
                    R"( {"rewardType": "coins", "reward": 9}, {"reward": 1}]})"));
    // The list of items is there and empty, so the message is well formed and still gives nothing.
    Put("tournament_rewards", "seed-empty", std::string(R"({"rewardItems": []})"));
}


// The PlayerData container saved as the game saves it, encrypted and plain, each into the corpus.
void PutSavedPlayerData(JsonSettingsStore* store, const char* corpus) {
    // The record is saved twice under the same file name, so each form must be read and copied
    // before the next save replaces it. A save that fails leaves out that one seed and the loop
    // goes on with the other.
    for (bool encrypt : {true, false}) {
        if (!store->SaveContainer(u"PlayerData", encrypt)) continue;
        const fs::path documents = fs::path(FuzzSupport::ScratchFolder()) / "home";
        // The save's place inside the scratch home is found by searching for its file name, so
        // this code need not know how the store builds the path. The caller must have set up the
        // scratch home first, or the file would be looked for in the wrong place.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(documents)) {
            if (entry.path().filename() == "PlayerData.json") {
                const Bytes bytes = ReadFile(entry.path());
                Put(corpus, encrypt ? "seed-encrypted" : "seed-plain", bytes.data(), bytes.size());
            }
        }
    }
}

void DataStoreSeeds() {
    // The home folder is moved to the scratch folder before the store is used, because the save
    // below writes a real file under it.
    FuzzSupport::UseScratchHome();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // A small record with nested groups, a fraction, a text and a list, given as text straight to
    // the container instead of being built by setters.
    store->AddContainer(new JsonSettingsStore::Container(
        u"{\"LevelData\":{\"CurrentXp\":1250,\"Level\":3},\"Settings\":{\"Volume\":0.5,\"Name\":\"Player\"},"
        u"\"Items\":[1,2,3]}",
        u"PlayerData"));
    PutSavedPlayerData(store, "data_store");
    // The store is a singleton. It is taken down here so that the next function that asks for it
    // begins without this PlayerData.
    JsonSettingsStore::DestroyInstance();
}

// The save round trip's scripts: a record of figures and texts saved encrypted and plain, and
// one whose coins make the cipher begin with "{" and a line break, the way plain files begin.
void SaveRoundTripSeeds() {
    // Builds the script that SaveRoundTripFuzz.cpp reads. The first byte chooses the form: its
    // lowest bit clear means encrypted. After it come steps, each an operation byte and its data.
    // A set lowest bit means a text, a clear one a number, and the remaining bits are the index
    // into the target's kKeys.
    const auto Script = [](bool encrypt, int64_t coins) {
        std::string script(1, encrypt ? '\0' : '\1');
        // Operation 0 is a number for key 0, the coins. It must stay the first step: the target
        // saves once after it, and that save becomes the last good one.
        script += '\0';  // the coins
        // Eight bytes, the lowest first, as the target puts them together again. 1144 is 0x478 and
        // gives 78 04 and six zero bytes. The shift is done on the unsigned value, so a negative
        // amount would also keep its bits.
        for (int i = 0; i < 8; ++i) script += static_cast<char>(static_cast<uint64_t>(coins) >> (8 * i));
        // 9 is odd, so it is a text, and 9 >> 1 = 4 is the index of the player id in kKeys.
        script += '\x09';  // the player id, a text
        // The text holds what a JSON writer must escape: a quote, a backslash and a control
        // character. The last byte, 0xE9, is turned by the target into the two bytes C3 A9, so the
        // record gets a letter outside ASCII.
        const std::string id = "r-1\"\\\x01\xe9";
        // One byte for the length, seven here, then the characters. The target takes at most this
        // many, so a wrong length would make it read the next operations as text.
        script += static_cast<char>(id.size());
        script += id;
        // 4 is even, so it is a number, and 4 >> 1 = 2 is the index of the spins. The loop writes
        // 10 in the lowest of the eight bytes and zeros above it.
        script += '\x04';  // the spins
        for (int i = 0; i < 8; ++i) script += static_cast<char>(i == 0 ? 10 : 0);
        // 14 is even and 14 >> 1 = 7 is the index of the level, which lies in a group inside the
        // record. Moving an entry in kKeys would change what these steps set.
        script += '\x0e';  // the level, within the level's group
        for (int i = 0; i < 8; ++i) script += static_cast<char>(i == 0 ? 7 : 0);
        return script;
    };
    // The same record in both forms, so the two seeds differ only in their first byte.
    Put("save_round_trip", "seed-encrypted", Script(true, 1144));
    Put("save_round_trip", "seed-plain", Script(false, 1144));
    // A search for a number of coins, not a computation: the cipher's first byte must be one given
    // value and its second one of two, which about one block in 32768 meets. With 900000
    // candidates a hit is to be expected, and the result is the same on every run.
    for (int64_t coins = 100000; coins < 1000000; ++coins) {
        // The record's text begins with the coins: its first block alone gives the cipher's first
        // bytes.
        std::string block = "{\n\"Coins\":" + std::to_string(coins);
        // The fixed part is 10 characters and a number from 100000 to 999999 has 6, so the text is
        // exactly the 16 bytes of one AES block. That is why the search keeps to numbers of six
        // digits.
        uint32_t length = 0;
        // A new encrypter for each candidate, so nothing of the previous one can reach this block.
        // The block is encrypted in place, and its first two bytes are then looked at.
        Zazi::SGSystem::AESDataEncrypter().Encode(reinterpret_cast<uint8_t*>(block.data()), 16, &length, 16);
        // An opening brace followed by either line break character is what a plain save starts
        // with. The seed checks that an encrypted file with this beginning is still read as
        // encrypted.
        if (block[0] != '{' || (block[1] != '\n' && block[1] != '\r')) continue;
        Put("save_round_trip", "seed-cipher-begins-like-text", Script(true, coins));
        // The first number that fits is enough. If none did, the function would end without
        // writing this seed.
        return;
    }
}

// The whole player record, as the server sends it and as the game saves it: the game's own
// record of a new player, the same with a seasoned player's balances, helpers and unlocks made
// through the record's own setters, and the local world's record of its player.
void PlayerRecordSeeds() {
    // The profile needs the message server as well as the scratch home, since setting balances may
    // send notices through it.
    FuzzSupport::UseScratchHomeAndMessageServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"PlayerData"));
    Zazi::RivoriApp::NetworkUserProfile* profile = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    // Fills in the new player's record from the empty container. The seed on the next line must be
    // taken before the setters below change it.
    profile->EnsurePlayerData();
    Put("player_record_from_server", "seed-new-player", store->NodeToText(store->GetRoot(u"PlayerData")).c_str());
    // The seasoned player is the same record with higher balances, built through the profile's
    // setters so that it has the shape the game gives it. Eight nines of coins and four nines of
    // spins are large amounts for either figure.
    profile->StoreCoins(99999999, 0);
    profile->SetSpins(9999);
    profile->SetPlayerDataInt(u"Trophies", 99999);
    profile->SetPlayerDataInt(u"Energy", 12);
    profile->AddUnlock(1146);
    // Gives the record a helper list by creating the array through the store, the one change here
    // that does not go through the profile.
    store->CreateArray(u"PlayerData.HelperInventory");
    Put("player_record_from_server", "seed-seasoned-player", store->NodeToText(store->GetRoot(u"PlayerData")).c_str());
    // The seasoned record is also saved as files, encrypted and plain, for the target that reads
    // the save from the disk. This must come before the store is destroyed below.
    PutSavedPlayerData(store, "saved_player_record");
    // The profile and the levels go first and the store last, the order used throughout these
    // programs for objects that were set up over the store.
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    // The world's record, as its server answers it.
    namespace RecordJson = Zazi::GameFoundation::JsonUtil;
    // The local world's data is read from the source tree, not from the package, because it
    // belongs to the tests.
    const Bytes world = ReadFile(fs::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / "world.json");
    RecordJson::JsonDocument document;
    RecordJson::LoadDocumentFromBuffer(&document, world.data(), world.size(), true);
    // Only the player's part of the world is wanted. If the file is missing, or has no such
    // member, the look-up gives null and no seed is written.
    if (Zazi::Json::JsonDomNode* record = RecordJson::GetMember(RecordJson::GetRootObject(&document), "playerRecord")) {
        // This store is a local object, used only to turn a node into text. The singleton has been
        // destroyed above and is not brought back for it.
        JsonSettingsStore writer;
        Put("player_record_from_server", "seed-local-world", writer.NodeToText(record).c_str());
    }
}

// The ad settings as the server sends them: every gate open, frequencies at and below zero with
// the ends of the number range, and values of the wrong kinds.
void AdSettingsSeeds() {
    // Pairs of a seed's name and its document. The first has every switch set so that advertising
    // is allowed; its two brackets for non-spenders meet at 10 games, a number named by both, so
    // the reader's choice at the border is seen. The durations are in hours, and the ends of the
    // 64-bit range in the other two no longer fit once they are turned into a smaller unit.
    const std::pair<const char*, const char*> seeds[] = {
        {"seed-full",
         R"({"Version":"1","IsAdvertisingEnabledByServer":true,"AmountAboveWhichSpender":500,"DurationBetweenNoPostGameAdInHours":24,"BracketsForNonSpender":[{"NumberOfGames_from":1,"NumberOfGames_to":10,"FrequnciesOfNonVideoPostGameAds":3,"FrequnciesOfVideoAds":2},{"NumberOfGames_from":10,"FrequnciesOfNonVideoPostGameAds":2,"FrequnciesOfVideoAds":1}],"BracketsForSpender":[{"NumberOfGames_from":0,"FrequnciesOfNonVideoPostGameAds":5,"FrequnciesOfVideoAds":0}],"iOS":{"KillIMA":false,"Banner":{"KillAll":false,"MinLevel":1,"EnableManualRefresh":true,"ManualRefreshTimeInMS":0,"MenuState":{"Kill":false,"UnitId":"banner-unit"},"CoverFlow":{"Kill":true}},"Interstitial":{"KillAll":false,"MinLevel":1,"SPWrap":{"Kill":false,"UnitId":"wrap-unit"},"AfterWatch":{"Kill":false,"OverRide":true,"UnitId":"after-unit"},"Video":{"Kill":false,"UnitId":"https://video.example/ad"},"FallBack":{"Kill":false,"OverRide":true,"UnitId":"fallback-unit"}}}})"},
        {"seed-negative-frequencies",
         R"({"IsAdvertisingEnabledByServer":true,"DurationBetweenNoPostGameAdInHours":-9223372036854775807,"BracketsForNonSpender":[{"NumberOfGames_from":-5,"NumberOfGames_to":-1,"FrequnciesOfNonVideoPostGameAds":-1,"FrequnciesOfVideoAds":-1}],"iOS":{"KillIMA":false,"Interstitial":{"MinLevel":-2147483648,"SPWrap":{"Kill":false,"OverRide":true},"Video":{"Kill":false}}}})"},
        {"seed-wrong-kinds",
         R"({"IsAdvertisingEnabledByServer":"yes","AmountAboveWhichSpender":"lots","DurationBetweenNoPostGameAdInHours":9223372036854775807,"BracketsForSpender":{"NumberOfGames_from":1},"BracketsForNonSpender":[7,"x",null,[],{"NumberOfGames_from":"1","FrequnciesOfVideoAds":2.5}],"iOS":{"Banner":{"MinLevel":"1","MenuState":{"Kill":0,"UnitId":12}},"Interstitial":[]}})"},
    };
    // The documents are string literals; the conversion to std::string chooses the overload of Put
    // that takes its length from the string.
    for (const auto& seed : seeds) Put("ad_settings", seed.first, std::string(seed.second));
}

// The marketing service's events and the shop data its rewards are looked up in: every event
// kind with the game's own links, a reward of every prize kind, and amounts, ids and kinds that
// are out of range or of the wrong type.
void MarketingContentSeeds() {
    // An input has two halves with the marker "#--shop--#" between them: the events, one a line,
    // and the shop's data as JSON. An event names its kind first and its argument after a space.
    const std::pair<const char*, const char*> seeds[] = {
        {"seed-events",
         "link VududaDezorApp://upsight/store/SPINS\nlink VududaDezorApp://upsight/prizelogic/x\nlink VududaDezorApp://upsight/battlesLobby\n"
         "purchase com.zazi.mtx.12\npurchase com.zazi.mtx.\ndismiss game_resume\nfail end_of_dc2\nreward welcome\n#--shop--#"
         R"({"products":[{"name":"welcome","helpTitle":"T","helpDescription":"D","prizes":[{"type":"coins","reward":100,"rewardBonus":50},{"type":"spins","reward":3},{"type":"time","reward":1},{"type":"unlock","rewardId":5},{"type":"helperUses","reward":2,"rewardId":7},{"type":"energy","reward":2},{"type":"energyMax","reward":1},{"type":"energyRecharge","reward":2}]}]})"},
        {"seed-out-of-range",
         "reward big\nreward big\npurchase com.zazi.mtx.99999999999999\nlink VududaDezorApp://upsight/\nlink \n#--shop--#"
         R"({"products":[{"name":"big","prizes":[{"type":"coins","reward":2147483647,"rewardBonus":2147483647},{"type":"unlock","rewardId":-1},{"type":"helperUses","reward":-2147483648,"rewardId":2147483647},{"type":"energyRecharge","reward":2147483647}]}]})"},
        {"seed-wrong-kinds",
         "reward x\nreward\n#--shop--#"
         R"({"products":[7,null,{"name":"x","helpTitle":5,"prizes":{"type":"coins"}},{"name":"x","prizes":[{"type":1,"reward":"9"},[],"coins"]}]})"},
    };
    // The reward named "big" comes twice in the second seed, each time with a reward and a bonus
    // of 2147483647, so both the sum within one prize and the sum over the two events leave 32
    // bits.
    for (const auto& seed : seeds) Put("marketing_content", seed.first, std::string(seed.second));
}

// The downloaded catalogues as the data store saves them, each behind its selector byte.
void DownloadedCatalogueSeeds() {
    // The catalogues are saved through the store, so the home folder has to point to the scratch
    // folder before the first save.
    FuzzSupport::UseScratchHome();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The second picture is limited by two requirements that name their members differently, type
    // and value in one, requireType and requireValue in the other. The third is switched off and
    // has neither an icon nor an order.
    store->AddContainer(new JsonSettingsStore::Container(
        u"{\"profilePics\":[{\"id\":3,\"order\":2,\"active\":true,\"icon\":\"a.png\",\"minLevel\":4},"
        u"{\"id\":5,\"order\":1,\"active\":true,\"new\":true,\"requiresAll\":false,\"requirements\":"
        u"[{\"type\":\"unlock\",\"value\":7,\"comparison\":\"notEqual\"},{\"requireType\":\"goal\",\"requireValue\":12}]},"
        u"{\"id\":6,\"active\":false}]}",
        u"ProfilePics"));
    // Version lists for two regions with different lengths, three numbers and four, so that a
    // comparison must cope with a missing last part.
    store->AddContainer(new JsonSettingsStore::Container(
        u"{\"iOS_curNA\":[3,7,0],\"iOS_reqNA\":[3,6,1],\"iOS_curROW\":[3,7,0,1],\"iOS_reqROW\":[3,6]}", u"Version"));
    // The position in this list is the selector byte, 0 for the pictures and 1 for the versions. A
    // new name must go at the end, or the kept seeds would be read as the wrong catalogue.
    const char* names[] = {"ProfilePics", "Version"};
    for (int selector = 0; selector < 2; ++selector) {
        const std::u16string wide = FuzzSupport::Wide(names[selector]);
        // Saved plain, not encrypted. When one of them cannot be saved, the other is still
        // written.
        if (!store->SaveContainer(wide.c_str(), false)) continue;
        const fs::path documents = fs::path(FuzzSupport::ScratchFolder()) / "home";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(documents)) {
            // Both files lie in the same folder once the second is saved, so the name decides
            // which is copied in this pass.
            if (entry.path().filename() != std::string(names[selector]) + ".json") continue;
            const Bytes bytes = ReadFile(entry.path());
            // The selector is put in front as a raw byte, not as a digit, followed by the file's
            // bytes unchanged. Zero bytes are kept, since the string is built from a length and
            // from iterators.
            Put("downloaded_catalogue", std::string("seed-") + names[selector],
                std::string(1, static_cast<char>(selector)) + std::string(bytes.begin(), bytes.end()));
        }
    }
    // Gives up both containers, so that the next function to use the store starts with an empty
    // one.
    JsonSettingsStore::DestroyInstance();
}

// Game-server batch answers as the batch protocol writes them: an accepted answer with a player
// profile, the identity check and a file version for each command, and a rejected one.
void GameServerAnswerSeeds() {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    // The members are written one after another in the order in which they will stand in the text.
    // The first ones belong to the answer itself, so no object is opened for them here.
    JsonUtil::StringJsonWriter accepted;
    JsonUtil::WriteString(accepted, "result", "SUCCESS");
    JsonUtil::WriteInt(accepted, "nextAllowedCommunication", 60000);
    JsonUtil::WriteInt64(accepted, "serverTime", INT64_C(1700000000000));
    JsonUtil::WriteString(accepted, "hash", "0.0.0");
    // Begin and End calls have to pair up by hand; a missing End would put the members that follow
    // into the wrong object.
    JsonUtil::WriteBeginObject(accepted, "playerProfile");
    JsonUtil::WriteInt(accepted, "Coins", 12);
    JsonUtil::WriteEndObject(accepted);
    JsonUtil::WriteBeginArray(accepted, "commands");
    // Five commands answered by the same entry. The entry carries the members of several handlers
    // at once, so each of them finds its own and has to pass over the rest.
    const char* answered[] = {"updatePlayerBase", "updateBattle", "validateGenerateRivoriId", "checkFileVersions", "getPlayerProfile"};
    for (const char* name : answered) {
        JsonUtil::WriteBeginObject(accepted);
        JsonUtil::WriteString(accepted, "cmd", name);
        // A warning with a concurrent modification message, not a plain success, so the handlers'
        // less usual branch is reached while the answer as a whole is still accepted.
        JsonUtil::WriteString(accepted, "result", "WARNING");
        JsonUtil::WriteString(accepted, "message", "CONCURRENT_MODIFICATION_ERROR");
        JsonUtil::WriteBeginObject(accepted, "obj");
        JsonUtil::WriteString(accepted, "rivoriId", "r-1");
        JsonUtil::WriteString(accepted, "stutsRub", "tok-1");
        JsonUtil::WriteBeginArray(accepted, "files");
        JsonUtil::WriteBeginObject(accepted);
        JsonUtil::WriteString(accepted, "name", "Goals.json");
        // The downloaded file is a JSON document carried as a text inside the JSON answer, so its
        // quotes are escaped once more and it is parsed a second time after it has been taken out.
        JsonUtil::WriteString(accepted, "contents", "{\"Version\":\"2\"}");
        JsonUtil::WriteString(accepted, "hash", "abc");
        JsonUtil::WriteEndObject(accepted);
        JsonUtil::WriteEndArray(accepted);
        JsonUtil::WriteEndObject(accepted);
        JsonUtil::WriteEndObject(accepted);
    }
    JsonUtil::WriteEndArray(accepted);
    Put("game_server_answer", "seed-accepted", std::string(accepted.GetText().c_str()));
    // Rejected as a whole: a result and a message, with no list of commands. The third answer
    // below has neither, only the error flag, so each of the three ways to end is met.
    JsonUtil::StringJsonWriter rejected;
    JsonUtil::WriteString(rejected, "result", "FAILURE");
    JsonUtil::WriteString(rejected, "message", "busy");
    Put("game_server_answer", "seed-rejected", std::string(rejected.GetText().c_str()));
    JsonUtil::StringJsonWriter failed;
    JsonUtil::WriteBool(failed, "error", true);
    Put("game_server_answer", "seed-error", std::string(failed.GetText().c_str()));
}

// Asset indexes as the asset server sends them: a good one with a file of every kind, the two
// named failures, and one whose names and addresses the reader must refuse.
void AssetIndexSeeds() {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    // Builds an index from names and addresses; size and version follow from the position, so the
    // callers give only what differs between the good and the refused index.
    auto index = [](const std::vector<std::pair<std::string, std::string>>& files) {
        JsonUtil::StringJsonWriter writer;
        JsonUtil::WriteString(writer, "status", "SUCCESS");
        JsonUtil::WriteString(writer, "message", "");
        JsonUtil::WriteBeginArray(writer, "assets");
        int32_t version = 1;
        for (const auto& [name, url] : files) {
            JsonUtil::WriteBeginObject(writer);
            JsonUtil::WriteString(writer, "name", name.c_str());
            // The size is taken before the next line moves the version on: the three files get
            // 1024, 2048 and 3072 bytes with the versions 1, 2 and 3. Swapping the two lines would
            // shift the sizes by one step.
            JsonUtil::WriteInt64(writer, "size", 1024 * version);
            JsonUtil::WriteInt(writer, "version", version++);
            // 32 hexadecimal digits, half of them with small letters and half with capitals, so
            // the comparison must not depend on the case.
            JsonUtil::WriteString(writer, "checksum", "0123456789abcdef0123456789ABCDEF");
            JsonUtil::WriteString(writer, "servingUrl", url.c_str());
            JsonUtil::WriteEndObject(writer);
        }
        JsonUtil::WriteEndArray(writer);
        return std::string(writer.GetText().c_str());
    };
    // An archive, a string database and a coefficients file, each with an https address. The
    // archive's ending is written with a capital letter.
    Put("asset_index", "seed-files", index({{"Size200_Menus.Zip", "https://assets.vududa.test/a/1"},
                                            {"strings.db", "https://assets.vududa.test/a/2"},
                                            {"Coefficients.json", "https://assets.vududa.test/a/3"}}));
    // Each entry has its own reason to be refused: a name that climbs out of the folder, an
    // address without encryption, and an absolute name with a file address.
    Put("asset_index", "seed-refused", index({{"../escape", "https://assets.vududa.test/x"},
                                              {"plain.Zip", "http://assets.vududa.test/x"},
                                              {"/absolute", "file:///etc/passwd"}}));
    // The first two messages are the failures known by name; "busy" stands for the others, which
    // have to be handled without a name.
    for (const char* message : {"DEVICE_SPECIFIC_ASSET_INDEX_NOT_AVAILABLE", "SERVER_FAILED_TO_LOAD_ASSET_INDEX", "busy"}) {
        JsonUtil::StringJsonWriter failed;
        JsonUtil::WriteString(failed, "status", "FAILURE");
        JsonUtil::WriteString(failed, "message", message);
        Put("asset_index", std::string("seed-") + message, std::string(failed.GetText().c_str()));
    }
}

// Answers to the update commands, each entry with the members its handler reads.
void UpdateAnswerSeeds() {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    JsonUtil::StringJsonWriter answer;
    JsonUtil::WriteString(answer, "result", "SUCCESS");
    JsonUtil::WriteBeginArray(answer, "commands");
    // The spin commands, the reset, account linking, game data, avatar and battle are answered by
    // one common object. It holds the members of all of them together, so a handler that reads a
    // member of another command would find a value and not a gap.
    const char* names[] = {"useSpin", "awardFreeSpin", "boardReset", "linkFacebookId", "getGameData", "updateAvatarInfo", "updateBattle"};
    for (const char* name : names) {
        JsonUtil::WriteBeginObject(answer);
        JsonUtil::WriteString(answer, "cmd", name);
        // The battle message is attached to each entry, also to those that have nothing to do with
        // a battle, so the other handlers have to pass over it.
        JsonUtil::WriteString(answer, "result", "WARNING");
        JsonUtil::WriteString(answer, "message", "BATTLE_ALREADY_EXPIRED");
        JsonUtil::WriteBeginObject(answer, "obj");
        JsonUtil::WriteInt(answer, "spins", 3);
        JsonUtil::WriteInt(answer, "goldrushGames", 1);
        // Times are written as 64-bit numbers; a value such as 1700000000000 ms does not fit into
        // 32 bits.
        JsonUtil::WriteInt64(answer, "NextFreeSpinTime", INT64_C(1700000000000));
        JsonUtil::WriteInt(answer, "BonusSquares", 2);
        JsonUtil::WriteInt64(answer, "NextBoardResetTime", INT64_C(1700000000000));
        JsonUtil::WriteInt64(answer, "PremiumBoardStartTime", INT64_C(1700000000000));
        JsonUtil::WriteInt(answer, "UpgradedBonusSquares", 1);
        JsonUtil::WriteInt(answer, "SpinsInStreak", 4);
        // Game data as a JSON text within the answer, with its quotes escaped. It is the only
        // member here that needs a second parse.
        JsonUtil::WriteString(answer, "gameData", "{\"watchVersion\":4,\"seed\":7}");
        // The profile is present and empty, so it is taken as an update that changes nothing.
        JsonUtil::WriteBeginObject(answer, "playerProfile");
        JsonUtil::WriteEndObject(answer);
        JsonUtil::WriteEndObject(answer);
        JsonUtil::WriteEndObject(answer);
    }
    JsonUtil::WriteEndArray(answer);
    Put("game_server_answer", "seed-updates", std::string(answer.GetText().c_str()));
}

// Answers to the query commands, each entry with the members its handler reads.
void QueryAnswerSeeds() {
    // The results are mixed: successes, warnings with and without a message, and one FATAL in the
    // middle, so that the entries after it show whether the walk goes on.
    Put("game_server_answer", "seed-queries",
        R"({"result":"SUCCESS","commands":[)"
        R"({"cmd":"getDailyChallenge","obj":{"hash":"d-1","challenge":3},"result":"SUCCESS"},)"
        R"({"cmd":"getAllTournaments","obj":{"hash":"t-1","tournaments":[]},"result":"WARNING"},)"
        R"({"cmd":"getTournamentDetails","obj":{"standings":[{"rank":1}],"totalPlayers":40},"result":"SUCCESS"},)"
        R"({"cmd":"getKillSwitchDetails","obj":{"maintenance":false},"result":"SUCCESS"},)"
        R"({"cmd":"getSinglePlayerLeaderboard","obj":{"rows":[]},"result":"FATAL"},)"
        R"({"cmd":"findBattleOpponents","obj":{},"result":"WARNING","message":"NO_BATTLE_OPPONENTS_FOUND"},)"
        R"({"cmd":"getBattleLeaderBoard","obj":{"rows":[]},"result":"WARNING","message":"NO_BATTLE_OPPONENTS_FOUND"}]})");
}

// Entries that give back their command's number in the batch: two of one type out of order, a
// number given twice, one past every command, and numbers of the wrong kind.
void NumberedEntrySeeds() {
    // The numbers are meant to lead each entry to its own command. 4 comes before 3, so matching
    // by order alone would pair the two battle updates wrongly. 3 comes twice, and the second one
    // finds its command already answered. The others are the largest 64-bit number, a negative
    // one, a text and a fraction.
    Put("game_server_answer", "seed-numbered-entries",
        R"({"result":"SUCCESS","commands":[)"
        R"({"cmd":"updateBattle","entryId":4,"obj":{},"result":"FAILURE","message":"BATTLE_CONCURRENT_MODIFICATION_ERROR"},)"
        R"({"cmd":"updateBattle","entryId":3,"obj":{},"result":"SUCCESS"},)"
        R"({"cmd":"updateBattle","entryId":3,"obj":{},"result":"SUCCESS"},)"
        R"({"cmd":"updateBattle","entryId":9223372036854775807,"obj":{},"result":"SUCCESS"},)"
        R"({"cmd":"updatePlayerBase","entryId":-2,"obj":{},"result":"FAILURE"},)"
        R"({"cmd":"updatePlayerBase","entryId":"2","obj":{},"result":"SUCCESS"},)"
        R"({"cmd":"validateGenerateRivoriId","entryId":1.5,"obj":{},"result":"SUCCESS"}]})");
}

// Inbox batch answers: messages with every kind of action and placeholder, a deletion
// confirmed, a rejected answer and an error.
// A saved queue holding every inbox command, with the entries and ids they carry.
void InboxQueueSeeds() {
    // Unlike the answers, this is a queue as it was saved: commands with the data they will send,
    // and no results. The second id to delete, 5000000000, needs more than 32 bits. The last
    // command is saved with an empty object.
    Put("saved_command_queue", "seed-inbox",
        R"({"commands":[{"cmd":"getMessages","obj":{"hash":"1.0","receivers":[]}},)"
        R"({"cmd":"createMessage","obj":{"nextLeaderboardReset":0,"messages":[{"template":"thanks","sender":{},)"
        R"("receiver":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"p-1","displayName":"Bo","iconId":2}}]}},)"
        R"({"cmd":"deleteMessages","obj":{"messages":[{"Id":7},{"Id":5000000000}]}},)"
        R"({"cmd":"readMessages","obj":{"messages":[{"Id":8}]}},{"cmd":"updateMessages","obj":{}}]})");
}

// Leaderboard answers: both weeks with rows (the player's own among them), and one whose
// members all have the wrong kinds.
void LeaderboardAnswerSeeds() {
    // The current week has a claimed rank and the previous one has none. The player's own row is
    // the one with the id 0 and has no names; the last row has no id and a negative second value.
    Put("leaderboard_answer", "seed-weeks",
        R"({"currentLeaderboardType":"WEEKDAY","previousLeaderboardType":"HOLIDAY","resetSPLB":true,"nextLeaderboardReset":1700000000000,)"
        R"("currentSPLBScore":{"Score":650,"Seed":-1,"AvgPastScore":300,"MaxRankClaimed":4},)"
        R"("previousSPLBScore":{"Score":900,"Seed":77,"AvgPastScore":200},)"
        R"("entries":[{"playerId":5,"primaryValue":700,"secondaryValue":800,"socialId":"s-5","socialNetwork":1,"displayName":"Ana"},)"
        R"({"playerId":0,"primaryValue":650},{"primaryValue":0,"secondaryValue":-4}]})");
    // Each member that the reader looks for is there under its right name, so the look-up succeeds
    // and the check of the kind has to do the refusing.
    Put("leaderboard_answer", "seed-wrong-kinds",
        R"({"currentLeaderboardType":7,"currentSPLBScore":{"Score":"x","Seed":"y"},"entries":{"playerId":1},)"
        R"("previousSPLBScore":[1,2],"resetSPLB":"yes"})");
}

// Battle answers: a current and history list with the quest, an offered list with a rematch
// invitation and friends, both leaderboards' rows with top players, an update's confirmed result,
// and one whose members all have the wrong kinds.
void BattleAnswerSeeds() {
    // One record, used below for both sides of a battle and for the offered opponents. Its game
    // data is a JSON text inside a text, and the rewards name one kind that is unknown, "gems",
    // and one outcome with no items.
    const std::string record = R"({"rivoriId":"7","userName":"Sev","facebookId":"fb-1","avatarName":"Seven","avatarIconId":2,"level":9,)"
                               R"("score":1500,"trophies":300,"battleAction":"RESULT","battleResult":"win","canTaunt":true,"tauntId":2,)"
                               R"("gameData":"{\"seed\":4242}","tier":"SILVER-2","rewards":{"win":{"items":[{"type":"COINS","value":50},)"
                               R"({"type":"TROPHIES","value":20}]},"loss":{"items":[{"type":"gems","value":1}]},"draw":{"items":[]}}})";
    // The record is pasted in as text between raw strings, so each gap must be left where a value
    // belongs. The list has one running and one finished battle, the latter with an expiry time;
    // the quest's own id, 7, differs from the id 8 beside it.
    Put("battle_answer", "seed-lists",
        R"({"currentBattles":[{"battleId":"b-1","myBattleRecord":)" + record + R"(,"oppBattleRecord":)" + record +
            R"(,"playTimeout":1000000,"resultTimeout":45000}],"historyBattles":[{"battleId":"b-2","myBattleRecord":)" + record +
            R"(,"oppBattleRecord":)" + record + R"(,"hisExpTime":99}],"fbRewards":{"win":{"items":[{"type":"COINS","value":80}]}},)"
            R"("ftueBotId":"bot","scoreLimitForDrawReward":1200,"maxBattlesReached":false,"questId":8,"questStartTime":1700000000,)"
            R"("questEndTime":1700086400,"battleQuest":{"questId":7,"status":1,"uniqueOppIds":["a","b"]}})");
    // The second opponent has nothing but an id, so its other fields are left at the defaults. The
    // friend shares a social id with the record above, which lets the two be matched.
    Put("battle_answer", "seed-offered",
        R"({"myTrophies":410,"opponents":[)" + record + R"(,{"rivoriId":"8"}],"opponent":)" + record +
            R"(,"friends":[{"rivoriId":"9","facebookId":"fb-1","tier":"GOLD-1"}]})");
    // Two tables in one answer: rows in a common list, and rows grouped by tier. In the tier lists
    // one row has no rank and the ranks are not in order.
    Put("battle_answer", "seed-leaderboard",
        R"({"leaderboardType":"global","topRankings":10,"surroundRange":2,"leaderboardRecords":[{"rivoriId":"1","trophies":900,)"
        R"("tier":"SILVER-1","rank":1,"facebookId":"fb-1","userName":"Uno","avatarIconName":"One","avatarIconId":4},{"rivoriId":"2"}],)"
        R"("BRONZE":[{"rivoriId":"a","rank":2},{"rivoriId":"b"}],"SILVER":[{"rivoriId":"c","rank":1,"friend":true}]})");
    // The battle confirmed by the update, b-1, is also in the current list, so the two must be
    // recognised as the same. The results are in capitals here, while the record above writes
    // "win" in small letters.
    Put("battle_answer", "seed-confirmed",
        R"({"currentBattles":[{"battleId":"b-1","myBattleRecord":{},"oppBattleRecord":{"rivoriId":"7"}}],"battleId":"b-1",)"
        R"("myBattleRecord":{"battleResult":"LOSS","trophies":395,"rewards":{"loss":{"items":[{"type":"COINS","value":7}]}}},)"
        R"("oppBattleRecord":{"battleResult":"WIN","score":2600}})");
    // Lists where objects belong and objects where lists belong, texts for numbers and numbers for
    // texts. A single battle in the history has sides of two different wrong kinds.
    Put("battle_answer", "seed-wrong-kinds",
        R"({"currentBattles":{"battleId":1},"historyBattles":[{"myBattleRecord":[],"oppBattleRecord":"x"}],"opponents":[7],)"
        R"("opponent":[1],"friends":"none","questId":"8","battleQuest":[1],"leaderboardRecords":{"rank":1},"ftueBotId":3,)"
        R"("myBattleRecord":{"battleResult":4},"BRONZE":"none"})");
}

// Battle tier files: the tier table and the quest weights (two parts), well formed with a
// repeated index, and with the wrong kinds.
void BattleTierFilesSeeds() {
    // Two files in one input, the tiers and the weights. The index 1 is given to BRONZE and to
    // SILVER, and within BRONZE the sub-index 1 comes twice. In the weights, GOLD asks for a
    // million rewards, and its two weights of 2147483647 add up to 4294967294, past a signed
    // 32-bit sum.
    Put("battle_tier_files", "seed-tiers",
        FuzzSupport::JoinParts(
            {R"({"battleTiers":[{"index":0,"name":"WOOD","locString":"STRID_T0","subBattleTiers":[{"subIndex":1,"gainingPoint":0}]},)"
             R"({"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":100,"losingPoint":90},{"subIndex":1,"losingPoint":5}]},)"
             R"({"index":1,"name":"SILVER"},{"index":2,"name":"GOLD"}]})",
             R"({"battleTierQuestWeights":[{"name":"SILVER","GuaranteedCoins":250,"numRewards":3,"PowerUpWeight":3,"FinisherWeight":1,)"
             R"("FinisherTypes":[{"finisherUid":901,"count":1,"weight":5}],"PoweUpTypes":[{"powerUpUid":11,"count":2,"weight":5},)"
             R"({"powerUpUid":12,"count":3,"weight":0}]},{"name":"GOLD","numRewards":1000000,"PowerUpWeight":2147483647,)"
             R"("FinisherWeight":2147483647},{"name":"NONE"}]})"}));
    // The tiers' index is a text and the sub-tiers are an object in place of a list. In the second
    // file the list itself is an object.
    Put("battle_tier_files", "seed-wrong-kinds",
        FuzzSupport::JoinParts({R"({"battleTiers":[{"index":"1","name":7,"subBattleTiers":{"subIndex":1}},3]})",
                                R"({"battleTierQuestWeights":{"name":"WOOD"}})"}));
}

void InboxAnswerSeeds() {
    // The first message has one button action for each kind that the reader knows, among them a
    // helper given by uid and three kinds of links. %name and %item are the placeholders that are
    // filled in when the text is shown; the sender's empty name is the hard case for the first of
    // them. The second message gives no sender and no title.
    Put("inbox_answer", "seed-messages",
        R"({"result":"SUCCESS","commands":[{"cmd":"getMessages","result":"SUCCESS","obj":{"contents":{"messages":[)"
        R"({"Id":1,"expirationDate":1700000000000,"isRead":false,"requiresReadingPane":true,"titleText":"STRID_T",)"
        R"("bodyText":"Hi %name, have %item","itemType":"energy","type":"getLeaderboard","tourneyMode":"HOLIDAY",)"
        R"("sender":{"gameId":500,"socialNetworkType":-3,"socialNetworkId":"77","displayName":"","iconId":1},)"
        R"("receiver":{"gameId":500,"socialNetworkType":1,"socialNetworkId":"0","displayName":"Me","iconId":0},)"
        R"("buttonActions":[{"type":"coins","value":5},{"type":"helperUses","value":1,"uid":3},{"type":"spins","value":1},)"
        R"({"type":"externalUrl","string":"https://example.org/"},{"type":"inAppUrl","string":"x"},{"type":"storeLink","string":"coins"},)"
        R"({"type":"achievementsLink"},{"type":"tournamentsLink"},{"type":"energyMax","value":1},{"type":"unlock","value":1006},)"
        R"({"type":"createMessage","string":"thanks"}]},)"
        R"({"Id":2,"body":"%item","itemType":"pow","buttonActions":[{"type":"powHelp"}]}]}}},)"
        R"({"cmd":"deleteMessages","result":"SUCCESS","obj":{"messages":[{"Id":7}]}},)"
        R"({"cmd":"createMessage","result":"WARNING","obj":{"messages":[{"Id":9}]}},)"
        R"({"cmd":"updateMessages","result":"SUCCESS","obj":{}}]})");
    // Texts far longer than any screen draws, one of them cut inside a character of several bytes.
    Put("inbox_answer", "seed-long-texts",
        R"({"result":"SUCCESS","commands":[{"cmd":"getMessages","result":"SUCCESS","obj":{"contents":{"messages":[)"
        R"({"Id":3,"requiresReadingPane":true,"titleText":")" + std::string(4096, 'T') + R"(","bodyText":")" + std::string(40960, 'B') +
            R"(","buttonText":")" + std::string(1024, 'K') + R"(","sender":{"displayName":")" + [] {
                // The name is 2000 characters of four bytes each, 8000 bytes in all. A limit in
                // bytes that is not a multiple of four falls inside a character, and a cut there
                // would leave broken UTF-8.
                std::string name;
                for (int i = 0; i < 2000; ++i) name += "\xF0\x9F\x98\x80";
                return name;
            }() + R"("},"buttonActions":[]},{"Id":4,"bodyText":"short","buttonActions":[]}]}}}]})");
    // The two ways in which a batch fails as a whole. In the second the error stands beside a
    // SUCCESS, so the reader has to decide which of the two counts.
    Put("inbox_answer", "seed-rejected", R"({"result":"FAILURE","message":"busy"})");
    Put("inbox_answer", "seed-error", R"({"error":"x","result":"SUCCESS","commands":[]})");
}

// The saved command queue as the command manager writes it, with a command of every class that
// is saved, each filled in full.
void SavedCommandQueueSeeds() {
    using namespace Zazi::RivoriApp::NARC;
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    // The message server may be there already, from an earlier seed function or a helper; a second
    // one must not be created over it.
    if (!Zazi::GameFoundation::GameMessaging::GetServer()) {
        Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
    }
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    // The commands are made over an existing player record, so the record is ensured before the
    // first of them.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    CommandManager* commands = CommandManager::GetInstance();
    // The factory and the sweeper are initialised before commands are added, as the manager files
    // each command under the sweeper that will send it.
    AppEngineCommandFactory::GetInstance()->Init();
    AppEngineCommandSweeper::GetInstance()->Init();
    // Each command below is created, filled in and only then handed to AddCommand. After that call
    // it belongs to the queue and is not touched here again.
    auto* stats = new UpdatePlayerStatsCommand();
    stats->FindStatField("Coins", 0)->AddDelta(5);
    stats->FindStatField("Level", 0)->AddDelta(1);
    // An absolute value of 0 is set on purpose: it is a change that has to be saved, and it must
    // not be taken for a field that was never set. The two fields above carry differences instead.
    stats->FindStatField("GamesPlayed", 0)->SetAbsolute(0);
    // 5000000000 needs 64 bits, so this field has to be found and written through the 64-bit
    // functions.
    stats->FindStatField64("DailyChallengeId", 0)->SetAbsolute(INT64_C(5000000000));
    commands->AddCommand(stats);
    auto* spender = new UpdatePlayerSpenderDataCommand();
    spender->FindStatField64("LastPurchaseDate", 0)->SetAbsolute(INT64_C(1700000000123));
    // The spender's command mixes a 64-bit time with a text field, so both kinds of field are
    // saved within one command.
    spender->FindTextField("SellId")->SetText("sku.1");
    commands->AddCommand(spender);
    auto* inventory = new UpdatePlayerInventoryCommand();
    // The first number is the helper's id, the second the quantity that is added.
    inventory->AddQuantity(4, 2);
    commands->AddCommand(inventory);
    auto* goals = new UpdatePlayerGoalDataCommand();
    // State and value are set for the same goal, 3, so the two must end up in one entry of the
    // saved command.
    goals->SetState(3, 1);
    goals->AddValue(3, 2);
    commands->AddCommand(goals);
    auto* unlocks = new UpdatePlayerUnlocksCommand();
    // The same number with both signs, two separate entries in the list.
    unlocks->AddUnlockId(5);
    unlocks->AddUnlockId(-5);
    commands->AddCommand(unlocks);
    auto* weekly = new UpdatePlayerWeeklyDataCommand();
    weekly->AddUser(1, "fb-1", "Ann");
    commands->AddCommand(weekly);
    auto* avatar = new UpdatePlayerAvatarInfoCommand();
    avatar->SetAvatarName("Bo");
    avatar->mAvatarIconId = 6;
    commands->AddCommand(avatar);
    auto* spin = new UseFreeSpinCommand();
    // A used spin is a difference of -1, while the squares are an absolute value at the upper end
    // of 32 bits. The two must stay told apart after reading back.
    spin->mUsedSpins.AddDelta(-1);
    spin->mBonusSquares.SetAbsolute(2147483647);
    commands->AddCommand(spin);
    auto* tournament = new UpdateTournamentCommand();
    tournament->mTournamentId = 7;
    tournament->mValue = 900;
    tournament->mCompleted = true;
    commands->AddCommand(tournament);
    auto* leaderboard = new UpdateSinglePlayerLeaderboardCommand();
    // 3000000000 fits into 32 bits only without a sign, so a reader that takes the seed as a
    // signed 32-bit number would turn it negative.
    leaderboard->mSeed.SetAbsolute(INT64_C(3000000000));
    leaderboard->AddFriendId("fb-2");
    commands->AddCommand(leaderboard);
    auto* upload = new StoreGameDataCommand();
    upload->mType.SetText("battle");
    // The upload's data is itself JSON, so the queue holds it as an escaped text.
    upload->mGameData.SetText("{\"watchVersion\":4}");
    commands->AddCommand(upload);
    auto* claim = new AckGlobalRewardClaimCommand();
    claim->mRewardId = 11;
    commands->AddCommand(claim);
    auto* refund = new RefundInterruptedGameCommand();
    refund->mStake.mSerial = 3;
    refund->mStake.mType = 6;
    refund->mStake.mCoins = 40;
    // Only the first and the last of the four slots named here by index are given a helper. The
    // ones between keep their default, so the saved list has to keep each helper in its place.
    refund->mStake.mHelpers[0] = 401;
    refund->mStake.mHelpers[3] = 402;
    commands->AddCommand(refund);
    auto* reset = new ResetDailyBonusBoardCommand();
    // The time -1 is an explicit absolute value and has to be saved as such.
    reset->mPremiumBoardTime.SetAbsolute(-1);
    commands->AddCommand(reset);
    auto* battle = new UpdateBattleCommand();
    // Only the battle's id, the player's game data and score, and the flag for a bot opponent are
    // set; the rest of both sides goes out with its defaults.
    battle->mBattle.mBattleId = "b-1";
    battle->mBattle.mMine.mGameData = "{\"seed\":4}";
    battle->mBattle.mMine.mScore = 500;
    battle->mBattle.mOpponent.mBot = true;
    commands->AddCommand(battle);
    JsonUtil::StringJsonWriter queue;
    // Written by the manager's own function for the saved queue, the same one that
    // SavedCommandQueueFuzz.cpp calls after loading, so the seed has the present form of the save.
    commands->WriteStoredQueue(queue);
    Put("saved_command_queue", "seed-every-class", std::string(queue.GetText().c_str()));
    // Taken down from the sweeper to the store. The message server stays, and the check at the top
    // of the function is there for that reason.
    AppEngineCommandSweeper::DestroyInstance();
    AppEngineCommandFactory::DestroyInstance();
    CommandManager::DestroyInstance();
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
}

void ActionLogSeeds() {
    using namespace Zazi::RivoriCore;
    ActionLogWriter writer;
    // The seed of the game opens the log, before the first action is recorded.
    writer.WriteSeed(4242);
    const uint32_t actions[][2] = {{kMsgActionShift, 3}, {kMsgActionRotate, 0}, {kMsgActionHardDrop, 0},
                                   {kMsgActionHold, 0}};
    uint32_t tick = 0;
    // The tick is raised by 5 within the call, so the four actions are logged at 5, 10, 15 and 20.
    // The log gets rising times, as it would in a game.
    for (const auto& action : actions) writer.WriteRecord(action[0], static_cast<int32_t>(action[1]), tick += 5);
    // The buffer is sized from what the writer holds at this moment, so nothing may be recorded
    // between GetSize and TakeAll.
    std::vector<uint8_t> bytes(static_cast<size_t>(writer.GetSize()));
    const int32_t taken = writer.TakeAll(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (taken > 0) Put("action_log", "seed-0", bytes.data(), static_cast<size_t>(taken));
}

// A game played a while: its recording, and its engine group saved mid-game.
void GameSeeds() {
    // The engine needs the game's data, which is loaded once for the process and not again by
    // later calls.
    FuzzSupport::LoadGameDataOnce();
    Zazi::VududaDezor::FervoGameSession session;
    session.SetGameMode(0);
    // The player and the game both get 4242 as their seed, so the same moves are made in the same
    // game and the recording does not change from run to run.
    Zazi::RivoriApp::HeadlessDropPlayer player(4242);
    Zazi::RivoriApp::HeadlessGameRunner runner(&session, &player);
    SGFieldGroup root(u"Root", nullptr);
    // The updater lays out the groups of an empty save file. The chain of FindGroup calls below
    // relies on it: without the update the groups would not be there to find.
    Zazi::RivoriApp::SaveFileUpdaterV1 layout;
    layout.Update(&root);
    SGFieldGroup* engine = root.FindGroup(u"SavedGames")->FindGroup(u"Marathon")->FindGroup(u"Engine");
    // If the game cannot be started, neither of the two seeds is written.
    if (!runner.Begin(4242)) return;
    // Runs for at least 1500 frames and then on until the engine is at rest, because a save is to
    // be taken with no move half done. Step returns false when the game has ended, and the loop
    // stops there even if it is early.
    for (int frame = 0; frame < 1500 || !runner.IsQuiescent(); ++frame) {
        if (!runner.Step()) break;
    }
    // The engine writes its state into the group laid out above. The narrow form is asked for, so
    // this seed is one byte a character and carries no tabs.
    if (runner.Save(engine)) Put("engine_state", "seed-midgame", JsonTextOf(engine, true));
    Zazi::VududaDezor::FervoRecorder::Text text;
    // The engine and its recorder are both checked before use, so a game without a recorder leaves
    // out this seed only.
    if (runner.GetEngine() && runner.GetEngine()->GetRecorder() &&
        runner.GetEngine()->GetRecorder()->BuildEventText(text)) {
        Put("recording", "seed-0", std::string(text.data()));
    }
    // The end of the game comes last, after the state and the recording have been taken from the
    // runner's engine.
    runner.End();
}

} // namespace

void ExtensionReaderSeeds() {
    // The two extensions are given once alone and once together. The joint file puts an unrelated
    // element in front of them, so the reader has to skip what it does not know and still find
    // both.
    Put("extension_reader", "seed-scrolling", TestSupport::X3gDocument(TestSupport::kX3gScrolling));
    Put("extension_reader", "seed-colors", TestSupport::X3gDocument(TestSupport::kX3gColors));
    Put("extension_reader", "seed-both",
        TestSupport::X3gDocument("<Files><File/></Files>" + TestSupport::kX3gColors + TestSupport::kX3gScrolling));
}

void ColladaLoaderSeeds() {
    // The same grid with and without its second set, and two whole scenes. The loader's normal
    // path is covered by documents that differ in shape, not only in size.
    Put("collada_loader", "seed-grid", TestSupport::ColladaGrid(3, false));
    Put("collada_loader", "seed-grid-two-sets", TestSupport::ColladaGrid(3, true, "none"));
    Put("collada_loader", "seed-full-scene", TestSupport::ColladaFullScene());
    Put("collada_loader", "seed-legacy-scene", TestSupport::ColladaLegacyScene());
}

void AtlasDescriptionSeeds() {
    using TestSupport::AtlasRecord;
    // A record gives the image's name, its texture and the image's size in pixels. The fields left
    // out here take the record's defaults.
    Put("atlas_description", "seed-one", TestSupport::AtlasDescriptionBytes({{"mino_red.tga", "minos.png", 64, 64}}));
    // Here the texture's size and the place of the image are given too, the place as fractions of
    // the texture. The first name begins with a slash, and button_play.tga is described twice with
    // different sizes and places.
    Put("atlas_description", "seed-three",
        TestSupport::AtlasDescriptionBytes({{"/icons/coin.tga", "ui.png", 100, 50, 512, 256, 0.25f, 0.5f},
                                            {"button_play.tga", "ui.png", 32, 32, 512, 256, 0.0f, 0.75f},
                                            {"button_play.tga", "ui.png", 16, 16, 512, 256, 0.5f, 0.5f}}));
    // Both names have 64 characters, with sizes of 1 throughout, to see how long names are held.
    Put("atlas_description", "seed-long-names",
        TestSupport::AtlasDescriptionBytes({{std::string(64, 'n'), std::string(64, 't'), 1, 1, 1, 1}}));
}

void ColladaSceneSeeds() {
    using namespace TestSupport;
    // A scene input is the model's document and the side file, joined in this order.
    const auto join = [](const std::string& document, const std::string& side) {
        return FuzzSupport::JoinParts({document, side});
    };
    // The side files address a geometry "board": its id less "-lib".
    const std::string square = ColladaSource("pos", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3) + "<vertices id=\"vtx\">" +
                               ColladaInput("POSITION", "pos") + "</vertices><triangles count=\"2\">" +
                               ColladaInput("VERTEX", "vtx", 0) + "<p>0 1 2 0 2 3</p></triangles>";
    // The geometry's id ends in "-lib" so that the side file's shorter name finds it; any other id
    // would leave the colours without a target.
    const std::string board = ColladaDocument(ColladaLibrary("geometries", ColladaGeometry("board-lib", square)));
    Put("collada_scene", "seed-board-colors", join(board, X3gDocument(kX3gColors + kX3gScrolling)));
    Put("collada_scene", "seed-grid", join(ColladaGrid(3, true, "none"), X3gDocument(kX3gScrolling)));
    Put("collada_scene", "seed-full-scene", join(ColladaFullScene(), X3gDocument(kX3gColors)));
    // This one has no side file joined to it, so the target also gets an input of a single part.
    Put("collada_scene", "seed-legacy-scene", ColladaLegacyScene());
    // Refused by our loader: no version, a polygon list with a bare input.
    Put("collada_scene", "seed-refused",
        "<COLLADA><library_geometries><geometry id=\"g\"><mesh><polygons count=\"1\"><input/><p>0 1 2</p>"
        "</polygons></mesh></geometry></library_geometries></COLLADA>");
}

void AtlasViewsSeeds() {
    using TestSupport::AtlasRecord;
    // A score font of digits and signs, the mino images and a glow, in one 512 x 256 texture.
    std::vector<AtlasRecord> records;
    // The names are those the score font looks up for its signs, so their spelling must be kept as
    // it is, "decimil" included.
    const char* const signs[] = {"comma", "decimil", "space", "colon", "x", "minus"};
    // The digits are 10 pixels wide and stand 0.03125 of the texture apart, which is 16 of its 512
    // pixels, so no two of them overlap.
    for (int d = 0; d < 10; ++d)
        records.push_back({"score_" + std::to_string(d) + ".tga", "game.png", 10, 20, 512, 256, 0.03125f * float(d), 0.0f});
    // The signs begin at 0.3125, or pixel 160, right after the ten digits' places of 16 pixels.
    // They are 6 wide and 8 pixels apart, since 0.015625 * 512 = 8.
    for (int i = 0; i < 6; ++i)
        records.push_back({std::string("score_") + signs[i] + ".tga", "game.png", 6, 20, 512, 256, 0.3125f + 0.015625f * float(i), 0.0f});
    // The last name begins with a slash and the others do not, so both ways of writing a name are
    // looked up.
    const char* const minos[] = {"minoredsingle.tga", "minoredfull.tga", "minoredhole.tga", "glowinvisible.tga",
                                 "minoyellowfull.tga", "/timer_1.tga"};
    // Each image is 32 pixels wide and 0.0625 * 512 = 32 pixels from the next. They touch without
    // overlapping, halfway down the texture and clear of the row of digits.
    for (int i = 0; i < 6; ++i)
        records.push_back({minos[i], "game.png", 32, 32, 512, 256, 0.0625f * float(i), 0.5f});
    // All 22 records describe one texture, so the views made from them share it.
    Put("atlas_views", "seed-score-and-minos", TestSupport::AtlasDescriptionBytes(records));
    Put("atlas_views", "seed-one-image", TestSupport::AtlasDescriptionBytes({{"timer_0.tga", "t.png", 64, 64, 64, 64}}));
    // Images that do not lie inside their texture are dropped; the score digit beside them stays.
    Put("atlas_views", "seed-images-off-the-texture",
        TestSupport::AtlasDescriptionBytes({{"score_0.tga", "game.png", 10, 20, 512, 256, 0.0f, 0.0f},
                                            {"score_1.tga", "", 1000000, 20, 0, 0, 0.5f, 0.0f},
                                            {"minoredfull.tga", "", 32, 32, 0, 0, 1e30f, -1e30f},
                                            {"timer_1.tga", "", -32, 2147483647, 0, 0, 0.5f, 0.5f}}));
}

void FontFilesSeeds() {
    using namespace TestSupport;
    // One line of numbers for each glyph, its number first. Glyph 2 is at the page's top left
    // corner and glyph 3 far from it.
    const std::vector<BmpGlyphLine> glyphs = {
        {1, 0, 8, 20, 4, 6, 1, 10, 6}, {2, 0, 0, 8, 3, 3, 0, 8, 4}, {3, 0, 30, 40, 5, 5, 0, 5, 6}};
    // Character codes with the glyph each one shows: A, z and a Cyrillic letter, so the table goes
    // beyond ASCII.
    const std::vector<std::pair<uint32_t, uint32_t>> chars = {{65, 1}, {122, 2}, {0x0416, 3}};
    AssetGen::Image page;
    // The page is 64 by 64 pixels, the size that the page's line in the description repeats. The
    // two have to agree.
    page.mWidth = page.mHeight = 64;
    page.mPixels.assign(64 * 64, 0u);
    // A white diagonal on an empty page: pixel i of row i is at i * 64 + i. There is something to
    // see in the texture without drawing letters.
    for (uint32_t i = 0; i < 64; ++i) page.mPixels[i * 64 + i] = 0xFFFFFFFFu;
    // The input is the description's text and the page as a PNG. The kerning line follows the
    // generated part, with two entries for one glyph.
    Put("font_files", "seed-bitmap",
        FuzzSupport::JoinParts({BmpFontDescription("Board", 12, glyphs, chars, {"0 64 64 page.png"}) +
                                    "KerningMap: 2 1 2 -1,2 1 0.5\nSmooth: Yes\n",
                                AssetGen::WritePng(page)}));
    // Numbers no font holds: ignored where they are read.
    Put("font_files", "seed-bitmap-extreme-numbers",
        FuzzSupport::JoinParts({BmpFontDescription("Board", 12, glyphs, chars, {"0 64 64 page.png"}) +
                                    "Size: 1e30\nWeight: nan\nStretch: 1e10\nAscent: -inf\nKerningMap: 1 1 2 1e30\n",
                                AssetGen::WritePng(page)}));
    // The numbers that begin the two rows are the glyphs 1 and 2 again. The character table still
    // names glyph 3, for which this font has no metrics.
    const std::vector<std::vector<float>> metrics = {{1, 10, 12, 1, 11, 12}, {2, 8, 12, 0, 11, 9}};
    PolygonGlyphShape triangle{1, {}, {0, 1, 2}};
    // Each word has the same byte four times, for instance 0x05050505 for i = 5, so it reads the
    // same in either byte order. The 18 words make six for each of the triangle's three corners.
    for (uint32_t i = 0; i < 18; ++i) triangle.mVertexWords.push_back(i * 0x01010101u);
    Put("font_files", "seed-polygon", PolygonFontDescription("Poly", metrics, chars, {triangle}, 1));
}

void OutlineLayoutSeeds() {
    using namespace TestSupport;
    // The glyphs are drawn from boxes. H is two stems and a bar, o is a box with a smaller one
    // inside it, and the underscore lies wholly below the baseline. The last two are a Hebrew and
    // an Arabic letter, which run from right to left.
    const std::vector<TrueTypeGlyph> glyphs = {
        {u'H', 600, {TrueTypeBox(50, 0, 150, 700), TrueTypeBox(450, 0, 550, 700), TrueTypeBox(150, 300, 450, 400)}},
        {u'e', 550, {TrueTypeBox(50, 0, 500, 500)}},
        {u'l', 250, {TrueTypeBox(80, 0, 170, 750)}},
        {u'o', 550, {TrueTypeBox(50, 0, 500, 500), TrueTypeBox(150, 100, 400, 400)}},
        {u'_', 500, {TrueTypeBox(0, -120, 500, -60)}},
        {u'\u05E9', 600, {TrueTypeBox(50, 0, 550, 600)}},
        {u'\u0627', 300, {TrueTypeBox(100, 0, 200, 700)}},
    };
    // The font is built in memory and wrapped with a text by the seeds' own helper, so no font
    // file is needed on the machine.
    Put("outline_layout", "seed-latin-hebrew-arabic", FontSeeds::Text(BuildTrueType("Seed Sans", glyphs)));
    // A glyph far outside its em: effects refuse it at any size.
    Put("outline_layout", "seed-huge-glyph",
        FontSeeds::Text(BuildTrueType("Seed Huge", {glyphs[0], {u'e', 600, {TrueTypeBox(-16000, -16000, 16000, 16000)}}})));
}

// Page parameters as the game encodes them, and one in the padded form other writers use.
// Custom node entries as the registry's data carries them: every attribute kind with good and
// bad texts, nested entries, new children of each class and a scene file named by data.
// The mascot's shipped states, a file with skipped texts, and one of every count below 1.
void FsmFileSeeds() {
    Put("fsm_file", "seed-mascot", AssetGen::FsmFileBytes("FBuddy", {}, AssetGen::MascotStates()));
    // The state FBuddy_Idle comes twice with different frames, so the reader has to settle which
    // one it keeps. The two texts before the states are the ones that are passed over.
    Put("fsm_file", "seed-texts", AssetGen::FsmFileBytes("m", {"one", "two"}, {{"FBuddy_Idle", {{"a", 0}, {"b", 1}}}, {"FBuddy_Idle", {{"c", 0}}}}));
    // This file is put together value by value, because the counts in it are ones that the
    // generator's writer takes from its lists and so never writes. -1 and -4 stand where a number
    // of elements belongs, and one state is announced between them.
    std::string counts;
    AssetGen::AppendFsmText(counts, "m");
    AssetGen::AppendFsmInt(counts, -1);
    AssetGen::AppendFsmInt(counts, 1);
    AssetGen::AppendFsmText(counts, "FBuddy_Spawn");
    AssetGen::AppendFsmInt(counts, -4);
    Put("fsm_file", "seed-counts-below-one", counts);
}

void CustomNodeAttributesSeeds() {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    // Writes one set of attributes, with usable values or with unusable ones under the same names.
    // Since both sets have the same members, the difference between the two seeds is in the texts
    // alone.
    const auto attributes = [](JsonUtil::StringJsonWriter& writer, bool good) {
        JsonUtil::WriteBeginObject(writer, "attributes");
        JsonUtil::WriteBool(writer, "Visibility", good);
        JsonUtil::WriteString(writer, "RealColour", good ? "-1, 200, 30" : "10 20");
        // The bad value has ten hexadecimal digits, more than the eight that fit in 32 bits.
        JsonUtil::WriteString(writer, "Opacity", good ? "0x80" : "0x1234567890");
        // "nan" and "inf" are read as numbers by the usual text conversions, so a check for digits
        // alone would not keep them out of a position.
        JsonUtil::WriteString(writer, "Anchor", good ? "0.5, -1" : "nan, inf");
        JsonUtil::WriteString(writer, "Position", good ? "PER -1, 0.5" : "ABS 1e999,");
        // The lowest 32-bit number has to be written as a subtraction, since 2147483648 does not
        // fit into an int and cannot be negated as one.
        JsonUtil::WriteInt(writer, "Rotation", good ? 30 : -2147483647 - 1);
        JsonUtil::WriteString(writer, "ContentSize", good ? "ABS 50, -1" : "PER");
        JsonUtil::WriteString(writer, "Scale", good ? "0, 2" : "");
        // The bad texture climbs out of the asset folder and the bad font is an absolute path;
        // both have to be kept from reaching a file outside the package.
        JsonUtil::WriteString(writer, "Texture", good ? "Common/Coin.png" : "../../etc/passwd");
        JsonUtil::WriteString(writer, "FontResource", good ? "Fonts/Body.ttf" : "/usr/share/fonts/x.ttf");
        JsonUtil::WriteInt(writer, "FontSize", good ? 24 : 0);
        JsonUtil::WriteString(writer, "Text", "STRID_CORE_GENERIC_SEPARATOR");
        JsonUtil::WriteString(writer, "FontColour", good ? "1, 2, 3, 4" : "-1");
        JsonUtil::WriteString(writer, "FontAlign", good ? "HALIGN RIGHT VALIGN TOP" : "LEFT");
        JsonUtil::WriteString(writer, "TextArea", good ? "100, -1" : ",,,");
        JsonUtil::WriteEndObject(writer);
    };
    // Two files, each a root with its own attributes, a list of nested entries and a list of new
    // children.
    for (const bool good : {true, false}) {
        JsonUtil::StringJsonWriter writer;
        JsonUtil::WriteString(writer, "nodeName", "root");
        attributes(writer, good);
        JsonUtil::WriteBeginArray(writer, "CustomNodeAttributes");
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteString(writer, "nodeName", "Caption");
        // The nested entry gets the opposite of its root, so a bad entry stands within a good file
        // and a good one within a bad file. One kind must not stop the other from being read.
        attributes(writer, !good);
        JsonUtil::WriteEndObject(writer);
        JsonUtil::WriteEndArray(writer);
        JsonUtil::WriteBeginArray(writer, "DynamicChildren");
        // One new child for each class named in the list, all with the same attributes, also those
        // that the class has no use for, such as a font on a layout.
        for (const char* type : {"Text", "Layout", "ImageView", "Button"}) {
            JsonUtil::WriteBeginObject(writer);
            JsonUtil::WriteString(writer, "ClassType", type);
            attributes(writer, good);
            JsonUtil::WriteEndObject(writer);
        }
        JsonUtil::WriteEndArray(writer);
        Put("custom_node_attributes", good ? "seed-good" : "seed-bad", writer.GetText().c_str());
    }
    JsonUtil::StringJsonWriter file;
    JsonUtil::WriteBeginObject(file, "attributes");
    // The scene file named here does not exist, so the entry must come through the failed load;
    // the animation and the rotation that follow apply to a node that was never made.
    JsonUtil::WriteString(file, "FileNodeResource", "Common/Missing.csb");
    JsonUtil::WriteString(file, "AnimName", "in");
    JsonUtil::WriteInt(file, "Rotation", 5);
    JsonUtil::WriteEndObject(file);
    Put("custom_node_attributes", "seed-file", file.GetText().c_str());
}

void WebBase64Seeds() {
    // The two query texts go through the game's own encoder, so the seeds have its alphabet and
    // its way of ending.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"seed-tournament", "tournamentId=12&lang=en"},
                                      {"seed-prize", "prize=3"}}) {
        kelvstl::string text;
        Zazi::RivoriApp::Base64Encode(text, value);
        Put("web_base64", name, text.data(), text.size());
    }
    // Written out by hand, since the padding at the end is what sets it apart from the encoder's
    // own output. Two signs mean that the last group carries a single byte.
    Put("web_base64", "seed-padded", std::string("cHJpemU9Mw=="));
}

void SystemFontTextSeeds() {
    // The inputs are written by the function that belongs to the target's reader, so a change of
    // the format has to be made in one place. This one sets no limits on the size of the text.
    Put("system_font_text", "seed-plain", WriteSystemFontTextInput(20, 0, 0, 0x13, 0, "Vududa"));
    // A width and no height: the words have to be broken into lines, and the lines may go on
    // downwards.
    Put("system_font_text", "seed-wrapped", WriteSystemFontTextInput(16, 90, 0, 0x11, 0, "one two three four five"));
    Put("system_font_text", "seed-box", WriteSystemFontTextInput(18, 200, 100, 0x33, 12, "Hi\nthere"));
    // Characters of three bytes without spaces between them, then a word with a two-byte letter.
    // Line breaks have to be found within the first group, and never inside a character.
    Put("system_font_text", "seed-cjk",
        WriteSystemFontTextInput(24, 60, 40, 0x22, 0, "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C caf\xC3\xA9"));
    // Two kinds of broken UTF-8: the byte C3 is followed by 28, which cannot continue it, and the
    // four-byte character at the end lacks its last byte.
    Put("system_font_text", "seed-broken", WriteSystemFontTextInput(12, 30, 0, 0x11, 8, "ab\xC3\x28\xF0\x9F\x98"));
}

// Bundles as a loader walks them: names, matrices, runs of floats and seeks between them.
void BundleReaderSeeds() {
    using TestSupport::BundleScript;
    // The elements 0, 5, 10 and 15 of the 16 are the diagonal, which i * 5 reaches for i from 0 to
    // 3. The rest stay zero from the initialiser.
    float identity[16] = {};
    for (int i = 0; i < 4; ++i) identity[i * 5] = 1.0f;
    float moved[16];
    // A copy of the identity with the elements 12 and 13 changed, the first two of the last group
    // of four. A matrix that is read from the wrong place is easily told from it.
    for (int i = 0; i < 16; ++i) moved[i] = identity[i];
    moved[12] = 2.5f;
    moved[13] = -1.0f;
    Put("bundle_reader", "seed-mesh", BundleScript().String("rivori_mesh").Matrix(identity).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})
                                          .String("material").End().Bytes());
    // Seeks with a zero and with negative offsets, and with the origins 1 and 2, stand between the
    // reads. The script has to come back to bytes that it has already read, and the second matrix
    // is read after such a step.
    Put("bundle_reader", "seed-seeks", BundleScript().String("node").Seek(0, 1).Matrix(moved).Seek(-68, 1)
                                           .Matrix(moved).Seek(-5, 2).Items(1, 5, "\x01\x02\x03\x04\x05").Bytes());
    // Items are given as size, count and bytes: 4 * 3 = 12 bytes and 3 * 2 = 6. The string with a
    // zero inside is built with its length of 3, so the zero is part of the name and does not end
    // it.
    Put("bundle_reader", "seed-items", BundleScript().Items(4, 3, std::string(12, '\x07')).Items(3, 2, "abcdef")
                                           .String(std::string("a\0b", 3)).Floats({1.5f, -2.0f}).End().Bytes());
    // Cut short inside a matrix and inside a string's length.
    const std::string whole = BundleScript().String("quadrel").Matrix(moved).Bytes();
    // The matrix is last in the bundle, so taking away three bytes leaves its last number with one
    // of its four.
    Put("bundle_reader", "seed-truncated-matrix", whole.substr(0, whole.size() - 3));
    // After a whole string come three bytes only, where a length should stand. They are given with
    // their count because the last of them is zero and would be lost from a plain literal.
    Put("bundle_reader", "seed-truncated-length", BundleScript().String("ab").Bytes() + std::string("\x01\x09\x00", 3));
}

// Binary JSON documents from our encoder: a JSON UI file's shape, an armature file's, every value
// kind stored and compressed, and files cut short and damaged.
void BinaryJsonSeeds() {
    // Parses the text with the game's own reader and encodes the document. A text that does not
    // parse gives an empty string, so a mistake in one of the documents below shows up as a seed
    // of no bytes.
    const auto binary = [](const std::string& text, bool compressed) {
        Zazi::Json::JsonDomDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        return document.mElements.empty() ? std::string() : AssetGen::BinaryJsonBytes(document, compressed);
    };
    // It has the null value beside the text "null", an empty text, an empty list, and fractions
    // beside whole numbers: the values an encoder could mix up.
    const std::string everyKind = R"({"name": "board", "count": 12, "ratio": 0.25, "on": true, "off": false,
        "none": null, "nullText": "null", "empty": "", "list": [1, "two", null, {"k": "v"}, [], 2.5, true],
        "options": {"tag": 3, "flags": [true, false]}})";
    // The stored and the compressed form come from the same document and must be read to the same
    // result.
    Put("binary_json", "seed-every-kind", binary(everyKind, false));
    Put("binary_json", "seed-every-kind-zlib", binary(everyKind, true));
    // The shape of a UI file: the widget's action tag 8 comes again in the animation, which finds
    // the button by it. The numbers stand once as whole numbers and once as fractions.
    const std::string ui = R"({"version": "1.6.0.0", "designWidth": 480, "designHeight": 320,
        "textures": ["ui.plist"], "widgetTree": {"classname": "Panel", "name": "root",
        "options": {"actionTag": 7, "width": 480, "height": 320, "customProperty": ""},
        "children": [{"classname": "Button", "options": {"actionTag": 8, "x": 10, "y": 20,
        "normalData": {"path": "tap.png", "resourceType": 1}}, "children": []}]},
        "animation": {"name": "AnimationManager", "actionlist": [{"name": "in", "loop": false,
        "unittime": 0.1, "actionnodelist": [{"ActionTag": 8, "actionframelist": [{"frameid": 0,
        "positionx": 0, "positiony": 0, "tweenType": -1, "tweenParameter": [0.1, 0.2, 0.3, 0.4]}]}]}]}})";
    Put("binary_json", "seed-ui", binary(ui, false));
    // A skeleton of two bones where the arm names the body as its parent, and a movement with key
    // frames for the arm alone.
    const std::string armature = R"({"content_scale": 1, "armature_data": [{"name": "hero", "bone_data": [
        {"name": "body", "parent": "", "x": 0, "y": 0, "display_data": [{"name": "body.png", "displayType": 0}]},
        {"name": "arm", "parent": "body", "x": 12.5, "y": -3, "display_data": []}]}],
        "animation_data": [{"name": "hero", "mov_data": [{"name": "walk", "dr": 24, "lp": true,
        "mov_bone_data": [{"name": "arm", "frame_data": [{"fi": 0, "dr": 12, "x": 0}, {"fi": 12, "dr": 12, "x": 4}]}]}]}]})";
    const std::string armatureFile = binary(armature, true);
    Put("binary_json", "seed-armature-zlib", armatureFile);
    // Lists within lists with one number at the bottom, for the limit on the depth of a document.
    Put("binary_json", "seed-nested", binary("[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]", false));
    const std::string stored = binary(everyKind, false);
    // Seven bytes short of the end, so that nearly the whole file is good. The compressed one is
    // cut in the middle instead, which leaves the decompressor without the end of its stream.
    Put("binary_json", "seed-cut", stored.substr(0, stored.size() - 7));
    Put("binary_json", "seed-cut-zlib", armatureFile.substr(0, armatureFile.size() / 2));
    std::string damaged = stored;
    // One byte, 120 before the end, gets another value. The check on the size keeps the place
    // inside the file and at least 80 bytes from its start.
    if (damaged.size() > 200) damaged[damaged.size() - 120] = static_cast<char>(0x7F);
    Put("binary_json", "seed-damaged", damaged);
}

// Armature files in their three forms from the tests' generated armature, the JSON and binary
// forms at the other data versions (key frames by start, colours, easing parameters, skins,
// particles, sheets), and files cut short or with objects short of the members read by place.
void TmxMapSeeds() {
    using TmxDocuments::Encoding;
    using TmxDocuments::Layer;
    using TmxDocuments::Map;
    // The image has room for eight tiles of 8 by 8 pixels by its size alone; the spacing and
    // margin take part of it away, so the number of tiles has to be worked out with them.
    const std::string tiles = TmxDocuments::InlineTileset(1, 8, 8, "tiles.png", 32, 16, " spacing=\"1\" margin=\"2\"");
    // Eight cells for a map of 4 by 2. 0 is an empty cell. The three highest bits are the turning
    // flags of the TMX format: 0x80000002 is tile 2 mirrored from left to right, and 0xe0000006 is
    // tile 6 with all three flags. They must be taken off before the tile is looked up.
    const std::vector<uint32_t> gids = {1, 0, 0x80000002u, 3, 0x40000004u, 0x20000005u, 0xe0000006u, 8};
    // The same cells in each encoding, from one element for each tile to packed data, so the five
    // seeds should lead to the same layer. The map's orientation changes from seed to seed along
    // with it.
    Put("tmx_map", "seed-tiles", Map("orthogonal", 4, 2, 8, 8, tiles + Layer("a", 4, 2, gids, Encoding::Tiles)));
    Put("tmx_map", "seed-csv", Map("staggered", 4, 2, 8, 8, tiles + Layer("a", 4, 2, gids, Encoding::Csv)));
    Put("tmx_map", "seed-base64", Map("isometric", 4, 2, 16, 8, tiles + Layer("a", 4, 2, gids, Encoding::Base64)));
    // The hexagonal map needs three more attributes, the axis and index of the stagger and the
    // length of the side.
    Put("tmx_map", "seed-zlib",
        Map("hexagonal", 4, 2, 8, 8, tiles + Layer("a", 4, 2, gids, Encoding::Zlib),
            " staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"3\""));
    // Two layers in different encodings: the first is half transparent and moved, the second is
    // hidden.
    Put("tmx_map", "seed-gzip",
        Map("orthogonal", 4, 2, 8, 8,
            tiles + Layer("a", 4, 2, gids, Encoding::Gzip, " opacity=\"0.5\" x=\"1\"") +
                Layer("b", 4, 2, gids, Encoding::Csv, " visible=\"0\"")));
    // No layer of tiles but properties at several levels: on the map, on a tile and on an object.
    // The first tile set lies in a file of its own and starts at 1, the second starts at 9. The
    // points of the polyline have a double space between them and one at the end, and the second
    // object has no name and no place.
    Put("tmx_map", "seed-objects",
        Map("orthogonal", 4, 4, 8, 8,
            "<properties><property name=\"m\" value=\"1\"/></properties>" + TmxDocuments::ExternalTileset(1, "t.tsx") +
                "<tileset firstgid=\"9\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><tileoffset x=\"1\" y=\"2\"/>"
                "<image source=\"t.png\"/><tile id=\"1\"><properties><property name=\"p\" value=\"q\"/></properties>"
                "</tile></tileset><objectgroup name=\"g\" x=\"1\"><object name=\"o\" x=\"3\" y=\"4\" width=\"5\">"
                "<properties><property name=\"k\" value=\"v\"/></properties><polygon points=\"0,0 4,2 1,5\"/>"
                "</object><object><polyline points=\"1,1  2,2 \"/></object></objectgroup>"));
}

void ArmatureSeeds() {
    // One armature is the source of the XML, JSON and binary seeds, so the three readers are given
    // the same skeleton.
    const TestSupport::ArmatureDoc doc = TestSupport::RivoriArmature();
    const std::string json = TestSupport::ArmatureJson(doc);
    Put("armature_xml", "seed-rivori", TestSupport::ArmatureXml(doc));
    Put("armature_xml", "seed-rivori-v2", TestSupport::ArmatureXml(doc, "2.0"));
    // The parent's two frames have a dr of 4 each and the child's have 2 and 6, both adding up to
    // the movement's 8. The child's second frame therefore runs across the change between the
    // parent's, and the values have to be taken relative to a parent that is between two frames.
    // The parent's easing is "NaN" and the last bone entry has no frames.
    Put("armature_xml", "seed-parent-frames", R"(<skeleton version="1.5"><armatures><armature name="a"><b name="p"/>
<b name="c" parent="p"/></armature></armatures><animations><animation name="a"><mov name="m" dr="8" twE="NaN">
<b name="p"><f x="10" dr="4"/><f x="10" kX="90" kY="90" dr="4" bd="3"/></b><b name="c" dl="1.5"><f x="15" dr="2">
<colorTransform a="0" aM="100"/></f><f dr="6" twE="2"/></b><b name="c"/></mov></animation></animations>
<TextureAtlas><SubTexture name="t" pX="1" pY="2"><con><con_vt x="5" y="7"/></con></SubTexture></TextureAtlas></skeleton>)");
    const std::string xml = TestSupport::ArmatureXml(doc);
    // Half of the XML text, so it ends with elements still open.
    Put("armature_xml", "seed-cut", xml.substr(0, xml.size() / 2));

    // Written by hand for the members that came with later data versions: frames placed by an
    // index, 0 and 6, instead of following each other by length, a skin, easing parameters,
    // colours and a blend pair. One of the display types, 9, is unknown.
    const std::string later = R"({"content_scale": 0.5, "armature_data": [{"s": "", "version": 1.1, "name": "a",
        "bone_data": [{"name": "b", "x": 4, "color": {"a": 1, "r": 2, "g": 3, "b": 4}, "display_data": [
        {"name": "s.png", "displayType": 0, "skin_data": [{"x": 2, "kX": 0.5}]}, {"plist": "fx.plist", "displayType": 2},
        {"name": "n", "displayType": 1}, {"displayType": 9}]}]}], "animation_data": [{"name": "a", "mov_data": [{"name":
        "m", "dr": 12, "sc": 2, "lp": false, "mov_bone_data": [{"name": "b", "dl": 0.25, "frame_data": [{"fi": 0, "kX": 3,
        "twEP": [0.5, 1, 2], "bd_src": 770, "bd_dst": 1, "evt": "e", "color": {"a": 9}}, {"fi": 6, "kX": -3}]}]}]}],
        "texture_data": [{"name": "t", "width": 8, "height": 4, "pX": 0.25, "pY": 0.5, "contour_data": [{"vertex":
        [{"x": 1, "y": 2}, {"x": 3, "y": 4}]}]}], "config_file_path": ["sheet.png"]})";
    // The animations stand before the armature, and the armature carries the version, 0.2. The
    // movement is met before it is known which version's rules it follows.
    const std::string animationsFirst = R"({"animation_data": [{"name": "a", "mov_data": [{"name": "m", "mov_bone_data":
        [{"name": "b", "frame_data": [{"dr": 2}, {"dr": 3}]}]}]}], "armature_data": [{"s": "", "version": 0.2,
        "name": "a", "bone_data": []}]})";
    // The objects lack most of their members. A binary reader that takes members by their place in
    // the object would look past the end of these.
    const std::string shortObjects = R"({"armature_data": [{"version": 0.1, "name": "x"}], "texture_data": [{"name":
        "t", "contour_data": [{"vertex": [{"x": 1}]}]}]})";
    Put("armature_json", "seed-rivori", json);
    Put("armature_json", "seed-later-versions", later);
    // The three bytes in front are the UTF-8 byte order mark, which is not part of the JSON and
    // has to be skipped.
    Put("armature_json", "seed-byte-order-mark", "\xEF\xBB\xBF" + json);
    Put("armature_json", "seed-cut", json.substr(0, json.size() / 3));
    // The binary files are made from the JSON texts above, so a change to a text changes both
    // forms together.
    Put("armature_binary", "seed-rivori", TestSupport::ArmatureBinaryOf(json, false));
    Put("armature_binary", "seed-rivori-zlib", TestSupport::ArmatureBinaryOf(json, true));
    Put("armature_binary", "seed-later-versions", TestSupport::ArmatureBinaryOf(later, false));
    Put("armature_binary", "seed-animations-first", TestSupport::ArmatureBinaryOf(animationsFirst, false));
    Put("armature_binary", "seed-short-objects", TestSupport::ArmatureBinaryOf(shortObjects, false));
    const std::string binary = TestSupport::ArmatureBinaryOf(json, false);
    // Eleven bytes short, which leaves the beginning of the file good and its end missing.
    Put("armature_binary", "seed-cut", binary.substr(0, binary.size() - 11));
}

void UiEngineSeeds() {
    using TestSupport::PlistItem;
    // One value of each type that a property list has, in one dictionary, written in the binary
    // and in the XML form. 5000000000 needs 64 bits. The name holds a character outside the basic
    // plane, which takes two UTF-16 units. The text of 20 characters is past the 14 that the
    // binary form can put into the marker byte, so its length follows in a number of its own.
    const PlistItem sheet = PlistItem::Dict({
        {"metadata", PlistItem::Dict({{"version", PlistItem::Integer(1)}, {"format", PlistItem::Integer(3)}})},
        {"frames", PlistItem::Dict({{"coin.png", PlistItem::Dict({{"frame", PlistItem::String("{{0,0},{32,32}}")},
                                                                   {"rotated", PlistItem::Bool(false)}})}})},
        {"filenames", PlistItem::Dict({{"old.png", PlistItem::String("new.png")}})},
        {"scale", PlistItem::Real(0.5, true)},
        {"ratio", PlistItem::Real(1.25)},
        {"large", PlistItem::Integer(5000000000)},
        {"negative", PlistItem::Integer(-3)},
        {"name", PlistItem::Utf16(u"caf\u00E9 \U0001F600")},
        {"when", PlistItem::Date(12.0)},
        {"blob", PlistItem::Bytes("ABC")},
        {"list", PlistItem::Array({PlistItem::Integer(1), PlistItem::String(std::string(20, 'x'))})},
    });
    Put("property_list", "seed-binary", TestSupport::BinaryPlist(sheet));
    Put("property_list", "seed-xml", TestSupport::XmlPlist(sheet));
    // A list at the top in place of a dictionary, which is valid for the format and still not what
    // a settings reader expects.
    Put("property_list", "seed-array", TestSupport::XmlPlist(PlistItem::Array({PlistItem::Bool(true)})));
    palo2d::ValueMap settings;
    // This file comes from the engine's own writer and not from the tests'. The ampersand has to
    // be escaped there and turned back by the reader.
    settings["volume"] = palo2d::Value(0.75f);
    settings["name"] = palo2d::Value("a & b");
    const kelvstl::string written = palo2d::WritePropertyListXml(settings);
    Put("property_list", "seed-engine-writer", std::string(written.data(), written.size()));

    std::string image;
    // At least 3000 bytes of text that repeats itself after 37 rows, which compresses well.
    for (int i = 0; image.size() < 3000; ++i) image += "row " + std::to_string(i % 37) + " of tiles; ";
    // Then 600 bytes of noise, which do not. They are the top byte of a simple generator started
    // from 5, so they are the same on every run and the archive below does not change.
    for (uint32_t i = 0, x = 5; i < 600; ++i) image += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    // Only the scrambled container takes the key, which is set when the program is built. The
    // other three hold the same image without it.
    const auto key = TestSupport::ScrambleKeyFromHex(VUDUDA_PLZP_KEY);
    Put("plz_container", "seed-plain", TestSupport::PlzContainer(image, TestSupport::PlzOptions{}));
    Put("plz_container", "seed-scrambled", TestSupport::PlzContainer(image, TestSupport::PlzOptions{true}, key));
    Put("plz_container", "seed-gzip", TestSupport::GzipCompress(image));
    Put("plz_container", "seed-zlib", TestSupport::ZlibCompress(image));

    // The document has what the parser must tell apart: a declaration, a comment, an escaped
    // ampersand in an attribute, an element without content and white space between elements.
    Put("sax_parser", "seed-map",
        "<?xml version=\"1.0\"?>\n<!-- level -->\n<map version=\"1.0\" width=\"10\">\n"
        " <tileset name=\"a&amp;b\"><image source=\"tiles.png\"/></tileset>\n"
        " <layer name=\"ground\"><data encoding=\"base64\">QUJDRA==</data></layer>\n</map>\n");

    // The archives are written by the zip writer straight to their place in the corpus and do not
    // pass through Put. The folder must therefore be made here, and the second archive relies on
    // it as well.
    const fs::path zip = gOut / "zip_archive" / "seed-two-entries";
    fs::create_directories(zip.parent_path());
    // A short entry, and a longer one inside a folder with both the repeating and the noisy part
    // of the image.
    TestSupport::WriteZipArchive(zip.string(), {{"entry", "0123456789"}, {"Data/Big.txt", image}});
    TestSupport::WriteZipArchive((gOut / "zip_archive" / "seed-stored").string(), {{"entry", "stored bytes"}}, false);

    // The three ways in which such texts come: with padding, broken into lines, and without the
    // padding at the end.
    Put("base64", "seed-padded", "QUJDRA==");
    Put("base64", "seed-lines", "QUJD\nREVG\nR0g=");
    Put("base64", "seed-unpadded", "QUJDQQ");
}

// Particle definitions from the asset generator's definition writer: both emitter modes, one
// named (whole-number radii), one carrying its texture, and one in binary form.
void ParticleDefinitionSeeds() {
    Put("particle_definition", "seed-gravity", AssetGen::ParticleDefinitionPlist(AssetGen::GravityFountain()));
    // The radius of 7.9 has a fraction, which is to be dropped for a definition that has a name;
    // it would come out differently if it were rounded.
    Put("particle_definition", "seed-radius",
        AssetGen::ParticleDefinitionPlist(AssetGen::RadiusRing().Text("configName", "ring").Number("maxRadius", 7.9)));
    // The texture, 4 by 4 white pixels, travels inside the definition, so no image file has to be
    // found beside it.
    Put("particle_definition", "seed-embedded",
        AssetGen::ParticleDefinitionPlist(
            AssetGen::GravityFountain().EmbeddedTexture(AssetGen::MakeImage("dot.png", 4, 4, 0xFFFFFFFF))));
    using TestSupport::PlistItem;
    // Four members only, two of them whole numbers where a fraction is usual. The members that are
    // left out take their defaults.
    Put("particle_definition", "seed-binary",
        TestSupport::BinaryPlist(PlistItem::Dict({{"maxParticles", PlistItem::Integer(12)},
                                                  {"particleLifespan", PlistItem::Real(0.5)},
                                                  {"emitterType", PlistItem::Integer(1)},
                                                  {"maxRadius", PlistItem::Integer(20)}})));
}

// Sprite sheets in the four layouts from the asset generator's sheet writer (trimmed, turned,
// aliased and polygon frames), one in binary form, and geometry texts one to a line.
void SpriteSheetSeeds() {
    // An empty image of 14 by 12 pixels with a filled part inside. Columns 3 to 12 and rows 1 to 6
    // are painted, so trimming leaves 10 by 6 and margins of 3 and 1 at the sides, 1 above and 5
    // below. No two opposite margins are the same, so mixing them up changes the result.
    AssetGen::Image trimmed = AssetGen::MakeImage("trim.png", 14, 12, 0);
    for (uint32_t y = 1; y < 7; ++y) {
        for (uint32_t x = 3; x < 13; ++x) trimmed.At(x, y) = 0xFFFF0000;
    }
    AssetGen::SheetPicture trim;
    trim.mImage = trimmed;
    AssetGen::SheetPicture turned;
    // Higher than it is wide, 4 by 9, so a reader that forgets the turn gets the wrong size.
    turned.mImage = AssetGen::MakeImage("turn.png", 4, 9, 0xFF00FF00);
    turned.mRotate = true;
    AssetGen::SheetPicture shape;
    shape.mImage = AssetGen::MakeImage("shape.png", 20, 10, 0xFFFFFF00);
    // Stored with an outline in place of a plain rectangle, and also known by a second name that
    // leads to the same frame.
    shape.mPolygon = true;
    shape.mAliases = {"alias.png"};
    // The four layouts are written from the same three pictures. Each layout has its own keys for
    // the same facts, and the frames read from them should agree.
    for (int format = 0; format <= 3; ++format) {
        AssetGen::SheetOptions options;
        options.mFormat = format;
        options.mTextureFileName = "sheet.png";
        // A pixel format is named in one layout only, so the others are read without one.
        if (format == 2) options.mPixelFormat = "RGBA4444";
        const AssetGen::SpriteSheet sheet = AssetGen::BuildSpriteSheet("sheet", {trim, turned, shape}, options);
        const std::string plist = AssetGen::SpriteSheetPlist(sheet, options);
        Put("sprite_sheet", "seed-format" + std::to_string(format), plist);
        // The binary sheet does not depend on the loop and is written in its last pass, so that it
        // is written once. It calls itself format 2 and has a turned frame.
        if (format == 3) {
            using TestSupport::PlistItem;
            Put("sprite_sheet", "seed-binary-frame",
                TestSupport::BinaryPlist(PlistItem::Dict(
                    {{"frames", PlistItem::Dict({{"a.png", PlistItem::Dict({{"frame", PlistItem::String("{{1,2},{3,4}}")},
                                                                            {"rotated", PlistItem::Bool(true)}})}})},
                     {"metadata", PlistItem::Dict({{"format", PlistItem::Integer(2)}})}})));
        }
    }
    // One text a line: a whole rectangle, a point with spaces, a fraction and a negative number, a
    // rectangle that lacks a number, brackets without numbers, and one that is never closed.
    Put("sprite_sheet", "seed-geometry", "{{1,2},{30,40}}\n{ 3.5 , -4 }\n{{1,2},{30}}\n}}}{{{\n{1,{2}\n");
}

// Dates as servers write them, made with the network library's formatter from its calendar:
// the three HTTP forms, and the certificate and ISO time texts.
void HttpDateSeeds() {
    using Zazi::Net::NetText;
    // The tables are looked up with the calendar's own numbers, where Sunday and January are 0.
    // The names are fixed English ones, whatever the language of the machine.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kFullDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Seconds since 1970: a Sunday in November 1994, the leap day of 2000, the leap day of 2024 at
    // noon, and the last second of the year 2999. The last one is far beyond what a 32-bit time
    // can hold.
    const int64_t moments[] = {784111777, 951782400, 1709208000, 32503679999};
    int index = 0;
    for (const int64_t seconds : moments) {
        tm c{};
        NetText::SecondsToCalendar(&c, seconds);
        char text[80];
        // The calendar counts its years from 1900 and its months from 0. The texts need 1900 added
        // to the first and, where the month is a number, 1 to the second.
        const int year = c.tm_year + 1900;
        NetText::Format(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[c.tm_wday], c.tm_mday,
                        kMonths[c.tm_mon], year, c.tm_hour, c.tm_min, c.tm_sec);
        Put("http_date", "seed-rfc1123-" + std::to_string(index), text);
        // The long day name and a year of two digits. 2999 becomes 99 and 2000 becomes 00, so the
        // reader has to guess the century.
        NetText::Format(text, sizeof(text), "%s, %02d-%s-%02d %02d:%02d:%02d GMT", kFullDays[c.tm_wday], c.tm_mday,
                        kMonths[c.tm_mon], year % 100, c.tm_hour, c.tm_min, c.tm_sec);
        Put("http_date", "seed-rfc850-" + std::to_string(index), text);
        // The day is filled with a space here and not with a zero, so the sixth of the month has
        // two spaces in front of it. The year comes last.
        NetText::Format(text, sizeof(text), "%s %s %2d %02d:%02d:%02d %04d", kDays[c.tm_wday], kMonths[c.tm_mon],
                        c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec, year);
        Put("http_date", "seed-asctime-" + std::to_string(index), text);
        NetText::Format(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d", year, c.tm_mon + 1, c.tm_mday, c.tm_hour,
                        c.tm_min, c.tm_sec);
        Put("http_date", "seed-iso-" + std::to_string(index), text);
        // The certificate's time: two digits for each part, no separators, and a Z at the end.
        NetText::Format(text, sizeof(text), "%02d%02d%02d%02d%02d%02dZ", year % 100, c.tm_mon + 1, c.tm_mday,
                        c.tm_hour, c.tm_min, c.tm_sec);
        Put("http_date", "seed-utctime-" + std::to_string(index), text);
        // Counted once for each moment, after its five texts, so the texts with the same number
        // are the same time in different forms.
        ++index;
    }
}

// Documents of the kinds the XML scanner reads (a certificate list and a router's answer),
// each after the path the target looks up.
void XmlScanSeeds() {
    using Zazi::Net::NetText;
    char text[1024];
    // The path that the target looks up is the first line, and the document begins on the second.
    // The formatter is the network library's own: its %a takes a 32-bit number and writes a host
    // address, while in printf the same letters mean a floating-point number. The text has an
    // attribute without proper quotes, character references in both bases and a CDATA part with a
    // bare "<".
    NetText::Format(text, sizeof(text),
                    "%s\n<?xml version=\"1.0\"?>\n<!-- %s -->\n<list count=\"%d\">\n"
                    "  <empty/>\n  <cert id='%d' kind=ca>\n    <name> %s &amp; Co &#x41;&#66;&lt;</name>\n"
                    "    <data><![CDATA[%s]]></data>\n    <host>%a</host>\n    <size> %d </size>\n  </cert>\n"
                    "  <cert id=\"%d\"><name>%s</name></cert>\n</list>\n",
                    "list.cert", "certificates", 2, 1, "Root", "a<b", 0x0a000007u, -42, 2, "Second");
    Put("xml_scan", "seed-certificates", text);
    // The path has %* in it as its sign for any namespace prefix. It is passed as an argument and
    // not put into the format, or the formatter would take it for one of its own.
    NetText::Format(text, sizeof(text),
                    "%s\n<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"%s\"><s:Body>"
                    "<u:GetExternalIPAddressResponse xmlns:u=\"%s\"><NewExternalIPAddress>%a</NewExternalIPAddress>"
                    "</u:GetExternalIPAddressResponse></s:Body></s:Envelope>",
                    "%*:Envelope.%*:Body.%*.NewExternalIPAddress", "http://schemas.xmlsoap.org/soap/envelope/",
                    "urn:schemas-upnp-org:service:WANIPConnection:1", 0xC0000221u);
    Put("xml_scan", "seed-soap", text);
    // Four levels down to the service, with a default namespace and so without prefixes. The
    // buffer is used again for each document, which works because Put has written the previous one
    // already.
    NetText::Format(text, sizeof(text),
                    "%s\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><URLBase>%s</URLBase><device>"
                    "<deviceType>%s</deviceType><serviceList><service><serviceType>%s</serviceType>"
                    "<controlURL>/ctl/IPConn</controlURL></service></serviceList></device></root>",
                    "root.device.serviceList.service", "http://127.0.0.1:5000/",
                    "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                    "urn:schemas-upnp-org:service:WANIPConnection:1");
    Put("xml_scan", "seed-device", text);
}

// Certificates made by the tests' DER writer: a leaf with alternative names, a CA with a path
// length, a version 1 certificate with an old signature identifier, a private key; and PEM
// bundles of them for the CA store's reader.
void CertificateSeeds() {
    using NetCerts::CertSpec;
    CertSpec leaf;
    // Two alternative names, so that the search for the host does not end with the first.
    leaf.mDnsNames = {"www.vududa.test", "api.vududa.test"};
    const NetCerts::Bytes leafDer = NetCerts::MakeCertificate(leaf);
    CertSpec ca = NetCerts::CASpec("Vududa Seed CA", NetTestKeys::kIntermediateKey, 2);
    // A path length of 1 allows one more authority below this one, and the reader has to keep the
    // number as well as the mark of an authority.
    ca.mPathLength = 1;
    const NetCerts::Bytes caDer = NetCerts::MakeCertificate(ca);
    CertSpec old;
    // Without the version field a certificate is of version 1, and such a one has no extensions,
    // so the basic constraints must be left out too.
    old.mVersion = false;
    old.mBasicConstraints = false;
    // The identifier and the hash are set together: the signature is made with SHA-1, and the old
    // identifier has to be recognised as naming it.
    old.mSignatureOid = "1.3.14.3.2.29";
    old.mHash = Zazi::Net::CryptHash::kSha1;
    const NetCerts::Bytes oldDer = NetCerts::MakeCertificate(old);
    Put("certificate", "seed-leaf", leafDer.data(), leafDer.size());
    Put("certificate", "seed-ca", caDer.data(), caDer.size());
    Put("certificate", "seed-version1", oldDer.data(), oldDer.size());
    // The body only, without the lines that begin and end a PEM block. The key is one of the
    // tests' own and belongs to no server.
    Put("certificate", "seed-private-key", NetCerts::PemBody(NetTestKeys::kWeakKey));
    // Three blocks with plain text between two of them, which has to be skipped. The last has the
    // longer label "X509 CERTIFICATE", which older tools write.
    Put("pem", "seed-bundle", NetCerts::Pem(caDer) + "text between\n" + NetCerts::Pem(leafDer) + NetCerts::Pem(oldDer, "X509 CERTIFICATE"));
    // Binary data given to the text reader, which will not find a beginning line in it. The seed
    // after it is the Base64 alone, which lacks that line as well.
    Put("pem", "seed-der", caDer.data(), caDer.size());
    Put("pem", "seed-base64", NetCerts::PemBody(NetCerts::Pem(caDer)));
}

// Server flights written by the tests' handshake writer, behind the configuration byte of the
// target: whole first flights for each version and kind of suite (followed by the server's
// ChangeCipherSpec and a Finished that does not decrypt), a certificate request, protocols, a
// skipped ServerKeyExchange, messages in records of their own, alerts and faulty records; and,
// for every suite and version, records that the client's own record layer framed under the
// fixed keys of an established connection.
void HttpResponseSeeds() {
    // The seeds are kept with the driver that reads them, so their format and the reading of it
    // change together; here they are only written out.
    for (const auto& [name, bytes] : HttpResponseDriver::Seeds()) Put("http_response", name, bytes);
}

// What a router sends, written with the network library's formatter: an SSDP answer, a device
// description, and SOAP answers and faults.
void UpnpAnswerSeeds() {
    using Zazi::Net::NetText;
    char text[2048];
    // The first byte tells the target which kind of answer follows: 0 for this one, 1 for a
    // description and 2 in the lower bits for a SOAP answer. It is put in by %c, ahead of the
    // text.
    NetText::Format(text, sizeof(text), "%cHTTP/1.1 200 OK\r\nST: %s\r\nLocation: http://%a:%d/desc.xml\r\n\r\n", 0,
                    "urn:schemas-upnp-org:device:WANConnectionDevice:1", 0x7f000001u, 5000);
    // The text begins with a zero byte, so measuring it from the start would give 0. The length is
    // taken from the second byte on and the first is added again.
    Put("upnp_answer", "seed-ssdp", text, std::strlen(text + 1) + 1);
    // Devices within devices: the service that is wanted belongs to the inner one. Its control
    // address is given without a leading slash, so it has to be joined to the base address.
    NetText::Format(text, sizeof(text),
                    "%c<root><URLBase>http://%a:%d/</URLBase><device><deviceType>%s</deviceType><deviceList><device>"
                    "<deviceType>%s</deviceType><UDN>uuid:1</UDN><manufacturer>M</manufacturer><modelName>N</modelName>"
                    "<modelNumber>1</modelNumber><serviceList><service><serviceType>%s</serviceType><controlURL>ctl</controlURL>"
                    "<SCPDURL>/s.xml</SCPDURL></service></serviceList></device></deviceList></device></root>",
                    1, 0x7f000001u, 5000, "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                    "urn:schemas-upnp-org:device:WANConnectionDevice:1", "urn:schemas-upnp-org:service:WANIPConnection:1");
    Put("upnp_answer", "seed-description", text, std::strlen(text + 1) + 1);
    // The %s is a mark for the replacement below and is not formatted. The buffer for the inner
    // part can then be smaller than the whole message.
    const char* envelope = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>%s</s:Body></s:Envelope>";
    char inner[512];
    NetText::Format(inner, sizeof(inner), "<u:GetExternalIPAddressResponse><NewExternalIPAddress>%a</NewExternalIPAddress>"
                                          "</u:GetExternalIPAddressResponse>", 0xC0000221u);
    // A string of one byte with the value 2, followed by the envelope. The two arguments are a
    // count and a character, in that order.
    std::string body = std::string(1, 2) + envelope;
    // The mark is looked up and its two characters are replaced by the inner part. This has to be
    // done on a new copy each time, since the mark is gone afterwards.
    body.replace(body.find("%s"), 2, inner);
    Put("upnp_answer", "seed-external-address", body);
    NetText::Format(inner, sizeof(inner), "<u:GetSpecificPortMappingEntryResponse><NewInternalClient>%a</NewInternalClient>"
                                          "<NewInternalPort>%d</NewInternalPort><NewEnabled>1</NewEnabled>"
                                          "<NewPortMappingDescription>Zazi Tunnel</NewPortMappingDescription>"
                                          "</u:GetSpecificPortMappingEntryResponse>", 0x0a000002u, 3659);
    // The 4 added to the first byte makes it 6 and picks another of the SOAP questions, as the
    // answer to a mapping differs from that to an address.
    body = std::string(1, 2 | 4) + envelope;
    body.replace(body.find("%s"), 2, inner);
    Put("upnp_answer", "seed-mapping", body);
    // Three error codes with the same fault around them. The first byte is 2 | 12 | 0x10 = 30 for
    // all three, so they differ only in the code.
    for (const int code : {714, 725, 726}) {
        NetText::Format(inner, sizeof(inner), "<s:Fault><detail><UPnPError><errorCode>%d</errorCode></UPnPError></detail></s:Fault>",
                        code);
        body = std::string(1, static_cast<char>(2 | 12 | 0x10)) + envelope;
        body.replace(body.find("%s"), 2, inner);
        Put("upnp_answer", "seed-fault-" + std::to_string(code), body);
    }
}

void TlsFlightSeeds() {
    namespace M = NetTlsMessages;
    namespace ProtoTls = Zazi::Net::ProtoTls;
    // Long lives, so that the kept seeds go on reaching past the validity check.
    NetCerts::CertSpec leafSpec = NetTls::ServerLeafSpec();
    // 30 years of 365 days from now. The certificates are kept in the repository, and once they
    // had run out the seeds would end at the check of the dates and not reach what comes after it.
    leafSpec.mNotAfter = NetCerts::Now() + 30 * 365 * NetCerts::kDay;
    NetCerts::CertSpec intermediateSpec = NetTls::IntermediateSpec();
    intermediateSpec.mNotAfter = NetCerts::Now() + 30 * 365 * NetCerts::kDay;
    const M::Bytes leaf = NetCerts::MakeCertificate(leafSpec);
    const M::Bytes intermediate = NetCerts::MakeCertificate(intermediateSpec);
    // One certificate list, the server's own first and the one that signed it after it. Most of
    // the flights below share it.
    const M::Bytes chain = M::CertificateList({leaf, intermediate});
    // The configuration byte comes first and the flight follows. The target sets up its side from
    // that byte, so it has to fit the version and the suite in the flight.
    const auto put = [](const std::string& name, uint8_t config, const M::Bytes& flight) {
        M::Bytes bytes{config};
        M::Append(bytes, flight);
        Put("tls_flight", name, bytes.data(), bytes.size());
    };
    // Hello, certificates, anything extra and the closing message go into a single handshake
    // record. Then come the change of cipher and a record of filler bytes in the place of the
    // Finished. The extra part stands before ServerHelloDone because the messages after it would
    // come too late.
    const auto full = [&](uint16_t version, uint16_t suite, int32_t finishedLength, const M::Bytes& more = {}) {
        return M::Concat({M::Record(M::kHandshake, M::Concat({M::ServerHello(version, suite), chain, more, M::ServerHelloDone()}), version),
                          M::Record(M::kChangeCipherSpec, {1}, version),
                          M::Record(M::kHandshake, M::Bytes(static_cast<size_t>(finishedLength), 0x42), version)});
    };
    constexpr uint8_t kTls12Only = 3;
    // The 40 bytes are the length of a true Finished record in GCM: 8 for the explicit nonce, 16
    // for the message with its header and 16 for the tag. The record gets as far as the decryption
    // and fails there, not at a check of the length.
    put("seed-tls12-gcm", kTls12Only, full(0x0303, 0x009D, 40));
    put("seed-tls12-gcm128", kTls12Only, full(0x0303, 0x009C, 40));
    // The CBC suites get filler in whole blocks of 16 bytes, 64, 48 and 32, since a length that
    // does not divide would be refused before the decryption.
    put("seed-tls12-cbc-sha256", kTls12Only, full(0x0303, 0x003C, 64));
    put("seed-tls11-cbc", 2, full(0x0302, 0x0035, 48));
    put("seed-tls10-cbc", 1, full(0x0301, 0x002F, 32));
    put("seed-ssl30-rc4", 0, full(0x0300, 0x0005, 56));
    put("seed-ssl30-rc4-md5", 0, full(0x0300, 0x0004, 52));
    // ECDHE: the server's signed X25519 key before ServerHelloDone (its signature cannot verify:
    // the seed reaches the key exchange's parsing and its refusal).
    M::Bytes keyExchange{3, 0x00, 0x1D, 32};
    keyExchange.insert(keyExchange.end(), 32, 0x42);
    // The signature's kind, SHA-256 with RSA, and then its length in two bytes, 0x0100 = 256,
    // which the next line fills. A length that did not match would end the reading earlier.
    keyExchange.insert(keyExchange.end(), {4, 1, 0x01, 0x00});
    keyExchange.insert(keyExchange.end(), 256, 0x11);
    put("seed-tls12-ecdhe", kTls12Only, full(0x0303, 0xC02F, 40, M::Message(M::kServerKeyExchange, keyExchange)));
    // The request lists RSA as the kind of certificate and three pairs of hash and signature. For
    // TLS 1.0, below, the list of pairs is empty, because that version does not have it.
    put("seed-client-certificate", kTls12Only | TlsFlightDriver::kClientCertificate,
        full(0x0303, 0x009C, 40, M::CertificateRequest({1}, {6, 1, 4, 1, 2, 1})));
    put("seed-client-certificate-tls10", 1 | TlsFlightDriver::kClientCertificate,
        full(0x0301, 0x002F, 32, M::CertificateRequest({1, 2}, {})));
    // This suite exchanges its key by RSA, where the server has no such message to send. The
    // client has to deal with one that does not belong there.
    put("seed-server-key-exchange", kTls12Only, full(0x0303, 0x009D, 40, M::Message(M::kServerKeyExchange, {1, 0, 0})));
    // An empty renegotiation answer beside the list of protocols, so the extensions are walked
    // past one to reach the other. The list names two protocols where an answer should settle on
    // one.
    put("seed-protocols", kTls12Only,
        M::Record(M::kHandshake, M::Concat({M::ServerHello(0x0303, 0x009D, M::Bytes(32, 7),
                                                           M::Concat({M::Extension(0xFF01, {0}), M::ProtocolsExtension({"h2", "http/1.1"})})),
                                            chain, M::ServerHelloDone()})));
    // The same messages as in a full flight, each in a record of its own, so the reader cannot
    // rely on finding the next one in the same record.
    put("seed-records-apart", kTls12Only,
        M::Concat({M::Record(M::kHandshake, M::ServerHello(0x0303, 0x009D, {})), M::Record(M::kHandshake, chain),
                   M::Record(M::kHandshake, M::ServerHelloDone())}));
    // A copy of the leaf with another host in both the subject and the alternative names. It is
    // signed in the same way, so the name is the one thing wrong with it.
    NetCerts::CertSpec otherHost = leafSpec;
    otherHost.mSubject.mCommonName = "elsewhere.vududa.test";
    otherHost.mDnsNames = {"elsewhere.vududa.test"};
    const M::Bytes otherChain = M::CertificateList({NetCerts::MakeCertificate(otherHost), intermediate});
    // The same foreign chain goes in twice: with the checks switched off it is to be accepted, and
    // in the next seed, with them on, it is to be refused.
    put("seed-skip-checks", kTls12Only | TlsFlightDriver::kSkipChecks,
        M::Record(M::kHandshake, M::Concat({M::ServerHello(0x0303, 0x009D), otherChain, M::ServerHelloDone()})));
    put("seed-host-mismatch", kTls12Only, M::Record(M::kHandshake, M::Concat({M::ServerHello(0x0303, 0x009D), otherChain})));
    // The two bytes of an alert are its level and its reason: 2 and 40 mean a fatal handshake
    // failure. In the next seed 1 and 0 are the notice that the connection is being closed, sent
    // before anything else.
    put("seed-alert", kTls12Only, M::Concat({M::Record(M::kHandshake, M::ServerHello(0x0303, 0x009D)), M::Record(M::kAlert, {2, 40})}));
    put("seed-close-notify", kTls12Only, M::Record(M::kAlert, {1, 0}));
    put("seed-empty-certificate-list", kTls12Only, M::Record(M::kHandshake, M::Concat({M::ServerHello(0x0303, 0x009D), M::CertificateList({})})));
    // The header announces 18428 bytes and 64 follow, so the record never becomes complete.
    put("seed-oversized-record", kTls12Only, M::Record(M::kHandshake, M::Bytes(64, 0), 0x0303, 18428));
    // The message claims the largest length that its three bytes can give, 0xFFFFFF, with 40 bytes
    // behind it. The record itself is in order.
    put("seed-message-past-record", kTls12Only, M::Record(M::kHandshake, M::Message(M::kServerHello, M::Bytes(40, 3), 0xFFFFFF)));
    put("seed-eager", kTls12Only | TlsFlightDriver::kEager, full(0x0303, 0x009D, 40));
    // The header of the older SSL 2 form, where a set highest bit marks a length of two bytes. The
    // rest of the record is missing.
    put("seed-ssl2-record", kTls12Only, M::Bytes{0x80, 0x2E, 0x01, 0x03, 0x00, 0, 0});

    // Established connections: records framed by the client itself under the fixed keys, which
    // its receiving side shares.
    // The configuration byte picks one of the first eight suites; the ECDHE suites' records are
    // those of the RSA suites with the same cipher.
    for (int32_t index = 0; index < 8; ++index) {
        for (uint16_t version = ProtoTls::kSsl30; version <= ProtoTls::kTls12; ++version) {
            // A suite is paired only with the versions that know it: the GCM suites, for example,
            // begin with TLS 1.2, so they are left out for the older ones.
            if (ProtoTls::kCipherSuites[index].mMinVersion > version) continue;
            const uint8_t config = TlsFlightDriver::EstablishedConfig(index, version);
            // The connection is set up as if the handshake were over, by the same driver as in the
            // target, so both have the same keys. If it cannot be made, this pair is passed over.
            ProtoTls::Connection* connection = TlsFlightDriver::MakeConnection(config);
            if (connection == nullptr) continue;
            M::Bytes records;
            // Frames one payload and moves the finished record from the send buffer into the seed.
            // Nothing goes to a network. Setting the length back to 0 empties the buffer, so each
            // record is taken once; its number in the sequence goes on counting, which the
            // reader's side expects.
            const auto frame = [&](uint8_t type, const M::Bytes& payload) {
                ProtoTls::SecureState* secure = connection->mSecure;
                ProtoTls::SendRecord(connection, type, nullptr, 0, payload.data(), static_cast<int32_t>(payload.size()));
                records.insert(records.end(), secure->mSendBuffer, secure->mSendBuffer + secure->mSendLength);
                secure->mSendLength = 0;
            };
            // The order matters, as each record is protected under its own number. A short line,
            // an empty record, 1000 bytes, a request to begin a new handshake and the closing
            // notice, which has to be last because reading ends with it.
            frame(M::kApplicationData, M::Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
            frame(M::kApplicationData, {});
            frame(M::kApplicationData, M::Bytes(1000, 0x61));
            frame(M::kHandshake, M::Message(0, {}));
            frame(M::kAlert, {1, 0});
            ProtoTls::Destroy(connection);
            char name[64];
            // The suite and the version, each in four hexadecimal digits, make the name, so each
            // pair has its own file.
            std::snprintf(name, sizeof(name), "seed-established-%04x-%04x", ProtoTls::kCipherSuites[index].mId, version);
            put(name, config, records);
        }
    }
}

// The generator's own MP3 files: a short effect, its retro form, a cut-off file and one with a
// stray byte in its middle.
void Mp3DecodeSeeds() {
    // The sound is synthesized and encoded here, so the seed needs no recorded file. The cut and
    // the damaged copy below are both made from it.
    const std::string tap = AssetGen::EncodeMp3(AssetGen::SynthesizeSound("SFX_UI_ButtonTap"), 96);
    Put("mp3_decode", "seed-effect", tap);
    Put("mp3_decode", "seed-retro", AssetGen::EncodeMp3(AssetGen::SynthesizeSound("SFX_INGAME_LineClearScale3_Retro"), 96));
    Put("mp3_decode", "seed-cut", tap.substr(0, tap.size() / 2));
    std::string damaged = tap;
    // Changing bits with a mask that is not zero always gives another value, so the copy is
    // damaged whatever the byte was. The check keeps byte 600 inside the file.
    if (damaged.size() > 600) damaged[600] = static_cast<char>(damaged[600] ^ 0x5A);
    Put("mp3_decode", "seed-damaged", damaged);
}

// Scene files from the scene tool, as the build makes them: the shipped test screen, screens with
// nested handlers, a page view, a nested file, a class without a reader, a timeline with every
// frame kind; and a cut copy. The timeline cache reads the same files.
void SceneFileSeeds() {
    // Converts a scene document and writes the result for two targets under the same name. A
    // document that does not convert is reported on stderr and gives an empty string, and the
    // program goes on; the caller can use the bytes to make more seeds.
    const auto put = [](const std::string& name, const std::string& document) {
        std::string bytes;
        std::string error;
        if (!SceneTool::ConvertSceneDocument(document, &bytes, &error)) {
            std::fprintf(stderr, "scene seed %s: %s\n", name.c_str(), error.c_str());
            return std::string();
        }
        Put("scene_file", name, bytes);
        Put("timeline_cache", name, bytes);
        return bytes;
    };
    // The source folder comes from the environment, or is the current one if the variable is not
    // set. Started from elsewhere, the program finds no documents there and leaves out the seeds
    // made from them.
    const char* const source = std::getenv("VUDUDA_SOURCE_DIR");
    const fs::path proving = fs::path(source ? source : ".") / "tests/shell/scenes/TestScreen.xml";
    const Bytes screen = ReadFile(proving);
    // An empty result means that the document was not found, so there is nothing to convert and no
    // message is printed for it.
    if (!screen.empty()) put("seed-test-screen", std::string(screen.begin(), screen.end()));
    // The shipped shared screens: gradient panels, edge layouts, nested files, anchor frames, list views,
    // visibility and alpha frames.
    for (const char* name : {"Scene_Generic_PopUp", "Scene_MenuBackground", "Layer_UnifiedHeader", "Scene_PagedInfo", "Layer_Generic_Social_Popup",
                             "Layer_BurstAnimation"}) {
        const Bytes document = ReadFile(fs::path(source ? source : ".") / "tools/assetgen/scenes/Common" / (std::string(name) + ".xml"));
        if (!document.empty()) put(std::string("seed-") + name, std::string(document.begin(), document.end()));
    }
    // Four elements with three kinds of callback. W has the handler class of its own that its
    // parent also has, so X inside it belongs to the inner handler and Y, after it, to the outer
    // one again. The loader's stack of handlers has to go up and down for that.
    put("seed-handlers", R"(<Scene><ObjectData ctype="WidgetObjectData" Name="R" CustomClassName="LoaderTestScreen">
        <Children><N ctype="WidgetObjectData" Name="W" CustomClassName="LoaderTestScreen" CallBackType="Touch" CallBackName="w">
        <Children><N ctype="WidgetObjectData" Name="X" CallBackType="Click" CallBackName="x"/></Children></N>
        <N ctype="WidgetObjectData" Name="Y" CallBackType="Event" CallBackName="y"/></Children></ObjectData></Scene>)");
    // The class GhostObjectData has no reader, so the tree has a gap in the middle that its
    // neighbours must survive. The nested scene and the audio node name no file that could be
    // found here.
    put("seed-nodes", R"(<Scene><ObjectData ctype="NodeObjectData" Name="Root" Tag="3" Alpha="128" PercentWidthEnabled="True"
        HorizontalEdge="LeftEdge"><Size X="10" Y="20"/><CColor R="1" G="2" B="3"/><PrePosition X="0.5" Y="0.5"/>
        <Children><N ctype="SingleNodeObjectData" Name="S"/><N ctype="GhostObjectData" Name="G"/>
        <N ctype="ProjectNodeObjectData" Name="P" InnerActionSpeed="2"><FileData Path="nested.csd"/></N>
        <N ctype="SimpleAudioObjectData" Name="A"/></Children></ObjectData></Scene>)");
    // The world has the six pictures of a sky, one of them taken from a sheet. The camera's clip
    // plane runs from 0.5 to 90, and the two lights differ in kind: the ambient one is switched
    // off and gives no angle.
    put("seed-3d", R"(<Scene><ObjectData ctype="GameNode3DObjectData" Name="World" SkyBoxEnabled="True" UserData="u">
        <LeftImage Path="px.png"/><RightImage Path="nx.png"/><UpImage Path="py.png"/><DownImage Path="ny.png"/>
        <ForwardImage Path="pz.png"/><BackImage Path="nz.png" Type="1" Plist="faces.plist"/>
        <Children><N ctype="UserCameraObjectData" Name="C" Fov="45" CameraFlagData="2" SkyBoxEnabled="True">
        <ClipPlane X="0.5" Y="90"/><Position3D X="1" Y="2" Z="3"/><Rotation3D Y="30"/></N>
        <N ctype="Light3DObjectData" Name="L" Type="SPOT" Flag="LIGHT3" OuterAngle="40" CameraFlagMode="2"/>
        <N ctype="Light3DObjectData" Name="A" Type="AMBIENT" Enable="False"/>
        <N ctype="Node3DObjectData" Name="N"><Scale3D X="2" Y="2" Z="2"/><CColor A="200"/></N>
        <N ctype="Sprite3DObjectData" Name="S" RunAction3D="True" LightFlag="LIGHT1"><FileData Type="Normal" Path="m.c3b"/></N>
        </Children></ObjectData></Scene>)");
    // One node for each of the remaining kinds, each with the file it would load. None of the
    // files is there, so the readers go through with their resources missing.
    put("seed-node-kinds", R"(<Scene><ObjectData ctype="NodeObjectData" Name="Root"><Children>
        <N ctype="ParticleObjectData" Name="P"><FileData Path="fx.plist"/><BlendFunc Src="770" Dst="1"/></N>
        <N ctype="GameMapObjectData" Name="M"><FileData Path="map.tmx"/></N>
        <N ctype="BoneNodeObjectData" Name="B" Length="3.5"><BlendFunc Src="1"/></N>
        <N ctype="SkeletonNodeObjectData" Name="K"/>
        <N ctype="ArmatureNodeObjectData" Name="A" IsLoop="True" IsAutoPlay="True" CurrentAnimationName="walk">
        <FileData Path="hero.json"/></N>
        <N ctype="SimpleAudioObjectData" Name="S" Loop="True" Volume="3"><FileData Path="rain.ogg"/></N>
        </Children></ObjectData></Scene>)");
    // The bytes are kept because the cut copy below is made from them. Each property of the
    // timeline has a line of its own under the same action tag, which is that of the scene's one
    // node. The last frame has no values at all.
    const std::string frames = put("seed-timeline", R"(<Scene><Textures><Sheet Path="sheet.plist"/></Textures>
        <Animation Duration="40" Speed="0.5">
        <Timeline ActionTag="1" Property="Position"><Frame FrameIndex="0" X="1" Y="2" EasingType="3"><EasingPoint X="0.1" Y="0.2"/></Frame></Timeline>
        <Timeline ActionTag="1" Property="Scale"><Frame FrameIndex="5" X="2" Y="2" Tween="False"/></Timeline>
        <Timeline ActionTag="1" Property="CColor"><Frame R="9" G="8" B="7"/></Timeline>
        <Timeline ActionTag="1" Property="FileData"><Frame Path="a.png" Plist="sheet.plist" Type="1"/></Timeline>
        <Timeline ActionTag="1" Property="FrameEvent"><Frame Value="go"/></Timeline>
        <Timeline ActionTag="1" Property="Alpha"><Frame Value="12"/></Timeline>
        <Timeline ActionTag="1" Property="VisibleForFrame"><Frame Value="False"/></Timeline>
        <Timeline ActionTag="1" Property="ActionValue"><Frame InnerActionType="1" CurrentAnimationName="in"/></Timeline>
        <Timeline ActionTag="1" Property="BlendFunc"><Frame Src="770" Dst="1"/></Timeline>
        <Timeline ActionTag="1" Property="Rotation"><Frame/></Timeline></Animation>
        <AnimationList><AnimationInfo Name="in" StartIndex="0" EndIndex="20"/></AnimationList>
        <ObjectData ctype="NodeObjectData" Name="Animated" ActionTag="1"/></Scene>)");
    // The first two thirds of the file. If the scene did not convert, there is nothing to cut and
    // both seeds are left out.
    if (!frames.empty()) {
        Put("scene_file", "seed-cut", frames.substr(0, frames.size() * 2 / 3));
        Put("timeline_cache", "seed-cut", frames.substr(0, frames.size() * 2 / 3));
    }
    // A panel with a gradient and three widgets in it, each with images of one or both kinds, from
    // a sheet or from a file. The text's label is a key that is to be looked up, not the text
    // itself.
    put("seed-widgets", R"(<Scene><ObjectData ctype="PanelObjectData" Name="P" ClipAble="True" ComboBoxIndex="2" Scale9Enable="True">
        <Size X="100" Y="50"/><SingleColor R="1"/><FirstColor G="2"/><EndColor B="3"/><ColorVector ScaleX="1" ScaleY="0"/>
        <FileData Type="MarkedSubImage" Path="bg.png" Plist="ui.plist"/><Children>
        <N ctype="TextObjectData" Name="T" LabelText="MENU_PLAY" IsLocalized="True" FontSize="20" IsCustomSize="True"
           OutlineEnabled="True" ShadowEnabled="True"><OutlineColor A="255" R="9"/><ShadowColor B="3"/></N>
        <N ctype="ButtonObjectData" Name="B" ButtonText="GO" Scale9Enable="True" DisplayState="False"><Size X="80" Y="30"/>
           <NormalFileData Type="MarkedSubImage" Path="up.png" Plist="ui.plist"/><TextColor R="1" G="2" B="3"/></N>
        <N ctype="ImageViewObjectData" Name="I" Scale9Enable="True" Scale9Width="4"><Size X="20" Y="20"/>
           <FileData Type="Normal" Path="pic.png"/></N></Children></ObjectData></Scene>)");
    // The containers and the inputs: views that scroll in both directions or one, a page within a
    // page view, and the two label kinds that take their characters from a font file or from a row
    // of images.
    put("seed-containers", R"(<Scene><ObjectData ctype="PanelObjectData" Name="R"><Children>
        <N ctype="ScrollViewObjectData" Name="shop_extended" ScrollDirectionType="Vertical_Horizontal" BarEnabled="False">
           <InnerNodeSize Width="300" Height="900"/></N>
        <N ctype="ListViewObjectData" Name="L" DirectionType="Vertical" HorizontalType="Align_HorizontalCenter" ItemMargin="3"/>
        <N ctype="PageViewObjectData" Name="P"><Children><N ctype="PanelObjectData" Name="page"/></Children></N>
        <N ctype="CheckBoxObjectData" Name="C" CheckedState="True" DisplayState="False">
           <NodeNormalFileData Type="MarkedSubImage" Path="x.png" Plist="ui.plist"/></N>
        <N ctype="LoadingBarObjectData" Name="B" ProgressInfo="45" ProgressType="Right_To_Left"><ImageFileData Path="bar.png"/></N>
        <N ctype="TextFieldObjectData" Name="F" PasswordEnable="True" MaxLengthEnable="True" MaxLengthText="8" IsLocalized="True"/>
        <N ctype="LabelBMFontObjectData" Name="M" LabelText="12"><LabelBMFontFile_CNB Path="digits.fnt"/></N>
        <N ctype="LabelAtlasObjectData" Name="A" LabelText="34" StartChar="0" CharWidth="8" CharHeight="16">
           <LabelAtlasFileImage_CNB Path="chars.png"/></N></Children></ObjectData></Scene>)");
}

// Model bundles as our writers make them: the cube in every version family in both forms, and
// copies cut short inside their sections.
void ModelBundleSeeds() {
    // The list covers each family of versions. For each one the binary and the text form of the
    // same cube are written, and a cut copy of both.
    for (const char* version : {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "1.2"}) {
        const std::string name = std::string("seed-cube-") + version;
        const std::string binary = TestSupport::CubeBundleBinary(version);
        Put("model_bundle_binary", name, binary);
        // The binary file is cut after two thirds, the text after half. The binary's table of its
        // sections is then whole while some of the sections it points to are gone.
        Put("model_bundle_binary", name + "-cut", binary.substr(0, binary.size() * 2 / 3));
        const std::string text = TestSupport::CubeBundleText(version);
        Put("model_bundle_text", name, text);
        Put("model_bundle_text", name + "-cut", text.substr(0, text.size() / 2));
    }
    // Corners are given as position/texture and are counted from 1. The first object changes its
    // material in the middle, so it has to be split although its name stays the same. The second
    // sets none and goes on with the last.
    Put("model_obj", "seed-two-shapes",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\n"
        "o first\nusemtl blue\nf 1/1 2/2 3/3\nusemtl red\nf 1/1 3/3 4/1\no second\nf 1/1 2/2 4/1\n");
    // The texture's place between the slashes is empty. The face has four corners in the order 1 2
    // 4 3, which goes round the square, so it must be divided into triangles in that order.
    Put("model_obj", "seed-normals",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\ng quad\nf 1//1 2//1 4//1 3//1\n");
    // Negative numbers count back from the last position read: with three positions, -3 -2 -1
    // means 1 2 3. The second face names position 7, which does not exist.
    Put("model_obj", "seed-negative", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nf 1 2 7\n");
}

// Localization files as the asset generator writes them: a language's pairs, an empty key, no
// entries, and a cut copy.
void LocalizationFileSeeds() {
    // One key comes twice with different texts, so the reader has to settle which it keeps, and
    // the entry with an empty key is the one to be skipped.
    const std::string texts = AssetGen::LocalizationFileBytes({{"MENU_PLAY", "Play"}, {"MENU_PLAY", "Again"}, {"", "skipped"}});
    Put("localization_file", "seed-texts", texts);
    // A file with its header and no entries, which is valid and not the same as an empty file.
    Put("localization_file", "seed-empty", AssetGen::LocalizationFileBytes({}));
    Put("localization_file", "seed-cut", texts.substr(0, texts.size() / 2));
}

// Archives of the platform SDK's persistence stores, written by a store: in the clear, encrypted
// (which the replay cannot decrypt: its key is its own) and of another version.
void VantaArchiveSeeds() {
    using namespace Zazi::Vanta;
    // The store writes below the home folder, so this must be pointed to the scratch folder before
    // the SDK is set up.
    FuzzSupport::UseScratchHome();
    VantaBaseCore::getInstance();
    VantaBase::setupVanta();
    const std::shared_ptr<VantaPersistenceServiceImpl> service = VantaPersistenceService::getComponent();
    const std::string path = VantaPersistenceImpl::getPersistencePath("seed", kVantaStorageDocument).value_or("");
    // Without the service or a path nothing can be written, and the function ends without seeds.
    if (!service || path.empty()) return;
    auto store = service->getPersistence("seed", kVantaStorageDocument);
    ::Json::Value list(::Json::arrayValue);
    list.append("a");
    list.append(2.5);
    // The values come first and their keys after them: "de-DE" belongs to "language", the list to
    // "k" and 7 to "receipt". Another entry must be added in this order.
    store->addEntries({::Json::Value("de-DE"), ::Json::Value("language"), list, ::Json::Value("k"), ::Json::Value(7), ::Json::Value("receipt")});
    // The store keeps its entries in memory until it is synchronized. The file is read only after
    // that, here and again below when encryption has been switched on.
    store->synchronize();
    const Bytes plain = ReadFile(path);
    Put("vanta_archive", "seed-plain", plain.data(), plain.size());
    // The same entries are written again by the same store, now encrypted, over the same file; the
    // plain bytes have been taken before.
    store->setEncryption(true);
    store->synchronize();
    const Bytes sealed = ReadFile(path);
    Put("vanta_archive", "seed-encrypted", sealed.data(), sealed.size());
    // The version is changed in a copy of the plain file. The new number has as many digits as the
    // old one, so everything behind it stays in its place. Only the first match is replaced.
    std::string old(plain.begin(), plain.end());
    const size_t version = old.find("101");
    if (version != std::string::npos) old.replace(version, 3, "100");
    Put("vanta_archive", "seed-old-version", old);
}

// The store's own archives (a transaction list, the catalogue cache, the sandbox's queue), the
// game server's receipt answers and sandbox receipts, and the catalogues from outside (the
// backend's product answer and the sandbox's catalogue file), each written by the store's code.
void StoreSeeds() {
    using namespace Zazi::Vanta;
    // A complete transaction: its encoded form then has each member, with an error that has
    // another one inside it as its cause.
    VantaMTXITunesTransaction transaction;
    transaction.setTransactionId("6F1C2A4E-0000-4000-8000-000000000001");
    transaction.setItemSku("com.zazi.mtx.3");
    transaction.setPrice(0.99);
    transaction.setReceipt("cmVjZWlwdA==");
    transaction.setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
    transaction.setError(VantaMTXError::errorWithErrorCause(VantaError::errorWithErrorCode(2, "cause"), kVantaMTXErrorDeferred, "Transaction deferred"));
    transaction.additionalInfo()[kVantaMTXStoreKitTransactionIdKey] = "store-1";
    VantaMTXCatalogVentrixItem item;
    item.sku = "com.zazi.mtx.3";
    item.title = "Coins";
    item.itemType = kVantaMTXItemTypeConsumable;
    ::Json::Value archive(::Json::objectValue);
    // The lists are keyed by the ids of their own elements, as the store keeps them, so the key
    // and the id inside must be the same.
    archive["transactions"][transaction.transactionId()] = transaction.encode();
    archive["itemCache"][item.sku] = item.encode();
    // Naming element 0 of a member that is not there yet makes it a list with one entry; the next
    // two lines fill the same entry.
    archive["queue"][0]["id"] = "sandbox-1";
    archive["queue"][0]["productId"] = "com.zazi.mtx.3";
    archive["queue"][0]["state"] = kVantaStorePurchased;
    // The error was set above, so it can be used here without a check.
    archive["error"] = VantaErrorArchive::archive(*transaction.error());
    // The text may be missing if the conversion fails; an empty object is written then, so the
    // seed is still JSON.
    Put("store_archive", "seed-lists", VantaUtility::convertObjectToJSONString(archive).value_or("{}"));
    // The state 7 and the numeric domain have the wrong kind or value, and the cache is a list
    // where an object belongs.
    Put("store_archive", "seed-wrong-types", std::string(R"({"transactions":{"x":{"transactionId":"x","transactionState":7,"error":{"domain":1}}},"itemCache":[]})"));

    // One key is used for the receipt and for the answer to it. With two different ones the answer
    // would be a refusal, and the seed would not reach the accepted case.
    const std::vector<uint8_t> key(32, 0x5a);
    const std::string receipt = VantaReceiptCheck::signSandboxReceipt("store-1", "com.zazi.mtx.3", 1700000000.0, key);
    Put("store_receipt", "seed-sandbox-receipt", receipt);
    Put("store_receipt", "seed-sandbox-answer", VantaReceiptCheck::answerSandboxReceipt(receipt, key));
    // A refusal lies two levels down: the batch and the command both report SUCCESS, and only the
    // status inside the object says no.
    Put("store_receipt", "seed-refused", std::string(R"({"result":"SUCCESS","commands":[{"cmd":"verifyReceipt","result":"SUCCESS",)"
                                                     R"("obj":{"status":"refused","productId":"com.zazi.mtx.3","transactionId":"store-1"}}]})"));
    Put("store_receipt", "seed-command", VantaUtility::convertObjectToJSONString(VantaReceiptCheck::commandBody(receipt, "com.zazi.mtx.3", "store-1")).value_or("{}"));

    // The first product has its id as a number and the second as a text, and the second has none
    // of the other members. The pictures and the pack are Base64 texts.
    Put("store_catalogue", "seed-products",
        std::string(R"({"productData":[{"sellId":42,"title":"Coins","desc":"Many","consumable":true,"binaryPack":"AQID","packUrl":"https://cdn.test/p"},)"
                    R"({"sellId":"7","title":"Unlock"}],"infoData":{"fileURL":["https://cdn.test/f"]},)"
                    R"("gameCategoryData":[{"categoryId":4,"title":"Coins","imageOff":"AQID","imageOn":"AQ=="}]})"));
    // One product that can be bought again and one that cannot; the second has no description and
    // no currency.
    Put("store_catalogue", "seed-sandbox",
        std::string(R"({"products":[{"id":"com.zazi.mtx.3","title":"Coins","description":"A pile","price":0.99,"currency":"EUR","consumable":true},)"
                    R"({"id":"com.zazi.mtx.7","title":"Unlock","price":4.99,"consumable":false}]})"));
}

// Stored backend environment data: a full set as the environment writes it, an older version
// and one with fields of the wrong types.
void VantaEnvironmentDataSeeds() {
    // The response names a server in its list of keys and values, and the same server is in the
    // map beside it. The time of the last response is a number with a fraction.
    Put("vanta_environment_data", "seed-full",
        std::string(R"({"dataVersion":2,"m_getDirectionResponseDictionary":{"sellId":1234,"productId":77,"hwId":9,)"
                    R"("clientId":"cid","appUpgrade":1,"telemetryFreq":30,"serverData":[{"key":"ventrix.user","value":"https://u.example.org"}]},)"
                    R"("m_serverUrls":{"ventrix.user":"https://u.example.org","geoip.url":"https://g.example.org"},)"
                    R"("m_zaziDeviceId":"dev-1","m_ventrixAnonymousId":"555","m_lastDirectorResponseTimestamp":1700000000.5,)"
                    R"("m_anonymousUserToken":"tok"})"));
    // The version is below the one the full set carries, with data that would be good otherwise,
    // so the version alone decides what happens to it.
    Put("vanta_environment_data", "seed-version-1", std::string(R"({"dataVersion":1,"m_zaziDeviceId":"dev-1","m_serverUrls":{}})"));
    // The numbers are out of reach for any whole number type, 1e300 and -1e12, and the version is
    // a text.
    Put("vanta_environment_data", "seed-wrong-types",
        std::string(R"({"dataVersion":"2","m_getDirectionResponseDictionary":{"sellId":1e300,"appUpgrade":"2","telemetryFreq":-1e12},)"
                    R"("m_serverUrls":{"a":1,"b":[]},"m_zaziDeviceId":5,"m_lastDirectorResponseTimestamp":"x"})"));
}

// Legacy account records in the SDK's own legacy form: a user-info record with messages, a
// social user, and a first element of another type.
// The push service's answers and push-note payloads: the status byte, the body, then the
// payload (see PushAnswerFuzz.cpp).
void PushAnswerSeeds() {
    // Puts the status byte in front of the two joined parts, the body and then the payload.
    const auto seed = [](const char* name, char status, const std::string& body, const std::string& payload) {
        Put("push_answer", name, std::string(1, status) + FuzzSupport::JoinParts({body, payload}));
    };
    // The event list is a text here, a number in the next seed, then a text that is no number, and
    // then an object: the one member is given in each kind it might arrive in.
    seed("seed-registered", 0, R"({"id":"dev-1","status":"registered"})", R"({"pushId":"p-1","pnType":"promo","ensEvents":"1"})");
    seed("seed-not-found", 6, "no such game", R"({"messageId":"m-1","ensEvents":2})");
    seed("seed-server-error", 7, "", R"({"pushId":7,"pnType":"t","ensEvents":"abc"})");
    // The body is not valid UTF-8, and it is built with its length. The payload beside it is sound
    // JSON, so the two must be judged apart.
    seed("seed-not-text", 4, std::string("\xC3\x28\xFF", 3), R"({"ensEvents":{"nested":[1,2]}})");
    // The body is empty and the payload is a list, so there are no members to look up in it.
    seed("seed-transport-failure", 3, "", "[1,2,3]");
}

void VantaLegacyRecordsSeeds() {
    // The number of the account is a text, the flag is the text "1", and the message sits in a
    // list inside the record, as records may be nested.
    Put("vanta_legacy_records", "seed-user-info",
        std::string(R"([{"$record":"CoreUserInfo","kelvuid":"777","appVersion":"1.0","userLoggingDisabled":"1",)"
                    R"("messages":[{"$record":"IAMessage","id":3,"title":"t","but1":"ok"}],"trackingData":{"a":1}}])"));
    // Here the records are nested as members: the avatar and the profile are each a record with a
    // type of its own. The score has a fraction.
    Put("vanta_legacy_records", "seed-social-user",
        std::string(R"([{"$record":"SocialUser","score":12.7,"avatar":{"$record":"IdentityAvatar","avatarId":2},)"
                    R"("profile":{"$record":"IdentityUserProfile","firstname":"A"},"gamesOwned":[1,2]}])"));
    // The account's record is the second element, so a reader that only looks at the first finds
    // one of another type.
    Put("vanta_legacy_records", "seed-other-first",
        std::string(R"([{"$record":"GameInfo","m_sellId":9,"m_title":"x"},{"$record":"CoreUserInfo","kelvuid":"1"}])"));
}

// The cloud store's file as the cloud save writes it (its token sealed under this run's key,
// which the replay does not have), a record in the clear, and stores the reader must refuse.
void CloudStoreSeeds() {
    using namespace Zazi::RivoriApp::CloudSave;
    FuzzSupport::UseScratchHome();
    {
        // The cloud object has a block of its own, so it is gone before the other seeds are
        // written. The file is read inside the block because its path is asked from the object's
        // store.
        CloudSaveIOS cloud;
        cloud.initialize();
        // The upload writes the store's file, which is why it has to come before the reading on
        // the next line.
        cloud.requestUpload(CloudData{"r-1", "token-1"});
        const Bytes written = ReadFile(cloud.GetStore().GetPath());
        Put("cloud_store", "seed-uploaded", written.data(), written.size());
    }
    // The other three are written as text: a record that can be read without a key, one with
    // members of the wrong kinds, and one that is a list at the top.
    Put("cloud_store", "seed-clear-record", std::string(R"({"FervoUserData":{"RivoriId":"r-2","StutsRub":"00ff"},"dummyKey":"dummyValue"})"));
    Put("cloud_store", "seed-wrong-types", std::string(R"({"FervoUserData":{"RivoriId":7,"StutsRub":["x"]},"k":null})"));
    Put("cloud_store", "seed-not-object", std::string(R"(["FervoUserData"])"));
}

// JSON scene files: a tree with every loader's class, sprites, a nested file beside it, widgets
// whose children older editors shift, components; a file nesting itself; and a cut copy.
void JsonSceneSeeds() {
    // The nested file, a node with one sprite. It is the second part of the first seed below and
    // is named there as inner.json.
    const std::string inner = R"({"palo2dVersion": "3.x", "nodeTree": {"classname": "Node", "options": {"tag": 9, "visible": true},
        "children": [{"classname": "Sprite", "options": {"fileName": "pic.png", "flipY": true}}]}})";
    // Three references to other files test the loading: to the file above, to the scene itself,
    // which must not go round without end, and to a path outside the folder. The red of 300 is
    // more than a byte holds. The last two nodes have an unknown class and no class at all.
    const std::string scene = R"({"palo2dVersion": "2.1", "textures": ["sheet.plist"], "texturesPng": ["sheet.png"],
      "nodeTree": {"classname": "Node", "options": {"x": 10, "y": 20, "scaleX": 2, "rotation": 30, "anchorPointX": 0,
        "width": 100, "height": 50, "ZOrder": 2, "visible": true, "opacity": 128, "colorR": 300, "tag": 3, "actionTag": 7,
        "components": [{"componentType": "ComAudio", "componentName": "music", "comAudioloop": true}, {}]},
      "children": [
        {"classname": "Sprite", "options": {"fileName": "star.png", "flipX": true, "visible": true}},
        {"classname": "SubGraph", "options": {"fileName": "inner.json", "x": 5}},
        {"classname": "SubGraph", "options": {"fileName": "scene.json"}},
        {"classname": "SubGraph", "options": {"fileName": "../outside.json"}},
        {"classname": "Particle", "options": {"plistFile": "fire.plist", "particleNum": 10}},
        {"classname": "TMXTiledMap", "options": {"tmxFile": "map.tmx"}},
        {"classname": "TMXTiledMap", "options": {"tmxString": "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"></map>", "resourcePath": "maps/"}},
        {"classname": "ImageView", "options": {"classname": "ImageView", "ignoreSize": false, "width": 100, "height": 50,
           "fileNameData": {"resourceType": 1, "path": "star.png"}, "skewX": 3},
         "children": [{"classname": "Text", "options": {"classname": "Text", "x": 10, "positionType": 1, "positionPercentX": 0.5}}]},
        {"classname": "Panel", "options": {"classname": "Panel", "name": "P"},
         "children": [{"classname": "Button", "options": {"classname": "Button", "name": "B", "visible": true}},
                      {"classname": "Slider", "options": {"classname": "Slider", "percent": 40, "scale9Enable": true}}]},
        {"classname": "Widget", "options": {"classname": "Gadget", "customProperty": "{}"}},
        {"classname": "Nothing"}, {"options": {}}]}})";
    // With both parts the nested file is found; in the next seed the scene is alone, so the same
    // reference leads nowhere.
    Put("json_scene", "seed-scene", FuzzSupport::JoinParts({scene, inner}));
    Put("json_scene", "seed-alone", scene);
    Put("json_scene", "seed-cut", scene.substr(0, scene.size() / 2));
}

// JSON UI files: one screen in the older format, the newer format and its binary forms (stored and
// compressed), with files of either format alone, a file whose widgets nest each other deeply,
// and a cut binary copy.
void JsonUiSeeds() {
    // One screen is the source of both formats, so the readers for the older and the newer one
    // should build the same panel.
    const TestSupport::LegacyUiDoc doc = TestSupport::PausePanelUi();
    const std::string older = TestSupport::LegacyUiJson0250(doc);
    const std::string newer = TestSupport::LegacyUiJson0300(doc);
    const std::string binary = TestSupport::LegacyUiBinaryOf(newer, false);
    // An input is a JSON file and a binary one. The older format is paired with the stored binary,
    // and the newer one below with the compressed binary.
    Put("json_ui", "seed-older", FuzzSupport::JoinParts({older, binary}));
    Put("json_ui", "seed-older-versioned", FuzzSupport::JoinParts({TestSupport::LegacyUiJson0250(doc, "0.2.4.9"), ""}));
    Put("json_ui", "seed-newer", FuzzSupport::JoinParts({newer, TestSupport::LegacyUiBinaryOf(newer, true)}));
    // Both parts are cut, the text in the middle and the binary after two thirds of its bytes.
    Put("json_ui", "seed-cut", FuzzSupport::JoinParts({newer.substr(0, newer.size() / 2), binary.substr(0, binary.size() * 2 / 3)}));
    // Starts from the innermost widget and puts 80 panels around it one by one, which gives 81
    // levels. The building is a loop, so its depth costs this program nothing; the reader is the
    // one that has to go down.
    std::string deep = R"({"classname":"Panel","options":{"name":"leaf"}})";
    for (int i = 0; i < 80; ++i) deep = R"({"classname":"Panel","options":{},"children":[)" + deep + "]}";
    const std::string deepFile = R"({"version":"1.6.0.0","widgetTree":)" + deep + "}";
    Put("json_ui", "seed-deep", FuzzSupport::JoinParts({deepFile, TestSupport::LegacyUiBinaryOf(deepFile, false)}));
    // Odd values that are still well formed: an animation with a time step of 0, two key frames
    // with the same index, easing types of -1 and 99 with one parameter, a drag direction of 7,
    // and a page view with a child that is not a page.
    const std::string custom = R"({"version":"1.6.0.0","textures":["../up.plist"],"widgetTree":{"classname":"ImageView",
        "options":{"ignoreSize":false,"width":10,"height":10,"customProperty":"{\"a\":1}"},"children":[
        {"classname":"PageView","options":{},"children":[{"classname":"Panel","options":{}},{"classname":"Button","options":{}}]},
        {"classname":"ListView","options":{},"children":[{"classname":"Text","options":{"text":"x"}}]},
        {"classname":"DragPanel","options":{"direction":7}}]},
      "animation":{"actionlist":[{"name":"a","unittime":0,"actionnodelist":[{"ActionTag":0,"actionframelist":[
        {"frameid":3,"tweenType":-1,"tweenParameter":[1],"positionx":1,"positiony":2,"rotation":5},
        {"frameid":3,"tweenType":99,"scalex":2,"scaley":2,"colorr":1}]}]}]}})";
    Put("json_ui", "seed-odd", FuzzSupport::JoinParts({custom, TestSupport::LegacyUiBinaryOf(custom, false)}));
}

// The SuperNova finisher's tables: a whole set, one without ranges above the scores, one with
// weights of every wrong kind, and a cut one.
// The local sandbox's social profile: the shipped file's contents, hostile ids and names among its friends,
// too many friends, and a file cut short.
void SocialSandboxSeeds() {
    // A profile and three friends, each with a short number as its id. The cut seed at the end is
    // made from the same text.
    const std::string shipped =
        R"({"profile":{"id":"900001","name":"Sam Sandbox","firstName":"Sam"},"friends":[{"id":"900002","name":"Ada Lane","installed":true},)"
        R"({"id":"900003","name":"Bo Rivers","installed":true},{"id":"900004","name":"Cy Moreau","installed":true}]})";
    Put("social_sandbox", "seed-shipped", shipped);
    // The ids are used in the names of files, so some here contain steps to a parent folder, in
    // plain and in escaped form. Another friend has a tab in its name, and the list ends with
    // entries that are no friends at all.
    Put("social_sandbox", "seed-hostile-ids",
        R"({"profile":{"id":"../../DownloadedFiles","name":"Eve"},"friends":[{"id":"42/../../x","name":"a"},{"id":"7","name":"Tab\tName"},)"
        R"({"id":"8","name":"Ok","installed":"yes"},{"id":"%2e%2e","name":"b"},{"name":"no id"},5,null]})");
    std::string many = R"({"profile":{"id":"1","name":"P"},"friends":[)";
    // 120 friends who differ only in their ids. The text is closed when it is written below, so
    // the loop leaves it open.
    for (int i = 0; i < 120; ++i) many += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) + R"(","name":"F","installed":true})";
    Put("social_sandbox", "seed-too-many", many + "]}");
    Put("social_sandbox", "seed-cut", shipped.substr(0, shipped.size() / 2));
}

void SuperNovaTablesSeeds() {
    // Each list has six places, one for each slot of a reel, and the weights beside them have six
    // as well: 60, 25, 0, 10, 0 and 5 add up to 100. A slot with weight 0 is shown and never
    // drawn. The range up to 2147483647 takes the scores above 20000; its weights for the coins
    // are an empty list.
    const std::string whole = R"({"PowerUpSlots": {"PowerUpsSelected_1": ["1", "2", "1", "3", "1", "5"], "PowerUpsSelected_2": ["2", "3", "2", "4", "2", "6"], "PowerUpsSelected_3": ["3", "4", "3", "5", "3", "8"]},
"MultiplierSlots": {"PowerUpsSelected_1": ["x2", "x3", "x2", "x4", "x2", "x5"], "PowerUpsSelected_2": ["x2", "x3", "x2", "x4", "x2", "x5"], "PowerUpsSelected_3": ["x2", "x3", "x2", "x4", "x2", "x5"]},
"CoinSlots": {"PowerUpsSelected_1": ["1K", "2K", "1K", "3K", "1K", "5K"], "PowerUpsSelected_2": ["2K", "3K", "2K", "5K", "2K", "8K"], "PowerUpsSelected_3": ["3K", "5K", "3K", "8K", "3K", "10K"]},
"ScoreRange": [{"Score": 20000, "PowerUpsSelected_1": {"PowerUpWeights": [60, 25, 0, 10, 0, 5], "MultiplierWeights": [60, 25, 0, 10, 0, 5], "CoinWeights": [60, 25, 0, 10, 0, 5]}},
{"Score": 2147483647, "PowerUpsSelected_2": {"PowerUpWeights": [30, 35, 0, 22, 0, 13], "MultiplierWeights": [1], "CoinWeights": []}}],
"DOUBLE_REEL1_POWERUP_SCROLLYRATE": 1.2, "CountDownDurationMS": 5000})";
    Put("super_nova_tables", "seed-whole", whole);
    // The only range ends at -5, so no usual score falls into it. Two weights of 2147483647 and a
    // 5 leave 32 bits when they are added, and the three zeros give nothing to draw from. The
    // labels are a bare letter, an empty text or a number past 32 bits.
    Put("super_nova_tables", "seed-low-ranges",
        R"({"PowerUpSlots": {"PowerUpsSelected_1": ["X", "99999999999", "-4"]}, "CoinSlots": {"PowerUpsSelected_1": ["K", "", "7"]},
"ScoreRange": [{"Score": -5, "PowerUpsSelected_1": {"PowerUpWeights": [2147483647, 2147483647, 5], "CoinWeights": [0, 0, 0]}}]})");
    // Each table has another kind than expected somewhere inside it: a number, a null or an object
    // among the slots, a text for a list, and weights with a text, a negative number and a
    // fraction.
    Put("super_nova_tables", "seed-wrong-kinds",
        R"({"PowerUpSlots": {"PowerUpsSelected_1": [1, null, {"a": 1}]}, "MultiplierSlots": {"PowerUpsSelected_1": "x2"},
"ScoreRange": [3, {"Score": "high", "PowerUpsSelected_1": {"PowerUpWeights": ["a", -4, 2.5, 9], "MultiplierWeights": {}}}]})");
    Put("super_nova_tables", "seed-cut", whole.substr(0, whole.size() / 2));
}

// A translation table as the generator reads it: comments, a blank line, a "\n" pair, line
// ends of both kinds.
void StringSourceSeeds() {
    // The doubled backslash in the source gives a backslash and an n in the file, two characters
    // that the reader has to turn into a line break. The line after it ends with both a carriage
    // return and a line feed, which must not stay in the text.
    Put("string_source", "seed-table", "# texts\nSTRID_A = Hold\n\nSTRID_B = Two\\nlines\r\nSTRID_C = Last one\n");
}

// The kept analytics queue as the sweeper keeps it: one event of each kind that keeps members.
void AnalyticsQueueSeeds() {
    // The members differ with the event, and two events near the end have none beyond their name,
    // so the reader cannot count on one fixed shape.
    Put("analytics_queue", "seed-events",
        R"({"events":[{"cmd":"AwardCoins","reason":22,"amount":25},{"cmd":"JoinedFromFacebookInvite","inviter":"p-1"},)"
        R"({"cmd":"PurchaseCoins","reward":1200,"cost":499,"product":7,"name":"Pile of coins"},)"
        R"({"cmd":"PurchasePowerupWithCoins","item":31,"cost":450},{"cmd":"PurchasePowerupWithRealMoney","cost":99,"product":8,"name":"Pack"},)"
        R"({"cmd":"ReachRank","rank":4},{"cmd":"ProfileProgressMilestone","description":"level five"},)"
        R"({"cmd":"SessionStart"},{"cmd":"UiAction","description":"Navigate to store"},{"cmd":"ConnectToFacebook"}]})");
}

int main(int argc, char** argv) {
    // Exactly one argument is taken, the folder. Anything else prints the usage and ends with 2
    // before a file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Must be set before the calls below, since each seed's path is built from it.
    gOut = argv[1];
    // The functions run one after another in one process and share the singletons. Those that set
    // up a store take it down themselves, so a new one can be added to the list if it does the
    // same and leaves nothing behind.
    RefPackSeeds();
    VantaArchiveSeeds();
    StoreSeeds();
    VantaEnvironmentDataSeeds();
    VantaLegacyRecordsSeeds();
    PushAnswerSeeds();
    CloudStoreSeeds();
    // From here on come the seeds made by the project's file, save and store code, which need the
    // scratch folder to write to before they copy the result.
    PackedFileSeeds();
    SaveSeeds();
    TransformSeeds();
    DataStoreSeeds();
    SaveRoundTripSeeds();
    PlayerRecordSeeds();
    AdSettingsSeeds();
    MarketingContentSeeds();
    GoalRecordsSeeds();
    TournamentRecordsSeeds();
    TournamentRewardsSeeds();
    LevelAwardsSeeds();
    BonusSpinAnswersSeeds();
    CoefficientRewardsSeeds();
    RefundAnswerSeeds();
    RewardedVideoSeeds();
    BonusBoardsSeeds();
    ShopCatalogueSeeds();
    DownloadedCatalogueSeeds();
    GameServerAnswerSeeds();
    AssetIndexSeeds();
    UpdateAnswerSeeds();
    QueryAnswerSeeds();
    NumberedEntrySeeds();
    InboxAnswerSeeds();
    LeaderboardAnswerSeeds();
    BattleAnswerSeeds();
    BattleTierFilesSeeds();
    InboxQueueSeeds();
    // Sets up the store, the profile and the command manager for itself and takes them down again,
    // so it does not depend on the answers written before it.
    SavedCommandQueueSeeds();
    ActionLogSeeds();
    GameSeeds();
    AtlasDescriptionSeeds();
    WebBase64Seeds();
    CustomNodeAttributesSeeds();
    FsmFileSeeds();
    // The font seeds are made in another unit, which cannot reach Put because that belongs to this
    // file alone. It is given a function to call for each seed; the image and bitmap font seeds
    // below are handed the same.
    FontSeeds::Write([](const std::string& target, const std::string& name, const std::string& bytes) {
        Put(target, name, bytes);
    });
    ExtensionReaderSeeds();
    ColladaLoaderSeeds();
    ColladaSceneSeeds();
    AtlasViewsSeeds();
    FontFilesSeeds();
    OutlineLayoutSeeds();
    Mp3DecodeSeeds();
    HttpDateSeeds();
    XmlScanSeeds();
    CertificateSeeds();
    // These seeds are made from the time of the run and from new certificates, so the files change
    // each time the program is run, even if the code has not.
    TlsFlightSeeds();
    HttpResponseSeeds();
    UpnpAnswerSeeds();
    UiEngineSeeds();
    BundleReaderSeeds();
    ModelBundleSeeds();
    BinaryJsonSeeds();
    JsonUiSeeds();
    ArmatureSeeds();
    TmxMapSeeds();
    // Reads documents from the source tree, so the program should be started there or have the
    // source folder in its environment.
    SceneFileSeeds();
    JsonSceneSeeds();
    SuperNovaTablesSeeds();
    SocialSandboxSeeds();
    LocalizationFileSeeds();
    SpriteSheetSeeds();
    ParticleDefinitionSeeds();
    SystemFontTextSeeds();
    StringSourceSeeds();
    AnalyticsQueueSeeds();
    ImageSeeds::Write([](const std::string& target, const std::string& name, const std::string& bytes) {
        Put(target, name, bytes);
    });
    BitmapFontSeeds::Write([](const std::string& target, const std::string& name, const std::string& bytes) {
        Put(target, name, bytes);
    });
    // Reaching the end means that the functions have all returned. A seed that a function passed
    // over does not change this result.
    return 0;
}
