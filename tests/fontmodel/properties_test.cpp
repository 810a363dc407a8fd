/*
 * Exercises the font record and its property list, with short lists checked slot by slot and long
 * ones against ReferenceList, a plain model fed the same operations. props_init has to come first,
 * since the setters return null while the font has no array. props_set_int and props_set_string
 * then add a property or overwrite the one of the same name, and props_find gives back the address
 * of its slot. Lookup cost is read from a running count of name comparisons, so it is tested
 * without a clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "font_ptr.h"
#include "fontmodel/fontmodel.h"
#include "fontmodel/properties_internal.h"

namespace {

// A range whose first index lies above its last holds no cell, so 32767 to 0 is the empty one.
// Until props_init gives the font an array, lookups find nothing and setters return null with the
// count still 0.
TEST(FontRecord, NewFontHasEmptyRangeAndNoProperties) {
    FontPtr f(font_new());
    ASSERT_NE(f.get(), nullptr);
    EXPECT_EQ(f->name, nullptr);
    EXPECT_EQ(f->first_col, 32767);
    EXPECT_EQ(f->last_col, 0);
    EXPECT_EQ(f->first_row, 32767);
    EXPECT_EQ(f->last_row, 0);
    EXPECT_EQ(f->min_bounds.width, 0);
    EXPECT_EQ(f->max_bounds.ascent, 0);
    EXPECT_EQ(f->props, nullptr);
    EXPECT_EQ(props_find(f.get(), "FONT"), nullptr);
    EXPECT_EQ(props_set_string(f.get(), "FONT", "x"), nullptr);
    EXPECT_EQ(props_set_int(f.get(), "FONT", 1), nullptr);
    EXPECT_EQ(f->prop_count, 0);
}

TEST(FontRecord, FreeAcceptsNullAndPartlyFilledFonts) {
    // Live bytes are compared with this starting figure, not with zero, so memory held elsewhere
    // in the process does not matter.
    const uint64_t live = mem_live_bytes();
    font_free(nullptr);
    EXPECT_EQ(mem_live_bytes(), live);
    Font *font = font_new();
    ASSERT_NE(glyph_set(font, 7, 7, {0, 8, 8, 1, 0, 0}), nullptr);
    EXPECT_GT(mem_live_bytes(), live);
    font_free(font); // glyph rows but no property array
    EXPECT_EQ(mem_live_bytes(), live);
}

// replace_string works on a caller's pointer: it stores a copy there and returns it, or returns
// null and leaves the old string as it was. Changing text after the call shows that the copy
// shares no bytes with it.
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
    // The slot belongs to the test and not to a font, so no font_free releases it.
    mem_free(slot);
}

TEST(Properties, InitRefusesCountsBelowOne) {
    // A refused count leaves neither array nor capacity behind, so a later setter fails just as on
    // a font that was never initialised.
    for (int32_t count : {0, -1, INT32_MIN}) {
        FontPtr f(font_new());
        EXPECT_EQ(props_init(f.get(), count), nullptr);
        EXPECT_EQ(f->props, nullptr);
        EXPECT_EQ(f->prop_capacity, 0);
        EXPECT_EQ(props_set_int(f.get(), "A", 1), nullptr);
    }
    EXPECT_EQ(props_init(nullptr, 3), nullptr);
}

// Capacity 2 takes A and B without growing; the third set finds the array full and makes it 2 + 20
// = 22.
TEST(Properties, GrowByTwentyWhenFull) {
    FontPtr f(font_new());
    ASSERT_NE(props_init(f.get(), 2), nullptr);
    EXPECT_NE(props_set_int(f.get(), "A", 1), nullptr);
    EXPECT_NE(props_set_int(f.get(), "B", 2), nullptr);
    EXPECT_EQ(f->prop_capacity, 2);
    EXPECT_NE(props_set_int(f.get(), "C", 3), nullptr);
    EXPECT_EQ(f->prop_capacity, 22);
    EXPECT_EQ(f->prop_count, 3);
    // Slots 3 to 21 are unused after the growth and must read as zero, not as leftover heap bytes.
    for (int32_t i = 3; i < 22; ++i) {
        EXPECT_EQ(f->props[i].name, nullptr);
        EXPECT_EQ(f->props[i].string_value, nullptr);
        EXPECT_EQ(f->props[i].int_value, 0);
    }
}

// The check for a full array comes before the search for the name. The first A fills the single
// slot, so the second grows the array to 1 + 20 = 21 and then overwrites slot 0. Replacing a value
// can therefore change the capacity.
TEST(Properties, FullArrayGrowsEvenWhenTheNameIsPresent) {
    FontPtr f(font_new());
    props_init(f.get(), 1);
    props_set_int(f.get(), "A", 1);
    props_set_int(f.get(), "A", 2);
    EXPECT_EQ(f->prop_capacity, 21);
    EXPECT_EQ(f->prop_count, 1);
    EXPECT_EQ(f->props[0].int_value, 2);
}

TEST(Properties, SettingAgainReplacesInPlaceAndMayChangeKind) {
    FontPtr f(font_new());
    props_init(f.get(), 4);
    props_set_string(f.get(), "FAMILY", "Fixed");
    props_set_int(f.get(), "WEIGHT", 10);
    props_set_string(f.get(), "FAMILY", "Other");
    ASSERT_EQ(f->prop_count, 2);
    EXPECT_STREQ(f->props[0].name, "FAMILY");
    EXPECT_STREQ(f->props[0].string_value, "Other");

    // An integer property is known by its null string_value, so a change of kind must clear the
    // string as well as store the number. The reverse change sets int_value back to 0.
    FontProperty *p = props_set_int(f.get(), "FAMILY", -5);
    ASSERT_EQ(p, &f->props[0]);
    EXPECT_EQ(p->string_value, nullptr);
    EXPECT_EQ(p->int_value, -5);

    p = props_set_string(f.get(), "WEIGHT", "bold");
    ASSERT_EQ(p, &f->props[1]);
    EXPECT_STREQ(p->string_value, "bold");
    EXPECT_EQ(p->int_value, 0);
    EXPECT_EQ(f->prop_count, 2);
}

TEST(Properties, NullOrEmptyValueIsTheEmptyString) {
    FontPtr f(font_new());
    props_init(f.get(), 2);
    // The cast gives both list elements the type const char *, without which the loop's list has
    // no single type. The second pass overwrites the property made by the first, so the empty
    // string is tried as a replacement too.
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        FontProperty *p = props_set_string(f.get(), "V", value);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->string_value, nullptr);
        EXPECT_STREQ(p->string_value, "");
        EXPECT_EQ(p->int_value, 0);
    }
}

TEST(Properties, FindComparesWholeNamesCaseSensitively) {
    FontPtr f(font_new());
    props_init(f.get(), 2);
    // The longer name goes into slot 0, so a search that compared just a prefix would stop there
    // when asked for FONT instead of reaching slot 1.
    props_set_int(f.get(), "FONT_ASCENT", 1);
    props_set_string(f.get(), "FONT", "x");
    EXPECT_EQ(props_find(f.get(), "font"), nullptr);
    EXPECT_EQ(props_find(f.get(), "FONT_"), nullptr);
    EXPECT_EQ(props_find(f.get(), "FONT_ASCENTS"), nullptr);
    EXPECT_EQ(props_find(f.get(), "FONT"), &f->props[1]);
    EXPECT_EQ(props_find(f.get(), "FONT_ASCENT"), &f->props[0]);
    EXPECT_EQ(props_find(f.get(), ""), nullptr);
    EXPECT_EQ(props_find(f.get(), nullptr), nullptr);
}

TEST(Properties, BadNamesChangeNothing) {
    FontPtr f(font_new());
    props_init(f.get(), 2);
    EXPECT_EQ(props_set_int(f.get(), "", 1), nullptr);
    EXPECT_EQ(props_set_string(f.get(), nullptr, "x"), nullptr);
    EXPECT_EQ(props_set_int(nullptr, "A", 1), nullptr);
    EXPECT_EQ(f->prop_count, 0);
    EXPECT_EQ(props_grow(nullptr), nullptr);
}

TEST(Properties, StoredStringsArePrivateCopies) {
    FontPtr f(font_new());
    props_init(f.get(), 1);
    char name[] = "NAME";
    char value[] = "value";
    props_set_string(f.get(), name, value);
    // If the font had kept the caller's pointers, overwriting both buffers would show through in
    // its strings.
    name[0] = 'X';
    value[0] = 'X';
    EXPECT_STREQ(f->props[0].name, "NAME");
    EXPECT_STREQ(f->props[0].string_value, "value");
}

// Long lists are looked up through an index; every result must be the one a
// scan in slot order gives. Names that share prefixes, differ only in case or
// are prefixes of each other are the ones a careless index would mix up.
std::string long_list_name(int i) {
    // The four stems share each number, so i = 0 to 4 gives P0, p0, PROP_0, P_0 and P1. No stem
    // ends in a digit, so different i never give the same name.
    const char *stems[] = {"P", "p", "PROP_", "P_"};
    return stems[i % 4] + std::to_string(i / 4);
}

// Expected content of a list, kept the plain way: slot order of first
// occurrence, values replaced in place.
struct ReferenceList {
    std::vector<std::string> names;
    std::vector<std::string> values; // "s:text" or "i:number"
    // A linear search without an index, so it cannot share a lookup mistake with the list under
    // test. A known name keeps its slot; a new one goes to the end of both vectors, which stay the
    // same length.
    void set(const std::string &name, const std::string &value) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                values[i] = value;
                return;
            }
        }
        names.push_back(name);
        values.push_back(value);
    }
};

// The counts must match before the loop, because the font's count bounds the indexing of the
// reference. Each slot is turned into the tagged form, so the number 5 and the string "5" differ
// as i:5 and s:5.
void expect_same_list(Font *font, const ReferenceList &reference) {
    ASSERT_EQ(font->prop_count, static_cast<int32_t>(reference.names.size()));
    for (int32_t i = 0; i < font->prop_count; ++i) {
        const FontProperty &p = font->props[i];
        std::string value = p.string_value != nullptr ? std::string("s:") + p.string_value
                                                      : "i:" + std::to_string(p.int_value);
        EXPECT_EQ(p.name, reference.names[i]) << "slot " << i;
        EXPECT_EQ(value, reference.values[i]) << "slot " << i;
        // Comparing addresses ties the lookup to this very slot, not just to an equal value.
        EXPECT_EQ(props_find(font, reference.names[i].c_str()), &font->props[i]);
    }
}

TEST(Properties, LongListsKeepOrderReplacementAndLookup) {
    FontPtr f(font_new());
    ReferenceList reference;
    // Starting from 3 slots and growing by 20, the array is enlarged about a hundred times on the
    // way to 2000 names, so lookups have to stay right across growth.
    props_init(f.get(), 3);
    for (int i = 0; i < 2000; ++i) {
        std::string name = long_list_name(i);
        if (i % 3 == 0) {
            props_set_string(f.get(), name.c_str(), name.c_str());
            reference.set(name, "s:" + name);
        } else {
            props_set_int(f.get(), name.c_str(), i);
            reference.set(name, "i:" + std::to_string(i));
        }
        // Now and then an earlier name again, with the other kind of value.
        if (i % 7 == 0) {
            // i / 2 is never above i, so the name is already in the list and its slot must be
            // reused. At i = 42 this is name 21, p5, stored as a string when i was 21 and now set
            // to the integer -42.
            std::string again = long_list_name(i / 2);
            props_set_int(f.get(), again.c_str(), -i);
            reference.set(again, "i:" + std::to_string(-i));
        }
    }
    expect_same_list(f.get(), reference);
    // Stored numbers end at 499, so p2000 and P10000 are out of range. The others lack a number,
    // carry a trailing space or use another case.
    for (const char *absent : {"P", "P_", "PROP", "p2000", "P10000", "PROP_1 ", "prop_1"})
        EXPECT_EQ(props_find(f.get(), absent), nullptr) << absent;
}

// Work is counted in name comparisons: a scan per new name compares it with
// every name before it, n * n / 2 in all, which the index keeps to a few per
// operation. Each family of names is one a weak hash could pile into few
// buckets: numbers that differ in their last digits, names that differ only in
// the top bit of their bytes, and names behind a long shared prefix.
TEST(Properties, ManyDistinctNamesCostLinearWork) {
    const int count = 100000;
    std::string prefix(300, 'Q');
    // The first family's largest number is 99999 * 7919 = 791892081, which fits an int. The second
    // writes i as 17 binary digits, lowest first; 2^17 = 131072 exceeds 100000, so its names are
    // distinct.
    const std::function<std::string(int)> families[] = {
        [](int i) { return "NAME_" + std::to_string(i * 7919); },
        [](int i) {
            std::string name;
            for (int bit = 0; bit < 17; ++bit)
                name += (i >> bit & 1) != 0 ? '\xc1' : 'A';
            return name;
        },
        [&prefix](int i) { return prefix + std::to_string(i); },
    };
    for (size_t family = 0; family < std::size(families); ++family) {
        SCOPED_TRACE(family);
        FontPtr f(font_new());
        // Room for all the names from the start keeps array growth out of the loop.
        props_init(f.get(), count);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(families[family](i));
        // Just the difference of two readings counts, so comparisons made for earlier fonts do not
        // add to this family.
        long before = props_name_comparisons();
        for (const std::string &name : names)
            props_set_int(f.get(), name.c_str(), 1);
        for (const std::string &name : names)
            ASSERT_NE(props_find(f.get(), name.c_str()), nullptr);
        long comparisons = props_name_comparisons() - before;
        EXPECT_EQ(f->prop_count, count);
        EXPECT_GE(comparisons, count); // each find compares with its own name at least
        // Eight comparisons for each of the 200000 operations make 1600000; scanning for each new
        // name would take about 5000000000.
        EXPECT_LE(comparisons, 8L * 2 * count);
    }
}

} // namespace
