/*
 * Paints the till's connection state as a pill whose dot, fill and text colour all follow one
 * online flag. The constructor and set() store the state, a pointer to the text table and the
 * suffix flag; text() builds the wording from them, and sizeHint() and paintEvent() both use it,
 * so the measured and the drawn text agree.
 */
#include "ui/pos_kit/backend_pill.h"

#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_type.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kPillDot = 7;
constexpr int kPillGap = 6;
constexpr int kPillPaddingX = 8;
constexpr int kPillPaddingY = 2;

}  // namespace

BackendPill::BackendPill(const PosBackendState& state, const PosCopy& copy, bool arabicSuffix, QWidget* parent)
    : QWidget(parent),
      state_(state),
      copy_(&copy),
      arabicSuffix_(arabicSuffix)
{
    setObjectName(QStringLiteral("backendPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BackendPill::set(const PosBackendState& state, const PosCopy& copy, bool arabicSuffix)
{
    state_ = state;
    // Only the address is kept, so the table must outlive its use here; the two tables PosCopy
    // hands out are statics and do.
    copy_ = &copy;
    arabicSuffix_ = arabicSuffix;
    // The text's width changes with the state and the queue count, and the Fixed size policy makes
    // the layout follow sizeHint(), so it must be asked again.
    updateGeometry();
    update();
}

QString BackendPill::text() const
{
    return state_.online ? copy_->backendPillOnline : copy_->offlineWithQueue(state_.pending, arabicSuffix_);
}

QSize BackendPill::sizeHint() const
{
    const QFontMetricsF metrics(PosType::of(this).body12().font);
    // Without the text this is 2 * 8 + 7 + 6 = 29 units, so a text 80 wide gives 109; paintEvent()
    // starts the text at 8 + 7 + 6 = 21, which leaves 8 at its right.
    const qreal width = 2 * kPillPaddingX + kPillDot + kPillGap + metrics.horizontalAdvance(text());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height())) + 2 * kPillPaddingY};
}

void BackendPill::paintEvent(QPaintEvent*)
{
    using namespace PosColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(state_.online ? QColor(255, 255, 255, 31) : color(kBlue));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setBrush(state_.online ? color(kGreen) : color(kPaper));
    painter.drawEllipse(QRectF(kPillPaddingX, (box.height() - kPillDot) / 2, kPillDot, kPillDot));
    const PosTextStyle style = PosType::of(this).body12().withColor(state_.online ? color(kLight) : color(kPaper));
    painter.setFont(style.font);
    painter.setPen(style.color);
    const qreal x = kPillPaddingX + kPillDot + kPillGap;
    painter.setLayoutDirection(layoutDirection());
    // AlignAbsolute keeps the text beside the dot at the left even in a right-to-left layout; the
    // painter's direction then affects only the order within the text.
    painter.drawText(QRectF(x, 0, box.width() - x, box.height()), Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignLeft,
                     text());
}
