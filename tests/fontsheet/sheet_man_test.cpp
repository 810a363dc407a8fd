// The examples of fontsheet's manual page run as they stand. Each stands
// between the comment lines
//     .\" example-run
//     .\" example-end
// as one .EX/.EE block of commands ("$ " and the command line) each followed
// by what it prints on standard output; they run in order, in one folder
// holding a copy of samples/, with the built fontsheet first on PATH.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "sheet_test_support.h"

namespace {

struct Command {
    std::string line;
    std::string output;
};

// A line of the page as its reader sees it: \- is a minus, \e a backslash,
// \& nothing.
std::string unescaped(const std::string &line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        char next = line[++i];
        if (next == '-')
            out += '-';
        else if (next == 'e')
            out += '\\';
        else if (next != '&')
            ADD_FAILURE() << "an escape the examples do not use: " << line;
    }
    return out;
}

std::vector<std::vector<Command>> page_examples() {
    std::istringstream page(file_text(std::string(SOURCE_DIR) + "/man/fontsheet.1"));
    std::vector<std::vector<Command>> examples;
    std::string line;
    bool inside = false;
    while (std::getline(page, line)) {
        if (line == ".\\\" example-run") {
            inside = true;
            examples.emplace_back();
        } else if (line == ".\\\" example-end") {
            inside = false;
        } else if (inside && line != ".EX" && line != ".EE") {
            std::string text = unescaped(line);
            if (text.compare(0, 2, "$ ") == 0)
                examples.back().push_back({text.substr(2), ""});
            else if (!examples.back().empty())
                examples.back().back().output += text + "\n";
            else
                ADD_FAILURE() << "an example begins with no command: " << line;
        }
    }
    return examples;
}

TEST(SheetManual, EveryExamplePrintsWhatThePageShows) {
    std::vector<std::vector<Command>> examples = page_examples();
    ASSERT_GE(examples.size(), 4u);
    std::string program_dir = fontsheet_path;
    program_dir.erase(program_dir.rfind('/'));
    for (const auto &example : examples) {
        std::string dir = scratch_dir("sheet_man");
        run_shell(dir, "rm -rf ./* && cp -r " + shell_quoted(std::string(SOURCE_DIR) + "/samples") +
                           " samples");
        for (const Command &command : example) {
            ProgramRun run =
                run_shell(dir, "PATH=" + shell_quoted(program_dir) + ":$PATH; " + command.line);
            EXPECT_EQ(run.out, command.output) << command.line;
            EXPECT_EQ(run.err, "") << command.line;
        }
    }
}

} // namespace
