#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// One text field of a partner form: its caption above, the field (one line,
// or a box of a few lines), and the message of a failed check under it. The
// message shows only once set; a form checks its fields when it is saved,
// never while typing.
class FormField : public QWidget {
    Q_OBJECT
public:
    // `lines` above 1 makes a box of that many lines.
    FormField(const QString& caption, const QString& hint, int lines = 1, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The text with the white space around it taken away.
    QString trimmed() const { return text().trimmed(); }

    // An empty message hides it.
    void setError(const QString& message);
    QString error() const;

    // The one-line field; null for a box of several lines.
    QLineEdit* lineEdit() const { return line_; }
    // The box; null for a one-line field.
    QPlainTextEdit* box() const { return box_; }
    // The field that takes the keyboard.
    QWidget* input() const;
    QLabel* caption() const { return caption_; }

private:
    QLabel* caption_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    QLabel* error_;
};
