/*
 * Draws a fixed text inside a line edit by laying a child label over it and widening the text
 * margin on that side, which keeps typed text clear of the label. Setting the prefix, a resize and
 * a change of font or direction all end in place(), which works out alignment, label position and
 * margins afresh.
 */
#include "ui/catalog/prefixed_line_edit.h"

#include <QEvent>
#include <QLabel>

namespace {
constexpr int kPadding = 10;  // the fields' own padding in the style sheet
}

PrefixedLineEdit::PrefixedLineEdit(QWidget* parent) : QLineEdit(parent), prefix_(new QLabel(this))
{
    prefix_->setTextFormat(Qt::PlainText);
    // A click on the prefix goes through to the field and places the cursor there.
    prefix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    prefix_->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: palette(placeholder-text); }"));
    prefix_->hide();
}

void PrefixedLineEdit::setPrefix(const QString& prefix)
{
    prefix_->setText(prefix);
    prefix_->setVisible(!prefix.isEmpty());
    place();
}

QString PrefixedLineEdit::prefix() const { return prefix_->text(); }

void PrefixedLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    place();
}

void PrefixedLineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) place();
}

void PrefixedLineEdit::place()
{
    // What is typed starts next to the prefix, also when it is a number in
    // a right-to-left form.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute stops Qt from mirroring left and right again, since rtl has already chosen the
    // side.
    setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    if (prefix_->text().isEmpty()) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    prefix_->adjustSize();
    const int width = prefix_->sizeHint().width();
    const int y = (height() - prefix_->sizeHint().height()) / 2;
    // In a field 200 wide, a prefix 12 wide sits at x = 10, or right to left at 200 - 10 - 12 =
    // 178; the margin on that side is 14.
    prefix_->move(rtl ? this->width() - kPadding - width : kPadding, y);
    if (rtl)
        setTextMargins(0, 0, width + 2, 0);
    else
        setTextMargins(width + 2, 0, 0, 0);
}
