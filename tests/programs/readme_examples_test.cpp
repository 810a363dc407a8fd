// The examples of the README, and the sessions of fontcheck's manual page,
// are what the programs print. A README example is the indented block after
// a comment line:
//     <!-- example-begins: COMMAND -->   the block, less a last line "...",
//                                        is how COMMAND's output begins
//     <!-- example-within: COMMAND -->   the block is whole lines of it
//     <!-- example-session -->           "$ COMMAND" lines, each followed by
//                                        all that COMMAND prints
// In the manual page a session is the .EX/.EE block after the comment line
//     .\" example-session
// Each command runs in a scratch folder through sh, with the built programs
// first on PATH, samples/ of the source tree at hand, and 6x13.pcf, the
// installed font the examples convert (Debian's xfonts-base).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "program_run.h"

namespace {

enum ExampleKind { EXAMPLE_BEGINS, EXAMPLE_WITHIN, EXAMPLE_SESSION };

struct Example {
    ExampleKind kind;
    std::string command; // for a session: in the text
    std::string text;
    std::string where;
};

bool starts_with(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

std::string folder_of(const std::string &path) {
    return path.substr(0, path.rfind('/'));
}

// The README's marked examples, each with the indented block after its mark.
std::vector<Example> readme_examples() {
    std::vector<std::string> lines = lines_of(file_text(std::string(SOURCE_DIR) + "/README.md"));
    const struct {
        const char *mark;
        ExampleKind kind;
    } marks[] = {{"<!-- example-begins: ", EXAMPLE_BEGINS},
                 {"<!-- example-within: ", EXAMPLE_WITHIN},
                 {"<!-- example-session", EXAMPLE_SESSION}};
    std::vector<Example> examples;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const auto &mark : marks) {
            if (!starts_with(lines[i], mark.mark))
                continue;
            Example example{mark.kind, "", "", "README.md:" + std::to_string(i + 1)};
            if (mark.kind != EXAMPLE_SESSION) {
                std::string rest = lines[i].substr(std::string(mark.mark).size());
                example.command = rest.substr(0, rest.rfind(" -->"));
            }
            size_t j = i + 1;
            while (j < lines.size() && lines[j].empty())
                ++j;
            for (; j < lines.size() && (starts_with(lines[j], "    ") || lines[j].empty()); ++j)
                example.text += (lines[j].empty() ? "" : lines[j].substr(4)) + "\n";
            while (example.text.size() >= 2 &&
                   example.text.compare(example.text.size() - 2, 2, "\n\n") == 0)
                example.text.pop_back();
            EXPECT_FALSE(example.text.empty()) << example.where << ": a mark without a block";
            examples.push_back(example);
        }
    }
    return examples;
}

// A line of an .EX block as the reader of the page sees it: \- is the minus,
// \e the backslash.
std::string unescaped(const std::string &line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
            out += line[i + 1] == '-' ? '-' : '\\';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::vector<Example> manual_sessions(const std::string &page) {
    std::vector<std::string> lines = lines_of(file_text(std::string(SOURCE_DIR) + "/" + page));
    std::vector<Example> sessions;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != ".\\\" example-session")
            continue;
        Example session{EXAMPLE_SESSION, "", "", page + ":" + std::to_string(i + 1)};
        size_t j = i + 1;
        while (j < lines.size() && lines[j] != ".EX")
            ++j;
        for (++j; j < lines.size() && lines[j] != ".EE"; ++j)
            session.text += unescaped(lines[j]) + "\n";
        sessions.push_back(session);
    }
    return sessions;
}

// A scratch folder as the examples expect it.
std::string example_folder() {
    std::string dir = scratch_dir("readme-example");
    std::string installed = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
    EXPECT_EQ(access(installed.c_str(), R_OK), 0)
        << installed << " is missing: make test installs xfonts-base";
    EXPECT_EQ(std::system("command -v pcf2bdf > /dev/null"), 0)
        << "pcf2bdf is missing: make test installs it";
    run_shell(dir, "rm -rf samples && ln -s " + shell_quoted(std::string(SOURCE_DIR) + "/samples") +
                       " samples && gzip -dc " + installed + " > 6x13.pcf");
    return dir;
}

std::string run_example_command(const std::string &dir, const std::string &command) {
    std::string path = folder_of(TEXTPROBE_PATH) + ":" + folder_of(BINPROBE_PATH) + ":" +
                       folder_of(FONTCHECK_PATH);
    ProgramRun run = run_shell(dir, "PATH=" + shell_quoted(path) + ":\"$PATH\"; " + command);
    EXPECT_EQ(run.err, "") << command;
    return run.out;
}

void check_session(const Example &session, const std::string &dir) {
    std::string command, expected;
    auto finish = [&] {
        if (command.empty())
            return;
        EXPECT_EQ(run_example_command(dir, command), expected)
            << session.where << ": $ " << command;
    };
    for (const std::string &line : lines_of(session.text)) {
        if (starts_with(line, "$ ")) {
            finish();
            command = line.substr(2);
            expected.clear();
        } else {
            expected += line + "\n";
        }
    }
    EXPECT_FALSE(command.empty()) << session.where << ": a session without a command";
    finish();
}

void check_example(const Example &example, const std::string &dir) {
    SCOPED_TRACE(example.where);
    if (example.kind == EXAMPLE_SESSION) {
        check_session(example, dir);
        return;
    }
    std::string out = run_example_command(dir, example.command);
    if (example.kind == EXAMPLE_WITHIN) {
        EXPECT_TRUE(out.rfind(example.text, 0) == 0 ||
                    out.find("\n" + example.text) != std::string::npos)
            << "not in the output of " << example.command << ":\n"
            << example.text;
        return;
    }
    const std::string cut = "...\n";
    ASSERT_GE(example.text.size(), cut.size());
    ASSERT_EQ(example.text.substr(example.text.size() - cut.size()), cut)
        << "an example that begins the output ends in ...";
    std::string begins = example.text.substr(0, example.text.size() - cut.size());
    EXPECT_EQ(out.substr(0, begins.size()), begins) << example.command;
}

TEST(ReadmeExamples, AreWhatTheProgramsPrint) {
    std::string dir = example_folder();
    std::vector<Example> examples = readme_examples();
    EXPECT_GE(examples.size(), 3u) << "marked examples of the README";
    for (const Example &example : examples)
        check_example(example, dir);
}

TEST(ReadmeExamples, TheSessionsOfFontchecksManualPageAreWhatItPrints) {
    std::string dir = example_folder();
    std::vector<Example> sessions = manual_sessions("man/fontcheck.1");
    EXPECT_GE(sessions.size(), 1u);
    for (const Example &session : sessions)
        check_example(session, dir);
}

} // namespace
