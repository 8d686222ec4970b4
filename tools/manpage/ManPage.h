#pragma once
// Turns a program's --help text into a manual page (roff, man macros), so the two never disagree.
//
// The help text reads: a "Usage: NAME ARGS" line, description paragraphs, then sections, each opened
// by a heading at the left margin: a label of up to three words and a colon, at the end of the line
// or before text ("Options:", "Comparisons: == and !="). In a section, a line indented by two spaces
// is an entry, "  TERM  description", and lines indented further continue it. A section whose terms
// are all options or single words, with the descriptions in one column, becomes a list; any other
// keeps its layout as preformatted text.

#include <string>

struct ManPageInfo {
    std::string name;     // "duskhouse"
    std::string section;  // "6"
    std::string version;  // shown in the footer
    std::string summary;  // the NAME line: "name \- summary"
    std::string manual;   // the centre of the header, e.g. "Games Manual"
};

std::string ManPageFromHelp(const std::string& help, const ManPageInfo& info);
