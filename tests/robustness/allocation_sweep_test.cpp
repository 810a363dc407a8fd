// Reads fixture fonts through each program's whole walk (driver, compressed
// input, reader, report) while each allocation of a run without failures
// fails in turn. Every run must end
// as the failure handling says: the file named as failed, after at most the
// reader's message for a table it could not allocate; or the complete report
// less one thing that could not be stored (a property, its string value, the
// name, the whole property list); or the very report of a run without
// failures. No run leaves a block allocated; bad accesses on any of these
// paths end the test binary in the sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "allocation_failures.h"
#include "binprobe/pcf_font.h"
#include "captured_output.h"
#include "cli/font_tool.h"
#include "fontmodel/fontmodel.h"
#include "fontmodel/memory_testing.h"
#include "gzip_fixture.h"
#include "input/font_input.h"
#include "pcf_writer.h"
#include "program_run.h"
#include "textprobe/bdf_reader.h"

namespace {

// One program's walk, as its main sets it up.
struct Tool {
    const char *mode;
    FontReader reader;
    const char *failure_format;
    CompressedMessages compressed_messages;
};

// The PCF reader with its note and stop lines printed, as binprobe's main does.
Font *read_pcf_font(const unsigned char *data, size_t size, const ReadContext &context) {
    PcfReadResult result;
    Font *font = pcf_read_font(data, size, context, &result);
    for (const PcfStop *stop : {&result.directory_note, &result.stop}) {
        if (pcf_status_message(stop->status)[0] != '\0')
            std::printf("%s\n", pcf_status_message(stop->status));
    }
    return font;
}

const Tool textprobe = {"r", bdf_read_font, "failed to get BDF font in %s\n", COMPRESSED_QUIET};
const Tool binprobe = {"rb", read_pcf_font, "failed to get PCF font in %s\n", COMPRESSED_ON_STDOUT};

struct Run {
    std::string out;
    std::string err;
    long allocations; // attempted during the run
};

Run run_tool(const Tool &tool, const std::string &path) {
    std::string program = "probe";
    std::string argument = path;
    char *argv[] = {&program[0], &argument[0], nullptr};
    FontToolOptions options;
    options.compressed_messages = tool.compressed_messages;
    Run run;
    CapturedOutput output = output_of([&] {
        run_font_tool(2, argv, tool.mode, tool.reader, tool.failure_format, options);
        run.allocations = mem_allocations();
    });
    run.out = output.out;
    run.err = output.err;
    return run;
}

// A report cut into its parts. A glyph block runs from its heading to its
// last bitmap row; bitmap rows may be empty lines, headings never are.
struct Report {
    std::string font_line;
    std::vector<std::string> bounds;
    std::vector<std::string> properties;
    std::vector<std::string> glyphs;
};

Report parse_report(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    auto heading_at = [&](size_t i) {
        return i + 1 < lines.size() && lines[i].empty() && lines[i + 1].rfind("CHAR ", 0) == 0;
    };
    Report report;
    size_t i = 0;
    if (i < lines.size())
        report.font_line = lines[i++];
    for (; i < lines.size() && report.bounds.size() < 4; ++i)
        report.bounds.push_back(lines[i]);
    for (; i < lines.size() && !heading_at(i); ++i)
        report.properties.push_back(lines[i]);
    while (i < lines.size()) {
        std::string block = lines[++i];
        for (++i; i < lines.size() && !heading_at(i); ++i)
            block += "\n" + lines[i];
        report.glyphs.push_back(block);
    }
    return report;
}

std::string without_name(const std::string &font_line) {
    return "(null)" + font_line.substr(font_line.find(" : col "));
}

std::string property_name(const std::string &line) {
    return line.substr(0, line.find(" : "));
}

template <typename T> std::vector<T> erased(std::vector<T> items, size_t i) {
    items.erase(items.begin() + static_cast<long>(i));
    return items;
}

struct Expectations {
    const Tool *tool;
    std::string path;
    Run clean;
    Report clean_report;
    std::set<std::string> string_properties;
};

struct Loss {
    std::string kind; // "" when the properties differ in any other way
    std::string name; // of the property lost
};

// The one property of the clean run that this run lost, and how.
Loss property_loss(const Expectations &e, const Report &got) {
    const std::vector<std::string> &want = e.clean_report.properties;
    for (size_t i = 0; i < want.size(); ++i) {
        std::string name = property_name(want[i]);
        std::vector<std::string> lost = erased(want, i);
        if (got.properties == lost)
            return {"property lost", name};
        if (e.string_properties.count(name) != 0) {
            std::vector<std::string> zeroed = want;
            zeroed[i] = name + " : 0";
            if (got.properties == zeroed)
                return {"string value lost", name};
        }
    }
    return {"", ""};
}

// How the run ended, or "" when that is not one of the ways the failure
// handling allows.
std::string classify(const Expectations &e, const Run &run) {
    const bool binary = e.tool == &binprobe;
    char failure_line[4096];
    std::snprintf(failure_line, sizeof failure_line, e.tool->failure_format, e.path.c_str());
    if (run.err == failure_line && run.err != e.clean.err) {
        std::set<std::string> outs = {""};
        if (binary) {
            // The tables are views into the file's block and take no
            // memory: only the expansion of a compressed file has a line.
            outs.insert("failed to alloc. compressed data\n");
        }
        return outs.count(run.out) != 0 ? "no font" : "";
    }
    if (run.err != e.clean.err)
        return "";
    if (run.out == e.clean.out)
        return "unchanged";

    const Report &want = e.clean_report;
    Report got = parse_report(run.out);
    // A glyph that cannot be stored fails the font, in either reader.
    if (got.glyphs != want.glyphs)
        return "";
    if (got.bounds != want.bounds)
        return "";
    // A property the text reader cannot store fails the font.
    if (!binary)
        return "";
    Loss loss = property_loss(e, got);
    if (got.font_line == want.font_line) {
        // Without its FONT property a binary font has no name.
        return binary && loss.name == "FONT" ? "" : loss.kind;
    }
    // The name of a text font is read before any property and fails the font
    // when it cannot be stored; a binary font's is copied from FONT last.
    if (!binary || got.font_line != without_name(want.font_line))
        return "";
    if (got.properties == want.properties)
        return "name lost";
    if (got.properties.empty())
        return "property list lost";
    return loss.name == "FONT" ? "FONT " + loss.kind : "";
}

std::set<std::string> string_property_names(const Tool &tool, const std::string &path) {
    std::set<std::string> names;
    FILE *file = std::fopen(path.c_str(), tool.mode);
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return names;
    }
    FontBytes bytes;
    Font *font = nullptr;
    stdout_of([&] {
        if (font_input_open(file, input_size_limit, &bytes) == EXPAND_OK)
            font = tool.reader(bytes.data, bytes.size, ReadContext{});
    });
    if (font != nullptr) {
        for (int32_t i = 0; i < font->prop_count; ++i) {
            if (font->props[i].string_value != nullptr)
                names.insert(font->props[i].name);
        }
    }
    font_free(font);
    font_input_close(&bytes);
    std::fclose(file);
    return names;
}

