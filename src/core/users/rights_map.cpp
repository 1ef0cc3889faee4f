/*
 * Keeps the entries in a vector for order and a hash from key to vector position for lookup. The
 * two must agree: set is the one place that writes both, and the other ways of filling a map go
 * through it. Nothing removes an entry, so positions stay valid.
 */
#include "core/users/rights_map.h"

#include "core/common/format_error.h"

RightsMap::RightsMap(std::initializer_list<Entry> entries)
{
    for (const auto& [key, value] : entries) set(key, value);
}

RightsMap RightsMap::allOf(const QStringList& keys, bool value)
{
    RightsMap map;
    map.entries_.reserve(static_cast<std::size_t>(keys.size()));
    for (const auto& key : keys) map.set(key, value);
    return map;
}

RightsMap RightsMap::fromJson(const Json& value, const char* field)
{
    RightsMap map;
    if (value.is_null()) return map;
    const auto invalid = [field] {
        return FormatError(
            QStringLiteral("Invalid field '%1': expected an object of key to boolean").arg(QString::fromUtf8(field)));
    };
    if (!value.is_object()) throw invalid();
    map.entries_.reserve(value.size());
    for (const auto& [key, flag] : value.items()) {
        if (!flag.is_boolean()) throw invalid();
        map.set(QString::fromStdString(key), flag.get<bool>());
    }
    return map;
}

Json RightsMap::toJson() const
{
    // Starting from an object makes an empty map come out as {} rather than null.
    Json out = Json::object();
    for (const auto& [key, value] : entries_) out[key.toStdString()] = value;
    return out;
}

void RightsMap::set(const QString& key, bool value)
{
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        entries_[static_cast<std::size_t>(*it)].second = value;
        return;
    }
    // The size before the append is the new entry's position: with two entries stored, the third
    // key gets 2. Swapping these lines would make it one too high.
    index_.insert(key, static_cast<qsizetype>(entries_.size()));
    entries_.emplace_back(key, value);
}

void RightsMap::overlay(const RightsMap& other)
{
    for (const auto& [key, value] : other.entries_) set(key, value);
}

std::optional<bool> RightsMap::find(const QString& key) const
{
    const auto it = index_.constFind(key);
    if (it == index_.constEnd()) return std::nullopt;
    return entries_[static_cast<std::size_t>(*it)].second;
}

bool RightsMap::granted(const QString& key) const { return find(key).value_or(false); }

QStringList RightsMap::keys() const
{
    QStringList out;
    out.reserve(size());
    for (const auto& entry : entries_) out << entry.first;
    return out;
}

bool RightsMap::operator==(const RightsMap& other) const
{
    if (entries_.size() != other.entries_.size()) return false;
    for (const auto& [key, value] : entries_) {
        // An absent key gives nullopt, which differs from both true and false. With equal sizes
        // and unique keys, checking one direction is enough.
        if (other.find(key) != value) return false;
    }
    return true;
}
