/*
 * Checks the comma-separated text behind the tutorial record, first the split and join helpers and
 * then the record itself. Parsing keeps the entries as written, queries trim them before comparing
 * with "0", and marking rewrites only the entries in its range. Text that is read and written back
 * therefore stays the same wherever nothing was marked.
 */
#include "config/tutorial_record.h"

#include <gtest/gtest.h>

#include <string>

#include "config/text_list.h"

namespace dd {
namespace {

// Joins count copies with commas: 3 and "0" give "0,0,0", and a count of 0 gives an empty string.
std::string entries(int count, const std::string& each) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + each;
    return text;
}

// The number of entries is the number of commas plus one, so empty text is one empty entry. Blanks
// are kept, which is what lets joinList restore the exact text.
TEST(TextList, SplitsEveryEntryAndJoinsBack) {
    struct Case {
        std::string text;
        std::vector<std::string> entries;
    };
    for (const Case& c : std::vector<Case>{{"", {""}},
                                           {"a", {"a"}},
                                           {"a,,b", {"a", "", "b"}},
                                           {",a,", {"", "a", ""}},
                                           {" a , b ", {" a ", " b "}}}) {
        std::vector<std::string> got;
        for (std::string_view entry : splitList(c.text)) got.emplace_back(entry);
        EXPECT_EQ(got, c.entries) << c.text;
        EXPECT_EQ(joinList(got), c.text);
    }
}

// Only an entry that trims to exactly "0" is undone; empty text, "00" and "0 0" count as done. The
// tested entry sits at index 1 between a done and an undone one, so the first undone step is 1 or
// 2.
TEST(TutorialRecord, ReadsAnEntryTrimmedAndAMissingOneAsNotDone) {
    struct Case {
        std::string entry;
        bool done;
    };
    for (const Case& c : std::vector<Case>{{"0", false},
                                           {" 0\t", false},
                                           {"\v0\f\r\n", false},
                                           {"1", true},
                                           {"", true},
                                           {"00", true},
                                           {"0 0", true}}) {
        const TutorialRecord record = TutorialRecord::parse("1," + c.entry + ",0");
        EXPECT_EQ(record.done(1), c.done) << '"' << c.entry << '"';
        EXPECT_EQ(record.firstUndoneStep(), c.done ? 2 : 1) << '"' << c.entry << '"';
        EXPECT_EQ(record.firstZeroEntry(), c.done ? 2 : 1) << '"' << c.entry << '"';
    }
    const TutorialRecord shortRecord = TutorialRecord::parse("1,1");
    EXPECT_FALSE(shortRecord.done(2));
    EXPECT_FALSE(shortRecord.done(-1));
    // The two searches differ past the end: the missing entry 2 counts as an undone step, but it
    // is no "0" entry.
    EXPECT_EQ(shortRecord.firstUndoneStep(), 2);
    EXPECT_EQ(shortRecord.firstZeroEntry(), 3);  // no "0" entry: the count + 1
    EXPECT_EQ(TutorialRecord{}.firstZeroEntry(), 1);
    // The step search ends at maxTutorialStep, even though the record has further entries.
    EXPECT_EQ(TutorialRecord::parse(entries(StaticVar::tutorialEntries, "1")).firstUndoneStep(),
              StaticVar::maxTutorialStep + 1);
}

TEST(TutorialRecord, WritesBackWhatItDidNotMark) {
    const std::string odd = " 1 ,1,x," + entries(StaticVar::tutorialEntries - 3, "0 ");
    EXPECT_EQ(TutorialRecord::parse(odd).text(), odd);

    TutorialRecord marked = TutorialRecord::parse(odd);
    // The end of the range is exclusive: entries 1 and 2 change, while entry 3 keeps its trailing
    // blank.
    marked.mark(1, 3, true);
    EXPECT_EQ(marked.text(), " 1 ,1,1," + entries(StaticVar::tutorialEntries - 3, "0 "));
    marked.mark(0, 2, false);
    EXPECT_EQ(marked.text(), "0,0,1," + entries(StaticVar::tutorialEntries - 3, "0 "));

    // A record cut short gets every entry before it is written.
    TutorialRecord cut = TutorialRecord::parse(" 1,1");
    cut.mark(0, 1, true);
    EXPECT_EQ(cut.text(), "1,1," + entries(StaticVar::tutorialEntries - 2, "0"));
    // Marking stops at the last entry.
    TutorialRecord all = TutorialRecord::parse("");
    all.mark(0, StaticVar::tutorialEntries + 5, true);
    EXPECT_EQ(all.text(), entries(StaticVar::tutorialEntries, "1"));

    // Steps 0 to maxTutorialStep are done, and the entries beyond them stay "0".
    EXPECT_EQ(TutorialRecord::finished().text(),
              entries(StaticVar::maxTutorialStep + 1, "1") + "," +
                  entries(StaticVar::tutorialEntries - StaticVar::maxTutorialStep - 1, "0"));
    EXPECT_EQ(StaticVar::turtorialKey, entries(StaticVar::tutorialEntries, "0"));
}

}  // namespace
}  // namespace dd
