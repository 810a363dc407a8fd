// The options a user of checkers expects of fontcheck: options anywhere
// before --, how many findings of a rule are shown and where the rest are,
// the count by rule, colour on a terminal, the list of the rules and the
// explanation of one, names close to a mistyped rule, and -r over suffixes
// in any case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fontcheck/rules/rule_unit.h"
#include "program_run.h"

namespace {

std::string source_file(const std::string &path) {
    return file_text(std::string(SOURCE_DIR) + "/" + path);
}

// Only the first occurrence is changed. A missing pattern is recorded as a failure and the text
// comes back unchanged, since ASSERT cannot be used in a function that returns a value.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A folder with fonts that give many findings of one rule, a refusal with
// notes, and a clean font:
//   box.bdf: 49 glyphs outside a bounding box made too low (bounding-box)
//   blank.bdf: blank lines between the glyphs (refused; blank-line with a note)
//   good.bdf: clean
std::string fonts_dir() {
    std::string dir = scratch_dir("checker-options");
    std::string probe = source_file("samples/probe6x9.bdf");
    // The box now spans y from -2 up to -2 + 8 = 6 instead of 7. Glyph exclam, with BBX 1 7 2 0,
    // reaches 0 + 7 = 7 and so stands out by one row; glyphs that end at 6 or lower stay inside.
    write_file(dir + "/box.bdf",
               replaced(probe, "FONTBOUNDINGBOX 5 9 0 -2", "FONTBOUNDINGBOX 5 8 0 -2"));
    // The newline at the head of each pattern ties it to the start of a line, and doubling it puts
    // one empty line before the glyph. The edits are nested, so both end up in the same file.
    write_file(dir + "/blank.bdf",
               replaced(replaced(probe, "\nSTARTCHAR exclam", "\n\nSTARTCHAR exclam"),
                        "\nSTARTCHAR parenleft", "\n\nSTARTCHAR parenleft"));
    write_file(dir + "/good.bdf", probe);
    return dir;
}

// The program runs inside dir, so fonts can be given by bare name and the expected output holds no
// path of the scratch folder.
ProgramRun fontcheck(const std::string &dir, const std::vector<std::string> &args) {
    return run_program(FONTCHECK_PATH, dir, args);
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count_of(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CheckerOptions, OptionsStandAnywhereBeforeTheDoubleDash) {
    std::string dir = fonts_dir();
    // Both runs name the two fonts in the same order and differ only in where the options stand,
    // so their output must be equal to the byte.
    ProgramRun front = fontcheck(dir, {"-q", "--ignore=bounding-box", "box.bdf", "blank.bdf"});
    ProgramRun mixed = fontcheck(dir, {"box.bdf", "-q", "blank.bdf", "--ignore=bounding-box"});
    EXPECT_EQ(mixed.out, front.out);
    EXPECT_EQ(mixed.status, front.status);
    EXPECT_EQ(count_of(mixed.out, "[bounding-box]"), 0u);
    // Guards the comparison above against passing on two empty outputs: the rule that is not
    // ignored must still report.
    EXPECT_NE(mixed.out.find("blank.bdf:"), std::string::npos);
    // After --, an argument of a minus sign is a file name.
    ProgramRun after = fontcheck(dir, {"good.bdf", "--", "-q"});
    // The ok line and the totals also show that -q was not obeyed as an option here, since it
    // would have silenced them.
    EXPECT_EQ(after.out, "good.bdf: ok: BDF 2.1, 75 glyphs, codes 0x0020-0x007a, 23 properties\n"
                         "-q: error: cannot open: No such file or directory [cannot-open]\n"
                         "2 files: 1 ok, 0 with warnings, 0 refused, 1 unreadable\n");
    EXPECT_EQ(after.status, 2);
    // --explain takes the next argument as its rule, wherever it stands.
    EXPECT_EQ(fontcheck(dir, {"--explain", "strict"}).out,
              fontcheck(dir, {"--explain=strict"}).out);
    // With nothing after it to take as the rule, --explain is a usage error.
    EXPECT_EQ(fontcheck(dir, {"--explain"}).status, 2);
}

// The lines of one rule in the GNU form.
std::vector<std::string> rule_lines(const std::string &out, const std::string &rule) {
    std::vector<std::string> lines;
    for (const std::string &line : lines_of(out)) {
        // The 3 stands for the blank and the two brackets: " [strict]" is 6 + 3 = 9 characters.
        // The size test must come first, because on a shorter line the unsigned subtraction would
        // wrap and compare would throw. The closing line that tells how many more there are ends
        // in the same way, so it is returned as well.
        if (line.size() > rule.size() + 3 &&
            line.compare(line.size() - rule.size() - 3, std::string::npos, " [" + rule + "]") == 0)
            lines.push_back(line);
    }
    return lines;
}

TEST(CheckerOptions, MaxShownAndAllChooseHowManyFindingsOfARuleAreShown) {
    std::string dir = fonts_dir();
    std::vector<std::string> all =
        rule_lines(fontcheck(dir, {"--all", "box.bdf"}).out, "bounding-box");
    // This full list is the reference for the cases below; the number 49 in them depends on the
    // sample font and on the lowered box.
    ASSERT_EQ(all.size(), 49u);
    for (const std::string &line : all)
        EXPECT_EQ(line.find(" more "), std::string::npos) << line;
    struct Case {
        std::vector<std::string> options;
        size_t shown;
    };
    // The first case gives no option and so fixes the default of three.
    const Case cases[] = {
        {{}, 3},
        {{"--max-shown=1"}, 1},
        {{"--max-shown=10"}, 10},
        {{"--all", "--max-shown=2"}, 2}, // the last one given counts
        {{"--max-shown=2", "--all"}, 49},
        {{"--max-shown=100"}, 49},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back("box.bdf");
        std::vector<std::string> lines = rule_lines(fontcheck(dir, args).out, "bounding-box");
        SCOPED_TRACE(testing::PrintToString(c.options));
        // One line is added when something is held back: the default gives 3 + 1 = 4 lines, while
        // a limit of 100 gives the 49 findings and no closing line.
        ASSERT_EQ(lines.size(), c.shown + (c.shown < 49 ? 1 : 0));
        // The findings shown must be the first ones of the full list, in the same order and with
        // the same text.
        for (size_t i = 0; i < c.shown; ++i)
            EXPECT_EQ(lines[i], all[i]);
        // With the default, 49 - 3 = 46 are left. The plural is fixed in the text because each
        // limit below 49 in these cases leaves at least 39.
        if (c.shown < 49) {
            EXPECT_EQ(lines[c.shown], "box.bdf: warning: " + std::to_string(49 - c.shown) +
                                          " more glyphs outside the bounding box [bounding-box]");
        }
    }
    // Zero, nothing, a word and a negative number are refused. 4294967296 is 2 to the 32nd, which
    // would wrap to 0 in a 32-bit unsigned number, so it must be refused rather than cut down.
    for (const char *bad : {"--max-shown=0", "--max-shown=", "--max-shown=x", "--max-shown=-1",
                            "--max-shown=4294967296", "--color=sometimes"}) {
        ProgramRun run = fontcheck(dir, {bad, "box.bdf"});
        EXPECT_EQ(run.status, 2) << bad;
        // A usage error is told on standard error alone, and no font is reported before it.
        EXPECT_EQ(run.out, "") << bad;
        EXPECT_NE(run.err.find("usage: fontcheck"), std::string::npos) << bad;
    }
}

// The line number of a GNU line, "FILE:LINE: ...".
std::string line_number(const std::string &line) {
    // In "box.bdf:38: warning" the colons are at 7 and 10, so 10 - 7 - 1 = 2 characters are taken,
    // "38". This holds only while the file name itself has no colon.
    size_t colon = line.find(':');
    return line.substr(colon + 1, line.find(':', colon + 1) - colon - 1);
}

TEST(CheckerOptions, TheJsonMoreLineCountsItsFindingsAndNamesTheFirstNotShown) {
    std::string dir = fonts_dir();
    std::vector<std::string> all =
        rule_lines(fontcheck(dir, {"--all", "box.bdf"}).out, "bounding-box");
    ASSERT_EQ(all.size(), 49u);
    // 48 leaves a single finding, which tests the singular "1 more glyph"; 3 is the default and is
    // therefore run without the option.
    for (size_t shown : {1u, 3u, 48u}) {
        std::vector<std::string> args = {"--format=json", "box.bdf"};
        if (shown != 3)
            args.push_back("--max-shown=" + std::to_string(shown));
        // Counting from zero, the line at index shown follows the findings that are shown. The
        // same index in the full list is the first finding left out: with 3 shown, all[3] is the
        // fourth.
        std::string more = lines_of(fontcheck(dir, args).out)[shown];
        EXPECT_EQ(
            more,
            "{\"file\":\"box.bdf\",\"line\":null,\"severity\":\"warning\",\"rule\":"
            "\"bounding-box\",\"message\":\"" +
                std::to_string(49 - shown) + " more glyph" + (49 - shown == 1 ? "" : "s") +
                " outside the bounding box\",\"notes\":[],\"count\":" + std::to_string(49 - shown) +
                ",\"first_not_shown\":" + line_number(all[shown]) + "}");
    }
    // The other lines keep their members as they were.
    std::string first = lines_of(fontcheck(dir, {"--format=json", "box.bdf"}).out)[0];
    EXPECT_EQ(first.find("\"count\""), std::string::npos);
}

TEST(CheckerOptions, StatisticsCountEveryFindingOfEachRuleAfterTheTotals) {
    std::string dir = fonts_dir();
    const std::string files[] = {"box.bdf", "blank.bdf", "good.bdf"};
    // What the findings of --all come to, rule by rule, with the strict refusal.
    std::map<std::string, int> expected;
    // --all matters here: without it the lines would stop at the limit for each rule and could not
    // be counted one by one.
    ProgramRun all = fontcheck(dir, {"--all", "--strict", "-q", files[0], files[1], files[2]});
    for (const std::string &line : lines_of(all.out)) {
        // The last " [" opens the rule name, whatever brackets the message has. Notes are passed
        // over because they belong to a finding and are not findings themselves. The 3 taken off
        // the length are " [" and "]".
        size_t open = line.rfind(" [");
        if (open != std::string::npos && line.find(": note: ") == std::string::npos)
            ++expected[line.substr(open + 2, line.size() - open - 3)];
    }
    ASSERT_EQ(expected["bounding-box"], 49);
    ASSERT_EQ(expected["strict"], 1);
    // Run without --all on purpose: the counts must include the findings that the default limit
    // keeps from being shown.
    ProgramRun run = fontcheck(dir, {"--statistics", "--strict", files[0], files[1], files[2]});
    std::vector<std::string> lines = lines_of(run.out);
    // The totals line marks where the statistics begin, and each line after it must parse as one.
    auto totals = std::find(lines.begin(), lines.end(),
                            std::string("3 files: 1 ok, 0 with warnings, 2 refused"));
    ASSERT_NE(totals, lines.end()) << run.out;
    std::map<std::string, int> counted;
    std::vector<int> order;
    for (auto line = totals + 1; line != lines.end(); ++line) {
        char severity[16], rule[64];
        int count = 0;
        ASSERT_EQ(std::sscanf(line->c_str(), "%d %15s %63s", &count, severity, rule), 3) << *line;
        // Builds the exact layout again: the count right-aligned in 7 columns, a blank, the
        // severity padded to 8, then the rule. For 49 that is five blanks, "49 warning", one blank
        // and the rule.
        EXPECT_EQ(*line, std::string(7 - std::to_string(count).size(), ' ') +
                             std::to_string(count) + " " + severity +
                             std::string(8 - std::strlen(severity), ' ') + rule);
        counted[rule] = count;
        order.push_back(count);
    }
    // Comparing whole maps also catches a rule that is counted but never reported, or reported but
    // not counted.
    EXPECT_EQ(counted, expected);
    // Read backwards the counts must not fall, so read forwards they never rise; equal counts may
    // stand in either order.
    EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend())) << "most findings first";
    // With -q the totals go, the counts stay; in JSON each is an object.
    ProgramRun quiet = fontcheck(dir, {"-q", "--statistics", files[0]});
    EXPECT_EQ(lines_of(quiet.out).back(), "     49 warning bounding-box");
    ProgramRun json = fontcheck(dir, {"-q", "--statistics", "--format=json", files[0]});
    EXPECT_EQ(lines_of(json.out).back(),
              "{\"file\":null,\"line\":null,\"severity\":\"statistics\",\"rule\":\"bounding-box\","
              "\"message\":\"49 glyphs outside the bounding box\",\"notes\":[],\"count\":49}");
}

