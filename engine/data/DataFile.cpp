/*
 * Turns a YAML file into a tree of DataNode values that remember their file and line. ReadDataFile
 * gets the bytes from ReadDataBytes, which checks the file's type and size before loading it, and
 * hands them to ParseData. There yaml-cpp's parser sends events to a DataTreeBuilder, which keeps
 * a stack of open lists and mappings, applies the limits and gives up the finished root at the
 * end. Failures on this path reach the caller as DataError. Lookups in the finished tree do not
 * throw: they return a reference to a missing node, so a loader can chain them and complain at the
 * end.
 */
#include "engine/data/DataFile.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/data/Numbers.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// file() returns a reference, so a node without a file needs a string that outlives the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Shared by lookups in nodes that have no absent_ of their own, such as scalars and missing nodes.
// It has no file or line, and it makes a chain like doc["a"]["b"] work when "a" is absent.
const DataNode& MissingNode() {
    static const DataNode missing;
    return missing;
}

}  // namespace

// ---- Nodes --------------------------------------------------------------------------------------

DataNode::DataNode() = default;
// Defaulted here, where DataEntry is complete; inside the class it is just a declared name.
DataNode::~DataNode() = default;
DataNode::DataNode(DataNode&& other) noexcept = default;
DataNode& DataNode::operator=(DataNode&& other) noexcept = default;

// Written out because absent_ is a unique_ptr, which has no copy. Items, entries and absent_ are
// copied in depth, while the file name stays shared. The recursion through absent_ ends after one
// step, as an absent node has none itself.
DataNode::DataNode(const DataNode& o)
    : kind_(o.kind_),
      line_(o.line_),
      file_(o.file_),
      text_(o.text_),
      items_(o.items_),
      entries_(o.entries_),
      absent_(o.absent_ ? std::make_unique<DataNode>(*o.absent_) : nullptr) {}

DataNode& DataNode::operator=(const DataNode& o) {
    // The copy is finished before anything here is replaced. That keeps this node whole if copying
    // throws, and allows assigning a node from one of its own children.
    if (this != &o) *this = DataNode(o);
    return *this;
}

const std::string& DataNode::file() const {
    return file_ ? *file_ : EmptyText();
}

std::string DataNode::Where() const {
    if (line_ > 0) return file() + ":" + std::to_string(line_);
    return file();
}

void DataNode::Fail(const std::string& what) const {
    throw DataError(Where() + ": " + what);
}

std::optional<bool> DataNode::Bool() const {
    if (!IsScalar()) return std::nullopt;
    // The words YAML 1.1 reads as booleans, each in lower case, capitalised or in capitals.
    static const char* const kTrue[] = {"y", "yes", "true", "on"};
    static const char* const kFalse[] = {"n", "no", "false", "off"};
    // Accepts three exact spellings of a word: yes, Yes and YES match, yEs does not and ends as
    // nullopt. The casts to unsigned char are needed because toupper is undefined for negative
    // char values.
    auto spelled = [&](const char* word) {
        const std::string w = word;
        if (text_ == w) return true;
        std::string cap = w, upper = w;
        cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text_ == cap || text_ == upper;
    };
    for (const char* w : kTrue)
        if (spelled(w)) return true;
    for (const char* w : kFalse)
        if (spelled(w)) return false;
    return std::nullopt;
}

std::optional<std::int64_t> DataNode::Int() const {
    if (!IsScalar()) return std::nullopt;
    return ParseInteger(text_);
}

std::optional<double> DataNode::Number() const {
    if (!IsScalar()) return std::nullopt;
    return ParseReal(text_);
}

// Zero for scalars, nulls and missing nodes, whose items_ is empty.
std::size_t DataNode::size() const {
    return IsMap() ? entries_.size() : items_.size();
}

// On a mapping items_ is empty, so an index finds nothing there and gives the mapping's absent
// node.
const DataNode& DataNode::operator[](std::size_t index) const {
    if (index < items_.size()) return items_[index];
    return absent_ ? *absent_ : MissingNode();
}

