// Help text to manual page: the layout of --help decides the page's sections, lists and escapes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/manpage/ManPage.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const ManPageInfo kInfo{"tool", "6", "1.2.3", "does things", "Games Manual"};

std::string Page(const std::string& help) {
    return ManPageFromHelp(help, kInfo);
}

TEST(ManPage, UsageAndDescriptionOpenThePage) {
    std::string page = Page(
        "Usage: tool [options] FILE\n\nTool, a thing that does things.\nSecond line.\n\nOptions:\n  --x  "
        "y\n");
    // The quoted empty argument is the date, left blank, so the page depends only on the help text
    // and kInfo.
    EXPECT_THAT(page, HasSubstr(".TH TOOL 6 \"\" \"tool 1.2.3\" \"Games Manual\"\n"));
    EXPECT_THAT(page, HasSubstr(".SH NAME\ntool \\- does things\n"));
    // The usage line is cut at its first space: the program name goes on the .B line and the
    // arguments on the next.
    EXPECT_THAT(page, HasSubstr(".SH SYNOPSIS\n.B tool\n[options] FILE\n"));
    EXPECT_THAT(page, HasSubstr(".SH DESCRIPTION\n.PP\nTool, a thing that does things.\nSecond line.\n"));
    EXPECT_THAT(page, HasSubstr(".SH OPTIONS\n"));
}

TEST(ManPage, OptionsBecomeAListWithTheirContinuations) {
    // Two descriptions start at column 21, counted from 0, which makes the section a list. The
    // third option has no text on its own line, so it is left out of the column check and takes
    // its text from the continuation below.
    std::string page = Page(
        "Usage: tool\n\nOptions:\n"
        "  --scene N|FILE     start in scene N\n"
        "                     or in a file\n"
        "  --headless         no window\n"
        "  --long-option-without-text\n"
        "                     explained below it\n");
    EXPECT_THAT(page, HasSubstr(".TP\n\\fB\\-\\-scene\\fR \\fIN|FILE\\fR\nstart in scene N or in a file\n"));
    EXPECT_THAT(page, HasSubstr(".TP\n\\fB\\-\\-headless\\fR\nno window\n"));
    EXPECT_THAT(page, HasSubstr(".TP\n\\fB\\-\\-long\\-option\\-without\\-text\\fR\nexplained below it\n"));
}

TEST(ManPage, SingleWordTermsMakeAListToo) {
    // Terms without a dash qualify as long as they hold no space. Both descriptions start at
    // column 7.
    std::string page = Page("Usage: tool\n\nExit status:\n  0    success\n  2    a bad command line\n");
    EXPECT_THAT(page,
                HasSubstr(".SH EXIT STATUS\n.TP\n\\fB0\\fR\nsuccess\n.TP\n\\fB2\\fR\na bad command line\n"));
}

TEST(ManPage, OtherSectionsKeepTheirLayout) {
    // Each section misses being a list for its own reason: a first term of two words ("frames K",
    // "pref KEY") in the first two, descriptions at columns 7 and 9 in the last.
    std::string page = Page(
        "Usage: tool\n\nScript commands (one a line):\n"
        "  frames K           advance K frames\n"
        "  touch up|cancel ID lift a finger\n"
        "Queries:\n"
        "  pref KEY   haspref KEY   scene\n"
        "Aligned badly:\n"
        "  --a  one\n"
        "  --bb   two\n");
    EXPECT_THAT(page, HasSubstr(".SH SCRIPT COMMANDS\n.PP\n(one a line)\n"));
    EXPECT_THAT(
        page, HasSubstr(".nf\nframes K           advance K frames\ntouch up|cancel ID lift a finger\n.fi\n"));
    EXPECT_THAT(page, HasSubstr(".SH QUERIES\n.PP\n.nf\npref KEY   haspref KEY   scene\n.fi\n"));
    // Descriptions that do not line up are not a list either.
    EXPECT_THAT(page, HasSubstr(".SH ALIGNED BADLY\n.PP\n.nf\n\\-\\-a  one\n\\-\\-bb   two\n.fi\n"));
    EXPECT_THAT(page, Not(HasSubstr(".TP")));
}

TEST(ManPage, HeadingsWithTextAfterTheColon) {
    // The label "A long sentence here" has four words, one too many for a heading with text after
    // its colon, so that line stays in the open paragraph.
    std::string page = Page(
        "Usage: tool\n\nComparisons: == != and ~=.\nOBJECT is a name.\nA long sentence here: not a "
        "heading.\n");
    EXPECT_THAT(page, HasSubstr(".SH COMPARISONS\n.PP\n== != and ~=.\nOBJECT is a name.\n"));
    EXPECT_THAT(page, HasSubstr("OBJECT is a name.\nA long sentence here: not a heading.\n"));
}

TEST(ManPage, RoffCharactersAreEscaped) {
    std::string page = Page(
        "Usage: tool\n\nFiles:\n  C:\\dir    a backslash\n"
        "Notes:\n"
        ".starts with a dot\n"
        "'starts with a quote\n"
        "  .indented dot line   kept\n");
    EXPECT_THAT(page, HasSubstr("\\fBC:\\edir\\fR\na backslash\n"));
    EXPECT_THAT(page, HasSubstr("\\&.starts with a dot\n\\&'starts with a quote\n"));
    // Preformatted text loses its two-space indent, which brings the dot to the start of the line
    // and makes the \& necessary.
    EXPECT_THAT(page, HasSubstr("\n\\&.indented dot line   kept\n"));
    // No line of the page may open with a stray request character.
    std::istringstream lines(page);
    for (std::string l; std::getline(lines, l);) {
        if (l.empty()) continue;
        if (l[0] == '.') {
            // The pattern must match the whole line, so a request stands alone or is followed by a
            // space and its arguments.
            EXPECT_THAT(l, ::testing::MatchesRegex("\\.(TH|SH|SS|PP|TP|B|nf|fi)( .*)?")) << l;
        }
        EXPECT_NE(l[0], '\'') << l;
    }
}

}  // namespace
