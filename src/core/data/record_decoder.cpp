#include "core/data/record_decoder.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Deeper texts go to Json::parse, which does not recurse.
constexpr int kDecoderMaxDepth = 128;

// One pass over the text. Each step answers false where the text is not
// read here (an error, or a form left to Json::parse); the caller then starts
// over with Json::parse, so nothing of a half-read value is kept. A step
// given no value to fill (a null out) checks its value by the same rules
// and builds nothing.
class RecordTextReader {
public:
    using Members = std::vector<std::pair<std::string, Json>>;

    // members is the stack the objects' members are gathered on (empty).
    RecordTextReader(std::string_view text, Members& members)
        : at_(text.data()),
          end_(text.data() + text.size()),
          members_(members)
    {}

    bool read(Json& out)
    {
        skipSpace();
        if (!value(&out, 0)) return false;
        skipSpace();
        return at_ == end_;
    }

    // The members of the object the text holds, each one's value checked and
    // its text kept, not built.
    bool readMembers(std::vector<RecordDecoder::MemberText>& found)
    {
        found.clear();
        skipSpace();
        if (at_ == end_ || *at_ != '{') return false;
        ++at_;
        skipSpace();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
        } else {
            for (;;) {
                if (at_ == end_ || *at_ != '"') return false;
                const char* nameStart = at_ + 1;
                if (!string(nullptr)) return false;
                const std::string_view name(nameStart, static_cast<std::size_t>(at_ - 1 - nameStart));
                // A name with an escape is left to the whole decode.
                if (name.find('\\') != std::string_view::npos) return false;
                skipSpace();
                if (at_ == end_ || *at_ != ':') return false;
                ++at_;
                skipSpace();
                const char* valueStart = at_;
                if (!value(nullptr, 1)) return false;
                found.push_back({name, std::string_view(valueStart, static_cast<std::size_t>(at_ - valueStart))});
                const Next next = nextAfterItem('}');
                if (next == Next::bad) return false;
                if (next == Next::closed) break;
            }
        }
        skipSpace();
        return at_ == end_;
    }