const DataNode& DataNode::operator[](std::string_view key) const {
    // A linear search in file order. The builder refuses repeated keys, so the first match is the
    // sole one.
    for (const DataEntry& e : entries_)
        if (e.key.text_ == key) return e.value;
    return absent_ ? *absent_ : MissingNode();
}

// Unlike operator[], a failed search returns the shared missing node, which has no line to report.
const DataNode& DataNode::KeyOf(std::string_view key) const {
    for (const DataEntry& e : entries_)
        if (e.key.text_ == key) return e.key;
    return MissingNode();
}

// ---- Building the tree from the parser's events -------------------------------------------------

class DataTreeBuilder : public YAML::EventHandler {
public:
    DataTreeBuilder(std::shared_ptr<const std::string> file, const DataLimits& limits)
        : file_(std::move(file)), limits_(limits) {}

    // Moves the tree out, so call it once, after parsing has ended.
    DataNode TakeRoot() {
        if (!root_) {
            // An empty file: a null document.
            return Make(DataNode::Kind::Null, 1);
        }
        return std::move(*root_);
    }

    void OnDocumentStart(const YAML::Mark& mark) override {
        // ParseData asks the parser for a second document on purpose, so that this count reaches 2
        // and fails.
        if (++documents_ > 1) FailAt(Line(mark), "a second document; a data file holds one");
    }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override {
        Add(Make(DataNode::Kind::Null, Line(mark)));
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        // yaml-cpp numbers anchors from 1 in order of appearance, and OnAnchor stores their names
        // in that order, so anchor 1 is anchorNames_[0]. An anchor that no alias uses is accepted.
        std::string name =
            anchor > 0 && anchor <= anchorNames_.size() ? anchorNames_[anchor - 1] : std::string();
        FailAt(Line(mark), "aliases (*" + name + ") are not allowed in data files; write the value out");
    }

    void OnAnchor(const YAML::Mark&, const std::string& name) override { anchorNames_.push_back(name); }

    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                  const std::string& value) override {
        // Keys and values both arrive here, and Add tells them apart. The tag is dropped, so a
        // quoted "5" can be read by Int() just like a plain 5.
        DataNode n = Make(DataNode::Kind::Scalar, Line(mark));
        n.text_ = value;
        Add(std::move(n));
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        Open(Make(DataNode::Kind::List, Line(mark)));
    }
    void OnSequenceEnd() override { Close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        Open(Make(DataNode::Kind::Map, Line(mark)));
    }
    void OnMapEnd() override { Close(); }

