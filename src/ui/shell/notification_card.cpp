/*
 * Draws one notification as two stacked child widgets: a red layer with a bin icon and, above it,
 * the visible card, which slides sideways with the mouse. The look is fixed at construction from a
 * copy of the message, so a changed message needs a new card. Press, move and release share
 * pressed_, dragging_, pressX_ and offset_, and a release ends in tapped(), in swiped() or with
 * neither. The card deletes nothing itself: after swiped() it stays where it was dragged until the
 * receiver replaces it.
 */
#include "ui/shell/notification_card.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/plain_label.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>

namespace {

// In pixels; the pointer must go beyond it, so a move of exactly 8 still counts as a tap.
constexpr int kDragSlop = 8;
constexpr double kDismissShare = 0.4;

}  // namespace

QString NotificationCard::sourceEmoji(MessageSource source)
{
    switch (source) {
        case MessageSource::system:
            return QStringLiteral("⚙️");
        case MessageSource::teskNetwork:
            return QStringLiteral("🌐");
        case MessageSource::teskAdmin:
            return QStringLiteral("📢");
    }
    // Without a default case a compiler can warn about an enumerator that has no branch; a value
    // matching none ends here with an empty string.
    return {};
}

QString NotificationCard::sourceLabel(MessageSource source, const QObject* context)
{
    const AppLocalizations& texts = AppLocalizations::in(context);
    switch (source) {
        case MessageSource::system:
            return texts.notificationSourceSystem();
        case MessageSource::teskNetwork:
            return texts.notificationSourceNetwork();
        case MessageSource::teskAdmin:
            return texts.notificationSourceAdmin();
    }
    return {};
}

QColor NotificationCard::sourceColor(MessageSource source)
{
    switch (source) {
        case MessageSource::system:
            return QColor(0x21, 0x96, 0xF3);
        case MessageSource::teskNetwork:
            return QColor(0x4C, 0xAF, 0x50);
        case MessageSource::teskAdmin:
            return QColor(0xFF, 0x98, 0x00);
    }
    return Qt::gray;
}

QString NotificationCard::formatTimestamp(const QDateTime& time) { return Time::localDayTime(time); }

// background_ is created before content_, and later siblings are stacked above earlier ones, so
// the card covers the red layer. Members are initialised in the order of their declaration, which
// deleteIcon_ needs because it takes background_ as its parent.
NotificationCard::NotificationCard(const NotificationMessage& message, QWidget* parent)
    : QWidget(parent),
      message_(message),
      background_(new QWidget(this)),
      deleteIcon_(new QLabel(background_)),
      content_(new QFrame(this))
{
    setObjectName(QStringLiteral("notificationCard"));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // What a swipe uncovers.
    background_->setObjectName(QStringLiteral("swipeBackground"));
    background_->setAttribute(Qt::WA_StyledBackground);
    background_->setStyleSheet(QStringLiteral("#swipeBackground { background: #E53935; }"));
    deleteIcon_->setPixmap(LineIcons::pixmap(LineIcons::Kind::deleteBin, 24, Qt::white, devicePixelRatioF()));
    // The leading stretch pushes the icon to the end of the row, the side that a drag toward the
    // start edge uncovers.
    LayoutBuilder::Row{LayoutBuilder::Stretch{}, deleteIcon_}.margins(20, 0, 20, 0).attachTo(background_);
    // Hidden until setOffset() moves the card; otherwise red would show behind the rounded corners
    // of a card at rest.
    background_->hide();

    const bool unread = !message.isRead;
    // The name has to match the selector in the sheet below. An id selector also keeps the
    // background and radius off the child labels.
    content_->setObjectName(unread ? QStringLiteral("cardUnread") : QStringLiteral("cardRead"));
    content_->setAttribute(Qt::WA_StyledBackground);
    // Lets presses on the frame and its labels through to the card, whose mouse handlers do the
    // tapping and dragging.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setStyleSheet(unread ? QStringLiteral("#cardUnread { background: white; border-radius: 6px; }")
                                   : QStringLiteral("#cardRead { background: #F2F2F2; border-radius: 6px; }"));
    if (unread) {
        auto* shadow = new QGraphicsDropShadowEffect(content_);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 1);
        shadow->setColor(QColor(0, 0, 0, 60));
        content_->setGraphicsEffect(shadow);
    }
    buildContent();
}

