// Mino pictures loaded from containers of the process-wide data store: the grid, the tag list
// and the rejection of sources that break the format.
#include "profile/player/MinoPatternData.h"

#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using TestSupport::StdoutCapture;

// Writes mino pictures as three parallel arrays of text rows (colours, tags, groups), puts them
// into the store as JSON and checks what MinoPatternData::Load makes of them. The text runs from
// the top row down while the data counts rows from the bottom, so text row i becomes row 39 - i. A
// load changes just the cells its colour rows cover and appends to the tag list, so repeated loads
// into one object build on each other. A source that breaks the format must leave the object as it
// was.
constexpr int kRows = MinoPatternData::kRowCount;

// Text rows as the container holds them: index 0 is the top row (row 39).
struct Source {
    std::vector<std::string> colors = std::vector<std::string>(kRows, "..........");
    std::vector<std::string> tags = std::vector<std::string>(kRows, "..........");
    std::vector<std::string> groups = std::vector<std::string>(kRows, "..........");
    // Replaces one element of an array with raw JSON.
    std::string rawTag;
    // At -1 no row matches, so all elements are written as quoted strings.
    int rawIndex = -1;

    // Json passes raw as true for the colours alone, so the replacement lands in that array. Rows
    // are not escaped, so a quote or backslash in one would break the JSON itself.
    std::string Array(const std::vector<std::string>& rows, bool raw) const {
        std::string text = "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) text += ",";
            text += raw && static_cast<int>(i) == rawIndex ? rawTag : "\"" + rows[i] + "\"";
        }
        return text + "]";
    }
    std::u16string Json() const {
        const std::string text = "{\"colors\":" + Array(colors, true) + ",\"tags\":" + Array(tags, false) +
                                 ",\"groups\":" + Array(groups, false) + "}";
        std::u16string wide;
        // The unsigned type matters: byte 0xC3 has to become 0x00C3, whereas a signed char would
        // be sign-extended to 0xFFC3.
        for (unsigned char c : text) wide.push_back(c);  // Latin-1 widening; the test texts are ASCII or Latin-1
        return wide;
    }
};

std::string Cell(const MinoPatternData& data, int column, int row) {
    // The braces build a two-character string, colour first and group second, so "l." is colour l
    // without a group.
    return {data.GetColor(column, row), data.GetGroup(column, row)};
}

std::string Tags(const MinoPatternData& data) {
    std::string text;
    for (const MinoPatternTag& tag : data.mTags) {
        text += tag.mTag + std::to_string(tag.mColumn) + "," + std::to_string(tag.mRow) + " ";
    }
    return text;
}


class MinoPatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        JsonSettingsStore::DestroyInstance();
        Zazi::Trace::GetTraceServer();
    }
    void TearDown() override { JsonSettingsStore::DestroyInstance(); }

    static void Put(const char16_t* name, const Source& source) {
        // The string returned by Json is a temporary that lives until the end of this statement,
        // so its pointer is good for the constructor call and no longer.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(source.Json().c_str(), name));
    }
};

TEST_F(MinoPatternTest, ARowSetsOnlyTheCellsItsColoursDescribe) {
    Source source;
    source.colors[30] = "..l";  // text row 30 is row 9
    source.groups[30] = "...";
    source.tags[30] = "..a";
    Put(u"Picture", source);

    MinoPatternData data;
    ASSERT_TRUE(data.Load(u"Picture"));
    EXPECT_EQ(Cell(data, 2, 9), "l.");
    // Cells are stored column after column, 40 to a column: column 2, row 9 is index 2 * 40 + 9 =
    // 89. The group sits in the high byte and the colour in the low one.
    EXPECT_EQ(data.mCells[2 * kRows + 9], ('.' << 8) | 'l');
    EXPECT_EQ(Cell(data, 3, 9), "..");
    EXPECT_EQ(Tags(data), "a2,9 ");
    // Column 10 and row 40 are the first ones outside the grid. They answer 0, which differs from
    // an empty cell, since that holds two dots.
    EXPECT_EQ(data.GetCell(10, 0), 0);
    EXPECT_EQ(data.GetCell(0, 40), 0);
}

TEST_F(MinoPatternTest, CellsNoRowReachesKeepTheirContents) {
    Source full;
    for (int l = 0; l < kRows; ++l) full.colors[l] = "bbbbbbbbbb";
    Put(u"Full", full);
    Source narrow;
    for (int l = 0; l < kRows; ++l) {
        narrow.colors[l] = "yy";
        narrow.tags[l] = "..";
        narrow.groups[l] = "gg";
    }
    // The tag and group rows for this line still have two characters. That is accepted: they may
    // be longer than the colours as long as the surplus holds no tag, and they may not be shorter.
    narrow.colors[39] = "";  // row 0 describes no cell at all
    Put(u"Narrow", narrow);

    MinoPatternData data;
    ASSERT_TRUE(data.Load(u"Full"));
    ASSERT_TRUE(data.Load(u"Narrow"));
    EXPECT_EQ(Cell(data, 1, 5), "yg");
    // Column 2 lies past the two-character rows, so the b of the first picture stays; the same
    // goes for all of row 0, checked next.
    EXPECT_EQ(Cell(data, 2, 5), "b.");
    EXPECT_EQ(Cell(data, 0, 0), "b.");
    EXPECT_TRUE(data.mTags.empty());
}

