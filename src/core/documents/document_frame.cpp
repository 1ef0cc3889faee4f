/*
 * Builds the parts that A4 documents share (page size, header, title, tables, totals, footer, tax
 * QR) as blocks which the caller puts in order. Names, labels and addresses pass through
 * processText before they become blocks. Figures go in two steps: totalsOf works out the net
 * amount, tax and total, and totals draws them. The caller asks carriesTaxQr before calling taxQr,
 * which does not check again.
 */
#include "core/documents/document_frame.h"

#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/box_block.h"
#include "core/printing/image_block.h"
#include "core/printing/qr_code_block.h"
#include "core/printing/receipt_rows.h"
#include "core/printing/rule_block.h"
#include "core/printing/side_by_side_block.h"
#include "core/printing/space_block.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"
#include "core/printing/zatca_service.h"
#include "core/settings/currency_format.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

namespace {

// Serves in header as both the image's side and the width of its column, so the two cannot drift
// apart.
constexpr double kLogoSide = 60;

bool isArabicOrForm(QChar c)
{
    // The first range is the Arabic letters, the second their presentation forms, so text that is
    // already shaped is recognised too.
    const auto u = c.unicode();
    return (u >= 0x0600 && u <= 0x06FF) || (u >= 0xFE70 && u <= 0xFEFF);
}

}  // namespace

ReceiptPageFormat DocumentFrame::page()
{
    ReceiptPageFormat format;
    // A4 in points; margins of 32 leave 531.28 by 777.89 for the blocks.
    format.width = 595.28;
    format.height = 841.89;
    format.margins = QMarginsF(32, 32, 32, 32);
    return format;
}

QString DocumentFrame::money(double amount)
{
    const QString grouped = CurrencyFormat::groupedText(amount);
    // The sign is moved in front of the currency: "-5" becomes "-EGP 5", not "EGP -5".
    return grouped.startsWith(QLatin1Char('-')) ? QStringLiteral("-EGP ") + grouped.mid(1)
                                                : QStringLiteral("EGP ") + grouped;
}

