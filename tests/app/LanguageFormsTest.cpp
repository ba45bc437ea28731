// Times, ranks and counts as each shipped table and its language's rules put them together,
// read from the game's own string package.
#include "app/LanguageConfig.h"
#include "app/TextFormatting.h"
#include "data/resources/Manager.h"
#include "data/strings/InsertedText.h"
#include "data/strings/LanguageRules.h"
#include "data/strings/StringManager.h"
#include "support/KelvStrings.h"
#include "support/PackedResourceScope.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::RivoriApp;

namespace {

using TestSupport::Std;

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;

// The numbers each language's table is read at: where the categories of the languages change.
constexpr std::array<int32_t, 10> kNumbers = {0, 1, 2, 3, 5, 11, 21, 22, 101, 111};
// One time of each unit: two units, a unit alone, the seconds, and a day alone.
constexpr std::array<int64_t, 5> kTimes = {2 * kDay + 5 * kHour, 5 * kHour + 3 * kMinute, 3 * kMinute + 20 * kSecond, 7 * kSecond, kDay};

struct Language {
    int32_t id;
    const char* name;
    std::array<const char*, 10> ranks;
    std::array<const char*, 10> coins;
    std::array<const char*, 5> times;
};

// Written from each language's grammar, not from running the code.
const Language kLanguages[] = {
    {kLanguageEnglish, "English",
     {"0th", "1st", "2nd", "3rd", "5th", "11th", "21st", "22nd", "101st", "111th"},
     {"0 coins", "1 coin", "2 coins", "3 coins", "5 coins", "11 coins", "21 coins", "22 coins", "101 coins", "111 coins"},
     {"2d 5h", "5h 3m", "3m 20s", "7s", "1d"}},
    {kLanguageFrench, "French",
     {"0e", "1er", "2e", "3e", "5e", "11e", "21e", "22e", "101e", "111e"},
     {"0 pièce", "1 pièce", "2 pièces", "3 pièces", "5 pièces", "11 pièces", "21 pièces", "22 pièces", "101 pièces", "111 pièces"},
     {"2j 5h", "5h 3min", "3min 20s", "7s", "1j"}},
    {kLanguageGerman, "German",
     {"0.", "1.", "2.", "3.", "5.", "11.", "21.", "22.", "101.", "111."},
     {"0 Münzen", "1 Münze", "2 Münzen", "3 Münzen", "5 Münzen", "11 Münzen", "21 Münzen", "22 Münzen", "101 Münzen", "111 Münzen"},
     {"2 T, 5 Std.", "5 Std., 3 Min.", "3 Min., 20 Sek.", "7 Sek.", "1 T"}},
    {kLanguageSpanish, "Spanish",
     {"0.º", "1.º", "2.º", "3.º", "5.º", "11.º", "21.º", "22.º", "101.º", "111.º"},
     {"0 monedas", "1 moneda", "2 monedas", "3 monedas", "5 monedas", "11 monedas", "21 monedas", "22 monedas", "101 monedas", "111 monedas"},
     {"2d 5h", "5h 3min", "3min 20s", "7s", "1d"}},
    {kLanguageItalian, "Italian",
     {"0º", "1º", "2º", "3º", "5º", "11º", "21º", "22º", "101º", "111º"},
     {"0 monete", "1 moneta", "2 monete", "3 monete", "5 monete", "11 monete", "21 monete", "22 monete", "101 monete", "111 monete"},
     {"2gg 5h", "5h 3min", "3min 20s", "7s", "1g"}},
    {kLanguageDutch, "Dutch",
     {"0e", "1e", "2e", "3e", "5e", "11e", "21e", "22e", "101e", "111e"},
     {"0 munten", "1 munt", "2 munten", "3 munten", "5 munten", "11 munten", "21 munten", "22 munten", "101 munten", "111 munten"},
     {"2 d, 5 u", "5 u, 3 m", "3 m, 20 s", "7 s", "1 d"}},
    {kLanguageBrazilian, "Brazilian Portuguese",
     {"0º", "1º", "2º", "3º", "5º", "11º", "21º", "22º", "101º", "111º"},
     {"0 moedas", "1 moeda", "2 moedas", "3 moedas", "5 moedas", "11 moedas", "21 moedas", "22 moedas", "101 moedas", "111 moedas"},
     {"2 dias 5 h", "5 h 3 min", "3 min 20 s", "7 s", "1 dia"}},
    {kLanguageRussian, "Russian",
     {"0-е", "1-е", "2-е", "3-е", "5-е", "11-е", "21-е", "22-е", "101-е", "111-е"},
     {"0 монет", "1 монета", "2 монеты", "3 монеты", "5 монет", "11 монет", "21 монета", "22 монеты", "101 монета", "111 монет"},
     {"2 д. 5 ч", "5 ч 3 мин", "3 мин 20 с", "7 с", "1 д."}},
    {kLanguageJapanese, "Japanese",
     {"0位", "1位", "2位", "3位", "5位", "11位", "21位", "22位", "101位", "111位"},
     {"0コイン", "1コイン", "2コイン", "3コイン", "5コイン", "11コイン", "21コイン", "22コイン", "101コイン", "111コイン"},
     {"2日5時間", "5時間3分", "3分20秒", "7秒", "1日"}},
    {kLanguageChinese, "Chinese",
     {"第0名", "第1名", "第2名", "第3名", "第5名", "第11名", "第21名", "第22名", "第101名", "第111名"},
     {"0枚金币", "1枚金币", "2枚金币", "3枚金币", "5枚金币", "11枚金币", "21枚金币", "22枚金币", "101枚金币", "111枚金币"},
     {"2天5小时", "5小时3分钟", "3分钟20秒", "7秒", "1天"}},
    {kLanguageKorean, "Korean",
     {"0위", "1위", "2위", "3위", "5위", "11위", "21위", "22위", "101위", "111위"},
     {"코인 0개", "코인 1개", "코인 2개", "코인 3개", "코인 5개", "코인 11개", "코인 21개", "코인 22개", "코인 101개", "코인 111개"},
     {"2일 5시간", "5시간 3분", "3분 20초", "7초", "1일"}},
};

class LanguageFormsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mResources.AddPackage(TestSupport::SourceDir() + "/assets/Assets/strings.db")); }

    bool Load(int32_t language) {
        const kelvstl::string16 table = GetStringTableFileName(language);
        return mStrings.LoadTableFile(static_cast<uint32_t>(language), Zazi::ResourceMan::GetManager(), table.c_str());
    }

    TestSupport::PackedResourceScope mResources;
    Zazi::StringPackager::StringManager mStrings;
};

