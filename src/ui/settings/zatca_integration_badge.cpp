/*
 * Draws the mark into a pixmap and builds a bordered card that sets it beside a column of text
 * lines. All of it happens once, in the constructor; there is no setter, so other details need a
 * new card. The line helper gives a label its font and alignment, and detailsFor makes the text of
 * the last label, which is hidden when that text is empty. The card's object name and the labels'
 * zatca property are what tie them to the colours in the style sheet.
 */
#include "ui/settings/zatca_integration_badge.h"

#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The same green is written out in the constructor's style sheet as #00553E and as rgba(0, 85, 62,
// ...), so a change here must be made there too.
const QColor kZatcaGreen(0xFF00553E);
constexpr int kMarkSide = 52;

// The drawn mark: a green rounded square with a white seal and the word ZATCA.
QPixmap zatcaMark(qreal ratio)
{
    // The pixmap is sized in device pixels and then told its ratio, so the drawing below stays in
    // logical units from 0 to 52. At a ratio of 1.5 it is 78 pixels wide and still sharp.
    QPixmap pixmap(QSize(kMarkSide, kMarkSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content; clearing it keeps the corners outside the rounded square
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, kMarkSide, kMarkSide), 0.22 * kMarkSide, 0.22 * kMarkSide);
    painter.fillPath(square, kZatcaGreen);
    // With a side of 52 the seal is 20 (19.76 rounded), the gap 2 and the word 10 pixels high.
    const int icon = qRound(0.38 * kMarkSide);
    const int gap = qRound(0.04 * kMarkSide);
    QFont word;
    word.setPixelSize(qRound(0.19 * kMarkSide));
    word.setBold(true);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const int wordHeight = QFontMetrics(word).height();
    // Centres seal, gap and word as one block. A word 12 high gives (52 - 20 - 2 - 12) / 2 = 9
    // above the seal.
    const int top = (kMarkSide - icon - gap - wordHeight) / 2;
    painter.drawPixmap((kMarkSide - icon) / 2, top,
                       MaterialIcons::pixmap(QStringLiteral("verified"), icon, Qt::white, ratio));
    painter.setPen(Qt::white);
    painter.setFont(word);
    painter.drawText(QRect(0, top + icon + gap, kMarkSide, wordHeight), Qt::AlignCenter, QStringLiteral("ZATCA"));
    return pixmap;
}

// A line in a fixed direction, or, without one, in the screen's.
QLabel* line(const QString& text, int pixelSize, int weight, std::optional<Qt::LayoutDirection> direction,
             QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so that a business name containing markup characters is shown as it was typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (direction) {
        label->setLayoutDirection(*direction);
        // AlignAbsolute stops Qt from mirroring the side again: in a right-to-left label a bare
        // AlignRight would end up on the left.
        label->setAlignment((*direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                            Qt::AlignVCenter);
    } else {
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

}  // namespace

ZatcaIntegrationBadge::ZatcaIntegrationBadge(const std::optional<QString>& businessName, const QString& vatNumber,
                                             QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("zatcaBadge"));
    setStyleSheet(
        QStringLiteral("#zatcaBadge { background: rgba(0, 85, 62, 15); border: 1px solid rgba(0, 85, 62, 89);"
                       " border-radius: 12px; }"
                       "#zatcaBadge QLabel { background: transparent; border: none; }"
                       "#zatcaBadge QLabel[zatca=\"heading\"] { color: #00553E; }"
                       "#zatcaBadge QLabel[zatca=\"details\"] { color: #424242; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    auto* mark = new QLabel(this);
    // The ratio is read once, when the card is built; the fixed size below matches the pixmap's
    // logical side.
    mark->setPixmap(zatcaMark(devicePixelRatioF()));
    mark->setFixedSize(kMarkSide, kMarkSide);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* arabicHeading =
        line(QStringLiteral("متكامل مع هيئة الزكاة والضريبة والجمارك"), 14, 700, Qt::RightToLeft, this);
    arabicHeading->setProperty("zatca", QStringLiteral("heading"));
    column->addWidget(arabicHeading);
    auto* englishHeading = line(QStringLiteral("Integrated with ZATCA e-invoicing"), 14, 700, Qt::LeftToRight, this);
    englishHeading->setProperty("zatca", QStringLiteral("heading"));
    column->addWidget(englishHeading);
    column->addSpacing(6);
    column->addWidget(line(QStringLiteral("هذه القاعدة مربوطة بالفوترة الإلكترونية (المرحلة الثانية) — يتم إبلاغ "
                                          "الفواتير من أودو."),
                           12, 400, Qt::RightToLeft, this));
    column->addWidget(line(QStringLiteral("This database reports invoices to ZATCA (Phase 2) from Odoo."), 12, 400,
                           Qt::LeftToRight, this));
    details_ = line(detailsFor(businessName, vatNumber), 12, 600, std::nullopt, this);
    details_->setObjectName(QStringLiteral("zatcaDetails"));
    details_->setProperty("zatca", QStringLiteral("details"));
    details_->setVisible(!details_->text().isEmpty());
    column->addSpacing(6);
    column->addWidget(details_);
    row->addLayout(column, 1);
}

QString ZatcaIntegrationBadge::detailsLine() const { return details_->text(); }

// The label is added only along with a number, and the separator only between two parts. The name
// " Alpha " with a blank number gives "Alpha"; no name and a blank number give an empty string,
// which hides the line.
QString ZatcaIntegrationBadge::detailsFor(const std::optional<QString>& businessName, const QString& vatNumber)
{
    QStringList parts;
    if (businessName && !businessName->trimmed().isEmpty()) parts << businessName->trimmed();
    if (!vatNumber.trimmed().isEmpty()) parts << QStringLiteral("VAT / الرقم الضريبي: ") + vatNumber;
    return parts.join(QStringLiteral("  •  "));
}
