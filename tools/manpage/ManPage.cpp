/*
 * Turns help text into roff in two stages: ManPageFromHelp sorts the lines into a synopsis, a
 * description and titled sections, then WriteSection lays each of them out. Lines keep their
 * leading spaces until then, because the indent decides between paragraph, list entry,
 * continuation and preformatted text. Escaping happens only as text is written, so the parsing
 * works on plain characters. No state outlives a call.
 */
#include "tools/manpage/ManPage.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace {

struct Section {
    std::string title;
    std::vector<std::string> lines;
};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A blank line gives its own length, so Indent(s) == s.size() is the test for blank.
size_t Indent(const std::string& s) {
    size_t n = s.find_first_not_of(' ');
    return n == std::string::npos ? s.size() : n;
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte can be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Roff reads a backslash as an escape and a line opening with '.' or '\'' as a request; '\-' keeps a
// minus sign a minus, so options copied from the page still work.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string EscapeLine(const std::string& s) {
    std::string out = Escape(s);
    // \& prints nothing but stops roff from seeing a request. Only the first character is checked,
    // so pass one line at a time.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// A heading sits at the left margin and is a short label followed by a colon: at the end of the line,
// or before text that then opens the section.
bool ParseHeading(const std::string& line, std::string& title, std::string& rest) {
    if (line.empty() || line[0] == ' ') return false;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    bool atEnd = colon + 1 == line.size();
    // A colon inside a word, as in "12:30", does not end a label.
    if (!atEnd && line[colon + 1] != ' ') return false;
    std::string label = line.substr(0, colon);
    rest = atEnd ? std::string() : Trim(line.substr(colon + 1));
    // A parenthesised remark after the label belongs to the section's text.
    size_t paren = label.find(" (");
    // "Script commands (one a line):" gives the title SCRIPT COMMANDS and the opening text "(one a
    // line)".
    if (paren != std::string::npos && label.back() == ')') {
        std::string remark = label.substr(paren + 1);
        label = label.substr(0, paren);
        rest = rest.empty() ? remark : remark + " " + rest;
    }
    // Counted after the remark is cut off. Three spaces mean four words, which reads as a
    // sentence; a label that ends its line has no such limit.
    if (!atEnd && std::count(label.begin(), label.end(), ' ') > 2) return false;
    // rest may already be set when this returns false, so callers must use the outputs only on
    // true.
    if (label.empty() || !std::isalpha(static_cast<unsigned char>(label[0]))) return false;
    title = Upper(label);
    return true;
}

struct Entry {
    std::string term;
    std::string text;
};

// "  TERM  description": the term ends at the first run of two spaces.
Entry SplitEntry(const std::string& line) {
    // Needs a line of at least two characters, since substr throws beyond the end; WriteSection
    // passes only lines indented by two with text after.
    std::string body = line.substr(2);
    size_t gap = body.find("  ");
    if (gap == std::string::npos) return {Trim(body), {}};
    return {Trim(body.substr(0, gap)), Trim(body.substr(gap))};
}

// Where the description of an entry line starts; npos when the line holds only the term.
size_t DescriptionColumn(const std::string& line) {
    // The search starts past the indent, which is itself two spaces. In "  --x  y" the gap is at 5
    // and the description at 7.
    size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) return std::string::npos;
    return line.find_first_not_of(' ', gap);
}

bool ListTerm(const std::string& term) {
    // An option may carry arguments, as "--scene N|FILE" does; any other term must be a single
    // word.
    return !term.empty() && (term[0] == '-' || term.find(' ') == std::string::npos);
}

// Options and the first word bold, their arguments italic.
std::string FormatTerm(const std::string& term) {
    std::istringstream words(term);
    std::string word, out;
    bool first = true;
    while (words >> word) {
        bool bold = first || word[0] == '-';
        out += (first ? "" : " ") + std::string(bold ? "\\fB" : "\\fI") + Escape(word) + "\\fR";
        first = false;
    }
    return out;
}

void AppendText(std::string& to, const std::string& more) {
    if (more.empty()) return;
    // No space is added to an empty text, as when a description starts on the line below its term.
    if (!to.empty()) to += ' ';
    to += more;
}