struct SweepResult {
    long allocation_points = 0;
    std::map<std::string, int> outcomes;
};

// Fails each allocation of a clean run in turn.
void sweep(const Tool &tool, const std::string &path, SweepResult *result) {
    SCOPED_TRACE(path);
    Expectations e;
    e.tool = &tool;
    e.path = path;
    allocations_of([&] { e.clean = run_tool(tool, path); });
    ASSERT_EQ(e.clean.err, "") << "the fixture must be a font";
    e.clean_report = parse_report(e.clean.out);
    ASSERT_FALSE(e.clean_report.glyphs.empty());
    e.string_properties = string_property_names(tool, path);
    Run run;
    fail_each_allocation(
        e.clean.allocations, [&] { run = run_tool(tool, path); },
        [&](long) {
            std::string outcome = classify(e, run);
            EXPECT_NE(outcome, "") << "stdout:\n" << run.out << "\nstderr:\n" << run.err;
            ++result->outcomes[outcome];
        });
    result->allocation_points += e.clean.allocations;
}

std::string fixture(const std::string &relative) {
    return std::string(SOURCE_DIR) + "/" + relative;
}

// More than 128 properties: the property index is built, and rebuilt larger
// while the first one still has room for the names to come.
std::string many_properties_bdf() {
    std::string properties;
    for (int i = 0; i < 140; ++i)
        properties += "PROPERTY_" + std::to_string(i) + " " + std::to_string(i) + "\n";
    properties += "FONT \"Many\"\nPOINT_SIZE 90\nFONT_ASCENT 2\nFONT_DESCENT 0\n";
    return "STARTFONT 2.1\nFONT Many\nSIZE 12 75 75\nFONTBOUNDINGBOX 5 2 0 0\n"
           "STARTPROPERTIES 144\n" +
           properties +
           "ENDPROPERTIES\nCHARS 2\n"
           "STARTCHAR x\nENCODING 120\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 2 0 0\nBITMAP\n"
           "F8\n88\nENDCHAR\n"
           "STARTCHAR 1\nENCODING 305\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 3 3 1 -1\nBITMAP\n"
           "40\nC0\n40\nENDCHAR\nENDFONT\n";
}

