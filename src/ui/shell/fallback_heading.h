#pragma once

#include <QColor>
#include <QString>

class QVBoxLayout;
class QWidget;

// The top of the screens shown instead of the application: a large icon in
// its colour over a bold centred title.
class FallbackHeading {
public:
    static void add(QVBoxLayout* column, QWidget* parent, const QString& icon, const QColor& color,
                    const QString& title, const QString& titleName);
};