// The example of the manual page that counts the findings by rule with jq,
// run as the page gives it, against --statistics.
TEST(CheckerOptions, TheManualPageJqExampleCountsAsStatisticsDo) {
    if (std::system("command -v jq > /dev/null") != 0)
        GTEST_SKIP() << "no jq here";
    std::string page = source_file("man/fontcheck.1");
    // The page is roff source, where a minus sign is written with a backslash before it, so the
    // search text needs the same form.
    const std::string prompt = "$ fontcheck \\-\\-format=json *.bdf | jq ";
    size_t at = page.find(prompt);
    ASSERT_NE(at, std::string::npos) << "no jq example in the manual page";
    // The 2 skips the "$ " of the prompt; the command must stand on a single line of the page.
    std::string command = page.substr(at + 2, page.find('\n', at) - at - 2);
    std::string unescaped;
    // Undoes two roff escapes. For a backslash before a minus sign only the backslash is dropped,
    // and the sign is copied on the next turn. A backslash followed by e becomes one backslash,
    // and the e is skipped. Anything else is copied as it is.
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '\\' && i + 1 < command.size() && command[i + 1] == '-')
            continue;
        if (command[i] == '\\' && i + 1 < command.size() && command[i + 1] == 'e') {
            unescaped += '\\';
            ++i;
            continue;
        }
        unescaped += command[i];
    }
    std::string dir = fonts_dir();
    // Puts the folder of the tested program first, so that the plain name in the page finds it and
    // not an installed one. The assignment holds only for the first command of the pipe; jq is
    // found through the shell's own PATH. $PATH stays outside the quoted part so that the shell
    // expands it.
    std::string path =
        std::string("PATH=") +
        shell_quoted(
            std::string(FONTCHECK_PATH).substr(0, std::string(FONTCHECK_PATH).rfind('/'))) +
        ":$PATH ";
    ProgramRun jq = run_shell(dir, path + unescaped);
    ASSERT_EQ(jq.err, "") << unescaped;
    std::map<std::string, int> by_jq;
    for (const std::string &line : lines_of(jq.out)) {
        char rule[64];
        int count = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %63s", &count, rule), 2) << line;
        by_jq[rule] = count;
    }
    std::map<std::string, int> by_statistics;
    // The files are named in the order in which the shell expands *.bdf in the page's command.
    ProgramRun statistics =
        fontcheck(dir, {"-q", "--statistics", "blank.bdf", "box.bdf", "good.bdf"});
    for (const std::string &line : lines_of(statistics.out)) {
        char severity[16], rule[64];
        int count = 0;
        // The output also has lines of findings, which begin with a file name; they fail at %d and
        // are passed over.
        if (std::sscanf(line.c_str(), "%d %15s %63s", &count, severity, rule) == 3)
            by_statistics[rule] = count;
    }
    EXPECT_EQ(by_jq, by_statistics);
    // The command runs without --all, so it can reach 49 only by adding the count of the closing
    // line to the findings shown: 3 + 46.
    EXPECT_EQ(by_jq["bounding-box"], 49);
}

