#pragma once

#include <QFrame>
#include <QString>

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

private:
    QLabel* title_;
    QVBoxLayout* body_;
};