TEST_F(MinoPatternTest, LettersLoadLowerCaseAndTagsComeBottomUpLeftToRight) {
    Source source;
    source.colors[0] = "LBy";
    source.groups[0] = "AZ.";
    source.tags[0] = "X.7";
    source.colors[39] = "..P";
    source.tags[39] = "Q.C";
    Put(u"Upper", source);

    MinoPatternData data;
    ASSERT_TRUE(data.Load(u"Upper"));
    EXPECT_EQ(Cell(data, 0, 39), "la");
    EXPECT_EQ(Cell(data, 1, 39), "bz");
    EXPECT_EQ(Cell(data, 2, 0), "p.");
    // Row 0 comes from the last text row yet is listed first; within a row the columns run left to
    // right. The last entry is the digit 7 at column 2, row 39, as digits are valid tags.
    EXPECT_EQ(Tags(data), "q0,0 c2,0 x0,39 72,39 ");

    // Without ClearTags a second load lists every tag again; ClearTags keeps the storage.
    ASSERT_TRUE(data.Load(u"Upper"));
    EXPECT_EQ(Tags(data), "q0,0 c2,0 x0,39 72,39 q0,0 c2,0 x0,39 72,39 ");
    const size_t capacity = data.mTags.capacity();
    data.ClearTags();
    EXPECT_TRUE(data.mTags.empty());
    EXPECT_EQ(data.mTags.capacity(), capacity);
}

TEST_F(MinoPatternTest, MalformedSourcesAreRejectedBeforeAnythingChanges) {
    struct Case {
        const char* what;
        std::function<void(Source&)> breakIt;
    };
    // Faults sit in text row 0, the last one loaded, so a partial load would show.
    const Case cases[] = {
        {"39 colour rows", [](Source& s) { s.colors.pop_back(); }},
        {"41 tag rows", [](Source& s) { s.tags.push_back(".........."); }},
        {"no group rows", [](Source& s) { s.groups.clear(); }},
        {"colour row of 11", [](Source& s) { s.colors[0] = "yyyyyyyyyyy"; }},
        {"tag row shorter", [](Source& s) { s.tags[0] = "........."; }},
        {"group row shorter", [](Source& s) { s.groups[0] = "....."; }},
        {"colour not a letter", [](Source& s) { s.colors[0] = "y#"; }},
        {"colour digit", [](Source& s) { s.colors[0] = "3"; }},
        {"group not a letter", [](Source& s) { s.groups[0] = "-........."; }},
        {"tag space", [](Source& s) { s.tags[0] = ". ........"; }},
        {"multi-byte character", [](Source& s) { s.colors[0] = "y\xC3\xA9y"; }},
        {"tag beyond the colours", [](Source& s) {
             s.colors[0] = "yy";
             // The colours cover columns 0 and 1 and the tag stands in column 2, where there is no
             // cell to carry it.
             s.tags[0] = "..a";
         }},
        {"row not a string", [](Source& s) {
             s.rawIndex = 0;
             s.rawTag = "12";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Source source;
        for (int l = 0; l < kRows; ++l) {
            // The starting source is valid, with a colour in each cell and a tag in each row, so
            // rows loaded ahead of a late fault would leave visible traces.
            source.colors[l] = "gggggggggg";
            source.tags[l] = "1.........";
        }
        // Applied after the fill, which would otherwise overwrite the fault.
        c.breakIt(source);
        JsonSettingsStore::DestroyInstance();
        Put(u"Broken", source);

        MinoPatternData data;
        // Capturing starts before the load, because the refusal is reported on standard output and
        // the report must name the container.
        StdoutCapture capture;
        EXPECT_FALSE(data.Load(u"Broken"));
        const std::string log = capture.Take();
        EXPECT_NE(log.find("Broken"), std::string::npos) << log;
        // Row 0 would be the first one written by a load that checks as it goes, so it must still
        // read as empty; row 39 is where the faults sit.
        EXPECT_EQ(Cell(data, 0, 0), "..");
        EXPECT_EQ(Cell(data, 5, 39), "..");
        EXPECT_TRUE(data.mTags.empty());
    }
}

TEST_F(MinoPatternTest, MissingContainerIsRejected) {
    MinoPatternData data;
    StdoutCapture capture;
    EXPECT_FALSE(data.Load(u"NoSuchPicture"));
    EXPECT_NE(capture.Take().find("NoSuchPicture"), std::string::npos);
    // A null name is refused with a plain false, the same answer as an unknown one.
    EXPECT_FALSE(data.Load(nullptr));
}

} // namespace