QString DocumentFrame::formatDate(const QString& text)
{
    const QDateTime moment = Time::parseIso(text);
    // Text that does not parse as a date is shown as it came, so this never fails a document.
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

Qt::LayoutDirection DocumentFrame::textDirection(const QString& text)
{
    // One Arabic character is enough to make the whole text right to left, even among Latin words;
    // empty text and plain digits go left to right.
    return std::any_of(text.begin(), text.end(), isArabicOrForm) ? Qt::RightToLeft : Qt::LeftToRight;
}

QString DocumentFrame::processText(const QString& text)
{
    if (text.isEmpty()) return text;
    try {
        return ReceiptRows::processText(text);
    } catch (const std::exception& e) {
        // A failure costs only the processing: the raw text is drawn and the document is still
        // made.
        Log::warn(QStringLiteral("Error processing Arabic text: ") + QString::fromUtf8(e.what()));
        return text;
    }
}

DocumentFrame::Totals DocumentFrame::totalsOf(bool taxIncluded, double total, double taxRate,
                                              std::optional<double> documentTax, MoneyScale scale)
{
    // Rounds to the scale at each step. With a total of 114 at 14% included, untaxed is 114 / 1.14
    // = 100 and VAT 14; with a total of 100 at 14% not included, VAT is 14 and the total becomes
    // 114.
    const Money whole = Money::fromReal(total, scale);
    Money untaxed = whole;
    Money vat = Money::zero(scale);
    // The document's own tax wins over the rate and over taxIncluded. It is taken out of the
    // total, so 114 with a tax of 14 gives 100 untaxed, and a given 0 counts as a tax of nothing,
    // not as absent.
    if (documentTax) {
        vat = Money::fromReal(*documentTax, scale);
        untaxed = whole - vat;
    } else if (taxRate > 0 && taxIncluded) {
        untaxed = Money::fromReal(total / (1 + taxRate / 100), scale);
        // VAT is the remainder, not a second rounded figure, so the two parts add up to the given
        // total exactly.
        vat = whole - untaxed;
    } else if (taxRate > 0) {
        // The given total is net here: untaxed stays as it is and the tax comes on top in the sum
        // below.
        vat = whole.times(taxRate / 100);
    }
    Totals t;
    // Depends on the rate alone; at a rate of 0 the totals box shows just the final row.
    t.showsTax = taxRate > 0;
    t.untaxed = untaxed.toReal();
    t.vat = vat.toReal();
    t.total = (untaxed + vat).toReal();
    return t;
}

QFont DocumentFrame::font(double points, bool bold) const
{
    return TextBlock::font(bold ? fonts_.bold : fonts_.regular, points, bold);
}

ReceiptBlockPtr DocumentFrame::gap(double points) { return std::make_shared<SpaceBlock>(points); }

ReceiptBlocks DocumentFrame::header(const CompanyInfo& company, Qt::LayoutDirection page) const
{
    // On a left-to-right page each text gets the direction of its own characters, so an Arabic
    // name reads properly in an English document; on a right-to-left page no direction is passed.
    const auto directionOf = [page](const QString& text) {
        return page == Qt::RightToLeft ? std::nullopt : std::optional<Qt::LayoutDirection>(textDirection(text));
    };
    QImage logo;
    // An unset path, a missing file and an image that does not load all leave the logo null, and
    // the header is then laid out without it, with the name at 24 points instead of 18.
    if (company.logo && !company.logo->isEmpty() && QFileInfo(*company.logo).isFile()) logo.load(*company.logo);
    const bool hasLogo = !logo.isNull();

    ReceiptBlocks column;
    const QString name = processText(company.name);
    column.push_back(
        std::make_shared<TextBlock>(name, font(hasLogo ? 18 : 24, true), Qt::AlignLeading, directionOf(name)));
    if (!company.address.isEmpty()) {
        const QString address = processText(company.address);
        column.push_back(gap(4));
        column.push_back(std::make_shared<TextBlock>(address, font(10), Qt::AlignLeading, directionOf(address)));
    }
    column.push_back(gap(4));
    ReceiptBlockPtr phone = company.phone.isEmpty()
                                ? nullptr
                                : std::make_shared<TextBlock>(QStringLiteral("Tel: ") + company.phone, font(10));
    ReceiptBlockPtr email = company.email.isEmpty()
                                ? nullptr
                                : std::make_shared<TextBlock>(QStringLiteral("Email: ") + company.email, font(10));
    // Phone and email share one row when both are set; one alone takes the row, and with neither
    // no row is added.
    if (phone && email)
        column.push_back(std::make_shared<SideBySideBlock>(phone, std::nullopt, 20, email));
    else if (phone || email)
        column.push_back(phone ? phone : email);
    BoxBlock::Style plain;
    ReceiptBlockPtr details = std::make_shared<BoxBlock>(column, plain);

    ReceiptBlocks blocks;
    if (hasLogo)
        blocks.push_back(
            std::make_shared<SideBySideBlock>(std::make_shared<ImageBlock>(logo, kLogoSide), kLogoSide, 12, details));
    else
        blocks.push_back(details);
    blocks.push_back(gap(8));
    blocks.push_back(std::make_shared<RuleBlock>(1, 1));
    return blocks;
}

ReceiptBlockPtr DocumentFrame::title(const QString& title, const QString& number) const
{
    return std::make_shared<TotalRowBlock>(processText(title), font(20, true), processText(number), font(16, true));
}

TableBlock::Cell DocumentFrame::cell(const QString& text, Qt::Alignment alignment, bool isHeader) const
{
    return {text, font(isHeader ? 11 : 10, isHeader), alignment};
}

ReceiptBlockPtr DocumentFrame::table(std::vector<double> shares, std::vector<TableBlock::Row> rows)
{
    return std::make_shared<TableBlock>(std::move(shares), std::move(rows), 0.5, 5, true, kGrey);
}

ReceiptBlockPtr DocumentFrame::totals(const Totals& figures, double taxRate, const QString& language) const
{
    const bool arabic = language == QLatin1String("ar");
    const QMarginsF rowPadding(12, 8, 12, 8);
    ReceiptBlocks rows;
    // One padded row whose label and amount share a font; the fill colours the whole row, as for
    // the white-on-blue final total.
    const auto row = [&](const QString& label, double amount, double points, bool bold, QColor color,
                         std::optional<QColor> fill) {
        BoxBlock::Style style;
        style.padding = rowPadding;
        style.fill = fill;
        return std::make_shared<BoxBlock>(
            ReceiptBlocks{std::make_shared<TotalRowBlock>(processText(label), font(points, bold), money(amount),
                                                          font(points, bold), color)},
            style);
    };
    if (figures.showsTax) {
        // Rounded for the label only; the figures come in already worked out.
        const QString rate = QString::number(std::lround(taxRate));
        rows.push_back(row(AppLocalizations::inArabic(arabic).documentFrameTotalExcludingTax(), figures.untaxed, 11,
                           false, Qt::black, std::nullopt));
        rows.push_back(std::make_shared<RuleBlock>(0.5, 0.5, kGrey));
        // The closing bracket is added here, so the localised text has to end with the opening
        // one.
        rows.push_back(row((AppLocalizations::inArabic(arabic).documentFrameVat()) + rate + QStringLiteral("%)"),
                           figures.vat, 11, false, Qt::black, std::nullopt));
        rows.push_back(std::make_shared<RuleBlock>(0.5, 0.5, kGrey));
    }
    rows.push_back(row(AppLocalizations::inArabic(arabic).documentFrameTotalIncludingTax(), figures.total, 12, true,
                       Qt::white, kBlue));
    BoxBlock::Style box;
    box.borderWidth = 0.5;
    box.borderColor = kGrey;
    box.width = 280;
    // The box stands at the end side of the reading direction: left in Arabic, right otherwise.
    box.placement = arabic ? Qt::AlignLeft : Qt::AlignRight;
    return std::make_shared<BoxBlock>(rows, box);
}

ReceiptBlocks DocumentFrame::footer() const
{
    return {std::make_shared<RuleBlock>(0.5, 0.5, kGrey), gap(10),
            std::make_shared<TextBlock>(QStringLiteral("Generated by Vaxel TESK"), font(10), Qt::AlignHCenter,
                                        std::nullopt, kTextGrey)};
}

bool DocumentFrame::carriesTaxQr(const CompanyInfo& company)
{
    return company.enableZatca && !company.vatNumber.isEmpty();
}

ReceiptBlocks DocumentFrame::taxQr(const CompanyInfo& company, const QDateTime& moment, double total, double tax) const
{
    // The name goes into the code as the settings hold it, not through processText, which is for
    // text that is drawn.
    const QString code = ZatcaService::generateQrCode(company.name, moment, company.vatNumber, total, tax);
    return {std::make_shared<QrCodeBlock>(code, 100), gap(4),
            std::make_shared<TextBlock>(QStringLiteral("VAT Number: ") + company.vatNumber, font(10), Qt::AlignHCenter,
                                        Qt::LeftToRight)};
}

BoxBlock::Style DocumentFrame::infoBox()
{
    BoxBlock::Style box;
    box.borderWidth = 0.5;
    box.borderColor = kGrey;
    box.radius = 4;
    box.padding = QMarginsF(10, 10, 10, 10);
    return box;
}

ReceiptBlocks DocumentFrame::flowingTable(const std::vector<double>& shares, std::vector<TableBlock::Row> rows,
                                          double padding)
{
    ReceiptBlocks blocks;
    blocks.reserve(rows.size());
    bool first = true;
    for (auto& row : rows) {
        // Each row becomes a table of its own, so a page can end between two rows. The same shares
        // go to each one, which keeps the columns in line, and the flag is true for the first row
        // only. The row is moved out, leaving the list's entries spent.
        blocks.push_back(std::make_shared<TableBlock>(shares, std::vector<TableBlock::Row>{std::move(row)}, 0.5,
                                                      padding, first, kGrey));
        first = false;
    }
    return blocks;
}