// Runs fontcheck on a terminal of its own, with the environment changes
// given ("NAME=VALUE" sets, "NAME" unsets), and returns what it wrote there.
std::string on_terminal(const std::string &dir, const std::vector<std::string> &args,
                        const std::vector<std::string> &environment) {
    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error, so the result mixes
    // both output streams. The terminal also turns each line feed into a carriage return and a
    // line feed, so callers should look for pieces within a line.
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        // The child leaves by _exit, not exit: it is a copy of the test process and must not run
        // its exit handlers or flush its buffered output a second time.
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        for (const std::string &change : environment) {
            // Only the first equals sign divides, so "NO_COLOR=" sets an empty value while
            // "NO_COLOR" removes the variable, two states that the colour test tells apart.
            size_t equals = change.find('=');
            if (equals == std::string::npos)
                unsetenv(change.c_str());
            else
                setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
        std::vector<char *> argv = {const_cast<char *>(FONTCHECK_PATH)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(FONTCHECK_PATH, argv.data());
        _exit(127);
    }
    EXPECT_GT(child, 0) << std::strerror(errno);
    std::string out;
    char buffer[4096];
    // The output is read to its end before the child is waited for; a program that filled the
    // terminal's buffer would otherwise block in its write and never exit. The ten seconds start
    // again with each piece read, so they limit silence and not the whole run.
    for (;;) {
        pollfd ready = {terminal, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0)
            break; // ended, or nothing for ten seconds
        ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break; // EIO once the program has ended
        out.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    // Reaps the child before the terminal is closed, since closing it first would send a hangup to
    // a program still running. The exit status is not looked at.
    waitpid(child, &status, 0);
    close(terminal);
    return out;
}

TEST(CheckerOptions, ColourOnATerminalAsCompilersGiveItUnlessNoColorSaysNo) {
    std::string dir = fonts_dir();
    // Bold for the place, then a colour by severity: magenta for a warning, red for an error and
    // cyan for a note. The rule name in the brackets takes the colour of its severity.
    const std::string coloured_warning =
        "\033[1mbox.bdf:38:\033[0m \033[1;35mwarning:\033[0m glyph exclam (line 34): BBX 1 7 2 0 "
        "reaches outside FONTBOUNDINGBOX 5 8 0 -2 (line 6) [\033[1;35mbounding-box\033[0m]";
    const std::string coloured_error = "\033[1mblank.bdf:34:\033[0m \033[1;31merror:\033[0m";
    const std::string coloured_note = "\033[1mblank.bdf:49:\033[0m \033[1;36mnote:\033[0m";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> environment;
        bool coloured;
    };
    // Each case sets or unsets both NO_COLOR and TERM, so the environment in which the tests run
    // cannot change the result. --color=always wins over both variables, but JSON stays plain even
    // then.
    const Case cases[] = {
        {{}, {"NO_COLOR", "TERM=xterm"}, true},
        {{"--color=auto"}, {"NO_COLOR=1", "TERM=xterm"}, false},
        {{}, {"NO_COLOR=", "TERM=xterm"}, true}, // set, but empty
        {{}, {"NO_COLOR", "TERM=dumb"}, false},
        {{"--color=always"}, {"NO_COLOR=1", "TERM=dumb"}, true},
        {{"--color=never"}, {"NO_COLOR", "TERM=xterm"}, false},
        {{"--format=json", "--color=always"}, {"NO_COLOR", "TERM=xterm"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options) + testing::PrintToString(c.environment));
        std::vector<std::string> args = c.options;
        args.push_back("box.bdf");
        args.push_back("blank.bdf");
        std::string out = on_terminal(dir, args, c.environment);
        EXPECT_EQ(out.find(coloured_warning) != std::string::npos, c.coloured) << out;
        EXPECT_EQ(out.find(coloured_error) != std::string::npos, c.coloured);
        EXPECT_EQ(out.find(coloured_note) != std::string::npos, c.coloured);
        // Without colour there must be no escape character at all, not merely none of the three
        // pieces above.
        EXPECT_EQ(out.find('\033') != std::string::npos, c.coloured);
    }
    // Not on a terminal: no colour unless asked, and the lines as they were.
    ProgramRun plain = fontcheck(dir, {"box.bdf", "blank.bdf"});
    EXPECT_EQ(plain.out.find('\033'), std::string::npos);
    EXPECT_EQ(fontcheck(dir, {"--color=never", "box.bdf", "blank.bdf"}).out, plain.out);
    std::string always = fontcheck(dir, {"--color=always", "box.bdf", "blank.bdf"}).out;
    // The line feed can be part of the search here because this output does not pass through a
    // terminal.
    EXPECT_NE(always.find(coloured_warning + "\n"), std::string::npos);
}

TEST(CheckerOptions, ListRulesGivesEachRuleItsNameSeverityAndSummary) {
    ProgramRun run = fontcheck(".", {"--list-rules"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(RULE_COUNT));
    std::set<std::string> listed;
    // i runs on through all families while u starts again in each, so the list must follow the
    // order of the families and of the units within them.
    for (size_t f = 0, i = 0; f < rule_family_count; ++f) {
        for (size_t u = 0; u < rule_families[f]->count; ++u, ++i) {
            const RuleUnit &unit = rule_families[f]->units[u];
            char name[64], severity[16];
            ASSERT_EQ(std::sscanf(lines[i].c_str(), "%63s %15s", name, severity), 2);
            EXPECT_EQ(name, std::string(unit.info.name));
            EXPECT_EQ(severity, std::string(severity_name(unit.info.severity)));
            EXPECT_EQ(lines[i].substr(lines[i].size() - std::strlen(unit.summary)), unit.summary);
            listed.insert(name);
        }
    }
    // A set keeps one copy of a name, so two rules sharing a name would make it smaller than
    // RULE_COUNT.
    EXPECT_EQ(listed.size(), static_cast<size_t>(RULE_COUNT));
}

TEST(CheckerOptions, ExplainSaysWhatARuleMeansWhyItMattersAnExampleAndTheFix) {
    for (int i = 0; i < RULE_COUNT; ++i) {
        // Relies on the values of Rule running from 0 to RULE_COUNT - 1 without a gap.
        Rule rule = static_cast<Rule>(i);
        const RuleUnit &unit = rule_unit(rule);
        SCOPED_TRACE(unit.info.name);
        ProgramRun run = fontcheck(".", {"--explain", unit.info.name});
        EXPECT_EQ(run.status, 0);
        const std::string &out = run.out;
        // rfind with position 0 tries only the very start of the text, so this asks whether the
        // output begins with the title line.
        EXPECT_EQ(out.rfind(std::string(unit.info.name) + " (" + severity_name(unit.info.severity) +
                                "; " + rule_family(rule).title + ")\n",
                            0),
                  0u);
        size_t means = out.find("What it means:\n  " + std::string(unit.summary) + "\n");
        size_t why = out.find("Why it matters:\n  " + std::string(rule_why(rule)) + "\n");
        size_t example = out.find("Example:\n");
        size_t fix = out.find("Fix:\n  " + std::string(rule_fix(rule)) + "\n");
        // A part that is not found gives npos, the largest size_t. A missing "why" passes the
        // first comparison but fails the next one. A missing "fix" would pass as greater than the
        // example, so it needs the check of its own at the end.
        EXPECT_NE(means, std::string::npos);
        EXPECT_LT(means, why);
        EXPECT_LT(why, example);
        EXPECT_LT(example, fix);
        EXPECT_NE(fix, std::string::npos);
        // Every line the example gives, as the unit's test runs it.
        for (const std::string &line : lines_of(unit.examples[0].lines))
            EXPECT_NE(out.find("\n  " + line + "\n", example), std::string::npos) << line;
    }
    // A fault of the small font, told edit by edit.
    ProgramRun strict = fontcheck(".", {"--explain", "strict"});
    EXPECT_NE(strict.out.find("  font.bdf: a small BDF font of two glyphs, A at line 10 and B at "
                              "line 21, with\n      line 22 changed to: ENCODING 65\n  $ fontcheck "
                              "--strict font.bdf\n"),
              std::string::npos)
        << strict.out;
}

TEST(CheckerOptions, AnUnknownRuleNameListsTheClosestOnes) {
    struct Case {
        const char *args;
        const char *said;
    };
    // A valid name in the same list is not complained of, a part shared by several names brings up
    // each of them in a fixed order, and a name close to none points to --list-rules instead.
    const Case cases[] = {
        {"--ignore=blank-lines",
         "fontcheck: unknown rule \"blank-lines\" in --ignore; the closest: blank-line\n"},
        {"--ignore=code-twice,codetwice",
         "fontcheck: unknown rule \"codetwice\" in --ignore; the closest: code-twice\n"},
        {"--ignore=twice", "fontcheck: unknown rule \"twice\" in --ignore; the closest: "
                           "property-twice, code-twice, glyph-name-twice\n"},
        {"--ignore=qqqqqqq",
         "fontcheck: unknown rule \"qqqqqqq\" in --ignore (fontcheck --list-rules lists them)\n"},
        {"--explain=strikt",
         "fontcheck: unknown rule \"strikt\" to explain; the closest: strict\n"},
    };
    for (const Case &c : cases) {
        ProgramRun run = fontcheck(".", {c.args, "font.bdf"});
        EXPECT_EQ(run.status, 2) << c.args;
        // A file that cannot be opened is reported on standard output, so empty output shows that
        // the rule name is refused before font.bdf is tried, whether it exists or not.
        EXPECT_EQ(run.out, "");
        // Only the first line of the error is compared. Without any line feed, npos + 1 wraps to 0
        // and the empty text fails the comparison.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.said);
    }
}

TEST(CheckerOptions, FoldersAreWalkedForFontSuffixesInAnyCase) {
    std::string dir = scratch_dir("checker-options");
    ASSERT_EQ(mkdir((dir + "/fonts").c_str(), 0755), 0);
    std::string font = source_file("samples/probe6x9.bdf");
    // All five files hold the same BDF text, so only the suffix decides which are taken: d.txt and
    // e.BDF.txt must be left out. c.PCF.GZ is still reported as BDF 2.1, because the format is
    // told from the content.
    for (const char *name : {"A.BDF", "b.Bdf", "c.PCF.GZ", "d.txt", "e.BDF.txt"})
        write_file(dir + "/fonts/" + name, font);
    ProgramRun run = fontcheck(dir, {"-r", "fonts"});
    const std::string ok = ": ok: BDF 2.1, 75 glyphs, codes 0x0020-0x007a, 23 properties\n";
    // The files are expected in the order of their names, each with the folder as it was given on
    // the command line.
    EXPECT_EQ(run.out, "fonts/A.BDF" + ok + "fonts/b.Bdf" + ok + "fonts/c.PCF.GZ" + ok +
                           "3 files: 3 ok, 0 with warnings, 0 refused\n");
}

} // namespace
