/*
 * Builds a tinted card with the logo on one side and a column of text lines on the other, once, in
 * the constructor. The fixed sentences are taken from the Arabic and the English texts directly,
 * so both languages show whatever the program's own language is. companyLine() joins the company's
 * data apart from any widget, and the constructor adds a label for it just when there is something
 * to show. line() makes each label and decides between rich and plain text.
 */
#include "ui/printing/zatca_integration_badge.h"

#include "core/l10n/app_localizations.h"

#include "ui/printing/zatca_colors.h"
#include "ui/printing/zatca_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString rgba(const QColor& c)
{
    // Gives the form a style sheet takes: the green at 0.06 becomes "rgba(0, 85, 62, 0.06)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
}

// A line in its own direction, standing at the start edge of the column.
// A line height above 1 sets the text as rich text: only for the card's own
// sentences, never for data.
QLabel* line(const QString& text, int pixels, int weight, const QColor& color, Qt::LayoutDirection direction,
             double lineHeight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The line height goes in as a percentage, 1.4 as 140%. The text is escaped first, so that a
    // "<" or "&" in it shows as itself and can't break the paragraph.
    if (lineHeight > 1) {
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<p style=\"line-height: %1%\">%2</p>")
                           .arg(static_cast<int>(lineHeight * 100))
                           .arg(text.toHtmlEscaped()));
    } else {
        // Set outright, because a label left to itself guesses the format and would take a company
        // name such as "<b>A</b>" for markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    label->setWordWrap(true);
    label->setLayoutDirection(direction);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(rgba(color)));
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

}  // namespace

std::optional<QString> ZatcaIntegrationBadge::companyLine(const std::optional<QString>& companyName,
                                                          const QString& vatNumber)
{
    QStringList parts;
    // Trimming is for the test alone: a name of spaces is left out, while " Shop A " is added with
    // its spaces.
    if (companyName && !companyName->trimmed().isEmpty()) parts << *companyName;
    if (!vatNumber.trimmed().isEmpty())
        parts << AppLocalizations::english().zatcaBadgeVatLabel() + QStringLiteral(" / ") +
                     AppLocalizations::arabic().zatcaBadgeVatLabel() + QStringLiteral(": ") + vatNumber;
    // Nothing to join means no line at all, which is not the same as an empty one: the constructor
    // then adds neither label nor spacing.
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral("  •  "));
}

ZatcaIntegrationBadge::ZatcaIntegrationBadge(const std::optional<QString>& companyName, const QString& vatNumber,
                                             QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("ZatcaIntegrationBadge"));
    // The rule names this object, so the border and the tint don't spread to the labels and the
    // logo inside.
    setStyleSheet(
        QStringLiteral("#ZatcaIntegrationBadge { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(rgba(ZatcaColors::green(0.06)), rgba(ZatcaColors::green(0.35))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    // The logo stays at the top at its own size; the column takes the remaining width through its
    // stretch of 1.
    row->addWidget(new ZatcaLogo(this), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    const QColor green = ZatcaColors::green();
    const QColor text = palette().color(QPalette::WindowText);
    column->addWidget(
        line(AppLocalizations::arabic().zatcaBadgeIntegrated(), 14, 700, green, Qt::RightToLeft, 1, this));
    column->addSpacing(2);
    column->addWidget(
        line(AppLocalizations::english().zatcaBadgeIntegrated(), 14, 700, green, Qt::LeftToRight, 1, this));
    column->addSpacing(8);
    column->addWidget(line(AppLocalizations::arabic().zatcaBadgeReports(), 12, 400, text, Qt::RightToLeft, 1.4, this));
    column->addSpacing(2);
    column->addWidget(line(AppLocalizations::english().zatcaBadgeReports(), 12, 400, text, Qt::LeftToRight, 1.4, this));
    // When there is no line, companyLabel_ stays null, so callers of companyLabel() must check it.
    if (const auto company = companyLine(companyName, vatNumber)) {
        column->addSpacing(8);
        // A left-to-right mark after the Arabic label keeps the number on its
        // side of it.
        QString shown = *company;
        const QString arabicLabel = AppLocalizations::arabic().zatcaBadgeVatLabel() + QLatin1Char(':');
        // This looks for the label, colon and single space exactly as companyLine() writes them.
        // If that format changes and this doesn't, nothing matches and the mark is silently left
        // out.
        shown.replace(arabicLabel + QLatin1Char(' '), arabicLabel + QChar(0x200E) + QLatin1Char(' '));
        // The lines above have a fixed direction each; this one takes the card's, as it is at
        // construction. The height of 1 keeps the data in plain text.
        companyLabel_ = line(shown, 12, 600, QColor(0x42, 0x42, 0x42), layoutDirection(), 1, this);
        column->addWidget(companyLabel_);
    }
    row->addLayout(column, 1);
}