// More than 128 properties, as in many_properties_bdf.
std::string many_properties_pcf() {
    TestFont font;
    font.properties.push_back(string_property("FONT", "Many"));
    for (int i = 0; i < 140; ++i) {
        std::string name = "PROPERTY_" + std::to_string(i);
        font.properties.push_back(i % 2 == 0 ? int_property(name, i)
                                             : string_property(name, std::to_string(i)));
    }
    font.glyphs = {make_glyph(0x41, 0, 3, 4, 2, 0, {"#-#", "-#-"}),
                   make_glyph(0x142, -1, 9, 10, 1, 1, {"#--------#", "-########-"})};
    Bytes bytes = pcf_font_file(font, PcfLayout{false, false, 2, 2, false});
    return std::string(bytes.begin(), bytes.end());
}

TEST(AllocationSweep, TextFonts) {
    SweepResult result;
    for (const char *path :
         {"samples/probe6x9.bdf", "samples/probe-unicode.bdf", "tests/fixtures/bdf/good.bdf",
          "tests/fixtures/pcf/probe.bdf", "tests/fixtures/regression/line-1mb.bdf"})
        sweep(textprobe, fixture(path), &result);
    TempFile many(many_properties_bdf());
    sweep(textprobe, many.path(), &result);
    TempFile compressed(gzip_member(file_text(fixture("samples/probe6x9.bdf"))));
    sweep(textprobe, compressed.path(), &result);

    std::printf("textprobe: %ld allocation points failed in turn\n", result.allocation_points);
    for (const auto &outcome : result.outcomes)
        std::printf("  %s: %d\n", outcome.first.c_str(), outcome.second);
    // A failed glyph, name or property fails the font; the failures that
    // only cost the bookkeeping of the warnings leave the report as it was.
    for (const char *outcome : {"no font", "unchanged"})
        EXPECT_GT(result.outcomes[outcome], 0) << outcome;
}

TEST(AllocationSweep, BinaryFonts) {
    SweepResult result;
    for (const char *path :
         {"samples/probe6x9.pcf", "samples/probe-unicode.pcf",
          "tests/fixtures/pcf/probe-p4-u1-Mm.pcf", "tests/fixtures/pcf/probe-p1-u1-Ll.pcf",
          "tests/fixtures/pcf/probe-p2-u2-Lm.pcf", "tests/fixtures/regression/last-column-1ff.pcf",
          "tests/fixtures/regression/overlapping-tables.pcf",
          "tests/fixtures/regression/right-below-left.pcf"})
        sweep(binprobe, fixture(path), &result);
    TempFile many(many_properties_pcf());
    sweep(binprobe, many.path(), &result);
    TempFile compressed(gzip_member(file_text(fixture("samples/probe-unicode.pcf"))));
    sweep(binprobe, compressed.path(), &result);

    std::printf("binprobe: %ld allocation points failed in turn\n", result.allocation_points);
    for (const auto &outcome : result.outcomes)
        std::printf("  %s: %d\n", outcome.first.c_str(), outcome.second);
    for (const char *outcome :
         {"no font", "property lost", "string value lost", "name lost", "property list lost",
          "FONT property lost", "FONT string value lost", "unchanged"})
        EXPECT_GT(result.outcomes[outcome], 0) << outcome;
}

} // namespace