private:
    // A mapping being built keeps its pending key until the value arrives.
    struct Frame {
        DataNode node;
        std::optional<DataNode> key;
        // Key text to the line where it first stood, for the message about a repeated key.
        std::map<std::string, int, std::less<>> keyLines;
    };

    // The parser counts lines from 0, nodes from 1. A negative line becomes 0, which stands for
    // unknown.
    static int Line(const YAML::Mark& m) { return m.line >= 0 ? m.line + 1 : 0; }

    // A DataError is not a YAML::Exception, so it passes ParseData's catch with the place it
    // already names.
    [[noreturn]] void FailAt(int line, const std::string& what) const {
        throw DataError(*file_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what);
    }

    DataNode Make(DataNode::Kind kind, int line) {
        // Keys count as well: the mapping "a: 1" uses three nodes, for the mapping, the key and
        // the value.
        if (++nodes_ > limits_.maxNodes)
            FailAt(line, "holds more than " + std::to_string(limits_.maxNodes) + " values");
        DataNode n;
        n.kind_ = kind;
        n.line_ = line;
        n.file_ = file_;
        return n;
    }

    void Open(DataNode node) {
        // Tested before the push: with maxDepth 64 the 64th nested level opens and the 65th fails.
        // The bound also limits the recursion when a tree is copied or destroyed.
        if (static_cast<int>(stack_.size()) >= limits_.maxDepth)
            FailAt(node.line_,
                   "nests deeper than " + std::to_string(limits_.maxDepth) + " levels of lists and mappings");
        stack_.push_back(Frame{std::move(node), std::nullopt, {}});
    }

    void Close() {
        // The frame must leave the stack before Add runs, because Add puts the node into whatever
        // frame is on top, which now has to be the parent.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        // Gives failed lookups in this list or mapping the line where it starts, so Fail() on the
        // result can point there.
        f.node.absent_ = std::make_unique<DataNode>();
        f.node.absent_->line_ = f.node.line_;
        f.node.absent_->file_ = file_;
        Add(std::move(f.node));
    }

    // Places a finished node: as the root when nothing is open, as the next item of an open list,
    // or in an open mapping first as key, then as value. For "a: 1", the scalar a is parked in
    // top.key and the scalar 1 completes the entry.
    void Add(DataNode n) {
        if (stack_.empty()) {
            root_ = std::move(n);
            return;
        }
        Frame& top = stack_.back();
        if (top.node.kind_ == DataNode::Kind::List) {
            top.node.items_.push_back(std::move(n));
            return;
        }
        if (!top.key) {
            if (n.kind_ != DataNode::Kind::Scalar)
                FailAt(n.line_, "a mapping key must be a plain word or text");
            // emplace leaves an existing entry alone, so on a repeat the iterator still holds the
            // first line.
            auto [it, fresh] = top.keyLines.emplace(n.text_, n.line_);
            if (!fresh)
                FailAt(n.line_, "key '" + n.text_ + "' given twice (first on line " +
                                    std::to_string(it->second) + ")");
            top.key = std::move(n);
            return;
        }
        top.node.entries_.push_back(DataEntry{std::move(*top.key), std::move(n)});
        // A moved-from optional still counts as filled; without the reset the next key would be
        // taken for a value.
        top.key.reset();
    }

    std::shared_ptr<const std::string> file_;
    DataLimits limits_;
    std::vector<Frame> stack_;
    std::optional<DataNode> root_;
    std::vector<std::string> anchorNames_;
    int documents_ = 0;
    std::size_t nodes_ = 0;
};

// ---- Entry points -------------------------------------------------------------------------------

DataNode ParseData(std::string_view text, const std::string& displayName, const DataLimits& limits) {
    // One string shared by the nodes of the tree, so a node costs a pointer and not a copy of the
    // path.
    auto file = std::make_shared<const std::string>(displayName);
    std::istringstream in{std::string(text)};
    DataTreeBuilder builder(file, limits);
    try {
        YAML::Parser parser(in);
        // A second document would be silently ignored: the builder refuses its start.
        if (parser.HandleNextDocument(builder)) parser.HandleNextDocument(builder);
    } catch (const YAML::Exception& e) {
        // Parser errors become DataError, so callers have one type to catch. A null mark has no
        // line to add.
        std::string where = displayName;
        if (!e.mark.is_null()) where += ":" + std::to_string(e.mark.line + 1);
        throw DataError(where + ": " + e.msg);
    }
    return builder.TakeRoot();
}

std::string ReadDataBytes(const fs::path& file, const DataLimits& limits) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    // A missing file may show up with or without an error code, so both are tested and the message
    // supplies the standard text when there is none.
    if (ec || !fs::exists(st))
        throw DataError(
            file.string() + ": cannot be read (" +
            (ec ? ec.message() : std::make_error_code(std::errc::no_such_file_or_directory).message()) + ")");
    // A folder, a pipe or a device is no data file, and reading one may never end.
    if (!fs::is_regular_file(st)) throw DataError(file.string() + ": is not a regular file");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) throw DataError(file.string() + ": cannot be read (" + ec.message() + ")");
    // Checked before the buffer is allocated. A file of exactly maxBytes passes.
    if (size > limits.maxBytes)
        throw DataError(file.string() + ": is larger than " +
                        std::to_string(limits.maxBytes / (1024 * 1024)) + " MiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string() + ": cannot be read");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken; this cuts the buffer to what was really
    // read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

DataNode ReadDataFile(const fs::path& file, const DataLimits& limits) {
    return ParseData(ReadDataBytes(file, limits), file.string(), limits);
}

}  // namespace engine
