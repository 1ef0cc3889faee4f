/*
 * Shows one stock adjustment as a card that opens and closes. The constructor builds only the
 * header, whose toggled signal leads to setExpanded(); the first opening has buildDetails() create
 * the notes and lines, and later ones just show or hide them. The report and the money function
 * are therefore kept as members for use after construction. The sign of a difference picks the
 * colour and the plus sign throughout, with zero counted as positive.
 */
#include "ui/inventory/stock_adjustment_report_card.h"

#include "core/accounting/journal_entry.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QColor reportColor(bool positive) { return positive ? CatalogLook::kGreen : CatalogLook::kRed; }

// The trailing edge of the widget's direction, fixed: the left in Arabic.
Qt::Alignment reportTrailingEdge(const QWidget* widget)
{
    // Qt swaps left and right alignment in a right-to-left widget. AlignAbsolute turns that off,
    // so the side chosen here is final; without it the left picked for Arabic would be swapped
    // back to the right.
    return (widget->layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute |
           Qt::AlignVCenter;
}

QLabel* reportLabel(QWidget* parent, const QString& text, const char* name = nullptr)
{
    QLabel* label = PlainLabel::make(text, parent);
    // Lets the mouse through, so that the header button also reacts where its texts lie.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

QString coloured(const QColor& color, bool bold, double scale = 1.0)
{
    return QStringLiteral("color: %1; font-weight: %2; font-size: %3em; background: transparent;")
        .arg(color.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal"), QString::number(scale));
}

}  // namespace

QString StockAdjustmentReportCard::quantityText(double value) { return JournalEntry::amountText(value); }

StockAdjustmentReportCard::StockAdjustmentReportCard(StockAdjustmentService::Listed report, Money money,
                                                     QWidget* parent)
    : QFrame(parent),
      report_(std::move(report)),
      money_(std::move(money))
{
    setObjectName(QStringLiteral("reportCard"));
    setProperty("card", true);
    const StockAdjustmentReport& header = report_.header;
    // Zero counts as positive: a report whose total does not change gets the green badge and a
    // "+". For a negative total no sign is added here, and the text is what money_ returns.
    const bool positive = header.totalValueDifference >= 0;
    const QColor color = reportColor(positive);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    header_ = new QPushButton(this);
    header_->setObjectName(QStringLiteral("reportHeader"));
    header_->setCheckable(true);
    header_->setStyleSheet(QStringLiteral("QPushButton#reportHeader { background: transparent; border: none;"
                                          " border-radius: 0; padding: 0; }"
                                          " QPushButton#reportHeader:hover { background: %1; }")
                               .arg(CatalogLook::css(CatalogLook::kBlue, 0.06)));
    header_->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    QLabel* badge =
        MaterialIcons::label(header_, positive ? QStringLiteral("add") : QStringLiteral("remove"), 22, color);
    badge->setObjectName(QStringLiteral("reportBadge"));
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(CatalogLook::css(color, 0.12)));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = reportLabel(header_, BidiText::leftToRight(header.name), "reportTitle");
    title_->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
    const QString items = L::in(this).itemsCount(static_cast<qint64>(report_.lineCount()));
    subtitle_ = reportLabel(
        header_, BidiText::leftToRight(Time::localDayTime(header.adjustmentDate)) + QLatin1Char('\n') + items,
        "reportSubtitle");
    subtitle_->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    amount_ = reportLabel(
        header_,
        BidiText::leftToRight((positive ? QStringLiteral("+") : QString()) + money_(header.totalValueDifference)),
        "reportAmount");
    amount_->setStyleSheet(coloured(color, true, 1.1));
    amount_->setAlignment(reportTrailingEdge(this));
    row->addWidget(amount_);
    // The button's size hint ignores the layout inside it, so the height is worked out from the
    // texts. A title of 17 and a subtitle of 32 pixels give 17 + 32 + 28 = 77; the 28 covers
    // margins of 20, the gap of 2 and 6 to spare.
    header_->setMinimumHeight(title_->sizeHint().height() + subtitle_->sizeHint().height() + 28);
    column_->addWidget(header_);
    connect(header_, &QPushButton::toggled, this, &StockAdjustmentReportCard::setExpanded);
    LeadingAlignment::apply(header_);
}

// A card never opened has no details_ and is not expanded. isVisible() also depends on the
// parents, so an open card on a hidden page answers false.
bool StockAdjustmentReportCard::expanded() const { return details_ && details_->isVisible(); }

// Serves both the header's toggled signal and direct calls. A direct call ends in setChecked(),
// whose signal calls this a second time; the header then already matches and the calls stop.
// Closing a card that was never opened builds nothing.
void StockAdjustmentReportCard::setExpanded(bool expanded)
{
    if (expanded && !details_) buildDetails();
    if (details_) details_->setVisible(expanded);
    if (header_->isChecked() != expanded) header_->setChecked(expanded);
}

void StockAdjustmentReportCard::buildDetails()
{
    // Set before the lines are made, because lineRow() uses it as the parent of its rows. From
    // here on a non-null details_ also tells setExpanded() not to build again.
    details_ = new QWidget(this);
    details_->setObjectName(QStringLiteral("reportDetails"));
    auto* column = new QVBoxLayout(details_);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(6);
    auto* divider = new QFrame(details_);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::colors().divider.name()));
    column->addWidget(divider);
    const StockAdjustmentReport& header = report_.header;
    if (header.notes) {
        QLabel* notes = reportLabel(details_, *header.notes, "reportNotes");
        notes->setStyleSheet(coloured(CatalogLook::kGrey, false));
        notes->setWordWrap(true);
        column->addWidget(notes);
        column->addSpacing(6);
    }
    QLabel* heading = reportLabel(details_, L::in(this).adjustmentLinesLabel());
    heading->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
    column->addWidget(heading);
    for (const Json& stored : report_.lines) {
        // Each line has its own try, so one that cannot be read does not cost the others: with the
        // second of three broken, the card shows a row, a red message and a row.
        try {
            column->addWidget(lineRow(AdjustmentLine::fromMap(stored)));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("A line of ") + header.name + QStringLiteral(" cannot be read: ") +
                      PosError::displayOf(e));
            QLabel* broken = reportLabel(details_, PosError::messageOf(e));
            broken->setStyleSheet(coloured(CatalogLook::kRed, false));
            column->addWidget(broken);
        }
    }
    column_->addWidget(details_);
    LeadingAlignment::apply(details_);
}

