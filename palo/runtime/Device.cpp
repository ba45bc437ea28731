/*
 * Answers the engine's device questions: screen density, text drawn into bitmaps, and
 * accelerometer input. For text, one layout step measures the lines and sizes the bitmap, and both
 * the size query and the drawing call use it, so their sizes agree. For motion, Device passes its
 * settings to a shared dispatcher, which listens to a motion source, turns the samples to the
 * interface orientation and sends them through the director's event dispatcher. The density and
 * the dispatcher are kept in globals.
 */
#include "palo/runtime/Device.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/runtime/PLAccelerometerDispatcher.h"
#include "palo/runtime/SystemFontText.h"
#include "platform/MainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace palo2d {

namespace {

// Pixels per inch of the handheld kinds of device at one pixel per point.
constexpr int kTabletDensity = 132;
constexpr int kPhoneDensity = 163;
constexpr int kOtherDensity = 160;

// The width and height go out as 16-bit values, and no texture of this class of device is
// larger: a bigger bitmap is refused rather than handed on with a wrapped size.
constexpr float kMaxBitmapSide = 16384.0f;

// The density is computed at first use (-1 means not yet) and again when the main screen's
// generation number changes.
int gDensity = -1;
uint32_t gDensityScreen = 0;

PLAccelerometerDispatcher* gAccelerometerDispatcher = nullptr;

// A box side as a whole number of pixels; a negative or non-number side is no box.
float wholeBoxSide(float side) {
    // The comparison is written so that a non-number fails it too. The cap at 4.0e9 keeps the
    // conversion within unsigned range; 100.7 becomes 100.
    if (!(side > 0.0f)) return 0.0f;
    return static_cast<float>(static_cast<unsigned>(std::min(side, 4.0e9f)));
}

} // namespace

