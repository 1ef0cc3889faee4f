#include "core/common/json_array_reader.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// The file's bytes as the parser takes them, with every run of white space
// between tokens cut to its first character. The parser keeps the text of
// the token it reads, white space before it included, so without the cut a
// file of white space would be held whole; with it, memory stays a few
// times the largest record. Text inside strings passes unchanged.
class CompactedFile {
public:
    explicit CompactedFile(std::FILE* file) : file_(file), buffer_(1 << 16) { advance(); }

    bool atEnd() const { return atEnd_; }
    const char& current() const { return current_; }
    // White space left out so far, before the current character.
    std::size_t dropped() const { return dropped_; }

    void advance()
    {
        for (;;) {
            if (next_ == filled_ && !refill()) {
                atEnd_ = true;
                return;
            }
            const char c = buffer_[next_++];
            if (inString_) {
                if (escaped_)
                    escaped_ = false;
                else if (c == '\\')
                    escaped_ = true;
                else if (c == '"')
                    inString_ = false;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                if (afterSpace_) {
                    ++dropped_;
                    continue;
                }
                afterSpace_ = true;
                current_ = c;
                return;
            } else if (c == '"') {
                inString_ = true;
            }
            afterSpace_ = false;
            current_ = c;
            return;
        }
    }

private:
    bool refill()
    {
        filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        next_ = 0;
        return filled_ > 0;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    char current_ = 0;
    bool atEnd_ = false;
    bool inString_ = false;
    bool escaped_ = false;
    bool afterSpace_ = false;
    std::size_t dropped_ = 0;
};

// An input iterator over a CompactedFile, as the parser reads its input; the
// default one is the end.
class CompactedIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CompactedIterator() = default;
    explicit CompactedIterator(CompactedFile& file) : file_(&file) {}

    reference operator*() const { return file_->current(); }
    CompactedIterator& operator++()
    {
        file_->advance();
        return *this;
    }
    bool operator==(const CompactedIterator& other) const { return ended() == other.ended(); }
    bool operator!=(const CompactedIterator& other) const { return !(*this == other); }

private:
    bool ended() const { return !file_ || file_->atEnd(); }
    CompactedFile* file_ = nullptr;
};

// Builds the elements of the top-level array from the parser's events, one
// at a time, and hands each to the sink as soon as it is complete.
class ElementBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    ElementBuilder(const JsonArrayReader::Sink& sink, std::size_t maxDepth) : sink_(sink), maxDepth_(maxDepth) {}

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return value(Json(v)); }
    bool string(string_t& v) { return value(Json(std::move(v))); }
    bool binary(binary_t&) { return false; }  // JSON text has no binary values
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool key(string_t& k)
    {
        if (!skipping_) key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception&)
    {
        errorAt_ = position;
        return false;
    }

    std::size_t count() const { return index_; }
    std::size_t errorAt() const { return errorAt_; }
    // The kind of value found at the top instead of an array, if any.
    const char* topKind() const { return topKind_; }

private:
    bool open(Json::value_t kind)
    {
        if (depth_ == 0) {
            if (kind != Json::value_t::array) {
                topKind_ = "an object";
                return false;
            }
            depth_ = 1;
            return true;
        }
        ++depth_;
        if (skipping_) return true;
        if (depth_ > maxDepth_) {
            // The element is dropped as it stands: what was built is shallow.
            skipping_ = true;
            element_.tooDeep = true;
            stack_.clear();
            element_.value = Json();
            return true;
        }
        if (depth_ == 2) {
            element_.value = Json(kind);
            stack_.assign(1, &element_.value);
        } else {
            stack_.push_back(insert(Json(kind)));
        }
        return true;
    }

    bool close()
    {
        --depth_;
        if (depth_ == 0) return true;  // the end of the array
        if (!skipping_) stack_.pop_back();
        if (depth_ == 1) emit();
        return true;
    }

    bool value(Json v)
    {
        if (depth_ == 0) {
            topKind_ = "a single value";
            return false;
        }
        if (depth_ == 1) {
            element_.value = std::move(v);
            emit();
        } else if (!skipping_) {
            insert(std::move(v));
        }
        return true;
    }

    // Adds v to the container being built (under the last key for an object)
    // and returns where it now lives. Only the containers on the path to the
    // newest value are held, and none of them grows while a child is built,
    // so those places stay valid.
    Json* insert(Json v)
    {
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }

    void emit()
    {
        element_.index = index_++;
        sink_(element_);
        element_ = JsonArrayReader::Element();
        skipping_ = false;
        stack_.clear();
    }

    const JsonArrayReader::Sink& sink_;
    const std::size_t maxDepth_;
    std::size_t depth_ = 0;
    std::size_t index_ = 0;
    bool skipping_ = false;
    string_t key_;
    std::vector<Json*> stack_;
    JsonArrayReader::Element element_;
    std::size_t errorAt_ = 0;
    const char* topKind_ = nullptr;
};

}  // namespace

std::size_t JsonArrayReader::read(const QString& path, const Sink& sink, std::size_t maxDepth)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) throw CannotRead(QStringLiteral("Cannot read ") + path);
    struct Close {
        std::FILE* file;
        ~Close() { std::fclose(file); }
    } close{file};
    CompactedFile input(file);
    ElementBuilder builder(sink, std::max<std::size_t>(maxDepth, 1));
    if (Json::sax_parse(CompactedIterator(input), CompactedIterator(), &builder)) return builder.count();
    if (builder.topKind())
        throw JsonText::ParseError(QStringLiteral("not a JSON array but ") + QString::fromLatin1(builder.topKind()));
    // The parser counts what it was handed; the file also held the white space
    // left out before that point.
    throw JsonText::ParseError(
        QStringLiteral("not JSON (cut off or malformed at byte %1)").arg(builder.errorAt() + input.dropped()));
}
