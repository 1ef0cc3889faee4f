/*
 * Converts dates to and from JSON, shows values as text and parses text from outside the program.
 * Parsing takes two passes: nestingDepth counts brackets without building anything, and the parser
 * runs only on text that stayed within the limit. parseOrDiscarded goes through parseLimited and
 * catches its ParseError, so the same default depth limit holds there.
 */
#include "core/common/json.h"

#include "core/common/time.h"

namespace nlohmann {

void adl_serializer<QDateTime>::to_json(ordered_json& j, const QDateTime& t)
{
    // An invalid date is stored as null, and from_json turns null, like any other value that is
    // not a string, back into an invalid date.
    if (!t.isValid()) {
        j = nullptr;
        return;
    }
    j = (t.timeSpec() == Qt::UTC ? Time::toUtcIso(t) : Time::toLocalIso(t)).toStdString();
}

void adl_serializer<QDateTime>::from_json(const ordered_json& j, QDateTime& t)
{
    t = j.is_string() ? Time::parseIso(QString::fromStdString(j.get<std::string>())) : QDateTime();
}

}  // namespace nlohmann

namespace JsonText {

QString toText(const Json& value, const QString& nullText)
{
    if (value.is_null()) return nullText;
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// The text [{"a":"]"}] gives 2, because the bracket inside the string is not counted. When the
// limit is passed the result is stopAbove + 1, not the full depth.
std::size_t nestingDepth(std::string_view text, std::size_t stopAbove)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string, while a quote after an escaped backslash does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > stopAbove) return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closing bracket must not take the unsigned depth below zero, where it
                // would wrap to a huge number. The parser rejects such text later.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

Json parseLimited(std::string_view text, std::size_t maxDepth)
{
    // Outside strings the brackets are exactly the nesting the parser sees, so
    // text that passes here builds no value deeper than maxDepth.
    if (nestingDepth(text, maxDepth) > maxDepth)
        throw ParseError(QStringLiteral("nested more than %1 levels deep").arg(maxDepth));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The parser's own message quotes the text, which may hold a secret.
        throw ParseError(QStringLiteral("not JSON (cut off or malformed at byte %1)").arg(e.byte));
    } catch (const Json::exception&) {
        throw ParseError(QStringLiteral("not JSON"));
    }
}

Json parseLimited(const QByteArray& text, std::size_t maxDepth)
{
    return parseLimited(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), maxDepth);
}

// A discarded value differs from null: the text null is valid JSON and comes back as a null value.
Json parseOrDiscarded(const QByteArray& text)
{
    try {
        return parseLimited(text);
    } catch (const ParseError&) {
        return Json(Json::value_t::discarded);
    }
}

Json parseOrDiscarded(const QString& text) { return parseOrDiscarded(text.toUtf8()); }

}  // namespace JsonText
