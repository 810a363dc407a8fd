// The report examples of the manual pages are what the programs print. Each
// example stands in the page source between the comment lines
//     .\" example-begin FONT
//     .\" example-end
// as one .EX/.EE block, FONT being a path from the top of the source tree; it
// must equal, byte for byte, what the built program prints for that font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

const std::string begin_marker = ".\\\" example-begin ";
const std::string end_marker = ".\\\" example-end";

struct Example {
    std::string font;
    std::string text; // the example as printed, after roff escapes are undone
};

// One line of an .EX block as the reader of the page sees it. The escapes
// \- (minus), \e (backslash) and \& (nothing) are the ones an example needs;
// anything else, and a bare - (which prints as a hyphen, not as the minus the
// program writes), is a fault of the page.
std::string unescaped(const std::string &line, const std::string &where) {
    EXPECT_TRUE(line.empty() || (line[0] != '.' && line[0] != '\''))
        << where << ": a request inside the example: " << line;
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '-') {
            ADD_FAILURE() << where << ": bare - (write \\-) in: " << line;
        } else if (c != '\\') {
            out += c;
        } else if (i + 1 < line.size() && line[i + 1] == '-') {
            out += '-';
            ++i;
        } else if (i + 1 < line.size() && line[i + 1] == 'e') {
            out += '\\';
            ++i;
        } else if (i + 1 < line.size() && line[i + 1] == '&') {
            ++i;
        } else {
            ADD_FAILURE() << where << ": escape not known to this test in: " << line;
        }
    }
    return out;
}

std::vector<Example> examples_of(const std::string &page) {
    std::vector<std::string> lines = lines_of(file_text(std::string(SOURCE_DIR) + "/" + page));
    std::vector<Example> examples;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, begin_marker.size(), begin_marker) != 0)
            continue;
        Example example{lines[i].substr(begin_marker.size()), ""};
        std::string where = page + ":" + std::to_string(i + 1);
        size_t end = i + 1;
        while (end < lines.size() && lines[end] != end_marker)
            ++end;
        if (end == lines.size()) {
            ADD_FAILURE() << where << ": example without " << end_marker;
            break;
        }
        int blocks = 0;
        bool inside = false;
        for (size_t j = i + 1; j < end; ++j) {
            if (lines[j] == ".EX") {
                inside = true;
                ++blocks;
            } else if (lines[j] == ".EE") {
                inside = false;
            } else if (inside) {
                example.text += unescaped(lines[j], page + ":" + std::to_string(j + 1)) + "\n";
            }
        }
        EXPECT_EQ(blocks, 1) << where << ": an example is one .EX/.EE block";
        EXPECT_FALSE(inside) << where << ": .EX without .EE";
        examples.push_back(example);
        i = end;
    }
    return examples;
}

struct PageCase {
    const char *page;
    const char *program;
};

TEST(ManualExamples, AreWhatTheProgramPrintsForTheirFont) {
    const PageCase pages[] = {
        {"man/textprobe.1", TEXTPROBE_PATH},
        {"man/binprobe.1", BINPROBE_PATH},
    };
    for (const PageCase &page : pages) {
        SCOPED_TRACE(page.page);
        std::vector<Example> examples = examples_of(page.page);
        EXPECT_FALSE(examples.empty()) << "no marked example";
        for (const Example &example : examples) {
            SCOPED_TRACE(example.font);
            ProgramRun run = run_program(page.program, SOURCE_DIR, {example.font});
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, example.text);
        }
    }
}

} // namespace
