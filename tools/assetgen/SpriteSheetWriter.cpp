/*
 * Packs pictures into one texture, left to right in rows called shelves, and writes the XML
 * property list that tells a reader where each one lies. BuildSpriteSheet first measures and
 * places the pictures in the order given, then creates the texture at its final size and copies
 * the pixels in. Its result goes to SpriteSheetPlist, which writes a dictionary per frame in the
 * layout chosen by the options, then the metadata. Both calls need the same options, or the layout
 * and file name in the list will not match the sheet.
 */
#include "SpriteSheetWriter.h"

#include <algorithm>
#include <cstdio>

namespace AssetGen {

namespace {

struct TrimBox {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Pixel rows run from the top down and the top byte of a pixel is its alpha, so even an alpha of 1
// counts as part of the picture.
TrimBox OpaqueBox(const Image& image, bool trim) {
    TrimBox box{0, 0, image.mWidth, image.mHeight};
    // An empty picture must leave here: the one-pixel box given to a clear picture below would
    // make the copy read a pixel that does not exist.
    if (!trim || image.mWidth == 0 || image.mHeight == 0) return box;
    uint32_t minX = image.mWidth, minY = image.mHeight, maxX = 0, maxY = 0;
    bool any = false;
    for (uint32_t y = 0; y < image.mHeight; ++y) {
        for (uint32_t x = 0; x < image.mWidth; ++x) {
            if ((image.mPixels[static_cast<size_t>(y) * image.mWidth + x] >> 24) == 0) continue;
            any = true;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // A wholly clear picture keeps one pixel, so that its frame still has a size.
    if (!any) return TrimBox{0, 0, 1, 1};
    // Both ends are inclusive, hence the added one: columns 3 to 5 give a width of 3.
    return TrimBox{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Leaves multiples of four alone: 5 becomes 8 and 8 stays 8.
uint32_t RoundUpToFour(uint32_t value) { return (value + 3) & ~uint32_t{3}; }

uint32_t NextPowerOfTwo(uint32_t value) {
    uint32_t pot = 1;
    while (pot < value) pot <<= 1;
    return pot;
}

// Six significant digits without trailing zeros, so 16.0 gives "16" and -1.5 gives "-1.5".
// Half-pixel offsets keep their fraction.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Appended piece by piece: a literal added in front of a string draws a false overlap warning
// from the optimiser.
std::string Pair(double a, double b) {
    std::string text(1, '{');
    text += Number(a);
    text += ',';
    text += Number(b);
    text += '}';
    return text;
}
std::string Box(double x, double y, double w, double h) {
    std::string text(1, '{');
    text += Pair(x, y);
    text += ',';
    text += Pair(w, h);
    text += '}';
    return text;
}

// One pass over the input, so the ampersands it adds are not escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// A property list dictionary alternates keys and values, so each call must be followed by exactly
// one value element.
void Key(std::string& out, const std::string& indent, const std::string& key) {
    out += indent + "<key>" + Escaped(key) + "</key>\n";
}
void Text(std::string& out, const std::string& indent, const std::string& key, const std::string& value) {
    Key(out, indent, key);
    out += indent + "<string>" + Escaped(value) + "</string>\n";
}
void Real(std::string& out, const std::string& indent, const std::string& key, double value) {
    Key(out, indent, key);
    out += indent + "<real>" + Number(value) + "</real>\n";
}
void Integer(std::string& out, const std::string& indent, const std::string& key, long value) {
    Key(out, indent, key);
    out += indent + "<integer>" + std::to_string(value) + "</integer>\n";
}
void Bool(std::string& out, const std::string& indent, const std::string& key, bool value) {
    Key(out, indent, key);
    out += indent + (value ? "<true/>\n" : "<false/>\n");
}

// Writes the inside of one frame's dictionary. Any format other than 0, 1 and 2 takes the last
// branch. Width and height are the unturned ones in every layout, so a reader has to swap them
// itself for a turned frame.
void FrameEntries(std::string& out, const SheetFrame& frame, int format, const std::string& in) {
    const double w = frame.mWidth, h = frame.mHeight;
    switch (format) {
    case 0:
        Real(out, in, "x", frame.mX);
        Real(out, in, "y", frame.mY);
        Real(out, in, "width", w);
        Real(out, in, "height", h);
        Real(out, in, "offsetX", frame.mOffsetX);
        Real(out, in, "offsetY", frame.mOffsetY);
        Integer(out, in, "originalWidth", frame.mSourceWidth);
        Integer(out, in, "originalHeight", frame.mSourceHeight);
        break;
    case 1:
    case 2:
        Text(out, in, "frame", Box(frame.mX, frame.mY, w, h));
        Text(out, in, "offset", Pair(frame.mOffsetX, frame.mOffsetY));
        if (format == 2) Bool(out, in, "rotated", frame.mRotated);
        Text(out, in, "sourceSize", Pair(frame.mSourceWidth, frame.mSourceHeight));
        break;
    default: {
        Key(out, in, "aliases");
        out += in + "<array>\n";
        for (const std::string& alias : frame.mAliases) out += in + "    <string>" + Escaped(alias) + "</string>\n";
        out += in + "</array>\n";
        Text(out, in, "spriteOffset", Pair(frame.mOffsetX, frame.mOffsetY));
        Text(out, in, "spriteSize", Pair(w, h));
        Text(out, in, "spriteSourceSize", Pair(frame.mSourceWidth, frame.mSourceHeight));
        Text(out, in, "textureRect", Box(frame.mX, frame.mY, w, h));
        Bool(out, in, "textureRotated", frame.mRotated);
        if (frame.mPolygon) {
            // The trimmed box in the untrimmed picture (y down) and in the texture.
            const uint32_t x0 = frame.mTrimX, y0 = frame.mTrimY, x1 = x0 + frame.mWidth, y1 = y0 + frame.mHeight;
            // These corners use the unturned size and so hold only for an upright frame, which is
            // why BuildSpriteSheet clears mPolygon on turned ones.
            const uint32_t u0 = frame.mX, v0 = frame.mY, u1 = u0 + frame.mWidth, v1 = v0 + frame.mHeight;
            char text[256];
            std::snprintf(text, sizeof text, "%u %u %u %u %u %u %u %u", x0, y0, x1, y0, x1, y1, x0, y1);
            Text(out, in, "vertices", text);
            std::snprintf(text, sizeof text, "%u %u %u %u %u %u %u %u", u0, v0, u1, v0, u1, v1, u0, v1);
            Text(out, in, "verticesUV", text);
            // Indices into the corners above, listed clockwise from the top left; the two
            // triangles share the diagonal from corner 0 to corner 2.
            Text(out, in, "triangles", "0 1 2 0 2 3");
        }
        break;
    }
    }
}

} // namespace

SpriteSheet BuildSpriteSheet(const std::string& textureName, const std::vector<SheetPicture>& pictures,
                             const SheetOptions& options) {
    SpriteSheet sheet;
    const uint32_t width = NextPowerOfTwo(std::max<uint32_t>(options.mTextureWidth, 1));
    uint32_t x = 0, y = 0, shelf = 0, usedWidth = 0;
    std::vector<TrimBox> boxes;
    for (const SheetPicture& picture : pictures) {
        const TrimBox box = OpaqueBox(picture.mImage, options.mTrim);
        const bool rotated = picture.mRotate;
        // The space taken in the texture, with sides swapped for a turned picture. The frame
        // itself keeps the unturned size.
        const uint32_t placedW = rotated ? box.height : box.width;
        const uint32_t placedH = rotated ? box.width : box.height;
        // Also ensures that a picture moved to a new shelf fits there, so one wrap is enough.
        if (placedW > width) return SpriteSheet();
        // At a width of 256, a picture 10 wide still fits at x 246 but wraps at 247. The new shelf
        // starts below the tallest picture of the old one, plus padding.
        if (x + placedW > width) {
            x = 0;
            y += shelf + options.mPadding;
            shelf = 0;
        }
        SheetFrame frame;
        frame.mName = picture.mImage.mName;
        frame.mX = x;
        frame.mY = y;
        frame.mWidth = box.width;
        frame.mHeight = box.height;
        frame.mRotated = rotated;
        frame.mTrimX = box.x;
        frame.mTrimY = box.y;
        frame.mSourceWidth = picture.mImage.mWidth;
        frame.mSourceHeight = picture.mImage.mHeight;
        // With a source 10 wide and a box 4 wide at x 2, the centres are 4 and 5, so the offset is
        // -1.
        frame.mOffsetX = box.x + box.width / 2.0 - picture.mImage.mWidth / 2.0;
        // The sign is flipped against the row order: a box 4 high at y 1 in a source 10 high gives
        // 3 - 1 = 2, above the centre. The cast to double keeps halves that integer division would
        // drop.
        frame.mOffsetY = (double(picture.mImage.mHeight) - box.height) / 2.0 - box.y;
        frame.mAliases = picture.mAliases;
        frame.mPolygon = picture.mPolygon && !rotated;
        sheet.mFrames.push_back(frame);
        boxes.push_back(box);
        // Measured before padding is added, so the gap after the last picture does not widen the
        // texture.
        usedWidth = std::max(usedWidth, x + placedW);
        x += placedW + options.mPadding;
        shelf = std::max(shelf, placedH);
    }
    // The texture ends where its last picture does: the driver keeps every texel of it, held or
    // not. Sides stay a multiple of four texels.
    const uint32_t height = RoundUpToFour(std::max<uint32_t>(y + shelf, 1));
    if (height > 4096) return SpriteSheet();
    sheet.mTexture = MakeImage(textureName, RoundUpToFour(std::max<uint32_t>(usedWidth, 1)), height, 0);
    // Frames, boxes and pictures share one index, since the first loop adds one frame and one box
    // per picture.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Image& image = pictures[i].mImage;
        const SheetFrame& frame = sheet.mFrames[i];
        const TrimBox& box = boxes[i];
        for (uint32_t py = 0; py < box.height; ++py) {
            for (uint32_t px = 0; px < box.width; ++px) {
                const uint32_t pixel = image.mPixels[static_cast<size_t>(box.y + py) * image.mWidth + box.x + px];
                // Turned a quarter clockwise: the picture's top row becomes the region's right column.
                const uint32_t tx = frame.mRotated ? frame.mX + (box.height - 1 - py) : frame.mX + px;
                // In a turned box 3 wide and 2 high, pixel (0,0) lands at (1,0) of the region and
                // pixel (2,1) at (0,2).
                const uint32_t ty = frame.mRotated ? frame.mY + px : frame.mY + py;
                sheet.mTexture.At(tx, ty) = pixel;
            }
        }
    }
    return sheet;
}

std::string SpriteSheetPlist(const SpriteSheet& sheet, const SheetOptions& options) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    Key(out, "    ", "frames");
    out += "    <dict>\n";
    for (const SheetFrame& frame : sheet.mFrames) {
        Key(out, "        ", frame.mName);
        out += "        <dict>\n";
        FrameEntries(out, frame, options.mFormat, "            ");
        out += "        </dict>\n";
    }
    out += "    </dict>\n";
    Key(out, "    ", "metadata");
    out += "    <dict>\n";
    Integer(out, "        ", "format", options.mFormat);
    if (!options.mPixelFormat.empty()) Text(out, "        ", "pixelFormat", options.mPixelFormat);
    Text(out, "        ", "size", Pair(sheet.mTexture.mWidth, sheet.mTexture.mHeight));
    if (!options.mTextureFileName.empty()) Text(out, "        ", "textureFileName", options.mTextureFileName);
    out += "    </dict>\n</dict>\n</plist>\n";
    return out;
}

} // namespace AssetGen