void NotificationCard::buildContent()
{
    using namespace LayoutBuilder;
    const bool unread = !message_.isRead;
    const QColor color = sourceColor(message_.source);
    auto* mark = PlainLabel::make(sourceEmoji(message_.source), content_);
    mark->setObjectName(QStringLiteral("sourceMark"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(44, 44);
    // The alpha is out of 255, so the tile is tinted with about a tenth of the source's colour:
    // for system it reads rgba(33, 150, 243, 26).
    mark->setStyleSheet(QStringLiteral("#sourceMark { background: rgba(%1, %2, %3, 26); border-radius: 8px;"
                                       " font-size: 20px; }")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue()));

    auto* title = new ElidedLabel(message_.title, 2, content_);
    title->setObjectName(QStringLiteral("cardTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(unread);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.05);
    title->setFont(titleFont);
    // Stays null on a read card and is still handed to the title row below, so the row has to
    // accept a null widget.
    QLabel* dot = nullptr;
    if (unread) {
        dot = new QLabel(content_);
        dot->setObjectName(QStringLiteral("unreadDot"));
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("#unreadDot { background: #2196F3; border-radius: 4px; }"));
    }

    auto* body = new ElidedLabel(message_.body, 3, content_);
    body->setObjectName(QStringLiteral("cardBody"));
    QPalette bodyPalette = body->palette();
    bodyPalette.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    body->setPalette(bodyPalette);

    auto* clock = new QLabel(content_);
    clock->setPixmap(LineIcons::pixmap(LineIcons::Kind::clock, 14, QColor(0x88, 0x88, 0x88), devicePixelRatioF()));
    auto* time = PlainLabel::make(formatTimestamp(message_.timestamp), content_);
    time->setObjectName(QStringLiteral("cardTime"));
    time->setStyleSheet(QStringLiteral("color: #888888; font-size: 11px;"));
    auto* source = PlainLabel::make(sourceLabel(message_.source, this), content_);
    source->setObjectName(QStringLiteral("cardSource"));
    source->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(color.name()));

    Row{
        Aligned{mark, Qt::AlignTop},
        Stretched{Column{
                      Row{Stretched{title, 1}, Aligned{dot, Qt::AlignVCenter}}.spacing(6),
                      body,
                      Row{clock, time, Stretch{}, source}.spacing(4),
                  }
                      .spacing(4),
                  1},
    }
        .margins(14, 12, 14, 12)
        .spacing(12)
        .attachTo(content_);
}

// The height is worked out for the same width that is returned, so the two always fit together: a
// card 250 wide hints 320 and the height at 320.
QSize NotificationCard::sizeHint() const
{
    const int width = std::max(this->width(), 320);
    return QSize(width, heightForWidth(width));
}

QSize NotificationCard::minimumSizeHint() const { return QSize(200, heightForWidth(200)); }

// Asks the layout of content_ alone, since background_ only copies the card's size. buildContent()
// must have attached that layout before anyone asks.
int NotificationCard::heightForWidth(int width) const { return content_->layout()->totalHeightForWidth(width); }

// The card has no layout for these two, so both are placed by hand. Adding offset_ keeps a drag in
// place when the card is resized in the middle of it.
void NotificationCard::resizeEvent(QResizeEvent*)
{
    background_->setGeometry(rect());
    content_->setGeometry(rect().translated(offset_, 0));
}

// The only place that changes offset_, which keeps the position of the card and the visibility of
// the red layer in step.
void NotificationCard::setOffset(int offset)
{
    offset_ = offset;
    background_->setVisible(offset_ != 0);
    content_->setGeometry(rect().translated(offset_, 0));
}

void NotificationCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    dragging_ = false;
    // Taken in the card's own coordinates, which stay put during a drag because only content_
    // moves.
    pressX_ = qRound(event->position().x());
    event->accept();
}

void NotificationCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) return QWidget::mouseMoveEvent(event);
    const int dx = qRound(event->position().x()) - pressX_;
    // Once set, the flag stays until the release, so moving back to the start does not turn a drag
    // into a tap. The slop is not subtracted: at dx = -9 the offset becomes -9 at once.
    if (!dragging_ && std::abs(dx) > kDragSlop) dragging_ = true;
    if (!dragging_) return;
    // Only toward the start edge: left in a left-to-right layout, right otherwise.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Clamps the wrong direction to zero: left to right, dx = -50 gives -50 and dx = 30 gives 0.
    setOffset(rightToLeft ? std::max(0, dx) : std::min(0, dx));
    event->accept();
}

void NotificationCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    event->accept();
    if (!dragging_) {
        // Only sideways movement starts a drag, so a pointer that left the card above or below
        // still gets here and must not count as a tap.
        if (rect().contains(event->position().toPoint())) Q_EMIT tapped(message_.id);
        return;
    }
    dragging_ = false;
    // At a width of 300 the limit is 120: an offset of -120 dismisses, -119 puts the card back.
    if (std::abs(offset_) >= width() * kDismissShare) {
        // The offset is kept, so the card does not jump back before the receiver has dealt with
        // it.
        Q_EMIT swiped(message_.id);
        return;
    }
    // A drag in the wrong direction also ends here, with its offset still 0 and no signal sent.
    setOffset(0);
}