TEST_F(LanguageFormsTest, EachLanguageWritesRanksCountsAndTimesByItsOwnRules) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        ASSERT_TRUE(Load(language.id));
        for (size_t i = 0; i < kNumbers.size(); ++i) {
            EXPECT_EQ(Std(FormatOrdinal(kNumbers[i])), language.ranks[i]) << "rank " << kNumbers[i];
            EXPECT_EQ(Std(FormatCount(kCoinCount, kNumbers[i])), language.coins[i]) << "coins " << kNumbers[i];
        }
        for (size_t i = 0; i < kTimes.size(); ++i) EXPECT_EQ(Std(FormatDuration(kTimes[i])), language.times[i]) << "time " << kTimes[i];
    }
}

// Large numbers written short by each language's own forms and its table's decimal mark: no
// English letter or point outside English, and Japanese and Chinese count in ten thousands. A
// price keeps every digit, and one below ten thousand is written whole.
TEST_F(LanguageFormsTest, EachLanguageWritesLargeNumbersShortByItsOwnForms) {
    struct Case {
        int32_t language;
        const char* price1500;    // exact
        const char* price9999;    // exact
        const char* price12500;   // exact
        const char* goal25000;    // rounded
        const char* goal1500000;  // rounded
    };
    const Case cases[] = {
        {kLanguageEnglish, "1,500", "9,999", "12.5K", "25K", "1.5M"},
        {kLanguageFrench, "1\u00a0500", "9\u00a0999", "12,5\u00a0k", "25\u00a0k", "1,5\u00a0M"},
        {kLanguageGerman, "1.500", "9.999", "12.500", "25.000", "1,5\u00a0Mio."},
        {kLanguageSpanish, "1.500", "9.999", "12,5\u00a0mil", "25\u00a0mil", "1,5\u00a0M"},
        {kLanguageItalian, "1.500", "9.999", "12.500", "25.000", "1,5\u00a0Mln"},
        {kLanguageDutch, "1.500", "9.999", "12,5K", "25K", "1,5\u00a0mln."},
        {kLanguageBrazilian, "1.500", "9.999", "12,5\u00a0mil", "25\u00a0mil", "1,5\u00a0mi"},
        {kLanguageRussian, "1\u00a0500", "9\u00a0999", "12,5\u00a0тыс.", "25\u00a0тыс.", "1,5\u00a0млн"},
        {kLanguageJapanese, "1,500", "9,999", "1.25万", "2.5万", "150万"},
        {kLanguageChinese, "1,500", "9,999", "1.25万", "2.5万", "150万"},
        {kLanguageKorean, "1,500", "9,999", "1.25만", "2.5만", "150만"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Load(c.language));
        EXPECT_EQ(Std(FormatShortNumber(1500, ShortNumberForm::kExact)), c.price1500);
        EXPECT_EQ(Std(FormatShortNumber(9999, ShortNumberForm::kExact)), c.price9999);
        EXPECT_EQ(Std(FormatShortNumber(12500, ShortNumberForm::kExact)), c.price12500);
        EXPECT_EQ(Std(FormatShortNumber(25000)), c.goal25000);
        EXPECT_EQ(Std(FormatShortNumber(1500000)), c.goal1500000);
    }
}

