#pragma once

#include <QString>
#include <span>

class AppLocalizations;
class QObject;

// The rows of the user form's rights grid: 31 access-right keys in a fixed
// order (the 24 flat keys and seven dotted ones), one flat list without
// groups, each labelled by a text of the table.
class RightsGrid {
public:
    struct Row {
        const char* key;
        QString (AppLocalizations::*label)() const;
    };

    RightsGrid() = delete;

    static std::span<const Row> rows();
    // The row's label in the language of the texts above `context`.
    static QString labelOf(const Row& row, const QObject* context);
};
