// The findings of one file as fontcheck prints them: rule names, the "N more"
// lines, notes, ignored rules, the verdict and --strict, and both forms of
// output with whatever bytes a file name holds.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>

#include "captured_output.h"
#include "fontcheck/engine/findings.h"
#include "program_run.h"

namespace {

// Holds what one run through the findings collector leaves behind: the captured text and the
// outcome. The tests hand check() a callback that adds findings, notes or a verdict. check() puts
// that callback between findings_begin and findings_end and captures stdout around all three, so
// the lines that depend on everything added are in the text too. The expected strings are mostly
// compared whole, which pins order, wording and punctuation together.
struct Checked {
    std::string out;
    FileOutcome outcome;
};

// The lines that the findings made by add print for path, and how the file
// came out.
Checked check(const ReportOptions &options, const std::function<void(FileFindings *)> &add,
              const char *path = "font.bdf") {
    Checked checked;
    checked.out = stdout_of([&] {
        // Being static, this one object serves each call of check(), so findings_begin has to
        // clear what the previous call left, and an add callback must not call check() itself.
        static FileFindings findings; // large: kept off the stack
        findings_begin(&findings, path, &options);
        add(&findings);
        // The end has to come inside the capture: the "N more" lines, the ok line and the --strict
        // refusal depend on all that was added before it.
        checked.outcome = findings_end(&findings);
    });
    return checked;
}

TEST(Findings, EveryRuleHasANameOfItsOwnThatFindsIt) {
    std::set<std::string> names;
    // Relies on the rules being numbered from 0 without gaps and on RULE_COUNT following the last
    // one; a rule added before it is then covered here with no edit.
    for (int i = 0; i < RULE_COUNT; ++i) {
        Rule rule = static_cast<Rule>(i);
        const RuleInfo &info = rule_info(rule);
        std::string name = info.name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "a second rule of this name";
        ASSERT_FALSE(name.empty());
        // The cast is needed because islower is undefined for a negative char other than EOF.
        for (char c : name)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == '-');
        // RULE_COUNT is no rule, so a lookup that returns true without setting found still fails
        // the comparison below.
        Rule found = RULE_COUNT;
        EXPECT_TRUE(rule_from_name(info.name, &found));
        EXPECT_EQ(found, rule);
        EXPECT_GE(info.shown, 1u);
    }
    // "code" is only the beginning of "code-twice": a lookup must match the whole name, not a
    // prefix.
    Rule found = RULE_COUNT;
    EXPECT_FALSE(rule_from_name("code", &found));
    EXPECT_FALSE(rule_from_name("", &found));
}

TEST(Findings, ARepeatedKindShowsItsFirstAndOneMoreLineAtTheEnd) {
    ReportOptions options{};
    Checked three = check(options, [](FileFindings *f) {
        EXPECT_TRUE(add_finding(f, RULE_CODE_TWICE, 21, "code 0x%04x given twice", 0x41));
        // The return value tells whether the finding is shown. This one is only counted, and with
        // the one from add_unshown below it makes the "2 more" line, which is printed after the
        // finding of the other rule.
        EXPECT_FALSE(add_finding(f, RULE_CODE_TWICE, 30, "code 0x%04x given twice", 0x42));
        add_finding(f, RULE_PROPERTY_COUNT, 5, "STARTPROPERTIES declares %d", 3);
        add_unshown(f, RULE_CODE_TWICE, 1);
    });
    EXPECT_EQ(three.out, "font.bdf:21: warning: code 0x0041 given twice [code-twice]\n"
                         "font.bdf:5: warning: STARTPROPERTIES declares 3 [property-count]\n"
                         "font.bdf: warning: 2 more codes given twice [code-twice]\n");
    EXPECT_EQ(three.outcome, FILE_WARNED);

    Checked two = check(
        options,
        [](FileFindings *f) {
            add_finding(f, RULE_TABLE_CUT_SHORT, 0, "first");
            // A count of 1 takes the singular, "1 more table cut short", where the count of 2
            // above gives "codes".
            add_unshown(f, RULE_TABLE_CUT_SHORT, 1);
            // Without --strict a file with warnings still gets its ok line, after the "1 more"
            // line.
            set_summary(f, "PCF");
        },
        "font.pcf");
    EXPECT_EQ(two.out, "font.pcf: warning: first [table-cut-short]\n"
                       "font.pcf: warning: 1 more table cut short [table-cut-short]\n"
                       "font.pcf: ok: PCF\n");
}

