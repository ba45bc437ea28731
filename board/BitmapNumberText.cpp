/*
 * Draws a number or a clock time as a row of quads, one image for each character. Create makes the
 * quads, Init then sets the image prefix and anchors them, and SetNumber and SetTimeMs format a
 * value and pass it to SetText. SetText changes the textures only where the characters differ from
 * the displayed text and, if any did, updates size, visibility and positions. The object is itself
 * a quad, kept transparent, that carries the row's position and size.
 */
#include "board/BitmapNumberText.h"

#include "app/AppUtilities.h"
#include "app/LocStringManager.h"
#include "app/TextConversion.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp::UI {

namespace {

// Decodes UTF-8 instead of widening bytes, so a separator such as U+00A0, two bytes long, becomes
// one character and takes one quad.
kelvstl::string16 Widen(const kelvstl::string& text) { return Utf8ToWide(text.data(), text.data() + text.size()); }

} // namespace

BitmapNumberText::~BitmapNumberText() {
    for (Quad* digit : mDigits) delete digit;
    mDigits.clear();
}

// With the prefix "Num", the character 7 gives "Num_7.tga" and a comma gives "Num_Comma.tga".
irr::core::stringc BitmapNumberText::DigitImageName(const kelvstl::string16& prefix, char16_t character) {
    kelvstl::string16 name = prefix;
    switch (character) {
    case u',': name += u"_Comma.tga"; break;
    case u'.': name += u"_Decimil.tga"; break;
    case u' ': name += u"_Space.tga"; break;
    case u':': name += u"_Colon.tga"; break;
    default:
        name += u'_';
        name += character;
        name += u".tga";
        break;
    }
    // Narrowed by keeping each character's low byte.
    irr::core::stringc narrow;
    for (char16_t c : name) narrow.append(static_cast<char>(c & 0xFF));
    return narrow;
}

// Call before Init, which reaches only the quads that exist. The count is also the longest text
// that can be shown, as SetText ignores characters beyond it. Each quad is the parent of the next,
// so the row forms a chain that starts at this object.
void BitmapNumberText::Create(int32_t count, int32_t meshAnchor, int32_t layer) {
    InitFromMesh(meshAnchor, layer, kFlipNone, nullptr);
    IGraphicalObject* parent = this;
    for (int32_t i = 0; i < count; ++i) {
        Quad* digit = new Quad();
        digit->InitFromMesh(kAnchorTopLeft, layer, kFlipNone, parent);
        mDigits.push_back(digit);
        parent = digit;
    }
}

void BitmapNumberText::Init(const irr::core::stringc& prefix, int32_t anchor, float x, float y) {
    mPrefix.clear();
    // The step through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (irr::u32 i = 0; i < prefix.size(); ++i) mPrefix += static_cast<char16_t>(static_cast<unsigned char>(prefix[i]));
    Quad::Init("", anchor, x, y);
    // The first digit sits at the object's top left and each later one at the top right of the
    // digit before it, so the image widths space the row.
    for (size_t i = 0; i < mDigits.size(); ++i) mDigits[i]->Init("", i == 0 ? kAnchorTopLeft : kAnchorTopRight, 0, 0);
    // The qualified call colours this object's own quad; the override would colour the digits
    // instead.
    Quad::SetColor(0, 0, 0, 0);
}

void BitmapNumberText::SetVisible(bool visible, int32_t delayMs, int32_t durationMs) {
    Quad::SetVisible(visible, delayMs, durationMs);
    for (size_t i = 0; i < mDigits.size(); ++i) {
        // Quads past the end of the text stay hidden: six quads with "42" displayed show two.
        mDigits[i]->SetVisible(visible && i < mDisplayedText.size(), delayMs, durationMs);
        mDigits[i]->RefreshPosition();
    }
}

void BitmapNumberText::Pause() {
    Quad::Pause();
    SetVisible(mTargetVisible, mShowDelayMs, mVisibleDurationMs);
}

void BitmapNumberText::Resume() {
    Quad::Resume();
    SetVisible(mTargetVisible, mShowDelayMs, mVisibleDurationMs);
}

void BitmapNumberText::Release() {
    Quad::Release();
    for (Quad* digit : mDigits) digit->Release();
}

void BitmapNumberText::SetPosition(float x, float y) {
    Quad::SetPosition(x, y);
    // Runs from front to back, so a digit is placed after the parent it hangs on has moved.
    for (Quad* digit : mDigits) {
        if (digit->IsInitialised()) digit->RefreshPosition();
    }
}

void BitmapNumberText::SetScale(float sx, float sy, bool) {
    // Kept for SetText, which applies the scale to each digit that gets a new texture.
    mDigitScaleX = sx;
    mDigitScaleY = sy;
    float width = 0.0f, height = 0.0f;
    for (Quad* digit : mDigits) {
        if (!digit->IsInitialised()) continue;
        digit->SetScale(sx, sy, false);
        width += digit->GetWidth();
        height = std::max(height, digit->GetHeight());
    }
    Quad::SetSize(width, height, false);
    // Placed only after the whole row is scaled, because each digit's place depends on the width
    // of the one before.
    for (Quad* digit : mDigits) {
        if (digit->IsInitialised()) digit->RefreshPosition();
    }
}

void BitmapNumberText::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    for (Quad* digit : mDigits) {
        if (digit->IsInitialised()) digit->SetColor(r, g, b, a);
    }
}

void BitmapNumberText::SetText(const kelvstl::string16& text) {
    const kelvstl::string16 copy = text;
    // Empty text is ignored and the row keeps what it displays.
    if (copy.empty()) return;
    bool changed = false;
    float width = 0.0f, height = 0.0f;
    for (size_t i = 0; i < mDigits.size() && i < copy.size(); ++i) {
        Quad* digit = mDigits[i];
        const char16_t c = copy[i];
        // Going from "129" to "130" leaves the first digit's texture alone and loads the other
        // two.
        if (!(i < mDisplayedText.size() && c == mDisplayedText[i])) {
            digit->SetTexture(DigitImageName(mPrefix, c), true);
            digit->SetScale(mDigitScaleX, mDigitScaleY, false);
            changed = true;
        }
        width += digit->GetWidth();
        height = std::max(height, digit->GetHeight());
    }
    if (!changed) return;
    // Must come before SetVisible, which compares each index with this length: from "99" to "100"
    // the third quad appears only because the length is already 3.
    mDisplayedText = copy;
    SetVisible(IsShown(), 0, 0);
    Quad::SetSize(width, height, false);
    RefreshPosition();
    RefreshShownDigits();
}

void BitmapNumberText::RefreshShownDigits() {
    for (Quad* digit : mDigits) {
        if (digit->IsShown()) digit->RefreshPosition();
    }
}

void BitmapNumberText::SetNumber(int32_t value, bool withSeparator) {
    kelvstl::string text;
    if (withSeparator) {
        text = FormatNumberWithSeparator(value, LocStringManager::GetInstance()->GetString("STRID_CORE_GENERIC_SEPARATOR"));
    } else {
        // The longest value, -2147483648, needs 11 characters and the terminator, so 16 bytes are
        // enough.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", value);
        text = digits;
    }
    SetText(Widen(text));
}

void BitmapNumberText::SetTimeMs(int32_t milliseconds) { SetText(Widen(FormatClockMs(milliseconds))); }

} // namespace Zazi::RivoriApp::UI
