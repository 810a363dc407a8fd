#include <gtest/gtest.h>

#include <string>

#include "fontmodel.h"

namespace {

struct FontPtr {
    Font *font = font_new();
    ~FontPtr() { font_free(font); }
};

TEST(FontRecord, NewFontHasEmptyRangeAndNoProperties) {
    FontPtr f;
    ASSERT_NE(f.font, nullptr);
    EXPECT_EQ(f.font->name, nullptr);
    EXPECT_EQ(f.font->first_col, 32767);
    EXPECT_EQ(f.font->last_col, 0);
    EXPECT_EQ(f.font->first_row, 32767);
    EXPECT_EQ(f.font->last_row, 0);
    EXPECT_EQ(f.font->min_bounds.width, 0);
    EXPECT_EQ(f.font->max_bounds.ascent, 0);
    EXPECT_EQ(f.font->props, nullptr);
    EXPECT_EQ(props_find(f.font, "FONT"), nullptr);
    EXPECT_EQ(props_set_string(f.font, "FONT", "x"), nullptr);
    EXPECT_EQ(props_set_int(f.font, "FONT", 1), nullptr);
    EXPECT_EQ(f.font->prop_count, 0);
}

TEST(FontRecord, FreeAcceptsNullAndPartlyFilledFonts) {
    font_free(nullptr);
    Font *font = font_new();
    ASSERT_NE(glyph_set(font, 7, 7, 0, 8, 1, 0, 8, 0), nullptr);
    font_free(font); // glyph rows but no property array: no leak under the sanitizers
}

TEST(ReplaceString, StoresPrivateCopiesAndRefusesEmptyText) {
    char *slot = nullptr;
    char text[] = "Fixed";
    char *copy = replace_string(&slot, text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, slot);
    EXPECT_NE(copy, text);
    text[0] = 'X';
    EXPECT_STREQ(slot, "Fixed");

    EXPECT_EQ(replace_string(&slot, ""), nullptr);
    EXPECT_EQ(replace_string(&slot, nullptr), nullptr);
    EXPECT_STREQ(slot, "Fixed");
    EXPECT_EQ(replace_string(nullptr, "a"), nullptr);

    EXPECT_STREQ(replace_string(&slot, "Other"), "Other");
    EXPECT_STREQ(slot, "Other");
    mem_free(slot);
}

TEST(Properties, InitRefusesCountsBelowOne) {
    for (int32_t count : {0, -1, INT32_MIN}) {
        FontPtr f;
        EXPECT_EQ(props_init(f.font, count), nullptr);
        EXPECT_EQ(f.font->props, nullptr);
        EXPECT_EQ(f.font->prop_capacity, 0);
        EXPECT_EQ(props_set_int(f.font, "A", 1), nullptr);
    }
    EXPECT_EQ(props_init(nullptr, 3), nullptr);
}

TEST(Properties, GrowByTwentyWhenFull) {
    FontPtr f;
    ASSERT_NE(props_init(f.font, 2), nullptr);
    EXPECT_NE(props_set_int(f.font, "A", 1), nullptr);
    EXPECT_NE(props_set_int(f.font, "B", 2), nullptr);
    EXPECT_EQ(f.font->prop_capacity, 2);
    EXPECT_NE(props_set_int(f.font, "C", 3), nullptr);
    EXPECT_EQ(f.font->prop_capacity, 22);
    EXPECT_EQ(f.font->prop_count, 3);
    for (int32_t i = 3; i < 22; ++i) {
        EXPECT_EQ(f.font->props[i].name, nullptr);
        EXPECT_EQ(f.font->props[i].string_value, nullptr);
        EXPECT_EQ(f.font->props[i].int_value, 0);
    }
}

TEST(Properties, FullArrayGrowsEvenWhenTheNameIsPresent) {
    FontPtr f;
    props_init(f.font, 1);
    props_set_int(f.font, "A", 1);
    props_set_int(f.font, "A", 2);
    EXPECT_EQ(f.font->prop_capacity, 21);
    EXPECT_EQ(f.font->prop_count, 1);
    EXPECT_EQ(f.font->props[0].int_value, 2);
}

TEST(Properties, SettingAgainReplacesInPlaceAndMayChangeKind) {
    FontPtr f;
    props_init(f.font, 4);
    props_set_string(f.font, "FAMILY", "Fixed");
    props_set_int(f.font, "WEIGHT", 10);
    props_set_string(f.font, "FAMILY", "Other");
    ASSERT_EQ(f.font->prop_count, 2);
    EXPECT_STREQ(f.font->props[0].name, "FAMILY");
    EXPECT_STREQ(f.font->props[0].string_value, "Other");

    FontProperty *p = props_set_int(f.font, "FAMILY", -5);
    ASSERT_EQ(p, &f.font->props[0]);
    EXPECT_EQ(p->string_value, nullptr);
    EXPECT_EQ(p->int_value, -5);

    p = props_set_string(f.font, "WEIGHT", "bold");
    ASSERT_EQ(p, &f.font->props[1]);
    EXPECT_STREQ(p->string_value, "bold");
    EXPECT_EQ(p->int_value, 0);
    EXPECT_EQ(f.font->prop_count, 2);
}

TEST(Properties, NullOrEmptyValueIsTheEmptyString) {
    FontPtr f;
    props_init(f.font, 2);
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        FontProperty *p = props_set_string(f.font, "V", value);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->string_value, nullptr);
        EXPECT_STREQ(p->string_value, "");
        EXPECT_EQ(p->int_value, 0);
    }
}

TEST(Properties, FindComparesWholeNamesCaseSensitively) {
    FontPtr f;
    props_init(f.font, 2);
    props_set_int(f.font, "FONT_ASCENT", 1);
    props_set_string(f.font, "FONT", "x");
    EXPECT_EQ(props_find(f.font, "font"), nullptr);
    EXPECT_EQ(props_find(f.font, "FONT_"), nullptr);
    EXPECT_EQ(props_find(f.font, "FONT_ASCENTS"), nullptr);
    EXPECT_EQ(props_find(f.font, "FONT"), &f.font->props[1]);
    EXPECT_EQ(props_find(f.font, "FONT_ASCENT"), &f.font->props[0]);
    EXPECT_EQ(props_find(f.font, ""), nullptr);
    EXPECT_EQ(props_find(f.font, nullptr), nullptr);
}

TEST(Properties, BadNamesChangeNothing) {
    FontPtr f;
    props_init(f.font, 2);
    EXPECT_EQ(props_set_int(f.font, "", 1), nullptr);
    EXPECT_EQ(props_set_string(f.font, nullptr, "x"), nullptr);
    EXPECT_EQ(props_set_int(nullptr, "A", 1), nullptr);
    EXPECT_EQ(f.font->prop_count, 0);
    EXPECT_EQ(props_grow(nullptr), nullptr);
}

TEST(Properties, StoredStringsArePrivateCopies) {
    FontPtr f;
    props_init(f.font, 1);
    char name[] = "NAME";
    char value[] = "value";
    props_set_string(f.font, name, value);
    name[0] = 'X';
    value[0] = 'X';
    EXPECT_STREQ(f.font->props[0].name, "NAME");
    EXPECT_STREQ(f.font->props[0].string_value, "value");
}

} // namespace