private:
    void skipSpace()
    {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    // What follows a member of an object or an item of a list: a comma and
    // another (both skipped, with the space after the comma), the closing
    // mark (skipped), or anything else.
    enum class Next { more, closed, bad };
    Next nextAfterItem(char closing)
    {
        skipSpace();
        if (at_ == end_) return Next::bad;
        if (*at_ == ',') {
            ++at_;
            skipSpace();
            return Next::more;
        }
        if (*at_ != closing) return Next::bad;
        ++at_;
        return Next::closed;
    }

    bool literal(std::string_view word)
    {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool value(Json* out, int depth)
    {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                if (!out) return string(nullptr);
                std::string text;
                if (!string(&text)) return false;
                *out = std::move(text);
                return true;
            }
            case 't':
                if (out) *out = true;
                return literal("true");
            case 'f':
                if (out) *out = false;
                return literal("false");
            case 'n':
                if (out) *out = nullptr;
                return literal("null");
            default:
                return number(out);
        }
    }

    bool object(Json* out, int depth)
    {
        if (depth > kDecoderMaxDepth) return false;
        ++at_;
        // The members are gathered on a stack shared by every level, then
        // moved into an object of their number.
        Members& members = members_;
        const std::size_t first = members.size();
        const auto closed = [&] {
            if (!out) return true;
            Json made(Json::value_t::object);
            auto& fields = made.get_ref<Json::object_t&>();
            fields.reserve(members.size() - first);
            for (std::size_t i = first; i < members.size(); ++i)
                fields.emplace_back(std::move(members[i].first), std::move(members[i].second));
            members.resize(first);
            *out = std::move(made);
            return true;
        };
        const auto failed = [&] {
            members.resize(first);
            return false;
        };
        skipSpace();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
            return closed();
        }
        for (;;) {
            if (at_ == end_ || *at_ != '"') return failed();
            std::string key;
            if (!string(out ? &key : nullptr)) return failed();
            skipSpace();
            if (at_ == end_ || *at_ != ':') return failed();
            ++at_;
            skipSpace();
            Json item;
            if (!value(out ? &item : nullptr, depth)) return failed();
            if (out) {
                // A repeated key keeps its first place and takes the later value.
                bool repeated = false;
                for (std::size_t i = first; i < members.size(); ++i) {
                    if (members[i].first == key) {
                        members[i].second = std::move(item);
                        repeated = true;
                        break;
                    }
                }
                if (!repeated) members.emplace_back(std::move(key), std::move(item));
            }
            const Next next = nextAfterItem('}');
            if (next == Next::bad) return failed();
            if (next == Next::closed) return closed();
        }
    }

    bool array(Json* out, int depth)
    {
        if (depth > kDecoderMaxDepth) return false;
        ++at_;
        Json made(out ? Json::value_t::array : Json::value_t::null);
        Json::array_t* items = out ? &made.get_ref<Json::array_t&>() : nullptr;
        const auto closed = [&] {
            if (out) *out = std::move(made);
            return true;
        };
        skipSpace();
        if (at_ < end_ && *at_ == ']') {
            ++at_;
            return closed();
        }
        for (;;) {
            Json* item = nullptr;
            if (items) item = &items->emplace_back();
            if (!value(item, depth)) return false;
            const Next next = nextAfterItem(']');
            if (next == Next::bad) return false;
            if (next == Next::closed) return closed();
        }
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The four hex digits after "\u"; -1 when they are not.
    int codeUnit()
    {
        if (end_ - at_ < 4) return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(at_[i]);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        at_ += 4;
        return unit;
    }

    static void appendUtf8(std::string* out, std::uint32_t code)
    {
        if (out) appendUtf8(*out, code);
    }

    static void appendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // The length of the well-formed UTF-8 sequence at p (its first byte is
    // 0x80 or above); 0 when it is not one.
    static std::size_t utf8Length(const unsigned char* p, const unsigned char* end)
    {
        const auto within = [&](std::size_t i, unsigned char low, unsigned char high) {
            return p + i < end && p[i] >= low && p[i] <= high;
        };
        const unsigned char lead = p[0];
        if (lead >= 0xC2 && lead <= 0xDF) return within(1, 0x80, 0xBF) ? 2 : 0;
        if (lead == 0xE0) return within(1, 0xA0, 0xBF) && within(2, 0x80, 0xBF) ? 3 : 0;
        if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
            return within(1, 0x80, 0xBF) && within(2, 0x80, 0xBF) ? 3 : 0;
        if (lead == 0xED) return within(1, 0x80, 0x9F) && within(2, 0x80, 0xBF) ? 3 : 0;
        if (lead == 0xF0) return within(1, 0x90, 0xBF) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        if (lead >= 0xF1 && lead <= 0xF3)
            return within(1, 0x80, 0xBF) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        if (lead == 0xF4) return within(1, 0x80, 0x8F) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    // A string from its opening quote on; plain runs are taken whole.
    bool string(std::string* out)
    {
        ++at_;
        const char* run = at_;
        for (;;) {
            while (at_ < end_) {
                const auto c = static_cast<unsigned char>(*at_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++at_;
            }
            if (at_ == end_) return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c >= 0x80) {
                const std::size_t length = utf8Length(reinterpret_cast<const unsigned char*>(at_),
                                                      reinterpret_cast<const unsigned char*>(end_));
                if (length == 0) return false;
                at_ += length;
                continue;
            }
            if (c < 0x20) return false;
            if (out) out->append(run, static_cast<std::size_t>(at_ - run));
            if (c == '"') {
                ++at_;
                return true;
            }
            if (!escape(out)) return false;
            run = at_;
        }
    }

    // An escape from its backslash on.
    bool escape(std::string* out)
    {
        ++at_;
        if (at_ == end_) return false;
        const char kind = *at_++;
        const auto put = [out](char c) {
            if (out) out->push_back(c);
            return true;
        };
        switch (kind) {
            case '"':
            case '\\':
            case '/':
                return put(kind);
            case 'b':
                return put('\b');
            case 'f':
                return put('\f');
            case 'n':
                return put('\n');
            case 'r':
                return put('\r');
            case 't':
                return put('\t');
            case 'u':
                break;
            default:
                return false;
        }
        const int unit = codeUnit();
        if (unit < 0) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit < 0xD800 || unit > 0xDBFF) {
            appendUtf8(out, static_cast<std::uint32_t>(unit));
            return true;
        }
        // A high surrogate takes the low one that must follow it.
        if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
        at_ += 2;
        const int low = codeUnit();
        if (low < 0xDC00 || low > 0xDFFF) return false;
        appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                            (static_cast<std::uint32_t>(low) - 0xDC00));
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A number in JSON's grammar: a whole number is unsigned without a sign,
    // signed with one, a double when it has a fraction or an exponent or does
    // not fit; a double out of range goes to Json::parse.
    bool number(Json* out)
    {
        const char* start = at_;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || !isDigit(*at_)) return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ < end_ && isDigit(*at_)) ++at_;
        }
        bool whole = true;
        if (at_ < end_ && *at_ == '.') {
            whole = false;
            ++at_;
            if (at_ == end_ || !isDigit(*at_)) return false;
            while (at_ < end_ && isDigit(*at_)) ++at_;
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !isDigit(*at_)) return false;
            while (at_ < end_ && isDigit(*at_)) ++at_;
        }
        if (whole) {
            if (negative) {
                std::int64_t signedValue = 0;
                if (std::from_chars(start, at_, signedValue).ec == std::errc()) {
                    if (out) *out = signedValue;
                    return true;
                }
            } else {
                std::uint64_t unsignedValue = 0;
                if (std::from_chars(start, at_, unsignedValue).ec == std::errc()) {
                    if (out) *out = unsignedValue;
                    return true;
                }
            }
        }
        double real = 0;
        const auto read = std::from_chars(start, at_, real);
        if (read.ec != std::errc() || read.ptr != at_) return false;
        if (out) *out = real;
        return true;
    }

    const char* at_;
    const char* end_;
    Members& members_;
};

// Set once the calling thread's member stack has ended (plain data, so it
// may still be read then).
thread_local bool memberStackEnded = false;

// The members' stack of one thread, kept so that its room serves every record
// the thread reads.
struct MemberStack {
    RecordTextReader::Members members;
    ~MemberStack() { memberStackEnded = true; }
};

}  // namespace

Json RecordDecoder::decode(std::string_view text)
{
    // A record read in a destructor that runs after the thread's stack has
    // ended (a store used while its thread ends) takes a stack of its own.
    RecordTextReader::Members own;
    RecordTextReader::Members* members = &own;
    if (!memberStackEnded) {
        thread_local MemberStack kept;
        members = &kept.members;
    }
    members->clear();
    Json record;
    if (RecordTextReader(text, *members).read(record)) return record;
    return Json::parse(text);
}

bool RecordDecoder::readMembers(std::string_view text, std::vector<MemberText>& members)
{
    // Nothing is gathered on the stack when values are only checked.
    RecordTextReader::Members unused;
    RecordTextReader reader(text, unused);
    if (reader.readMembers(members)) return true;
    members.clear();
    return false;
}