TEST(Findings, NotesFollowTheFindingShownAndGoWithOneNotShown) {
    ReportOptions options{};
    Checked checked = check(options, [](FileFindings *f) {
        add_refusal(f, RULE_EXPECTED_STARTCHAR, 40, "expected a STARTCHAR line");
        add_note(f, 9, "CHARS declares %d", 3);
        add_note(f, 0, "the file gives 2 glyph sections");
        // A refusal counts as a finding of its rule, so this second one of the same rule is not
        // shown and becomes the "1 more" line.
        add_finding(f, RULE_EXPECTED_STARTCHAR, 50, "expected a STARTCHAR line");
        // A note belongs to the finding added just before it; that one is not shown, so the note
        // must not end up under the refusal.
        add_note(f, 9, "not shown");
    });
    EXPECT_EQ(checked.out, "font.bdf:40: error: expected a STARTCHAR line [expected-startchar]\n"
                           "font.bdf:9: note: CHARS declares 3\n"
                           "font.bdf: note: the file gives 2 glyph sections\n"
                           "font.bdf: error: 1 more missing or malformed STARTCHAR line "
                           "[expected-startchar]\n");
    EXPECT_EQ(checked.outcome, FILE_REFUSED);

    options.format = FORMAT_JSON;
    checked = check(options, [](FileFindings *f) {
        // The argument is A\B, with one backslash. The JSON form escapes that backslash and the
        // quotes around it, since the message is itself inside a JSON string.
        add_finding(f, RULE_PROPERTY_TWICE, 8, "property \"%s\" given twice", "A\\B");
        add_note(f, 6, "first given here");
        add_note(f, 0, "and here");
        // With neither line nor notes, the object still has both keys, as null and an empty array,
        // so a reader can count on them.
        add_finding(f, RULE_CODE_TWICE, 0, "no notes");
    });
    EXPECT_EQ(checked.out,
              "{\"file\":\"font.bdf\",\"line\":8,\"severity\":\"warning\",\"rule\":"
              "\"property-twice\",\"message\":\"property \\\"A\\\\B\\\" given twice\",\"notes\":"
              "[{\"line\":6,\"message\":\"first given here\"},{\"line\":null,\"message\":\"and "
              "here\"}]}\n"
              "{\"file\":\"font.bdf\",\"line\":null,\"severity\":\"warning\",\"rule\":"
              "\"code-twice\",\"message\":\"no notes\",\"notes\":[]}\n");
}

// What is added after a mark and rewound is as if never added: its lines,
// its notes, its counts in the "N more" lines, the order of first findings
// and a verdict.
TEST(Findings, ARewindDropsAllAddedAfterTheMark) {
    for (OutputFormat format : {FORMAT_GNU, FORMAT_JSON}) {
        ReportOptions options{};
        options.format = format;
        auto before = [](FileFindings *f) {
            add_finding(f, RULE_CODE_TWICE, 21, "code 0x%04x given twice", 0x41);
            add_note(f, 9, "first given here");
            add_finding(f, RULE_BLANK_LINE, 3, "blank line");
        };
        // The codes counted without a line have no first line not shown: that
        // of line 40 went with the rewind.
        auto after = [](FileFindings *f) {
            add_finding(f, RULE_PROPERTY_COUNT, 5, "STARTPROPERTIES declares %d", 3);
            add_finding(f, RULE_BLANK_LINE, 4, "blank line");
            add_unshown(f, RULE_CODE_TWICE, 2);
        };
        Checked rewound = check(options, [&](FileFindings *f) {
            before(f);
            FindingsMark mark;
            findings_mark(f, &mark);
            // This rule is first found after the mark. If it kept its place after the rewind, the
            // output would differ from the straight run.
            add_finding(f, RULE_SWIDTH_DWIDTH, 30, "SWIDTH strays");
            add_note(f, 30, "change line 30");
            add_finding(f, RULE_CODE_TWICE, 40, "code 0x%04x given twice", 0x42);
            add_unshown(f, RULE_BLANK_LINE, 7);
            // Refuses the file after the mark, so the rewind has to take back the outcome as well
            // as the lines.
            add_refusal(f, RULE_EXPECTED_ENDFONT, 50, "expected an ENDFONT line");
            findings_rewind(f, mark);
            after(f);
        });
        Checked straight = check(options, [&](FileFindings *f) {
            before(f);
            after(f);
        });
        EXPECT_EQ(rewound.out, straight.out);
        EXPECT_EQ(rewound.outcome, straight.outcome);
        // Comparing the two runs would not notice a mistake they share, so the outcome is also
        // checked against a fixed value.
        EXPECT_EQ(rewound.outcome, FILE_WARNED);
        EXPECT_EQ(rewound.out.find("SWIDTH"), std::string::npos);
        if (format == FORMAT_JSON) {
            EXPECT_NE(rewound.out.find("\"count\":2,\"first_not_shown\":null}"), std::string::npos)
                << rewound.out;
        }
    }
}

