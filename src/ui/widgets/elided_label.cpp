/*
 * Paints text wrapped to the widget's width and cut after a set number of lines. layoutLines()
 * does all the breaking, and painting, heightForWidth() and shownLines() go through it, so the
 * height asked for fits the lines drawn. Lines are worked out anew on each call and not cached, so
 * a change of text needs only a new geometry and a repaint.
 */
#include "ui/widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

// A limit below 1 counts as 1: with 0, layoutLines() would compare the line count with -1 and
// never stop at a last line.
ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent),
      text_(text),
      maxLines_(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
}

QStringList ElidedLabel::shownLines() const { return layoutLines(width()); }

QStringList ElidedLabel::layoutLines(int width) const
{
    QStringList lines;
    if (text_.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font());
    QString flat = text_;
    // QTextLayout breaks at a line separator, not at a newline. One character replaces one, so the
    // line offsets still fit the string.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        QString part = flat.mid(line.textStart(), line.textLength());
        // With a limit of 3, two lines are wrapped as usual and the third takes all that remains.
        // simplified() turns the remaining line breaks into spaces, and a rest that fits stays
        // without an ellipsis.
        if (lines.size() == maxLines_ - 1) {
            // The last line shown takes the rest of the text, cut with an ellipsis.
            const QString rest = flat.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << part.trimmed();
    }
    layout.endLayout();
    return lines;
}

int ElidedLabel::heightForWidth(int width) const
{
    // Empty text still takes the height of one line.
    const int count = std::max<qsizetype>(1, layoutLines(width).size());
    return count * fontMetrics().lineSpacing();
}

QSize ElidedLabel::sizeHint() const
{
    // Only the first 60 characters count for the width, so long text does not ask for one endless
    // line. The height assumes at least 200 pixels, as a narrow width before the first layout
    // would make it far too tall.
    return QSize(fontMetrics().horizontalAdvance(text_.left(60)), heightForWidth(std::max(width(), 200)));
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(40, fontMetrics().lineSpacing()); }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int spacing = fontMetrics().lineSpacing();
    int y = 0;
    // The painter mirrors a plain left or right by the application's
    // direction; the label's own direction decides, so the side is absolute.
    const Qt::Alignment align =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop;
    for (const QString& line : layoutLines(width())) {
        painter.drawText(QRect(0, y, width(), spacing), int(align), line);
        y += spacing;
    }
}

void ElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) updateGeometry();
    QWidget::changeEvent(event);
}
