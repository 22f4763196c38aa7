#include <gtest/gtest.h>

#include "model/editor_options.h"

using namespace vexmora::editor;

TEST(EditorOptionsTable, IdentsAndFirstStartValues) {
    const EditorOptions first;
    // The fifteen check boxes in ident order with their first-start states.
    const bool expected[15] = {true, false, true, true, true,  false, false, false,
                               true, true,  true, true, false, true,  false};
    EditorOptions flipped;
    for (size_t i = 0; i < kCheckOptions.size(); ++i) {
        EXPECT_EQ(QString(kCheckOptions[i].ident), QStringLiteral("Checked%1").arg(i + 1));
        EXPECT_EQ(first.*kCheckOptions[i].field, expected[i]) << kCheckOptions[i].ident;
        flipped.*kCheckOptions[i].field = !(flipped.*kCheckOptions[i].field);
    }
    // Each box has a field of its own: flipping them all flips every check option once.
    for (const CheckOption &c : kCheckOptions)
        EXPECT_NE(flipped.*c.field, first.*c.field) << c.ident;
    const quint32 colors[6] = {0x000000, 0xFFFFFF, 0x000000, 0xA4A0A0, 0x808000, 0x000080};
    for (size_t i = 0; i < kColorOptions.size(); ++i) {
        EXPECT_EQ(QString(kColorOptions[i].ident), QStringLiteral("ColorBox%1").arg(i + 1));
        EXPECT_EQ(first.*kColorOptions[i].field, colors[i]) << kColorOptions[i].ident;
    }
    EXPECT_EQ(first.tabWidth, 8);
    EXPECT_TRUE(first.boldTags);
    EXPECT_EQ(first.tabSpaces(), QByteArray(8, ' '));
}

TEST(EditorOptionsStored, BadValuesFallBackToFirstStart) {
    struct TabCase {
        const char *text;
        int width;
    };
    for (const TabCase &c : {TabCase{"4", 4}, TabCase{" 24 ", 24}, TabCase{"1", 1}, TabCase{"0", 1},
                             TabCase{"-3", 1}, TabCase{"25", 24}, TabCase{"99999999999", 24}, TabCase{"", 8},
                             TabCase{"abc", 8}, TabCase{"4x", 8}, TabCase{"$10", 8}})
        EXPECT_EQ(tabWidthFromText(c.text), c.width) << c.text;

    struct ColorCase {
        const char *text;
        quint32 color;
    };
    for (const ColorCase &c :
         {ColorCase{"0", 0}, ColorCase{"16777215", 0xFFFFFF}, ColorCase{"8421376", 0x808000},
          ColorCase{"16777216", 0x123}, ColorCase{"-16777201", 0x123}, ColorCase{"red", 0x123},
          ColorCase{"", 0x123}, ColorCase{"1.5", 0x123},
          // Palette roles: stored negative, read in either form; a number that names no role is
          // refused.
          ColorCase{"-2147483638", 0x8000000A}, ColorCase{"2147483658", 0x8000000A},
          ColorCase{"-2147483648", 0x80000000}, ColorCase{"-2147483631", 0x123},
          ColorCase{"-2147483627", 0x123}, ColorCase{"4294967295", 0x123}, ColorCase{"-2147483649", 0x123}})
        EXPECT_EQ(colorFromText(c.text, 0x123), c.color) << c.text;
    // What is stored is read back as it was.
    for (quint32 color : {0u, 0xFFFFFFu, 0x808000u})
        EXPECT_EQ(colorToText(color), QString::number(color));
    for (const SystemColor &c : kSystemColors) {
        EXPECT_TRUE(colorToText(c.value).startsWith('-')) << c.name;
        EXPECT_EQ(colorFromText(colorToText(c.value), 0x123), c.value) << c.name;
    }

    EXPECT_FALSE(boldTagsFromStored("標準", "1")); // the text wins over the index
    EXPECT_TRUE(boldTagsFromStored("太字", "0"));
    EXPECT_FALSE(boldTagsFromStored("italic", "0")); // unknown text: the stored index
    EXPECT_TRUE(boldTagsFromStored("italic", "7"));  // neither: first start (bold)
    EXPECT_TRUE(boldTagsFromStored("", "x"));
}
