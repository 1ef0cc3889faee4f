// Turns the text table (assets/l10n/texts.json) into the members of AppLocalizations.
//
//   vaxel_l10n_codegen <texts.json> <output folder>
//
// The table is one JSON object: key -> {"en": text, "ar": text, "args": [kind, ...], "rule": note}.
//   - "en" is required and not empty; "ar" may be empty or missing while its wording is
//     still to come, and the getter then answers in English for both languages.
//   - "args" lists the kinds of the arguments in the order callers pass them: "text",
//     "int" (a whole number, written in ASCII digits without grouping) or "decimalN"
//     (a decimal number written with exactly N digits after the point). The texts place
//     them as {1}, {2}, ...; each text uses every argument and no other.
//   - "rule" marks a text whose result follows a rule written by hand in
//     app_localizations_rules.cpp; only its declaration is generated, and its "en"/"ar"
//     hold the texts of the general case.
//
// Writes three files, each only when its content changes:
//   app_localizations_members.inc   declarations, included inside the class
//   app_localizations_texts.cpp     the generated getters
//   app_localizations_catalogue.cpp every key with a uniform way to render it (for the tests)
// Any fault of the table stops the build with a message naming the key.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

struct Piece {
    bool isArg = false;
    std::string text;  // literal text, when not an argument
    int arg = 0;       // 1-based argument number, when an argument
};

struct Entry {
    std::string key;
    std::string member;  // the key, with a trailing underscore when it is a C++ keyword
    std::vector<std::string> args;
    std::vector<Piece> en;
    std::vector<Piece> ar;  // empty when the Arabic is still to come
    std::string englishText;
    bool rule = false;
};

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

bool isKeyword(const std::string& name)
{
    static const std::set<std::string> keywords = {"alignas",
                                                   "alignof",
                                                   "and",
                                                   "and_eq",
                                                   "asm",
                                                   "auto",
                                                   "bitand",
                                                   "bitor",
                                                   "bool",
                                                   "break",
                                                   "case",
                                                   "catch",
                                                   "char",
                                                   "char8_t",
                                                   "char16_t",
                                                   "char32_t",
                                                   "class",
                                                   "compl",
                                                   "concept",
                                                   "const",
                                                   "consteval",
                                                   "constexpr",
                                                   "constinit",
                                                   "const_cast",
                                                   "continue",
                                                   "co_await",
                                                   "co_return",
                                                   "co_yield",
                                                   "decltype",
                                                   "default",
                                                   "delete",
                                                   "do",
                                                   "double",
                                                   "dynamic_cast",
                                                   "else",
                                                   "enum",
                                                   "explicit",
                                                   "export",
                                                   "extern",
                                                   "false",
                                                   "final",
                                                   "float",
                                                   "for",
                                                   "friend",
                                                   "goto",
                                                   "if",
                                                   "import",
                                                   "inline",
                                                   "int",
                                                   "long",
                                                   "module",
                                                   "mutable",
                                                   "namespace",
                                                   "new",
                                                   "noexcept",
                                                   "not",
                                                   "not_eq",
                                                   "nullptr",
                                                   "operator",
                                                   "or",
                                                   "or_eq",
                                                   "override",
                                                   "private",
                                                   "protected",
                                                   "public",
                                                   "register",
                                                   "reinterpret_cast",
                                                   "requires",
                                                   "return",
                                                   "short",
                                                   "signed",
                                                   "sizeof",
                                                   "static",
                                                   "static_assert",
                                                   "static_cast",
                                                   "struct",
                                                   "switch",
                                                   "template",
                                                   "this",
                                                   "thread_local",
                                                   "throw",
                                                   "true",
                                                   "try",
                                                   "typedef",
                                                   "typeid",
                                                   "typename",
                                                   "union",
                                                   "unsigned",
                                                   "using",
                                                   "virtual",
                                                   "void",
                                                   "volatile",
                                                   "wchar_t",
                                                   "while",
                                                   "xor",
                                                   "xor_eq"};
    return keywords.count(name) > 0;
}

// Names the class already uses for itself.
bool isReserved(const std::string& name)
{
    static const std::set<std::string> reserved = {"locale",           "of",       "in", "textEntries", "isArabic",
                                                   "AppLocalizations", "TextEntry"};
    return reserved.count(name) > 0;
}

