#pragma once

#include "ui/widgets/layout_builder.h"

#include <QFrame>
#include <QString>
#include <initializer_list>

class QLabel;
class QVBoxLayout;

// One card of the settings screen: its icon and bold title, then its rows.
class SettingsSection : public QFrame {
    Q_OBJECT
public:
    SettingsSection(const QString& icon, const QColor& iconColor, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Where the section's rows go.
    QVBoxLayout* body() const { return body_; }
    // Adds the rows to the body, in order.
    void addRows(std::initializer_list<LayoutBuilder::Entry> rows);

private:
    QLabel* title_;
    QVBoxLayout* body_;
};