// Works in two passes: the first decides whether the whole section is a list, the second writes
// it.
void WriteSection(std::ostringstream& out, const Section& s) {
    out << ".SH " << EscapeLine(s.title) << "\n";
    // A list: entries whose terms are options or single words, their descriptions in one column.
    bool list = false, allListTerms = true;
    size_t column = std::string::npos;
    for (const std::string& l : s.lines) {
        if (Indent(l) == 2 && l.size() > 2) {
            list = true;
            allListTerms = allListTerms && ListTerm(SplitEntry(l).term);
            size_t c = DescriptionColumn(l);
            // A term alone on its line has no column to compare, so it cannot spoil the list.
            if (c == std::string::npos) continue;
            if (column == std::string::npos) column = c;
            allListTerms = allListTerms && c == column;
        }
    }
    list = list && allListTerms;
    bool paragraphOpen = false, preformatted = false;
    std::vector<Entry> entries;
    // Entries are held back until here because continuation lines still add to the last one. The
    // branches that write other text flush first, which keeps the output in the order of the help.
    auto flushEntries = [&] {
        for (const Entry& e : entries) {
            out << ".TP\n" << FormatTerm(e.term) << "\n";
            if (!e.text.empty()) out << EscapeLine(e.text) << "\n";
        }
        entries.clear();
    };
    auto endPreformatted = [&] {
        if (preformatted) out << ".fi\n";
        preformatted = false;
    };
    for (const std::string& l : s.lines) {
        size_t indent = Indent(l);
        if (indent == l.size()) {  // blank
            flushEntries();
            endPreformatted();
            paragraphOpen = false;
            continue;
        }
        if (indent == 0) {
            flushEntries();
            endPreformatted();
            if (!paragraphOpen) out << ".PP\n";
            paragraphOpen = true;
            out << EscapeLine(l) << "\n";
            continue;
        }
        paragraphOpen = false;
        if (list) {
            if (indent == 2)
                entries.push_back(SplitEntry(l));
            else if (!entries.empty())
                AppendText(entries.back().text, Trim(l));
            else
                entries.push_back({{}, Trim(l)});
            continue;
        }
        // Opened once for a run of indented lines; a blank or unindented line closes it.
        if (!preformatted) out << ".PP\n.nf\n";
        preformatted = true;
        // Removes at most two spaces, so deeper lines keep their indent relative to the entries:
        // four spaces become two.
        out << EscapeLine(l.substr(std::min<size_t>(indent, 2))) << "\n";
    }
    // The section may end inside a list or a preformatted block, and an open .nf would run on into
    // the next section.
    flushEntries();
    endPreformatted();
}

}  // namespace

std::string ManPageFromHelp(const std::string& help, const ManPageInfo& info) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    for (std::string l; std::getline(in, l);) {
        // getline leaves the carriage return of a CRLF ending, which would keep a colon from being
        // last on its line.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    std::string synopsis;
    std::vector<std::string> description;
    std::vector<Section> sections;
    for (const std::string& l : lines) {
        std::string title, rest;
        // Tested before ParseHeading, which would take "Usage" for a section title. Once a
        // synopsis or a section exists, such a line is treated like any other.
        if (synopsis.empty() && sections.empty() && l.rfind("Usage: ", 0) == 0) {
            synopsis = Trim(l.substr(7));
        } else if (ParseHeading(l, title, rest)) {
            sections.push_back({title, {}});
            // Stored without an indent, so it opens the section as a paragraph.
            if (!rest.empty()) sections.back().lines.push_back(rest);
        } else if (sections.empty()) {
            description.push_back(l);
        } else {
            sections.back().lines.push_back(l);
        }
    }

    std::ostringstream out;
    out << ".TH " << Upper(info.name) << " " << info.section << " \"\" \"" << Escape(info.name) << " "
        << Escape(info.version) << "\" \"" << Escape(info.manual) << "\"\n";
    out << ".SH NAME\n" << Escape(info.name) << " \\- " << EscapeLine(info.summary) << "\n";
    if (!synopsis.empty()) {
        // With no arguments space is npos, and substr(0, npos) takes the whole synopsis as the
        // name.
        size_t space = synopsis.find(' ');
        out << ".SH SYNOPSIS\n.B " << EscapeLine(synopsis.substr(0, space)) << "\n";
        if (space != std::string::npos) out << EscapeLine(Trim(synopsis.substr(space))) << "\n";
    }
    while (!description.empty() && Trim(description.front()).empty()) description.erase(description.begin());
    if (!description.empty()) WriteSection(out, {"DESCRIPTION", description});
    for (const Section& s : sections) WriteSection(out, s);
    return out.str();
}
