// A text the code puts into a translated one, and the Korean particle written after it in both
// forms: the form the put-in text's last sound takes is kept.
#include "data/strings/InsertedText.h"

#include <gtest/gtest.h>

#include <string>

using Zazi::StringPackager::ChooseParticle;
using Zazi::StringPackager::PutInText;

namespace {

TEST(InsertedText, AKoreanParticleTakesTheFormOfTheLastSoundPutBeforeIt) {
    struct Case {
        const char* value;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // A final consonant, none, and ㄹ, which takes 로 as a vowel does.
        {"폭탄", "%s을(를) 구매했습니다.", "폭탄을 구매했습니다."},
        {"코인 더미", "%s을(를) 구매했습니다.", "코인 더미를 구매했습니다."},
        {"폭탄", "%s은(는) 아직 잠겨 있습니다.", "폭탄은 아직 잠겨 있습니다."},
        {"번개", "%s은(는) 아직 잠겨 있습니다.", "번개는 아직 잠겨 있습니다."},
        {"숫양", "%s이(가) 돌진합니다", "숫양이 돌진합니다"},
        {"미노", "%s이(가) 돌진합니다", "미노가 돌진합니다"},
        {"폭탄", "%s과(와) 함께", "폭탄과 함께"},
        {"번개", "%s과(와) 함께", "번개와 함께"},
        {"플레이어", "%s(으)로 로그인", "플레이어로 로그인"},
        {"차임벨", "%s(으)로 로그인", "차임벨로 로그인"},
        {"지진", "%s(으)로 로그인", "지진으로 로그인"},
        {"지진", "%s(으)로서", "지진으로서"},
        {"차임벨", "%s을(를)", "차임벨을"},
        // Digits by their Korean names: 팔, 오, 영 / 십, 일.
        {"분쇄기 8x8", "%s을(를)", "분쇄기 8x8을"},
        {"크리스마스 15", "%s을(를)", "크리스마스 15를"},
        {"10", "%s(으)로", "10으로"},
        {"1", "%s(으)로", "1로"},
        // Latin letters by their names: 아이, 엠, 엘.
        {"Triple I", "%s을(를)", "Triple I를"},
        {"Sam", "%s은(는)", "Sam은"},
        {"Bill", "%s(으)로", "Bill로"},
        // Marks after the last letter are not read.
        {"리보리!", "%s을(를)", "리보리!를"},
        {"(폭탄)", "%s이(가)", "(폭탄)이"},
        // A last sound not known keeps both forms.
        {"日本", "%s을(를)", "日本을(를)"},
        {"", "%s을(를)", "을(를)"},
        // No particle, or one without its two forms, is left as it is.
        {"폭탄", "%s 필수", "폭탄 필수"},
        {"폭탄", "%s를 기록", "폭탄를 기록"},
        {"폭탄", "구매: %s", "구매: 폭탄"},
        {"폭탄", "no marker", "no marker"},
    };
    for (const Case& c : cases) EXPECT_EQ(PutInText(c.text, "%s", c.value), c.expected) << c.value << " in " << c.text;
}

TEST(InsertedText, OnlyTheFirstMarkerIsReplacedAndTheRestKept) {
    EXPECT_EQ(PutInText("%s(으)로, 친구 %d명과", "%s", "플레이어"), "플레이어로, 친구 %d명과");
    EXPECT_EQ(PutInText("%s(으)로, 친구 %d명과", "%d", "3"), "%s(으)로, 친구 3명과");
    EXPECT_EQ(PutInText("%s and %s", "%s", "a"), "a and %s");
    std::string chosen = "kept";
    EXPECT_EQ(ChooseParticle("폭탄", "", chosen), 0u);
    EXPECT_EQ(chosen, "kept") << "nothing after the value, nothing chosen";
    EXPECT_EQ(ChooseParticle("폭탄", "을(를", chosen), 0u) << "a pair cut short is not a particle";
}

} // namespace