// An ignored rule is as if never found: it is not printed and does not count
// as a warning, also for --strict. The line that refuses the file is printed
// all the same, and the file stays refused.
// Lines and counts past 2^32 are printed whole, in both forms.
TEST(Findings, LinesAndCountsPastThirtyTwoBitsArePrintedWhole) {
    // This is 4294967395; kept in 32 bits it would be printed as 99, and the count of 2^32 below
    // as 0.
    const uint64_t line = (uint64_t(1) << 32) + 99;
    auto add = [&](FileFindings *f) {
        add_finding(f, RULE_BLANK_LINE, line, "blank");
        add_note(f, line + 1, "note");
        add_unshown(f, RULE_BLANK_LINE, uint64_t(1) << 32);
    };
    ReportOptions gnu{};
    EXPECT_EQ(check(gnu, add).out, "font.bdf:4294967395: error: blank [blank-line]\n"
                                   "font.bdf:4294967396: note: note\n"
                                   "font.bdf: error: 4294967296 more blank lines [blank-line]\n");
    ReportOptions json{};
    json.format = FORMAT_JSON;
    EXPECT_NE(check(json, add).out.find("\"line\":4294967395,"), std::string::npos);
}

TEST(Findings, IgnoredRulesDropTheirFindingsButNeverTheVerdict) {
    ReportOptions options{};
    // Strict makes a miscount visible: if an ignored finding counted as a warning, the accepted
    // file would come out refused.
    options.strict = true;
    options.ignored[RULE_CODE_TWICE] = true;
    options.ignored[RULE_EXPECTED_SIZE] = true;
    Checked accepted = check(options, [](FileFindings *f) {
        EXPECT_FALSE(add_finding(f, RULE_CODE_TWICE, 21, "code given twice"));
        add_note(f, 10, "dropped with its finding");
        add_unshown(f, RULE_CODE_TWICE, 4);
        set_summary(f, "BDF 2.1");
    });
    EXPECT_EQ(accepted.out, "font.bdf: ok: BDF 2.1\n");
    EXPECT_EQ(accepted.outcome, FILE_OK);

    Checked refused = check(options, [](FileFindings *f) {
        add_refusal(f, RULE_EXPECTED_SIZE, 3, "expected a SIZE line");
        add_note(f, 3, "kept with the verdict");
        // Only the refusal escapes the ignoring. This later finding of the same rule is dropped,
        // and leaves no "1 more" line either.
        EXPECT_FALSE(add_finding(f, RULE_EXPECTED_SIZE, 7, "a later one"));
    });
    EXPECT_EQ(refused.out, "font.bdf:3: error: expected a SIZE line [expected-size]\n"
                           "font.bdf:3: note: kept with the verdict\n");
    EXPECT_EQ(refused.outcome, FILE_REFUSED);
}

TEST(Findings, StrictRefusesAFileWithWarningsInsteadOfSayingOk) {
    ReportOptions options{};
    options.strict = true;
    auto warned = [](FileFindings *f) {
        add_finding(f, RULE_CODE_TWICE, 21, "code given twice");
        // Findings counted without being shown weigh in the verdict too: one shown and one unshown
        // give the "2 warnings" of the refusal.
        add_unshown(f, RULE_CODE_TWICE, 1);
        set_summary(f, "BDF 2.1");
    };
    Checked strict = check(options, warned);
    EXPECT_EQ(strict.out, "font.bdf:21: warning: code given twice [code-twice]\n"
                          "font.bdf: warning: 1 more code given twice [code-twice]\n"
                          "font.bdf: error: refused by --strict: 2 warnings [strict]\n");
    EXPECT_EQ(strict.outcome, FILE_REFUSED);
    // Quiet takes nothing from a refused file's output; below, with strict off, it removes the ok
    // line.
    options.quiet = true;
    EXPECT_EQ(check(options, warned).out, strict.out);
    options.strict = false;
    Checked quiet = check(options, warned);
    EXPECT_EQ(quiet.outcome, FILE_WARNED);
    EXPECT_EQ(quiet.out.find(": ok: "), std::string::npos);
}

