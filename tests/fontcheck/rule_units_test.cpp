// The units of fontcheck's rules: every example gives the lines its unit
// says, and triggers its rule; and the manual page lists the rules as the
// units do, one section of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "captured_output.h"
#include "fontcheck/program/check_file.h"
#include "fontcheck/rules/example_fonts.h"
#include "fontcheck/rules/rule_unit.h"
#include "fontmodel/memory_testing.h"
#include "gzip_fixture.h"
#include "program_run.h"

namespace {

bool ends_with(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A text font changed line by line, as RuleExample describes.
std::string edited_text(const std::string &text, const char *edits) {
    std::vector<std::string> lines = lines_of(text);
    std::map<size_t, std::vector<std::string>> inserted;
    std::map<size_t, std::string> replaced;
    std::map<size_t, bool> deleted;
    bool last_line_ended = true;
    for (const std::string &edit : lines_of(edits)) {
        if (edit == "!") {
            last_line_ended = false;
            continue;
        }
        size_t space = edit.find(' ');
        size_t line = std::stoul(edit.substr(1, space - 1));
        std::string with = space == std::string::npos ? "" : edit.substr(space + 1);
        if (edit[0] == '=')
            replaced[line] = with;
        else if (edit[0] == '+')
            inserted[line].push_back(with);
        else if (edit[0] == '-')
            deleted[line] = true;
        else
            ADD_FAILURE() << "not an edit of a text font: " << edit;
    }
    std::string out;
    for (size_t line = 1; line <= lines.size() + 1; ++line) {
        for (const std::string &added : inserted[line])
            out += added + "\n";
        if (line > lines.size() || deleted[line])
            continue;
        out += (replaced.count(line) != 0 ? replaced[line] : lines[line - 1]) + "\n";
    }
    if (!last_line_ended && !out.empty())
        out.pop_back();
    return out;
}

std::string from_hex(const std::string &hex) {
    EXPECT_EQ(hex.size() % 2, 0u) << hex;
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// A binary font changed byte by byte, as RuleExample describes.
std::string edited_bytes(std::string bytes, const char *edits) {
    for (const std::string &edit : lines_of(edits)) {
        if (edit[0] == '@') {
            size_t space = edit.find(' ');
            size_t at = std::stoul(edit.substr(1, space - 1), nullptr, 16);
            std::string with = from_hex(edit.substr(space + 1));
            EXPECT_LE(at + with.size(), bytes.size()) << edit;
            bytes.replace(at, with.size(), with);
        } else if (edit[0] == '#') {
            bytes.resize(std::stoul(edit.substr(1)));
        } else {
            ADD_FAILURE() << "not an edit of a binary font: " << edit;
        }
    }
    return bytes;
}

std::string source_file(const char *path) {
    return file_text(std::string(SOURCE_DIR) + "/" + path);
}

// The bytes of the example's file, before any compression.
std::string example_bytes(const RuleExample &example) {
    switch (example.input) {
    case EXAMPLE_SMALL_BDF:
        return edited_text(small_bdf_font, example.edits);
    case EXAMPLE_PROBE_BDF:
        return edited_text(source_file("samples/probe6x9.bdf"), example.edits);
    case EXAMPLE_SMALL_PCF:
        return edited_bytes(from_hex(small_pcf_font), example.edits);
    case EXAMPLE_PROBE_PCF:
        return edited_bytes(source_file("samples/probe6x9.pcf"), example.edits);
    case EXAMPLE_HEX:
        return from_hex(example.edits);
    case EXAMPLE_ZEROS:
        return std::string(std::stoul(example.edits), '\0');
    case EXAMPLE_NOTHING:
    case EXAMPLE_FOLDER:
        break;
    }
    return "";
}

// Makes the example's file in dir, as its input says.
void make_example_file(const RuleExample &example, const std::string &dir) {
    std::string path = dir + "/" + example.file;
    if (example.input == EXAMPLE_NOTHING)
        return;
    if (example.input == EXAMPLE_FOLDER) {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        return;
    }
    std::string bytes = example_bytes(example);
    if (ends_with(example.file, ".gz") && example.input != EXAMPLE_HEX) {
        bytes = gzip_member(bytes);
        // "N S": zero bytes after the member up to S, so that the size as
        // stored, which the messages give, does not hang on zlib's output.
        const char *stored = std::strchr(example.edits, ' ');
        if (example.input == EXAMPLE_ZEROS && stored != nullptr) {
            size_t size = std::stoul(stored + 1);
            ASSERT_LE(bytes.size(), size);
            bytes.resize(size, '\0');
        }
    }
    write_file(path, bytes);
}

ReportOptions options_of(const char *options) {
    ReportOptions report{};
    for (const std::string &option : lines_of(options)) {
        if (option == "-q")
            report.quiet = true;
        else if (option == "--strict")
            report.strict = true;
        else if (!option.empty())
            ADD_FAILURE() << "an option the checks in this process do not take: " << option;
    }
    return report;
}

// fontcheck's output for the example, run as the example says.
std::string example_output(const RuleExample &example, const std::string &dir) {
    std::vector<std::string> args;
    std::istringstream words(example.options);
    for (std::string word; words >> word;)
        args.push_back(word);
    if (example.run == RUN_BINARY_READER) {
        std::string bytes = example_bytes(example);
        ReportOptions options = options_of(example.options);
        return stdout_of([&] {
            static FileFindings findings; // large: kept off the stack
            findings_begin(&findings, example.file, &options);
            ReadContext context = {bytes.size()};
            check_pcf(reinterpret_cast<const unsigned char *>(bytes.c_str()), bytes.size(), context,
                      &findings);
            findings_end(&findings);
        });
    }
    std::string options;
    for (const std::string &arg : args)
        options += shell_quoted(arg) + " ";
    if (std::string(example.file) == "-") {
        // Standard input through a pipe, of as many zero bytes as the edits say.
        EXPECT_EQ(example.input, EXAMPLE_ZEROS);
        ProgramRun run = run_shell(dir, "head -c " + std::string(example.edits) + " /dev/zero | " +
                                            shell_quoted(FONTCHECK_PATH) + " " + options + "-");
        EXPECT_EQ(run.err, "");
        return run.out;
    }
    make_example_file(example, dir);
    if (example.run == RUN_NO_MEMORY) {
        ReportOptions options = options_of(example.options);
        char here[4096];
        EXPECT_NE(getcwd(here, sizeof here), nullptr);
        EXPECT_EQ(chdir(dir.c_str()), 0);
        std::string out = stdout_of([&] {
            mem_fail_at(example.allocation);
            check_file(example.file, options);
            mem_fail_at(0);
        });
        EXPECT_EQ(chdir(here), 0);
        return out;
    }
    args.push_back(example.file);
    ProgramRun run = run_program(FONTCHECK_PATH, dir, args);
    EXPECT_EQ(run.err, "");
    return run.out;
}

TEST(RuleUnits, EveryExampleGivesItsLinesAndTriggersItsRule) {
    for (size_t f = 0; f < rule_family_count; ++f) {
        const RuleFamily &family = *rule_families[f];
        for (size_t u = 0; u < family.count; ++u) {
            const RuleUnit &unit = family.units[u];
            SCOPED_TRACE(unit.info.name);
            ASSERT_NE(unit.examples[0].file, nullptr) << "a rule without an example";
            for (const RuleExample &example : unit.examples) {
                if (example.file == nullptr)
                    break;
                std::string dir = scratch_dir("rule-example");
                std::string out = example_output(example, dir);
                EXPECT_EQ(out, example.lines);
                EXPECT_NE(out.find(" [" + std::string(unit.info.name) + "]\n"), std::string::npos)
                    << "the example does not trigger its rule";
                std::string remove = "rm -rf -- " + shell_quoted(dir);
                EXPECT_EQ(std::system(remove.c_str()), 0);
            }
        }
    }
}

// Text for the manual page's source: the minus sign and the backslash
// escaped, and a line that would begin with a request guarded.
std::string roff(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// The entry of a rule in the manual page: its name, its summary and the
// lines of its examples.
std::string manual_entry(const RuleUnit &unit) {
    std::string entry = ".TP\n.B " + roff(unit.info.name) + "\n" + roff(unit.summary) + "\n.EX\n";
    for (const RuleExample &example : unit.examples) {
        if (example.file == nullptr)
            break;
        for (const std::string &line : lines_of(example.lines))
            entry += roff(line) + "\n";
    }
    return entry + ".EE\n";
}

struct ManualSection {
    std::string title;
    std::vector<std::string> entries; // each from its .TP to the next .TP or .SS
};

// The sections of the page's RULES section, each with its entries; what
// stands between a section's title and its first entry is free text.
std::vector<ManualSection> manual_rules(const std::string &page) {
    size_t start = page.find("\n.SH RULES\n");
    EXPECT_NE(start, std::string::npos) << "no RULES section";
    EXPECT_EQ(page.find("\n.SH RULES\n", start + 1), std::string::npos) << "two RULES sections";
    if (start == std::string::npos)
        return {};
    size_t end = page.find("\n.SH ", start + 1);
    std::vector<ManualSection> sections;
    bool in_entry = false;
    for (const std::string &line : lines_of(page.substr(start + 1, end - start))) {
        if (line.compare(0, 4, ".SS ") == 0) {
            sections.push_back({line.substr(4), {}});
            in_entry = false;
        } else if (line == ".TP" && !sections.empty()) {
            sections.back().entries.push_back("");
            in_entry = true;
        }
        if (in_entry)
            sections.back().entries.back() += line + "\n";
    }
    return sections;
}

TEST(RuleUnits, TheManualPageListsTheRulesAsTheUnitsDo) {
    std::vector<ManualSection> sections = manual_rules(source_file("man/fontcheck.1"));
    ASSERT_EQ(sections.size(), rule_family_count);
    for (size_t f = 0; f < rule_family_count; ++f) {
        const RuleFamily &family = *rule_families[f];
        SCOPED_TRACE(family.title);
        EXPECT_EQ(sections[f].title, family.title);
        std::string expected, listed;
        for (size_t u = 0; u < family.count; ++u)
            expected += manual_entry(family.units[u]);
        for (const std::string &entry : sections[f].entries)
            listed += entry;
        EXPECT_EQ(listed, expected) << "the section's entries, as the units make them:\n"
                                    << expected;
    }
}

} // namespace
