/*
 * Reads bitmap font descriptions, as text or binary, and turns them into atlases whose letters lie
 * on one page image. FontFNT::create looks for a parsed configuration under the path it was given,
 * parses and keeps one if there is none, and checks that the page image loads before it makes the
 * font. Parsing fills the glyph list, the index by code, the kerning table and the set of codes,
 * which createFontAtlas and the kerning lookup later read. Configurations are shared by reference
 * count: the cache holds one reference and each font another, so purging the cache leaves living
 * fonts intact.
 */
#include "palo/renderer/FontFNT.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/FileUtils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

using ConfigurationCache = kelvstl::hash_map<kelvstl::string, BMFontConfiguration*>;

ConfigurationCache*& configurationCache() {
    static ConfigurationCache* cache = nullptr;
    return cache;
}

bool fntStartsWith(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

// The text right after key, searched from *from on; *from moves past the key. Null when the key
// is not there.
const char* fntValueAfter(const char* key, const char** from) {
    const char* found = std::strstr(*from, key);
    if (!found) return nullptr;
    *from = found + std::strlen(key);
    return *from;
}

// Reads the decimal number at the start of text and ignores what follows, so "32 bold=0" gives 32.
// Null text, text without digits and a value outside the limits answer false and leave out as it
// was, which lets callers pass the result of fntValueAfter straight in.
bool fntReadLong(const char* text, long minimum, long maximum, long& out) {
    if (!text) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old ERANGE
    // would make a good number look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

bool fntReadUnsigned(const char* text, uint32_t& out) {
    long value = 0;
    if (!fntReadLong(text, 0, static_cast<long>(UINT32_MAX), value)) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// A pixel coordinate or size of the page image.
bool fntReadPixels(const char* text, float& out) {
    if (!text) return false;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || !std::isfinite(value) || value < 0.0f || value > 65535.0f) return false;
    out = value;
    return true;
}

bool fntReadShort(const char* text, int16_t& out) {
    long value = 0;
    if (!fntReadLong(text, INT16_MIN, INT16_MAX, value)) return false;
    out = static_cast<int16_t>(value);
    return true;
}

uint16_t fntReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The cast brings back the sign: bytes FE FF read as 65534 and become -2.
int16_t fntReadI16(const unsigned char* p) { return static_cast<int16_t>(fntReadU16(p)); }
uint32_t fntReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

// --- BMFontConfiguration ---------------------------------------------------------------------

BMFontConfiguration* BMFontConfiguration::create(const kelvstl::string& fntFile) {
    auto* configuration = new (std::nothrow) BMFontConfiguration;
    if (!configuration) return nullptr;
    configuration->mCharacterSet = configuration->parseConfigFile(fntFile);
    if (!configuration->mCharacterSet) {
        delete configuration;
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

BMFontConfiguration* BMFontConfiguration::createWithData(const unsigned char* bytes, size_t size,
                                                         const kelvstl::string& fntFile) {
    auto* configuration = new (std::nothrow) BMFontConfiguration;
    if (!configuration) return nullptr;
    configuration->mCharacterSet = configuration->parseData(bytes, size, fntFile);
    if (!configuration->mCharacterSet) {
        delete configuration;
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

BMFontConfiguration::~BMFontConfiguration() {
    mFontDefs.clear();
    mFontDefIndex.clear();
    mKerningDictionary.clear();
    mAtlasName.clear();
    delete mCharacterSet;
}

// The index holds positions in mFontDefs, not pointers, so it stays right while addGlyph lengthens
// the list. When a code was listed twice, the later glyph is found.
const BMFontDef* BMFontConfiguration::findFontDef(uint32_t charID) const {
    const auto found = mFontDefIndex.find(charID);
    return found == mFontDefIndex.end() ? nullptr : &mFontDefs[found->second];
}

int BMFontConfiguration::getKerningAmount(uint32_t first, uint32_t second) const {
    const auto found = mKerningDictionary.find(pairKey(first, second));
    return found == mKerningDictionary.end() ? 0 : found->second;
}

std::set<unsigned>* BMFontConfiguration::parseConfigFile(const kelvstl::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return nullptr;
    const kelvstl::string fullPath = files->fullPathForFilename(fntFile);
    // A plain file comes first; the archive is tried only when no file with content is found. The
    // size is tested before the read, so an oversized file is not loaded, and again on the bytes
    // that came back.
    const long size = fullPath.empty() ? 0 : files->getFileSize(fullPath);
    if (size <= 0 && FileUtils::isFileInArchive(fntFile)) {
        // A description packed in the host's asset packs; its page is looked up beside it there.
        const Data packed = FileUtils::getDataFromArchive(fntFile);
        if (packed.isNull() || static_cast<size_t>(packed.getSize()) > kMaxFileSize) return nullptr;
        return parseData(packed.getBytes(), static_cast<size_t>(packed.getSize()), fntFile);
    }
    if (size <= 0 || static_cast<unsigned long>(size) > kMaxFileSize) return nullptr;
    const Data data = files->getDataFromFile(fullPath);
    if (data.isNull() || static_cast<size_t>(data.getSize()) > kMaxFileSize) return nullptr;
    // The page is named relative to where the description was found.
    return parseData(data.getBytes(), static_cast<size_t>(data.getSize()), fullPath);
}

std::set<unsigned>* BMFontConfiguration::parseData(const unsigned char* bytes, size_t size,
                                                   const kelvstl::string& fntFile) {
    if (!bytes || size == 0 || size > kMaxFileSize) return nullptr;
    if (size >= 3 && std::memcmp(bytes, "BMF", 3) == 0) return parseBinaryData(bytes, size, fntFile);
    if (bytes[0] == 0) return nullptr;
    return parseTextData(reinterpret_cast<const char*>(bytes), size, fntFile);
}

void BMFontConfiguration::addGlyph(const BMFontDef& def) {
    mFontDefIndex[def.charID] = mFontDefs.size();
    mFontDefs.push_back(def);
    mCharacterSet->insert(def.charID);
}

std::set<unsigned>* BMFontConfiguration::parseTextData(const char* text, size_t size, const kelvstl::string& fntFile) {
    auto* validCharsString = new (std::nothrow) std::set<unsigned>();
    if (!validCharsString) return nullptr;
    // The new set stands in mCharacterSet only while the lines are read, because addGlyph inserts
    // there. The old pointer is put back before the return, and the caller stores the result,
    // which the destructor deletes.
    std::set<unsigned>* previous = mCharacterSet;
    mCharacterSet = validCharsString;
    char line[kMaxLineLength + 1];
    size_t start = 0;
    while (start < size) {
        const void* feed = std::memchr(text + start, '\n', size - start);
        // Text after the last line feed is not a line.
        if (!feed) break;
        const size_t end = static_cast<size_t>(static_cast<const char*>(feed) - text);
        const size_t length = end - start;
        const size_t lineStart = start;
        // Moved on before the length test, so a line too long to copy is skipped whole rather than
        // met again forever.
        start = end + 1;
        if (length > kMaxLineLength) continue;
        // The string functions below need a terminator, which the file's bytes lack at a line's
        // end. A carriage return stays in the copy, where number reading stops at it.
        std::memcpy(line, text + lineStart, length);
        line[length] = 0;

        // The order of the tests matters: "chars count=95" also begins with "char" and would be
        // tried as a glyph if that test came first.
        if (fntStartsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (fntStartsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (fntStartsWith(line, "page id")) {
            parseImageFileName(line, fntFile);
        } else if (fntStartsWith(line, "chars c")) {
            // The count of glyphs: the glyph lines say it again.
        } else if (fntStartsWith(line, "char")) {
            BMFontDef def;
            if (parseCharacterDefinition(line, def)) addGlyph(def);
        } else if (fntStartsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    mCharacterSet = previous;
    return validCharsString;
}

void BMFontConfiguration::parseInfoArguments(const char* line) {
    const char* from = line;
    long size = 0;
    if (fntReadLong(fntValueAfter("size=", &from), INT_MIN, INT_MAX, size)) mFontSize = static_cast<int>(size);
    from = line;
    const char* padding = fntValueAfter("padding=", &from);
    if (!padding) return;
    // Top, right, bottom, left, each between -65535 and 65535.
    long values[4] = {0, 0, 0, 0};
    const char* cursor = padding;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor || errno == ERANGE || value < -65535 || value > 65535) return;
        values[i] = value;
        cursor = end;
        if (i < 3) {
            if (*cursor != ',') return;
            ++cursor;
        }
    }
    // mPadding is kept from the left: "padding=1,2,3,4" ends as 4, 1, 2, 3. It is written only
    // after all four values were read, so a broken list leaves the old padding.
    mPadding[1] = static_cast<int>(values[0]);
    mPadding[2] = static_cast<int>(values[1]);
    mPadding[3] = static_cast<int>(values[2]);
    mPadding[0] = static_cast<int>(values[3]);
}

void BMFontConfiguration::parseCommonArguments(const char* line) {
    const char* from = line;
    long height = 0;
    if (fntReadLong(fntValueAfter("lineHeight=", &from), 0, 65535, height)) mCommonHeight = static_cast<int>(height);
}

void BMFontConfiguration::setPageName(const char* name, size_t length, const kelvstl::string& fntFile) {
    if (length == 0 || length > kMaxNameLength) return;
    const kelvstl::string page(name, length);
    // The page must lie beside the description or below its folder.
    if (!FileUtils::isConfinedName(page)) return;
    FileUtils* files = FileUtils::getInstance();
    if (!files) return;
    mAtlasName = files->fullPathFromRelativeFile(page, fntFile);
}

void BMFontConfiguration::parseImageFileName(const char* line, const kelvstl::string& fntFile) {
    const char* open = std::strchr(line, '"');
    if (!open) return;
    const char* close = std::strchr(open + 1, '"');
    if (!close) return;
    setPageName(open + 1, static_cast<size_t>(close - open - 1), fntFile);
}

// The keys must come in this order, since each search starts where the previous one ended: in
// "id=65 x=2 y=3" the search for "y=" begins at the 2. The first missing or bad field ends the
// chain with def partly filled, and the caller then adds no glyph.
bool BMFontConfiguration::parseCharacterDefinition(const char* line, BMFontDef& def) {
    const char* from = line;
    return fntReadUnsigned(fntValueAfter("id=", &from), def.charID) &&
           fntReadPixels(fntValueAfter("x=", &from), def.x) && fntReadPixels(fntValueAfter("y=", &from), def.y) &&
           fntReadPixels(fntValueAfter("width=", &from), def.width) &&
           fntReadPixels(fntValueAfter("height=", &from), def.height) &&
           fntReadShort(fntValueAfter("xoffset=", &from), def.xOffset) &&
           fntReadShort(fntValueAfter("yoffset=", &from), def.yOffset) &&
           fntReadShort(fntValueAfter("xadvance=", &from), def.xAdvance);
}

void BMFontConfiguration::parseKerningEntry(const char* line) {
    const char* from = line;
    long first = 0, second = 0, amount = 0;
    if (!fntReadLong(fntValueAfter("first=", &from), INT_MIN, INT_MAX, first) ||
        !fntReadLong(fntValueAfter("second=", &from), INT_MIN, INT_MAX, second) ||
        !fntReadLong(fntValueAfter("amount=", &from), INT_MIN, INT_MAX, amount))
        return;
    mKerningDictionary[pairKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] = static_cast<int>(amount);
}

std::set<unsigned>* BMFontConfiguration::parseBinaryData(const unsigned char* bytes, size_t size,
                                                         const kelvstl::string& fntFile) {
    auto* characterSet = new (std::nothrow) std::set<unsigned>();
    if (!characterSet) return nullptr;
    std::set<unsigned>* previous = mCharacterSet;
    mCharacterSet = characterSet;
    // "BMF" and the version byte, then blocks of a type byte, a 4-byte size and the data. A block
    // whose header or data runs past the end of the file ends the reading.
    size_t offset = 4;
    while (offset < size) {
        // offset is below size here, so the unsigned subtraction cannot wrap. Once the 5 header
        // bytes are passed it is at most size, which keeps the block test right too.
        if (size - offset < 5) break;
        const unsigned char type = bytes[offset];
        const uint32_t blockSize = fntReadU32(bytes + offset + 1);
        offset += 5;
        if (blockSize > size - offset) break;
        const unsigned char* data = bytes + offset;
        switch (type) {
        case 1:
            if (blockSize >= 2) mFontSize = fntReadU16(data);
            // Fields are read only when the block is long enough: the padding's last byte is
            // data[10], so 11 bytes are needed. They are reordered to left, top, right, bottom, as
            // in the text format.
            if (blockSize >= 11) {
                mPadding[1] = data[7];
                mPadding[2] = data[8];
                mPadding[3] = data[9];
                mPadding[0] = data[10];
            }
            break;
        case 2:
            if (blockSize >= 2) mCommonHeight = fntReadU16(data);
            break;
        case 3: {
            // The terminator must lie inside the block; without one no name is taken. Only the
            // first name is used, even if others follow it.
            const void* terminator = std::memchr(data, 0, blockSize);
            if (terminator) {
                setPageName(reinterpret_cast<const char*>(data),
                            static_cast<size_t>(static_cast<const unsigned char*>(terminator) - data), fntFile);
            }
            break;
        }
        case 4:
            // Records are 20 bytes and a remainder is ignored: a block of 45 bytes gives 2 glyphs
            // and leaves 5 bytes unread. Bytes 18 and 19 of a record are skipped.
            for (uint32_t record = 0; record < blockSize / 20; ++record) {
                const unsigned char* p = data + record * 20;
                BMFontDef def;
                def.charID = fntReadU32(p);
                def.x = fntReadU16(p + 4);
                def.y = fntReadU16(p + 6);
                def.width = fntReadU16(p + 8);
                def.height = fntReadU16(p + 10);
                def.xOffset = fntReadI16(p + 12);
                def.yOffset = fntReadI16(p + 14);
                def.xAdvance = fntReadI16(p + 16);
                addGlyph(def);
            }
            break;
        case 5:
            for (uint32_t record = 0; record < blockSize / 10; ++record) {
                const unsigned char* p = data + record * 10;
                mKerningDictionary[pairKey(fntReadU32(p), fntReadU32(p + 4))] = fntReadI16(p + 8);
            }
            break;
        default: break;
        }
        // Advances by the declared size, so unknown types and unread tails are passed over without
        // losing the start of the next block.
        offset += blockSize;
    }
    mCharacterSet = previous;
    return characterSet;
}

// --- FontFNT ----------------------------------------------------------------------------------

BMFontConfiguration* FontFNT::getCachedConfiguration(const kelvstl::string& fntFilePath) {
    ConfigurationCache* cache = configurationCache();
    if (!cache) return nullptr;
    const auto found = cache->find(fntFilePath);
    return found == cache->end() ? nullptr : found->second;
}

FontFNT* FontFNT::create(const kelvstl::string& fntFilePath, const Vec2& imageOffset) {
    BMFontConfiguration* configuration = getCachedConfiguration(fntFilePath);
    if (!configuration) {
        configuration = BMFontConfiguration::create(fntFilePath);
        if (!configuration) return nullptr;
        ConfigurationCache*& cache = configurationCache();
        if (!cache) cache = new ConfigurationCache();
        // BMFontConfiguration::create returned an autoreleased object, so without this reference
        // the cached pointer would dangle once the pool lets go.
        configuration->retain();
        (*cache)[fntFilePath] = configuration;
    }
    // Tested here so that no font is made for a page that cannot be loaded. The configuration
    // stays cached even then, and a later try does not parse the file again.
    if (!loadTexture(configuration->getAtlasName())) return nullptr;
    auto* font = new (std::nothrow) FontFNT(configuration, imageOffset);
    if (!font) return nullptr;
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData() {
    ConfigurationCache*& cache = configurationCache();
    if (!cache) return;
    // Gives back only the cache's reference; a font made earlier keeps its own from its
    // constructor. The next create for a path parses the description anew.
    for (auto& entry : *cache) entry.second->release();
    delete cache;
    cache = nullptr;
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : mConfiguration(configuration),
      mImageOffset(imageOffset.x / Font::contentScaleFactor(), imageOffset.y / Font::contentScaleFactor()),
      mFontSize(static_cast<float>(configuration->getFontSize())) {
    mConfiguration->retain();
}

FontFNT::~FontFNT() { mConfiguration->release(); }

int FontFNT::getConfiguredFontSize() const { return mConfiguration->getFontSize(); }

std::unique_ptr<int[]> FontFNT::getHorizontalKerningForTextUTF16(const kelvstl::string16& text,
                                                                 int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (text.empty()) return nullptr;
    // The empty parentheses zero the array. Entry i is the kerning between letters i and i + 1, so
    // three letters give two lookups, and the last letter, which has no follower, keeps 0.
    std::unique_ptr<int[]> sizes(new (std::nothrow) int[text.size()]());
    if (!sizes) return nullptr;
    for (size_t i = 0; i + 1 < text.size(); ++i) sizes[i] = mConfiguration->getKerningAmount(text[i], text[i + 1]);
    return sizes;
}

FontAtlas* FontFNT::createFontAtlas() {
    const std::set<unsigned>* characters = mConfiguration->getCharacterSet();
    if (mConfiguration->getFontDefs().empty() || !characters || characters->empty() ||
        mConfiguration->getCommonHeight() == 0)
        return nullptr;
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    const float configured = static_cast<float>(mConfiguration->getFontSize());
    // The line height follows the font's size: at mFontSize 48 with a configured 32, the factor is
    // 1.5 and a common height of 40 becomes 60. The factor is 1 when the sizes match, as the
    // constructor leaves them, and when the configured size is 0, which would otherwise be a
    // division by zero.
    const float factor = std::fabs(mFontSize - configured) < 1.1920929e-7f || configured == 0.0f ? 1.0f : mFontSize / configured;
    atlas->setLineHeight(static_cast<float>(mConfiguration->getCommonHeight()) * factor);

    const float scale = Font::contentScaleFactor();
    for (const BMFontDef& def : mConfiguration->getFontDefs()) {
        // Definitions are keyed by 16-bit codes, and a cut-down code would land on another letter:
        // 65601 would become 65, the code of 'A'.
        if (def.charID > 65535) continue;
        FontLetterDefinition letter;
        letter.width = def.width / scale;
        letter.height = def.height / scale;
        // Sizes and positions are divided by the scale, while offsets and the advance stay in the
        // description's units. The image offset was already divided in the constructor: at scale
        // 2, x 100 and an offset of 20 give 50 + 10 = 60.
        letter.U = def.x / scale + mImageOffset.x;
        letter.V = def.y / scale + mImageOffset.y;
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        letter.xAdvance = def.xAdvance;
        letter.textureID = 0;
        letter.validDefinition = true;
        atlas->addLetterDefinition(static_cast<char16_t>(def.charID), letter);
    }
    Texture2D* texture = loadTexture(mConfiguration->getAtlasName());
    if (!texture) {
        // Frees the half-made atlas, whose one reference is still held here; on success that
        // reference passes to the caller.
        atlas->release();
        return nullptr;
    }
    atlas->addTexture(texture, 0);
    return atlas;
}

} // namespace palo2d
