#include "data/strings/InsertedText.h"

#include <cstdint>

namespace Zazi::StringPackager {

namespace {

enum class LastSound { kUnknown, kVowel, kRieul, kConsonant };

// The code point that ends at `end` (exclusive) and where it starts; 0 for broken UTF-8.
char32_t CodePointBefore(std::string_view text, size_t end, size_t& start) {
    start = end;
    if (end == 0) return 0;
    size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const size_t length = end - at;
    char32_t point = 0;
    if (length == 1 && byte(at) < 0x80) point = byte(at);
    else if (length == 2 && (byte(at) & 0xE0) == 0xC0) point = ((byte(at) & 0x1Fu) << 6) | (byte(at + 1) & 0x3Fu);
    else if (length == 3 && (byte(at) & 0xF0) == 0xE0)
        point = ((byte(at) & 0x0Fu) << 12) | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
    else if (length == 4 && (byte(at) & 0xF8) == 0xF0)
        point = ((byte(at) & 0x07u) << 18) | ((byte(at + 1) & 0x3Fu) << 12) | ((byte(at + 2) & 0x3Fu) << 6) | (byte(at + 3) & 0x3Fu);
    start = at;
    return point;
}

// How the text ends when read aloud in Korean: a Hangul syllable by its final consonant, a digit
// by its Korean name (일, 이, 삼, ...; a last 0 is 영, 십, 백, 천 or 만, all closed), a Latin
// letter by its name (엘, 엠, 엔 and 알 end closed). Marks and spaces after it are not read.
LastSound LastSoundOf(std::string_view text) {
    size_t end = text.size();
    while (end > 0) {
        size_t start = 0;
        const char32_t c = CodePointBefore(text, end, start);
        if (c >= 0xAC00 && c <= 0xD7A3) {
            const int final = static_cast<int>((c - 0xAC00) % 28);
            return final == 0 ? LastSound::kVowel : final == 8 ? LastSound::kRieul : LastSound::kConsonant;
        }
        if (c >= '0' && c <= '9') {
            // 영 십 백 천 만 (0), 일 (1), 이 (2), 삼 (3), 사 (4), 오 (5), 육 (6), 칠 (7), 팔 (8), 구 (9).
            constexpr LastSound kDigits[10] = {LastSound::kConsonant, LastSound::kRieul,     LastSound::kVowel, LastSound::kConsonant,
                                               LastSound::kVowel,     LastSound::kVowel,     LastSound::kConsonant, LastSound::kRieul,
                                               LastSound::kRieul,     LastSound::kVowel};
            return kDigits[c - '0'];
        }
        const char32_t letter = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        if (letter >= 'A' && letter <= 'Z') {
            if (letter == 'L' || letter == 'R') return LastSound::kRieul;
            return letter == 'M' || letter == 'N' ? LastSound::kConsonant : LastSound::kVowel;
        }
        // Spaces, marks and closing brackets are passed over; any other letter is not known.
        const bool passedOver = (c >= ' ' && c < 0x80) || c == 0xA0 || c == 0x3002 || c == 0xFF01 || c == 0xFF1F || c == 0x201D || c == 0x2019;
        if (!passedOver) return LastSound::kUnknown;
        end = start;
    }
    return LastSound::kUnknown;
}

struct Particle {
    const char* written;       // as the table writes it
    const char* afterClosed;   // after a final consonant
    const char* afterOpen;     // after a vowel
    bool rieulIsOpen;          // ㄹ counts as a vowel (으로 is 로 after ㄹ)
};

// Longest first, so that "(으)로서" is not read as "(으)로".
constexpr Particle kParticles[] = {
    {"(으)로서", "으로서", "로서", true}, {"(으)로써", "으로써", "로써", true}, {"(으)로", "으로", "로", true},
    {"(이)라고", "이라고", "라고", false}, {"(이)나", "이나", "나", false},     {"(이)라", "이라", "라", false},
    {"(이)여", "이여", "여", false},      {"을(를)", "을", "를", false},       {"를(을)", "을", "를", false},
    {"은(는)", "은", "는", false},        {"는(은)", "은", "는", false},       {"이(가)", "이", "가", false},
    {"가(이)", "이", "가", false},        {"과(와)", "과", "와", false},       {"와(과)", "과", "와", false},
    {"아(야)", "아", "야", false},        {"야(아)", "아", "야", false},
};

} // namespace

size_t ChooseParticle(std::string_view value, std::string_view after, std::string& chosen) {
    for (const Particle& particle : kParticles) {
        const std::string_view written(particle.written);
        if (after.substr(0, written.size()) != written) continue;
        const LastSound sound = LastSoundOf(value);
        if (sound == LastSound::kUnknown) return 0;
        const bool closed = sound == LastSound::kConsonant || (sound == LastSound::kRieul && !particle.rieulIsOpen);
        chosen = closed ? particle.afterClosed : particle.afterOpen;
        return written.size();
    }
    return 0;
}

std::string PutInText(std::string_view text, std::string_view marker, std::string_view value) {
    const size_t at = marker.empty() ? std::string_view::npos : text.find(marker);
    if (at == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, at));
    out += value;
    const std::string_view rest = text.substr(at + marker.size());
    std::string particle;
    const size_t written = ChooseParticle(value, rest, particle);
    out += particle;
    out += rest.substr(written);
    return out;
}

} // namespace Zazi::StringPackager
