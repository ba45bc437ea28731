#pragma once
// The UI engine's few direct uses of the platform: the accelerometer, turned into acceleration
// events; the screen density; and system-font text drawn into an RGBA bitmap for labels.
#include "palo/runtime/Data.h"

#include <cstdint>

namespace palo2d {

struct FontDefinition;

class Device {
public:
    // Starts or stops the motion samples (PLAccelerometerDispatcher).
    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);
    // Pixels per inch of the main screen: the density the window system measured, otherwise
    // the screen's scale times the density of its kind of device (132 tablet, 163 phone or
    // unknown, 160 other). Worked out once per installed screen.
    static int getDPI();
    // The text drawn into premultiplied RGBA rows (see the alignment codes in
    // SystemFontText.h), with its size; empty data for no text, no usable font or no bitmap,
    // the outputs then untouched.
    static Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, int align, int& width,
                                      int& height, bool& hasPremultipliedAlpha);
    // The size getTextureDataForText gives the same text, without drawing it; false where it
    // gives no data, the outputs then untouched.
    static bool getTextureSizeForText(const char* text, const FontDefinition& textDefinition, int align, int& width,
                                      int& height);
};

} // namespace palo2d
