#pragma once
// The text generator over a real font: the free sans the game's Latin families stand for,
// read straight from its Debian package, as style 101 at 20 pixels. For tests and benchmarks of
// the board's texts.
#include "app/FontManager.h"
#include "board/GameFontAliases.h"
#include "board/TextGenerator.h"
#include "text/layout/TextStyle.h"

#include <cstdint>

namespace TestSupport {

inline constexpr uint32_t kTestTextStyle = 101;
inline constexpr float kTestTextSize = 20.0f;

class TestTextFonts : public Zazi::RivoriApp::FontManager {
public:
    void SetLanguage(const int32_t&) override {}
    void ApplyLanguage(const int32_t&) override {}
    void BuildStyles() override {}
    void LoadFonts() override {
        GetTextService().OpenAssetStream(Zazi::RivoriApp::GameFontAliases::kSans.mPackagePath);
    }
    void InitStyles() override {
        Zazi::Text::TextStyle style;
        style.SetFamily(0, Zazi::RivoriApp::GameFontAliases::kSans.mFamily);
        style.mSize = kTestTextSize;
        style.mSmooth = 1;
        AddStyle(style);
    }
};

// Starts the generator singleton on the test fonts (without a display: the published display
// size); StopTextGenerator frees it again.
inline Zazi::RivoriApp::TextGenerator* StartTextGenerator() {
    Zazi::RivoriApp::TextGenerator* generator = Zazi::RivoriApp::TextGenerator::GetInstance();
    generator->Init(nullptr, new TestTextFonts());
    return generator;
}

inline void StopTextGenerator() {
    Zazi::RivoriApp::TextGenerator* generator = Zazi::RivoriApp::TextGenerator::GetInstance();
    generator->ReleaseAllTextMeshes();
    generator->Shutdown();
    Zazi::RivoriApp::TextGenerator::DestroyInstance();
}

} // namespace TestSupport
