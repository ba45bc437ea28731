#pragma once
// TMX tile-map documents written by code: map, tileset, layer and object elements, layer data in
// every encoding the maps use (tile elements, CSV, base64 plain, zlib or gzip), external tileset
// files, and tileset pictures drawn with the board's palette (each tile a palette colour with a
// white mark in its top left corner, so that flips and turns show).
#include "Paint.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace TmxDocuments {

enum class Encoding { Tiles, Csv, Base64, Zlib, Gzip };

inline std::string Base64Text(const std::string& bytes) {
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint8_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A zlib stream, or a gzip one.
inline std::string Deflated(const std::string& bytes, bool gzip) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string GidBytes(const std::vector<uint32_t>& gids) {
    std::string out;
    for (uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8) out += char((gid >> shift) & 0xff);
    }
    return out;
}

// The data element of a layer `width` cells wide.
inline std::string LayerData(const std::vector<uint32_t>& gids, Encoding encoding, int width) {
    switch (encoding) {
    case Encoding::Tiles: {
        std::string out = "<data>";
        for (uint32_t gid : gids) out += "<tile gid=\"" + std::to_string(gid) + "\"/>";
        return out + "</data>";
    }
    case Encoding::Csv: {
        std::string out = "<data encoding=\"csv\">\n";
        for (size_t i = 0; i < gids.size(); ++i) {
            out += std::to_string(gids[i]);
            if (i + 1 < gids.size()) out += ',';
            if (width > 0 && (i + 1) % size_t(width) == 0) out += '\n';
        }
        return out + "</data>";
    }
    case Encoding::Base64:
        return "<data encoding=\"base64\">\n   " + Base64Text(GidBytes(gids)) + "\n  </data>";
    case Encoding::Zlib:
        return "<data encoding=\"base64\" compression=\"zlib\">" + Base64Text(Deflated(GidBytes(gids), false)) +
               "</data>";
    case Encoding::Gzip:
        return "<data encoding=\"base64\" compression=\"gzip\">" + Base64Text(Deflated(GidBytes(gids), true)) +
               "</data>";
    }
    return "";
}

inline std::string Layer(const std::string& name, int width, int height, const std::vector<uint32_t>& gids,
                         Encoding encoding, const std::string& extra = "") {
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"" + extra + ">" + LayerData(gids, encoding, width) + "</layer>\n";
}

inline std::string InlineTileset(int firstGid, int tileWidth, int tileHeight, const std::string& image, int imageWidth,
                                 int imageHeight, const std::string& extra = "") {
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"tiles\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\"" + extra +
           "><image source=\"" + image + "\" width=\"" + std::to_string(imageWidth) + "\" height=\"" +
           std::to_string(imageHeight) + "\"/></tileset>\n";
}

inline std::string ExternalTileset(int firstGid, const std::string& source) {
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"" + source + "\"/>\n";
}

// A tileset file: the tileset element alone (its first GID comes from the reference).
inline std::string TilesetFile(int tileWidth, int tileHeight, const std::string& image, int imageWidth,
                               int imageHeight) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
           InlineTileset(99, tileWidth, tileHeight, image, imageWidth, imageHeight);
}

// orientation "orthogonal", "isometric", "hexagonal" or "staggered"; extra attributes as
// written (" staggeraxis=\"x\"").
inline std::string Map(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                       const std::string& body, const std::string& extra = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\"" + extra + ">\n" + body +
           "</map>\n";
}

// The colour of tile number `local` of a tileset picture, as 8-bit RGB.
inline void TileColour(int local, uint8_t rgb[3]) {
    using namespace AssetGen::Paint::Palette;
    const AssetGen::Paint::Colour* const kColours[] = {&kRed, &kGreen, &kLightBlue, &kYellow,
                                                       &kPurple, &kOrange, &kPink, &kCyan};
    const AssetGen::Paint::Colour& c = *kColours[local % 8];
    rgb[0] = uint8_t(c.mRed * 255.0f + 0.5f);
    rgb[1] = uint8_t(c.mGreen * 255.0f + 0.5f);
    rgb[2] = uint8_t(c.mBlue * 255.0f + 0.5f);
}

// RGBA pixels, rows from the top, of a picture `columns` x `rows` tiles of tileWidth x tileHeight:
// each tile its colour with a white mark (a quarter of the tile) in its top left corner.
inline std::vector<uint8_t> TilesetPixels(int columns, int rows, int tileWidth, int tileHeight) {
    const int width = columns * tileWidth;
    const int height = rows * tileHeight;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int tx = x % tileWidth, ty = y % tileHeight;
            if (tx < tileWidth / 2 && ty < tileHeight / 2) continue;  // the white mark
            TileColour((y / tileHeight) * columns + x / tileWidth, p);
        }
    }
    return pixels;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace TmxDocuments
