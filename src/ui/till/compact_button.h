#pragma once

#include <QString>
#include <QToolButton>

// A small button of the till's tool row: an icon and a label in a row, with
// the keyboard shortcut (when it has one) in small red letters under them.
class CompactButton : public QToolButton {
    Q_OBJECT

public:
    CompactButton(const QString& iconName, const QString& shortcut, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return text(); }
    QString shortcutText() const { return shortcut_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconName_;
    QString shortcut_;
};