void Device::setAccelerometerEnabled(bool isEnabled) {
    PLAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval) {
    PLAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

// Uses the measured density where there is one, otherwise a base density times the scale. A phone
// at scale 2 gives 326, a tablet at scale 2 gives 264, and an unknown kind counts as a phone. With
// no main screen the default metrics decide.
int Device::getDPI() {
    const uint32_t screenGeneration = Zazi::Brasq::GetMainScreenGeneration();
    if (gDensity != -1 && gDensityScreen == screenGeneration) return gDensity;
    Zazi::Brasq::MainScreenMetrics metrics;
    if (Zazi::Brasq::IMainScreen* screen = Zazi::Brasq::GetMainScreen()) metrics = screen->GetMetrics();
    if (metrics.mMeasuredDpi > 0.0f) {
        // A desktop's window system measures its screen: that is the density itself.
        gDensity = static_cast<int>(metrics.mMeasuredDpi);
    } else {
        const float scale = metrics.mScale > 0.0f ? metrics.mScale : 1.0f;
        int base = kOtherDensity;
        if (metrics.mIdiom == Zazi::Brasq::MainScreenMetrics::kIdiomTablet) base = kTabletDensity;
        else if (metrics.mIdiom == Zazi::Brasq::MainScreenMetrics::kIdiomPhone ||
                 metrics.mIdiom == Zazi::Brasq::MainScreenMetrics::kIdiomUnknown)
            base = kPhoneDensity;
        gDensity = static_cast<int>(scale * static_cast<float>(base));
    }
    gDensityScreen = screenGeneration;
    return gDensity;
}

namespace {

// Where the measured lines go in the bitmap of one text, and the bitmap's size.
struct TextBitmapLayout {
    // The width the lines are aligned within; it leaves out the stroke margins.
    float textWidth = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    int pixelsWide = 0;
    int pixelsHigh = 0;
};

// Opens the font and measures the text as the bitmap will hold it; false for no text, no usable
// font or a bitmap of no size or too big a side.
bool layOutTextBitmap(SystemFontText& font, const char* text, const FontDefinition& textDefinition, int align,
                      TextBitmapLayout& layout) {
    const float boxWidth = wholeBoxSide(textDefinition._dimensions.width);
    const float boxHeight = wholeBoxSide(textDefinition._dimensions.height);
    if (!text || !*text) return false;

    if (!font.open(textDefinition._fontName, textDefinition._fontSize)) return false;
    const Size measured = font.measure(text, boxWidth, boxHeight);
    float textWidth = measured.width;
    float textHeight = measured.height;

    // The align value carries a horizontal and a vertical part under separate masks; the
    // horizontal part is used when drawing.
    const int vertical = align & TextAlignCode::kVerticalMask;
    float startY = 0.0f;
    if (boxHeight > textHeight && vertical != TextAlignCode::kTop) {
        // Whole pixels: a box 50 high with text 21 high starts the text at 14 when centred (29 / 2
        // = 14.5) and at 29 at the bottom. Text as high as the box or higher starts at 0.
        startY = vertical == TextAlignCode::kVCenter ? static_cast<float>(static_cast<int>((boxHeight - textHeight) / 2.0f))
                                                     : static_cast<float>(static_cast<int>(boxHeight - textHeight));
    }
    // The box can enlarge the bitmap but not shrink it: text measured 130 wide in a box of 100
    // keeps 130. A side of 0 leaves the measured size as it is.
    if (boxWidth != 0.0f) textWidth = std::max(boxWidth, textWidth);
    if (boxHeight != 0.0f) textHeight = std::max(boxHeight, textHeight);

    const bool stroke = textDefinition._stroke._strokeEnabled;
    const float strokeSize = textDefinition._stroke._strokeSize;
    // Rounded up to whole pixels: a stroke of 1.5 gives a margin of 2, so a 100 x 20 text needs a
    // 104 x 24 bitmap.
    const float margin = stroke && strokeSize > 0.0f ? std::ceil(strokeSize) : 0.0f;
    const float bitmapWidth = textWidth + 2.0f * margin;
    const float bitmapHeight = textHeight + 2.0f * margin;
    // The negated test also refuses sizes that are not numbers. The upper limit keeps both sides
    // within the int16_t casts of the callers.
    if (!(bitmapWidth >= 1.0f && bitmapHeight >= 1.0f) || bitmapWidth > kMaxBitmapSide || bitmapHeight > kMaxBitmapSide)
        return false;
    layout.textWidth = textWidth;
    // The block of lines keeps the stroke margin on every side, so an outline drawn at the left
    // or right edge of its box stays whole.
    layout.left = margin;
    layout.top = margin + startY;
    layout.pixelsWide = static_cast<int>(bitmapWidth);
    layout.pixelsHigh = static_cast<int>(bitmapHeight);
    return true;
}

} // namespace

// Lays the text out without drawing it. On false, width and height are left untouched.
bool Device::getTextureSizeForText(const char* text, const FontDefinition& textDefinition, int align, int& width,
                                   int& height) {
    SystemFontText font;
    TextBitmapLayout layout;
    if (!layOutTextBitmap(font, text, textDefinition, align, layout)) return false;
    width = static_cast<int16_t>(layout.pixelsWide);
    height = static_cast<int16_t>(layout.pixelsHigh);
    return true;
}

// On failure the returned Data is empty and width, height and hasPremultipliedAlpha keep the
// caller's values, so the result has to be checked before they are read.
Data Device::getTextureDataForText(const char* text, const FontDefinition& textDefinition, int align, int& width,
                                   int& height, bool& hasPremultipliedAlpha) {
    Data result;
    SystemFontText font;
    TextBitmapLayout layout;
    if (!layOutTextBitmap(font, text, textDefinition, align, layout)) return result;
    const int pixelsWide = layout.pixelsWide;
    const int pixelsHigh = layout.pixelsHigh;
    // Four bytes per pixel; at the largest allowed sides this is 16384 x 16384 x 4, or 1 GiB.
    const size_t size = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * 4;
    // Zeroed, so pixels that no glyph touches stay fully transparent. The block must come from the
    // malloc family because Data frees it.
    auto* bytes = static_cast<unsigned char*>(std::calloc(size, 1));
    if (!bytes) return result;

    const int horizontal = align & TextAlignCode::kHorizontalMask;
    // The stroke goes in first so that the fill, drawn at the same position, lies over it.
    if (textDefinition._stroke._strokeEnabled) {
        const SystemFontText::Colour strokeColour{textDefinition._stroke._strokeColor.r,
                                                  textDefinition._stroke._strokeColor.g,
                                                  textDefinition._stroke._strokeColor.b,
                                                  textDefinition._stroke._strokeAlpha};
        font.draw(bytes, pixelsWide, pixelsHigh, layout.left, layout.top, layout.textWidth, horizontal, strokeColour, true,
                  textDefinition._stroke._strokeSize);
    }
    const SystemFontText::Colour fillColour{textDefinition._fontFillColor.r, textDefinition._fontFillColor.g,
                                            textDefinition._fontFillColor.b, textDefinition._fontAlpha};
    font.draw(bytes, pixelsWide, pixelsHigh, layout.left, layout.top, layout.textWidth, horizontal, fillColour, false, 0.0f);

    width = static_cast<int16_t>(pixelsWide);
    height = static_cast<int16_t>(pixelsHigh);
    // Ownership of the block passes to the result without a copy; the result held nothing before,
    // so no block is lost.
    result.fastSet(bytes, static_cast<ssize_t>(size));
    hasPremultipliedAlpha = true;
    return result;
}

PLAccelerometerDispatcher* PLAccelerometerDispatcher::sharedAccelerometerDispather() {
    if (!gAccelerometerDispatcher) gAccelerometerDispatcher = new PLAccelerometerDispatcher();
    return gAccelerometerDispatcher;
}

void PLAccelerometerDispatcher::destroyInstance() {
    delete gAccelerometerDispatcher;
    gAccelerometerDispatcher = nullptr;
}

PLAccelerometerDispatcher::PLAccelerometerDispatcher() : mAcceleration(new Acceleration()) {}

PLAccelerometerDispatcher::~PLAccelerometerDispatcher() {
    // Detaches from the source first, so that it keeps no pointer to a destroyed listener.
    setMotionSource(nullptr);
    if (mAcceleration) mAcceleration->release();
    mAcceleration = nullptr;
}

// Moves the listening from one source to another. The enabled state and interval stay in this
// object, so a new source is started at once if the accelerometer was switched on earlier. Null
// just detaches; the source itself is not deleted.
void PLAccelerometerDispatcher::setMotionSource(Zazi::Brasq::IAccelerometer* source) {
    if (source == mSource) return;
    if (mSource && mListening) {
        mSource->RemoveAccelerationListener(this);
        mSource->SetEnabled(false);
    }
    // The flag described the old source. Left set, it would make applySource skip registering with
    // the new one.
    mListening = false;
    mSource = source;
    applySource();
}

// Brings the source in line with the stored settings. It can be called repeatedly: mListening
// prevents a second registration, and a source this object never started is not switched off.
void PLAccelerometerDispatcher::applySource() {
    if (!mSource) return;
    if (mEnabled) {
        // The source takes a frequency, so an interval of 0.05 becomes 20. An interval of zero or
        // less leaves the source's own rate.
        if (mInterval > 0.0f) mSource->SetUpdateFrequency(1.0f / mInterval);
        if (!mListening) mSource->AddAccelerationListener(this);
        mListening = true;
        mSource->SetEnabled(true);
    } else if (mListening) {
        mSource->RemoveAccelerationListener(this);
        mSource->SetEnabled(false);
        mListening = false;
    }
}

void PLAccelerometerDispatcher::setAccelerometerEnabled(bool isEnabled) {
    // Remembered even with no source, to take effect when setMotionSource supplies one.
    mEnabled = isEnabled;
    applySource();
}

void PLAccelerometerDispatcher::setAccelerometerInterval(float interval) {
    mInterval = interval;
    // While disabled or without a source the interval is just stored; applySource passes it on
    // later.
    if (mSource && mEnabled && interval > 0.0f) mSource->SetUpdateFrequency(1.0f / interval);
}

// Stores the sample in mAcceleration, turns x and y to the interface orientation and dispatches
// the result. z is the same in every orientation. A null sample is handled as a default Sample.
void PLAccelerometerDispatcher::accelerometer(const Sample* sample) {
    Sample copy;
    if (sample) copy = *sample;
    mAcceleration->x = copy.x;
    mAcceleration->y = copy.y;
    mAcceleration->z = copy.z;
    mAcceleration->timestamp = copy.timestamp;
    // Both readings are saved first because the cases overwrite x before they compute y. For x
    // 0.25 and y -1, landscape right gives 1 and 0.25, landscape left -1 and -0.25.
    const double x0 = mAcceleration->x;
    const double y0 = mAcceleration->y;
    switch (mInterfaceOrientation) {
    case kLandscapeRight:
        mAcceleration->x = -y0;
        mAcceleration->y = x0;
        break;
    case kLandscapeLeft:
        mAcceleration->x = y0;
        mAcceleration->y = -x0;
        break;
    case kPortraitUpsideDown:
        mAcceleration->x = -y0;
        mAcceleration->y = -x0;
        break;
    default: break;
    }
    Director* director = Director::peekInstance();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    // Without a director or dispatcher no event goes out, but mAcceleration already holds the new
    // reading.
    if (!dispatcher) return;
    // The event lives on the stack for this one dispatch, so a listener must not keep a pointer to
    // it.
    EventAcceleration event(*mAcceleration);
    dispatcher->dispatchEvent(&event);
}

void PLAccelerometerDispatcher::OnAcceleration(Zazi::Brasq::IAccelerometer*, float x, float y, float z) {
    Sample sample;
    sample.x = x;
    sample.y = y;
    sample.z = z;
    timespec now = {};
    // The monotonic clock does not jump when the wall clock is set, so timestamps serve for
    // measuring the time between samples, not as a time of day. 12 s and 500,000,000 ns give 12.5.
    clock_gettime(CLOCK_MONOTONIC, &now);
    sample.timestamp = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1.0e9;
    accelerometer(&sample);
}

} // namespace palo2d