std::vector<Piece> parseTemplate(const std::string& key, const char* language, const std::string& text, int argCount)
{
    std::vector<Piece> pieces;
    std::set<int> used;
    std::string literal;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            const int n = text[i + 1] - '0';
            if (n > argCount)
                fail(key + ": the " + language + " text uses {" + std::to_string(n) + "} but the key takes " +
                     std::to_string(argCount) + " argument(s)");
            if (!literal.empty()) pieces.push_back({false, literal, 0});
            literal.clear();
            pieces.push_back({true, {}, n});
            used.insert(n);
            i += 3;
        } else {
            literal += text[i];
            ++i;
        }
    }
    if (!literal.empty()) pieces.push_back({false, literal, 0});
    for (int n = 1; n <= argCount; ++n) {
        if (!used.count(n)) fail(key + ": the " + language + " text does not use {" + std::to_string(n) + "}");
    }
    return pieces;
}

std::vector<Entry> readTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();

    // A key written twice would silently replace the first one: refuse it.
    std::set<std::string> seen;
    std::string duplicate;
    const Json::parser_callback_t noDuplicates = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 1 && event == Json::parse_event_t::key) {
            const std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second && duplicate.empty()) duplicate = key;
        }
        return true;
    };
    Json table;
    try {
        table = Json::parse(buffer.str(), noDuplicates);
    } catch (const Json::exception& e) {
        fail(path + ": " + e.what());
    }
    if (!duplicate.empty()) fail(duplicate + ": the key is written more than once");
    if (!table.is_object()) fail(path + ": the table must be one JSON object");

    static const std::regex keyPattern("^[a-z][A-Za-z0-9]*$");
    static const std::regex kindPattern("^(text|int|decimal[0-9]+)$");
    std::vector<Entry> entries;
    for (const auto& [key, value] : table.items()) {
        if (!std::regex_match(key, keyPattern)) fail(key + ": a key is a lower camel case name");
        if (isReserved(key)) fail(key + ": the name is taken by AppLocalizations itself");
        if (!value.is_object()) fail(key + ": the value must be an object");
        for (const auto& [field, unused] : value.items()) {
            (void)unused;
            if (field != "en" && field != "ar" && field != "args" && field != "rule")
                fail(key + ": unknown field \"" + field + "\"");
        }
        Entry entry;
        entry.key = key;
        entry.member = isKeyword(key) ? key + "_" : key;
        if (value.contains("args")) {
            if (!value["args"].is_array()) fail(key + ": \"args\" must be a list");
            for (const auto& kind : value["args"]) {
                if (!kind.is_string() || !std::regex_match(kind.get<std::string>(), kindPattern))
                    fail(key + ": an argument kind is \"text\", \"int\" or \"decimalN\"");
                entry.args.push_back(kind.get<std::string>());
            }
            if (entry.args.empty() || entry.args.size() > 9) fail(key + ": \"args\" lists one to nine kinds");
        }
        if (!value.contains("en") || !value["en"].is_string() || value["en"].get<std::string>().empty())
            fail(key + ": the English text is missing");
        if (value.contains("ar") && !value["ar"].is_string()) fail(key + ": the Arabic text must be a text");
        if (value.contains("rule") && (!value["rule"].is_string() || value["rule"].get<std::string>().empty()))
            fail(key + ": \"rule\" says in words what the hand-written code does");
        const int argCount = static_cast<int>(entry.args.size());
        entry.englishText = value["en"].get<std::string>();
        entry.en = parseTemplate(key, "English", entry.englishText, argCount);
        const std::string arabic = value.value("ar", std::string());
        if (!arabic.empty()) entry.ar = parseTemplate(key, "Arabic", arabic, argCount);
        entry.rule = value.contains("rule");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string cppString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char octal[8];
                    std::snprintf(octal, sizeof octal, "\\%03o", c);
                    out += octal;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string paramType(const std::string& kind)
{
    if (kind == "text") return "const QString&";
    if (kind == "int") return "qint64";
    return "double";
}

std::string argText(const std::string& kind, int n)
{
    // Appended rather than "a" + std::to_string(n), which gcc 12 takes for an
    // overlapping copy when it optimises (-Wrestrict).
    std::string name = "a";
    name += std::to_string(n);
    if (kind == "text") return name;
    if (kind == "int") return "QString::number(" + name + ")";
    return "QString::number(" + name + ", 'f', " + kind.substr(7) + ")";
}

std::string signature(const Entry& e, bool named)
{
    std::string s = e.member + "(";
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i) s += ", ";
        s += paramType(e.args[i]);
        if (named) s += " a" + std::to_string(i + 1);
    }
    return s + ") const";
}

