#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

class QObject;
class QWidget;

// The colour of a manufacturing order's status wherever it is shown: draft
// grey, confirmed blue, in progress orange, done green, cancelled red, any
// other grey.
class ManufacturingStatusLook {
public:
    ManufacturingStatusLook() = delete;

    static QColor colorOf(const QString& status);
    // The status as the screens name it, in the language above context; a
    // status without a name of its own as stored.
    static QString labelOf(const QObject* context, const QString& status);
    // A date as the screens write it (Time::localDay), left to right inside
    // Arabic.
    static QString dayText(const QWidget* context, const QDateTime& when);
    // A quantity as its shortest decimal text (2.0, 0.25), left to right
    // inside Arabic.
    static QString quantityText(const QWidget* context, double quantity);
};