QWidget* StockAdjustmentReportCard::lineRow(const AdjustmentLine& line)
{
    auto* row = new QWidget(details_);
    row->setObjectName(QStringLiteral("reportLine"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // The quantity difference alone decides the colour and the sign of both figures below. A
    // difference of 2 makes both green with a "+" in front; one of -3 makes both red with no sign
    // added.
    const bool positive = line.difference >= 0;
    const QColor color = reportColor(positive);
    const QString sign = positive ? QStringLiteral("+") : QString();
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(reportLabel(row, BidiText::ownDirection(line.productName)));
    if (line.variantName) {
        QLabel* variant = reportLabel(row, BidiText::ownDirection(*line.variantName));
        variant->setStyleSheet(coloured(CatalogLook::kGrey, false, 0.85));
        names->addWidget(variant);
    }
    layout->addLayout(names, 1);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    QLabel* quantities = reportLabel(
        row,
        BidiText::leftToRight(quantityText(line.onhandQty) + QStringLiteral(" → ") + quantityText(line.countedQty)),
        "lineQuantities");
    QLabel* difference =
        reportLabel(row, BidiText::leftToRight(sign + quantityText(line.difference)), "lineDifference");
    difference->setStyleSheet(coloured(color, true));
    QLabel* value = reportLabel(row, BidiText::leftToRight(sign + money_(line.valueDifference)), "lineValue");
    value->setStyleSheet(coloured(color, false, 0.85));
    for (QLabel* label : {quantities, difference, value}) {
        label->setAlignment(reportTrailingEdge(row));
        figures->addWidget(label);
    }
    layout->addLayout(figures);
    return row;
}