std::string expression(const Entry& e, const std::vector<Piece>& pieces)
{
    std::string s;
    for (const Piece& p : pieces) {
        if (!s.empty()) s += " % ";
        s += p.isArg ? argText(e.args[p.arg - 1], p.arg) : "QStringLiteral(" + cppString(p.text) + ")";
    }
    if (pieces.size() == 1 && pieces[0].isArg && e.args[pieces[0].arg - 1] == "text") return "QString(" + s + ")";
    return s;
}

std::string commentText(const std::string& text)
{
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (out.size() > 100) {
        size_t cut = 97;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // never split a UTF-8 sequence
        out = out.substr(0, cut) + "...";
    }
    // Keep a "*/" or a trailing backslash from ending the comment line early.
    for (size_t at; (at = out.find("*/")) != std::string::npos;) out.replace(at, 2, "* /");
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

std::string membersInc(const std::vector<Entry>& entries)
{
    std::ostringstream o;
    o << "// Generated from assets/l10n/texts.json by vaxel_l10n_codegen. Do not edit.\n"
         "// Included inside the class AppLocalizations.\n\n";
    for (const Entry& e : entries) {
        o << "    // " << commentText(e.englishText) << (e.rule ? "  (rule)" : "") << "\n";
        o << "    QString " << signature(e, false) << ";\n";
    }
    return o.str();
}

std::string textsCpp(const std::vector<Entry>& entries)
{
    std::ostringstream o;
    o << "// Generated from assets/l10n/texts.json by vaxel_l10n_codegen. Do not edit.\n\n"
         "#include \"core/l10n/app_localizations.h\"\n\n"
         "#include <QStringBuilder>\n\n";
    for (const Entry& e : entries) {
        if (e.rule) continue;
        o << "QString AppLocalizations::" << signature(e, true) << "\n{\n";
        if (e.ar.empty())
            o << "    return " << expression(e, e.en) << ";\n";
        else
            o << "    if (isArabic())\n        return " << expression(e, e.ar) << ";\n    return "
              << expression(e, e.en) << ";\n";
        o << "}\n\n";
    }
    return o.str();
}

std::string catalogueCpp(const std::vector<Entry>& entries)
{
    std::ostringstream o;
    o << "// Generated from assets/l10n/texts.json by vaxel_l10n_codegen. Do not edit.\n\n"
         "#include \"core/l10n/app_localizations.h\"\n\n"
         "#include <array>\n\n"
         "namespace {\n\n"
         "const std::array<AppLocalizations::TextEntry, "
      << entries.size() << "> kEntries = {{\n";
    for (const Entry& e : entries) {
        o << "    {" << cppString(e.key) << ", " << e.args.size()
          << ", [](const AppLocalizations& l, const QStringList&" << (e.args.empty() ? "" : " a") << ") { ";
        if (!e.args.empty()) o << "if (a.size() != " << e.args.size() << ") return QString(); ";
        o << "return l." << e.member << "(";
        for (size_t i = 0; i < e.args.size(); ++i) {
            if (i) o << ", ";
            const std::string at = "a.at(" + std::to_string(i) + ")";
            o << (e.args[i] == "text" ? at : e.args[i] == "int" ? at + ".toLongLong()" : at + ".toDouble()");
        }
        o << "); }},\n";
    }
    o << "}};\n\n"
         "}  // namespace\n\n"
         "std::span<const AppLocalizations::TextEntry> AppLocalizations::textEntries()\n{\n"
         "    return kEntries;\n}\n";
    return o.str();
}

void writeIfChanged(const std::string& path, const std::string& content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream current;
            current << in.rdbuf();
            if (current.str() == content) return;
        }
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot replace " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: vaxel_l10n_codegen <texts.json> <output folder>\n";
        return 2;
    }
    try {
        const std::vector<Entry> entries = readTable(argv[1]);
        const std::string folder = argv[2];
        std::filesystem::create_directories(folder);
        writeIfChanged(folder + "/app_localizations_members.inc", membersInc(entries));
        writeIfChanged(folder + "/app_localizations_texts.cpp", textsCpp(entries));
        writeIfChanged(folder + "/app_localizations_catalogue.cpp", catalogueCpp(entries));
    } catch (const std::exception& e) {
        std::cerr << "texts.json: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