// The texts the store and the tournaments build around a number or a title, from each language's
// own template: no English "30% " before the word, no " : " between a label and its value.
TEST_F(LanguageFormsTest, EachLanguageBuildsItsBadgesAndObjectiveLineFromItsOwnTemplates) {
    struct Case {
        int32_t language;
        const char* priceCut;   // 30
        const char* bonus;      // 30
        const char* objective;  // "Clear 10 rows"
    };
    const Case cases[] = {
        {kLanguageEnglish, "30% OFF", "30% MORE", "Objective: Clear 10 rows"},
        {kLanguageFrench, "30\u00a0% DE RÉDUCTION", "30\u00a0% EN PLUS", "Objectif : Clear 10 rows"},
        {kLanguageGerman, "30\u00a0% RABATT", "30\u00a0% MEHR", "Ziel: Clear 10 rows"},
        {kLanguageSpanish, "30\u00a0% DE DESCUENTO", "30\u00a0% MÁS", "Objetivo: Clear 10 rows"},
        {kLanguageItalian, "30% DI SCONTO", "30% IN PIÙ", "Obiettivo: Clear 10 rows"},
        {kLanguageDutch, "30% KORTING", "30% EXTRA", "Doel: Clear 10 rows"},
        {kLanguageBrazilian, "30% DE DESCONTO", "30% A MAIS", "Objetivo: Clear 10 rows"},
        {kLanguageRussian, "СКИДКА 30%", "+30%", "Цель: Clear 10 rows"},
        {kLanguageJapanese, "30%オフ", "30%増量", "目標：Clear 10 rows"},
        {kLanguageChinese, "优惠30%", "多送30%", "目标：Clear 10 rows"},
        {kLanguageKorean, "30% 할인", "30% 추가", "목표: Clear 10 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Load(c.language));
        EXPECT_EQ(Std(FormatSaleBadge(30, kPriceCutBadge)), c.priceCut);
        EXPECT_EQ(Std(FormatSaleBadge(30, kBonusBadge)), c.bonus);
        EXPECT_EQ(Std(FormatObjectiveLine("Clear 10 rows")), c.objective);
    }
}

// The Korean texts that put a name in before a particle read right for a name of either ending,
// as the store's product, the locked power-up and the sandbox's player put them in.
TEST_F(LanguageFormsTest, KoreanParticlesAfterAPutInNameTakeItsForm) {
    ASSERT_TRUE(Load(kLanguageKorean));
    const auto put = [this](const char* id, const char* name) {
        return Zazi::StringPackager::PutInText(mStrings.GetString(kelvstl::string(id)).c_str(), "%s", name);
    };
    EXPECT_EQ(put("STRID_CORE_CONSUMABLE_LOCKED", "폭탄"), "폭탄은 아직 잠겨 있습니다.");
    EXPECT_EQ(put("STRID_CORE_CONSUMABLE_LOCKED", "번개"), "번개는 아직 잠겨 있습니다.");
    // These go on past the name's particle: their start is what is read here.
    const auto start = [&put](const char* id, const char* name, const std::string& expected) { return put(id, name).substr(0, expected.size()); };
    EXPECT_EQ(start("STRID_CORE_POPUP_PURCHASE_SUCCESS_BODY", "코인 상자", "코인 상자를 "), "코인 상자를 ");
    EXPECT_EQ(start("STRID_CORE_POPUP_PURCHASE_SUCCESS_BODY", "스타터 묶음", "스타터 묶음을 "), "스타터 묶음을 ");
    EXPECT_EQ(start("STRID_CORE_SOCIAL_SANDBOX_ASK", "민준", "민준으로,"), "민준으로,");
    EXPECT_EQ(start("STRID_CORE_SOCIAL_SANDBOX_ASK", "서연이", "서연이로,"), "서연이로,");
}

TEST_F(LanguageFormsTest, CountsAndRanksPastAThousandAreGroupedAndTakeTheFormsOfTheirMagnitude) {
    struct Case {
        int32_t language;
        int32_t count;
        const char* coins;
        const char* spins;
        const char* rank;
    };
    const Case cases[] = {
        {kLanguageEnglish, 1001, "1,001 coins", "1,001 spins", "1,001st"},
        {kLanguageEnglish, 1012, "1,012 coins", "1,012 spins", "1,012th"},
        // A round million takes "de" in French, Spanish and Portuguese, "di" in Italian.
        {kLanguageFrench, 1000000, "1\u00a0000\u00a0000 de pièces", "1\u00a0000\u00a0000 de tours", "1\u00a0000\u00a0000e"},
        {kLanguageFrench, 1000001, "1\u00a0000\u00a0001 pièces", "1\u00a0000\u00a0001 tours", "1\u00a0000\u00a0001e"},
        {kLanguageSpanish, 2000000, "2.000.000 de monedas", "2.000.000 de giros", "2.000.000.º"},
        {kLanguageItalian, 1000000, "1.000.000 di monete", "1.000.000 di giri", "1.000.000º"},
        {kLanguageBrazilian, 3000000, "3.000.000 de moedas", "3.000.000 de giros", "3.000.000º"},
        {kLanguageRussian, 1001, "1\u00a0001 монета", "1\u00a0001 вращение", "1\u00a0001-е"},
        {kLanguageRussian, 1004, "1\u00a0004 монеты", "1\u00a0004 вращения", "1\u00a0004-е"},
        {kLanguageRussian, 1011, "1\u00a0011 монет", "1\u00a0011 вращений", "1\u00a0011-е"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(c.language));
        EXPECT_EQ(Std(FormatCount(kCoinCount, c.count)), c.coins) << c.language << " " << c.count;
        EXPECT_EQ(Std(FormatCount(kSpinCount, c.count)), c.spins) << c.language << " " << c.count;
        EXPECT_EQ(Std(FormatOrdinal(c.count)), c.rank) << c.language << " " << c.count;
    }
}

// How much of a download is done, in each language's own units and decimal mark: whole
// kilobytes below a megabyte, megabytes with one decimal, cut down, both numbers in the unit of
// the whole and the unit once.
TEST_F(LanguageFormsTest, EachLanguageWritesADownloadsProgressInItsOwnUnitsAndDecimalMark) {
    constexpr uint64_t kMb = 1048576;
    // 3.2 of 12.5 MB; none of 12.5 MB; 1.99 MB cut to 1.9; 99.99 MB cut to 99.9; 150.5 of
    // 250 MB, whole from a hundred; 1,000 of 1,234.5 MB; 1,000 bytes of 830 kB; 2,000 bytes.
    const std::array<std::pair<uint64_t, uint64_t>, 8> sizes = {{{3 * kMb + 209716, 25 * kMb / 2},
                                                                 {0, 25 * kMb / 2},
                                                                 {2 * kMb - 1, 2 * kMb - 1},
                                                                 {100 * kMb - 1, 100 * kMb - 1},
                                                                 {301 * kMb / 2, 250 * kMb},
                                                                 {1000 * kMb, 2469 * kMb / 2},
                                                                 {1000, 850000},
                                                                 {2000, 2000}}};
    struct Case {
        int32_t language;
        std::array<const char*, 8> texts;
    };
    const Case cases[] = {
        {kLanguageEnglish, {"3.2/12.5 MB", "0.0/12.5 MB", "1.9/1.9 MB", "99.9/99.9 MB", "150/250 MB", "1,000/1,234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageRussian, {"3,2/12,5 МБ", "0,0/12,5 МБ", "1,9/1,9 МБ", "99,9/99,9 МБ", "150/250 МБ", "1\u00a0000/1\u00a0234 МБ", "0/830 кБ", "1/1 кБ"}},
        {kLanguageFrench,
         {"3,2/12,5\u202fMo", "0,0/12,5\u202fMo", "1,9/1,9\u202fMo", "99,9/99,9\u202fMo", "150/250\u202fMo", "1\u00a0000/1\u00a0234\u202fMo", "0/830\u202fko",
          "1/1\u202fko"}},
        {kLanguageGerman, {"3,2/12,5 MB", "0,0/12,5 MB", "1,9/1,9 MB", "99,9/99,9 MB", "150/250 MB", "1.000/1.234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageSpanish, {"3,2/12,5 MB", "0,0/12,5 MB", "1,9/1,9 MB", "99,9/99,9 MB", "150/250 MB", "1.000/1.234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageItalian, {"3,2/12,5 MB", "0,0/12,5 MB", "1,9/1,9 MB", "99,9/99,9 MB", "150/250 MB", "1.000/1.234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageDutch, {"3,2/12,5 MB", "0,0/12,5 MB", "1,9/1,9 MB", "99,9/99,9 MB", "150/250 MB", "1.000/1.234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageBrazilian, {"3,2/12,5 MB", "0,0/12,5 MB", "1,9/1,9 MB", "99,9/99,9 MB", "150/250 MB", "1.000/1.234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageJapanese, {"3.2/12.5 MB", "0.0/12.5 MB", "1.9/1.9 MB", "99.9/99.9 MB", "150/250 MB", "1,000/1,234 MB", "0/830 KB", "1/1 KB"}},
        {kLanguageChinese, {"3.2/12.5 MB", "0.0/12.5 MB", "1.9/1.9 MB", "99.9/99.9 MB", "150/250 MB", "1,000/1,234 MB", "0/830 kB", "1/1 kB"}},
        {kLanguageKorean, {"3.2/12.5MB", "0.0/12.5MB", "1.9/1.9MB", "99.9/99.9MB", "150/250MB", "1,000/1,234MB", "0/830kB", "1/1kB"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(c.language));
        SCOPED_TRACE(c.language);
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(Std(FormatByteProgress(sizes[i].first, sizes[i].second)), c.texts[i]) << sizes[i].first << " of " << sizes[i].second;
        }
        // The short numbers' decimal mark, from the table, is the one the language's rules give.
        EXPECT_EQ(Std(GetLocalizedText("STRID_CORE_GENERIC_DECIMAL")), Zazi::StringPackager::GetLanguageRules(static_cast<uint32_t>(c.language)).mDecimalMark);
    }
}

// Every shipped language but English writes its own units and ranks: an English ordinal suffix
// after a number, or (in a language not written in Latin letters) any ASCII letter in a time,
// a rank or a count, or in a download's size where the language names its units in its own
// letters, is a text built by English rules.
TEST_F(LanguageFormsTest, NoBuiltTextOfAnotherLanguageCarriesAnEnglishSuffixOrAsciiUnitLetter) {
    const std::regex englishSuffix("[0-9](st|nd|rd|th)\\b");
    const std::regex asciiLetter("[A-Za-z]");
    const std::vector<int32_t> ownScript = {kLanguageRussian, kLanguageJapanese, kLanguageChinese, kLanguageKorean};
    std::vector<int64_t> times;
    for (int64_t t : {kSecond, kMinute, kHour, kDay}) {
        for (int64_t n : {1, 2, 3, 5, 11, 21, 22, 59}) times.push_back(n * t + (t > kSecond ? n * t / 60 : 0));
    }
    int checked = 0;
    for (int32_t language = 0; language < 32; ++language) {
        if (language == kLanguageEnglish || !IsLanguageOffered(language) || GetStringTableFileName(language).empty()) continue;
        if (!Load(language)) continue;
        ++checked;
        const bool own = std::find(ownScript.begin(), ownScript.end(), language) != ownScript.end();
        std::vector<std::string> texts;
        for (int32_t n = 0; n <= 200; ++n) {
            texts.push_back(Std(FormatOrdinal(n)));
            texts.push_back(Std(FormatCount(kCoinCount, n)));
            texts.push_back(Std(FormatCount(kSpinCount, n)));
        }
        for (int64_t t : times) texts.push_back(Std(FormatDuration(t)));
        for (const std::string& text : texts) {
            EXPECT_FALSE(std::regex_search(text, englishSuffix)) << "language " << language << ": " << text;
            if (own) EXPECT_FALSE(std::regex_search(text, asciiLetter)) << "language " << language << ": " << text;
        }
        // Japanese, Chinese and Korean write kB and MB in Latin letters, as their own rules do;
        // Russian has letters of its own for them.
        if (language == kLanguageRussian) {
            for (uint64_t bytes : {uint64_t{0}, uint64_t{1023}, uint64_t{1024}, uint64_t{1048575}, uint64_t{1048576}, uint64_t{13107200}}) {
                const std::string progress =
                    Std(FormatCheckedTemplate("STRID_CORE_DLC_PROGRESS", "Downloading %s", {FormatByteProgress(bytes / 2, bytes)}));
                EXPECT_FALSE(std::regex_search(progress, asciiLetter)) << "language " << language << ": " << progress;
            }
        }
    }
    EXPECT_GE(checked, 10) << "every shipped translation is read";
}

} // namespace
