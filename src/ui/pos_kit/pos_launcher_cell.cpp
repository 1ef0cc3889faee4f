/*
 * Shows one launcher entry as a numbered cell with title and subtitle, and runs the entry's action
 * on a left click or a key. The three texts are child widgets in a column, while the cell itself
 * paints only the hover background and the focus frame. Mouse and keyboard both end in activate();
 * the hover flag passes through setHovered(), which also refreshes the number's colour.
 */
#include "ui/pos_kit/pos_launcher_cell.h"

#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kLauncherCellPadding = 24;
constexpr int kLauncherCellFocusWidth = 2;
// Ink at 5 %: the hovered cell's background.
constexpr QRgb kLauncherCellHover = 0x0D2E3745;

}  // namespace

QString PosLauncherCell::numberText(int position)
{
    // Pads to two digits with zeros: 3 gives "03", 12 gives "12", and 120 stays "120".
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

PosLauncherCell::PosLauncherCell(int position, PosLauncherTile tile, QWidget* parent)
    : QWidget(parent),
      tile_(std::move(tile))
{
    // Reads the member, since the parameter tile was moved into it above.
    setObjectName(QStringLiteral("launcherTile_") + tile_.id);
    setAccessibleName(tile_.title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The style callback captures the cell and reads hovered_ at each call, so the number can turn
    // blue under the pointer and back; the other two texts have fixed styles.
    number_ = new PosText(
        numberText(position),
        [this](const PosType& type) {
            PosTextStyle style = type.body13();
            style.font.setWeight(QFont::DemiBold);
            return style.withColor(PosColors::color(hovered_ ? PosColors::kBlue : PosColors::kRule));
        },
        this);
    title_ = new PosText(
        tile_.title, [](const PosType& type) { return type.heading(24); }, this);
    subtitle_ = new PosText(
        tile_.subtitle, [](const PosType& type) { return type.body13(); }, this);
    subtitle_->setOpacity(0.72);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kLauncherCellPadding, 14, kLauncherCellPadding, 16);
    column->setSpacing(4);
    column->addWidget(number_);
    column->addSpacing(2);
    column->addWidget(title_);
    column->addWidget(subtitle_);
}

void PosLauncherCell::activate()
{
    // The action may take the launcher away (a new page, a new gate).
    if (tile_.action) tile_.action();
}

void PosLauncherCell::setHovered(bool hovered)
{
    // Skips the repaint when nothing changed.
    if (hovered == hovered_) return;
    hovered_ = hovered;
    number_->update();
    update();
}

void PosLauncherCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (hovered_) painter.fillRect(rect(), PosColors::color(kLauncherCellHover));
    if (hasFocus()) {
        QPen pen(PosColors::color(PosColors::kBlue), kLauncherCellFocusWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width, here 1, keeps the whole stroke inside the cell.
        const qreal inset = kLauncherCellFocusWidth / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

void PosLauncherCell::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void PosLauncherCell::leaveEvent(QEvent* event)
{
    setHovered(false);
    // Forgets a press once the pointer has left, so a later release cannot activate the cell.
    pressed_ = false;
    QWidget::leaveEvent(event);
}

void PosLauncherCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    // Accepting the press keeps it from going on to the parent widget.
    event->accept();
}

void PosLauncherCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The cell still gets the release when the pointer was dragged off with the button held, so
    // the position decides whether it counts as a click.
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasPressed = pressed_;
    // Cleared before activate(), whose action may remove the cell; no member is touched after that
    // call.
    pressed_ = false;
    event->accept();
    if (wasPressed && inside) activate();
}

void PosLauncherCell::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key runs the action once; its repeats are still accepted, so they do not
            // reach the parent.
            if (!event->isAutoRepeat()) activate();
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void PosLauncherCell::focusInEvent(QFocusEvent* event)
{
    // The frame depends on hasFocus(), so gaining or losing the focus needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void PosLauncherCell::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}