// A name holding a line feed cannot forge a line of its own, nor a terminal
// sequence reach the terminal; the JSON form stays ASCII, so valid UTF-8.
TEST(Findings, FileNamesAreEscapedInBothForms) {
    const char *name = "a\nb.bdf:3: error: x\x1b[2J\\\"\xc3\xa9";
    ReportOptions options{};
    auto unreadable = [](FileFindings *f) {
        add_unreadable(f, RULE_CANNOT_OPEN, "cannot open: %s", "No such file or directory");
    };
    Checked gnu = check(options, unreadable, name);
    EXPECT_EQ(gnu.out, "a\\x0ab.bdf:3: error: x\\x1b[2J\\\\\"\\xc3\\xa9: error: cannot open: No "
                       "such file or directory [cannot-open]\n");
    EXPECT_EQ(gnu.outcome, FILE_UNREADABLE);
    options.format = FORMAT_JSON;
    Checked json = check(options, unreadable, name);
    EXPECT_EQ(json.out, "{\"file\":\"a\\u000ab.bdf:3: error: x\\u001b[2J\\\\\\\"\\u00c3\\u00a9\","
                        "\"line\":null,\"severity\":\"error\",\"rule\":\"cannot-open\",\"message\":"
                        "\"cannot open: No such file or directory\",\"notes\":[]}\n");
}

TEST(Findings, AnAcceptedFileGetsItsSummaryAsAnOkObject) {
    ReportOptions options{};
    options.format = FORMAT_JSON;
    Checked ok = check(options, [](FileFindings *f) { set_summary(f, "BDF 2.1, %d glyphs", 2); });
    EXPECT_EQ(ok.out, "{\"file\":\"font.bdf\",\"line\":null,\"severity\":\"ok\",\"rule\":null,"
                      "\"message\":\"BDF 2.1, 2 glyphs\",\"notes\":[]}\n");
    EXPECT_EQ(ok.outcome, FILE_OK);
}

// However many notes fill the room, the verdict is still printed, and a
// message longer than its room is cut visibly.
TEST(Findings, TheVerdictAlwaysHasRoom) {
    ReportOptions options{};
    const std::string long_text(3 * findings_message_size, 'x');
    Checked checked = check(options, [&](FileFindings *f) {
        add_finding(f, RULE_PROPERTY_COUNT, 5, "%s", long_text.c_str());
        // Adds more notes than there is room for entries, so that the refusal after them arrives
        // with the room used up. Lines start at 1 because 0 would mean no line.
        for (uint32_t i = 0; i < findings_entry_room + 10; ++i)
            add_note(f, i + 1, "note %u", i);
        add_refusal(f, RULE_EXPECTED_ENDFONT, 99, "expected an ENDFONT line");
    });
    size_t first_end = checked.out.find('\n');
    std::string first = checked.out.substr(0, first_end);
    // The cut text, the three dots and the terminating null fill the room exactly: for a size of
    // 100, 96 + 3 + 1.
    EXPECT_EQ(first, "font.bdf:5: warning: " + long_text.substr(0, findings_message_size - 4) +
                         "... [property-count]");
    EXPECT_NE(checked.out.find("font.bdf:99: error: expected an ENDFONT line [expected-endfont]\n"),
              std::string::npos);
    EXPECT_EQ(checked.outcome, FILE_REFUSED);
}

TEST(Findings, TotalsEndARunOfSeveralFiles) {
    RunTotals totals{};
    for (FileOutcome outcome : {FILE_OK, FILE_OK, FILE_WARNED, FILE_REFUSED, FILE_OK, FILE_OK})
        count_outcome(&totals, outcome);
    ReportOptions options{};
    EXPECT_EQ(stdout_of([&] { print_totals(totals, options); }),
              "6 files: 4 ok, 1 with warnings, 1 refused\n");
    // The unreadable part appears in the text only once there is such a file; the line printed
    // before this has none. Printing does not reset the totals, so they carry on from 6 to 7.
    count_outcome(&totals, FILE_UNREADABLE);
    EXPECT_EQ(stdout_of([&] { print_totals(totals, options); }),
              "7 files: 4 ok, 1 with warnings, 1 refused, 1 unreadable\n");
    options.format = FORMAT_JSON;
    EXPECT_EQ(stdout_of([&] { print_totals(totals, options); }),
              "{\"file\":null,\"line\":null,\"severity\":\"totals\",\"rule\":null,\"message\":\"7 "
              "files: 4 ok, 1 with warnings, 1 refused, 1 unreadable\",\"notes\":[],\"files\":7,"
              "\"ok\":4,\"with_warnings\":1,\"refused\":1,\"unreadable\":1}\n");
    options.quiet = true;
    EXPECT_EQ(stdout_of([&] { print_totals(totals, options); }), "");
    RunTotals one{};
    count_outcome(&one, FILE_REFUSED);
    // Quiet has to be off again, or the empty output would not show that a run of one file gets no
    // totals.
    options.quiet = false;
    EXPECT_EQ(stdout_of([&] { print_totals(one, options); }), "");
}

} // namespace
