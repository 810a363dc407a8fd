// The tables that look names up, fontcheck's glyph names and the property
// index, with names chosen to share one bucket: under a hash with a fixed
// basis whose low bits are the bucket, and under the hash of today without
// its seed. Each name still takes a few probes; the probes are counted, not
// timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "captured_output.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/program/check_file.h"
#include "fontcheck/rules/analysis.h"
#include "fontmodel/font.h"
#include "fontmodel/name_hash.h"

namespace {

const size_t name_count = 1000;
// The buckets the names share: a table of this many or fewer. Both tables
// hold 1000 names in at most 4096 buckets.
const size_t shared_capacity = 4096;

// A basis that the glyph-name table once started every hash from, with the
// low bits of the hash as the bucket.
const uint64_t fixed_basis = 1469598103934665603u;

std::string code_name(uint64_t n) {
    char name[24];
    std::snprintf(name, sizeof name, "uni%012llX", static_cast<unsigned long long>(n));
    return name;
}

// Names that claim a code, all in the bucket of the first one.
std::vector<std::string> colliding_names(const std::function<size_t(const std::string &)> &bucket) {
    std::vector<std::string> names = {code_name(0)};
    size_t shared = bucket(names[0]);
    for (uint64_t n = 1; names.size() < name_count; ++n) {
        std::string name = code_name(n);
        if (bucket(name) == shared)
            names.push_back(name);
    }
    return names;
}

struct NameSet {
    const char *what;
    std::function<size_t(const std::string &)> bucket;
};

const NameSet name_sets[] = {
    {"low bits of a fixed basis",
     [](const std::string &name) {
         return static_cast<size_t>(fnv1a(fixed_basis, name.data(), name.size())) &
                (shared_capacity - 1);
     }},
    {"top bits without the seed",
     [](const std::string &name) {
         return name_bucket(name_hash_from(fnv_offset_basis, name.data(), name.size()),
                            shared_capacity);
     }},
};

// A font whose glyphs bear the names, one code each.
std::string font_text(const std::vector<std::string> &names) {
    std::string text = "STARTFONT 2.1\nFONT -test-\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 1 0 0\n"
                       "STARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\n"
                       "CHARS " +
                       std::to_string(names.size()) + "\n";
    for (size_t i = 0; i < names.size(); ++i)
        text += "STARTCHAR " + names[i] + "\nENCODING " + std::to_string(32 + i) +
                "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n00\nENDCHAR\n";
    return text + "ENDFONT\n";
}

// A few probe steps a name at most, where a shared bucket makes the i-th
// name step past the i before it: about 500,000 steps for 1000 names.
const long steps_allowed = 8 * static_cast<long>(name_count);

TEST(NameTables, GlyphNamesChosenToCollideTakeAFewProbesEach) {
    for (const NameSet &set : name_sets) {
        std::vector<std::string> names = colliding_names(set.bucket);
        std::string text = font_text(names);
        ReportOptions options = {};
        FileFindings findings;
        long before = name_probe_steps();
        std::string out = stdout_of([&] {
            findings_begin(&findings, "names.bdf", &options);
            check_bdf(reinterpret_cast<const unsigned char *>(text.c_str()), text.size(),
                      ReadContext{}, &findings);
            findings_end(&findings);
        });
        long steps = name_probe_steps() - before;
        EXPECT_GT(steps, 0) << set.what; // the table was probed at all
        EXPECT_LE(steps, steps_allowed) << set.what;
        // The names differ, so none is told as given twice.
        EXPECT_EQ(out.find("glyph-name-twice"), std::string::npos) << set.what << "\n" << out;
    }
}

TEST(NameTables, PropertyNamesChosenToCollideTakeAFewProbesEach) {
    for (const NameSet &set : name_sets) {
        std::vector<std::string> names = colliding_names(set.bucket);
        Font *font = font_new();
        ASSERT_NE(props_init(font, 1), nullptr);
        long before = name_probe_steps();
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_NE(props_set_int(font, names[i].c_str(), static_cast<int32_t>(i)), nullptr);
        for (size_t i = 0; i < names.size(); ++i) {
            const FontProperty *found = props_find(font, names[i].c_str());
            ASSERT_NE(found, nullptr) << names[i];
            EXPECT_EQ(found->int_value, static_cast<int32_t>(i));
        }
        long steps = name_probe_steps() - before;
        EXPECT_GT(steps, 0) << set.what;
        EXPECT_LE(steps, 2 * steps_allowed) << set.what; // twice: set, then found
        font_free(font);
    }
}

// The seed of a run may leave the low bits of the basis as they were: the
// names that share a bucket without a seed must not share one with such a
// seed either. Seeds of one bit each, the low ones zero, checked one by one
// rather than left to the draw of a run.
TEST(NameTables, SeedsWithLowBitsZeroStillSpreadTheNames) {
    const NameSet &unseeded = name_sets[1];
    std::vector<std::string> names = colliding_names(unseeded.bucket);
    for (unsigned bit = 8; bit < 64; ++bit) {
        uint64_t basis = fnv_offset_basis ^ (uint64_t(1) << bit);
        std::vector<int> load(shared_capacity, 0);
        int most = 0;
        for (const std::string &name : names) {
            size_t bucket =
                name_bucket(name_hash_from(basis, name.data(), name.size()), shared_capacity);
            most = std::max(most, ++load[bucket]);
        }
        EXPECT_LE(most, 8) << "seed bit " << bit;
    }
}

} // namespace
