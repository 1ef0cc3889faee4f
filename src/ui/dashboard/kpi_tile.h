#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// One figure of the cloud analytics dashboard: its icon in its colour, the
// value in bold and the caption, centred one below the other on a card.
class KpiTile : public QFrame {
    Q_OBJECT
public:
    KpiTile(const QString& caption, const QString& value, const QString& icon, const QColor& color,
            QWidget* parent = nullptr);

    QString caption() const;
    QString value() const;

private:
    QLabel* caption_ = nullptr;
    QLabel* value_ = nullptr;
};
