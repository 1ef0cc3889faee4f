#include "core/common/json_array_reader.h"

#include <QFile>
#include <algorithm>
#include <fstream>
#include <vector>

namespace {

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
    std::vector<char> buffer(1 << 16);
    std::ifstream in;
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    in.open(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in) throw CannotRead(QStringLiteral("Cannot read ") + path);
    ElementBuilder builder(sink, std::max<std::size_t>(maxDepth, 1));
    if (Json::sax_parse(in, &builder)) return builder.count();
    if (builder.topKind())
        throw JsonText::ParseError(QStringLiteral("not a JSON array but ") + QString::fromLatin1(builder.topKind()));
    throw JsonText::ParseError(QStringLiteral("not JSON (cut off or malformed at byte %1)").arg(builder.errorAt()));
}
