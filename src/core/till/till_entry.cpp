/*
 * Reads single fields from a JSON entry without throwing on a missing field or one of the wrong
 * kind. The readers go through find, which treats a non-object entry, an absent key and a null
 * alike, and each then decides which kinds of value it accepts.
 */
#include "core/till/till_entry.h"

#include <cmath>

namespace TillEntry {

namespace {

// The pointer refers into entry, so it must not outlive it.
const Json* find(const Json& entry, const char* key)
{
    if (!entry.is_object()) return nullptr;
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace

// A text such as "5" also gives the fallback; a stored 0 is kept.
double numberOr(const Json& entry, const char* key, double fallback)
{
    return optionalNumber(entry, key).value_or(fallback);
}

std::optional<double> optionalNumber(const Json& entry, const char* key)
{
    const Json* value = find(entry, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<long long> idOf(const Json& entry, const char* key)
{
    const Json* value = find(entry, key);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<long long>();
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Infinity equals its own truncation, hence the separate finite test. 12.0 gives 12, 12.5
        // gives none.
        if (std::isfinite(d) && d == std::trunc(d)) return static_cast<long long>(d);
        return std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        // The whole trimmed text must be a number: " 12 " gives 12, "12a" none.
        const long long id = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return id;
    }
    return std::nullopt;
}

std::optional<QString> textOf(const Json& entry, const char* key)
{
    const Json* value = find(entry, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<QString>();
}

bool isTrueOrOne(const Json& entry, const char* key)
{
    const Json* value = find(entry, key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    // 1 and 1.0 count as true, 2 and the text "1" do not.
    return value->is_number() && value->get<double>() == 1;
}

bool isTrue(const Json& entry, const char* key)
{
    const Json* value = find(entry, key);
    return value && value->is_boolean() && value->get<bool>();
}

bool has(const Json& entry, const char* key) { return find(entry, key) != nullptr; }

double stockOnHand(const Json& entry)
{
    // A quantity of 0 still wins: with qty_available 0 and stock 5 the result is 0.
    if (const auto qty = optionalNumber(entry, "qty_available")) return *qty;
    return numberOr(entry, "stock", 0);
}

bool isService(const Json& entry)
{
    return textOf(entry, "type").value_or(QString()).toLower() == QLatin1String("service");
}

}  // namespace TillEntry
