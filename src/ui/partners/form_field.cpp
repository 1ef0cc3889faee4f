/*
 * Wraps a one-line or a multi-line editor behind one interface. The constructor creates exactly
 * one of line_ and box_, and text(), setText() and input() pick whichever is not null.
 */
#include "ui/partners/form_field.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FormField::FormField(const QString& caption, const QString& hint, int lines, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    caption_ = new QLabel(caption, this);
    caption_->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(caption_);
    if (lines > 1) {
        box_ = new QPlainTextEdit(this);
        box_->setPlaceholderText(hint);
        // Tab moves on to the next field instead of typing a tab character.
        box_->setTabChangesFocus(true);
        const int lineHeight = QFontMetrics(box_->font()).lineSpacing();
        // Three lines at a spacing of 17 give 17 * 3 + 22 = 73 pixels.
        box_->setFixedHeight(lineHeight * lines + 22);
        column->addWidget(box_);
    } else {
        line_ = new QLineEdit(this);
        line_->setPlaceholderText(hint);
        line_->setMinimumHeight(38);
        column->addWidget(line_);
    }
    error_ = new QLabel(this);
    error_->setProperty("role", QStringLiteral("error"));
    // Keeps markup characters in a message from being read as rich text.
    error_->setTextFormat(Qt::PlainText);
    error_->hide();
    column->addWidget(error_);
}

QString FormField::text() const { return line_ ? line_->text() : box_->toPlainText(); }

void FormField::setText(const QString& text)
{
    if (line_)
        line_->setText(text);
    else
        box_->setPlainText(text);
}

void FormField::setError(const QString& message)
{
    error_->setText(message);
    // A hidden label takes no room in the layout, so setting a message raises the height the form
    // asks for.
    error_->setVisible(!message.isEmpty());
}

// Gives the text whether or not the label is on screen, so an empty result means the last check
// passed.
QString FormField::error() const { return error_->text(); }

QWidget* FormField::input() const
{
    if (line_) return line_;
    return box_;
}
