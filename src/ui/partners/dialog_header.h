#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QToolButton;

// The head of the partner dialogs: an optional icon, the title and a close
// button that rejects the dialog (closes it without a result).
class DialogHeader : public QWidget {
    Q_OBJECT
public:
    // `iconName` names a Material icon; empty for none.
    DialogHeader(const QString& title, const QString& iconName, QDialog* dialog);

    QLabel* title() const { return title_; }
    QToolButton* closeButton() const { return close_; }

    // Sizes the dialog to shares of its parent's window (of the screen when
    // it has none), within the given largest size in logical pixels.
    static void fitToWindow(QDialog* dialog, double widthShare, int maxWidth, double heightShare, int maxHeight);

private:
    QLabel* title_;
    QToolButton* close_;
};
