#pragma once

#include "core/common/json.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Access-right key to granted flag, in the order the keys were first set (the
// order stored rows and the rights grid show). A copy is an independent map.
// Lookups are hashed: the right check runs many times while screens are built.
class RightsMap {
public:
    using Entry = std::pair<QString, bool>;

    RightsMap() = default;
    RightsMap(std::initializer_list<Entry> entries);

    // Every key of these, each with the same value.
    static RightsMap allOf(const QStringList& keys, bool value);

    // An object of key to boolean; null or missing (a null Json) reads as
    // empty. Any other kind, or a value that is not a boolean, throws a
    // FormatError naming the field.
    static RightsMap fromJson(const Json& value, const char* field);
    Json toJson() const;

    // Sets the value; a key already present keeps its place.
    void set(const QString& key, bool value);
    // Every entry of the other map written over this one (the other's value
    // wins for each key it holds); new keys are appended in its order.
    void overlay(const RightsMap& other);

    std::optional<bool> find(const QString& key) const;
    // The stored value; an absent key counts as false.
    bool granted(const QString& key) const;
    bool contains(const QString& key) const { return index_.contains(key); }

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    QStringList keys() const;
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Same keys with the same values, in any order.
    bool operator==(const RightsMap& other) const;

private:
    std::vector<Entry> entries_;
    QHash<QString, qsizetype> index_;
};
