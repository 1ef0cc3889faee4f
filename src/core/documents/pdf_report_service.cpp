/*
 * Makes the partner statement, in English or Arabic, as finished PDF bytes. generateStatementPdf
 * checks the language, loads the fonts, reads the shop's details, then builds a header, a title
 * with its period, and a band and table for each section. Fixed words come from a key table
 * through statementLabel, and for Arabic the columns and the page direction are turned round
 * together. Missing names and notes have fallbacks, but a missing balance, debit, credit or line
 * date throws, so that no statement goes out with an invented figure.
 */
#include "core/documents/pdf_report_service.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/documents/company_info.h"
#include "core/documents/document_frame.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/box_block.h"
#include "core/printing/image_block.h"
#include "core/printing/receipt_document.h"
#include "core/printing/rule_block.h"
#include "core/printing/side_by_side_block.h"
#include "core/printing/space_block.h"
#include "core/printing/table_block.h"
#include "core/printing/text_block.h"
#include "core/printing/total_row_block.h"
#include "core/settings/currency_format.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Both the logo's size and the room kept for it when there is none.
constexpr double kStatementLogoSide = 60;
constexpr double kStatementTextSize = 10;

struct StatementLabels {
    const char* key;
    // A pointer to the member, not the text itself, so that one table serves both languages and
    // the language is chosen at each lookup.
    QString (AppLocalizations::*text)() const;
};

// Keys used by the label calls below; a key without an entry here is printed as the key itself.
const StatementLabels kStatementLabels[] = {
    {"period", &AppLocalizations::statementPeriod},
    {"start", &AppLocalizations::statementStart},
    {"end", &AppLocalizations::statementEnd},
    {"balance", &AppLocalizations::balance},
    {"date", &AppLocalizations::date},
    {"entry", &AppLocalizations::statementEntry},
    {"account", &AppLocalizations::entryAccount},
    {"notes", &AppLocalizations::notes},
    {"debit", &AppLocalizations::debit},
    {"credit", &AppLocalizations::credit},
    {"unknown", &AppLocalizations::unknown},
    {"customer_statement", &AppLocalizations::statementCustomerStatement},
    {"supplier_statement", &AppLocalizations::statementSupplierStatement},
    {"partner_ledger", &AppLocalizations::statementPartnerLedger},
};

QString statementLabel(bool arabic, const char* key)
{
    for (const auto& label : kStatementLabels) {
        // Keys are compared as text, since equal literals need not share an address.
        if (qstrcmp(label.key, key) == 0) return (AppLocalizations::inArabic(arabic).*label.text)();
    }
    return QString::fromLatin1(key);
}

double statementNumber(const Json& record, const char* key)
{
    // A missing figure throws instead of counting as 0, which would read as a real amount.
    if (JsonFields::isMissing(record, key))
        throw PosError(QStringLiteral("The statement has no %1").arg(QLatin1String(key)));
    return JsonFields::requireReal(record, key);
}

QString statementDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

PdfReportService::PdfReportService(const SettingsService& settings, FontLoader loadFonts)
    : settings_(settings),
      loadFonts_(std::move(loadFonts))
{}

QString PdfReportService::titleIn(const QString& language, const QString& title)
{
    // Only Arabic titles are replaced. The match ignores case and looks anywhere in the title, and
    // the label then takes the place of the whole title: "Customer Statement (draft)" loses its
    // "(draft)". The first match wins, and an unknown title stays as given.
    if (language != QLatin1String("ar")) return title;
    const QString lower = title.toLower();
    if (lower.contains(QLatin1String("customer statement"))) return statementLabel(true, "customer_statement");
    if (lower.contains(QLatin1String("supplier statement"))) return statementLabel(true, "supplier_statement");
    if (lower.contains(QLatin1String("partner ledger"))) return statementLabel(true, "partner_ledger");
    return title;
}

// Without a currency, unlike DocumentFrame::money, which puts "EGP" before the figure.
QString PdfReportService::amount(double value) { return CurrencyFormat::groupedText(value); }

ReceiptFonts::Families PdfReportService::fonts(const QString& language) const
{
    Log::start(QStringLiteral("PdfReportService: Loading local Amiri fonts..."));
    try {
        ReceiptFonts::Families families = loadFonts_();
        Log::ok(QStringLiteral("PdfReportService: Local fonts loaded successfully"));
        return families;
    } catch (const std::exception& e) {
        const QString why = PosError::messageOf(e);
        Log::warn(QStringLiteral("PdfReportService: Error loading local fonts: ") + why);
        // Arabic cannot do with the fallback font, so the failure reaches the caller; an English
        // statement goes on in Helvetica.
        if (language == QLatin1String("ar"))
            throw PosError(QStringLiteral("The Arabic statement cannot be made without its Arabic font: ") + why);
        Log::warn(QStringLiteral("PdfReportService: Falling back to standard Helvetica font"));
        // Regular and bold name the same family; the bold flag passed to TextBlock::font is what
        // still tells them apart.
        return {QStringLiteral("Helvetica"), QStringLiteral("Helvetica")};
    }
}

QByteArray PdfReportService::generateStatementPdf(const std::vector<Json>& sections, const std::optional<QDate>& start,
                                                  const QString& language, const QString& title,
                                                  const std::optional<QDate>& end)
{
    // Labels exist in two languages only, and past this point anything but "ar" would be treated
    // as English. The check comes first, before fonts or settings are read.
    if (language != QLatin1String("en") && language != QLatin1String("ar"))
        throw PosError(QStringLiteral("The statement has no labels in the language \"%1\"").arg(language));
    const bool arabic = language == QLatin1String("ar");
    const ReceiptFonts::Families families = fonts(language);
    const auto font = [&](double points, bool bold = false) {
        return TextBlock::font(bold ? families.bold : families.regular, points, bold);
    };
    // Labels come out already processed, so pieces joined from them below are not processed again.
    const auto label = [&](const char* key) { return DocumentFrame::processText(statementLabel(arabic, key)); };
    const CompanyInfo company = CompanyInfo::read(settings_);

    // The header: the shop at the start, the logo (or its space) at the end.
    QImage logo;
    // A path with no file behind it just leaves the logo's space, but a file that exists and
    // cannot be read or decoded stops the statement. DocumentFrame::header differs here and
    // carries on without the logo.
    if (company.logo && !company.logo->isEmpty() && QFileInfo::exists(*company.logo)) {
        QFile file(*company.logo);
        if (!file.open(QIODevice::ReadOnly) || !logo.loadFromData(file.readAll()))
            throw PosError(QStringLiteral("The company logo cannot be read: ") + *company.logo);
    }
    ReceiptBlocks shop;
    // From the start edge of the statement's direction, each in its own.
    const auto shopLine = [&](const QString& text, double points, bool bold) {
        shop.push_back(std::make_shared<TextBlock>(DocumentFrame::processText(text), font(points, bold)));
    };
    shopLine(company.name, 24, true);
    if (!company.address.isEmpty()) shopLine(company.address, kStatementTextSize, false);
    if (!company.phone.isEmpty()) shopLine(company.phone, kStatementTextSize, false);
    // An empty block of the logo's size stands in for it, so the header keeps its shape either
    // way.
    const ReceiptBlockPtr logoBlock = logo.isNull()
                                          ? ReceiptBlockPtr(std::make_shared<SpaceBlock>(kStatementLogoSide))
                                          : ReceiptBlockPtr(std::make_shared<ImageBlock>(logo, kStatementLogoSide));
    const double printable = DocumentFrame::page().printableWidth();
    ReceiptBlocks blocks;
    // The shop's column takes what the logo and the gap of 12 leave: 531.28 - 60 - 12 = 459.28
    // points. A change of logo size has to go through the constant to keep this sum right.
    blocks.push_back(std::make_shared<SideBySideBlock>(std::make_shared<BoxBlock>(shop, BoxBlock::Style()),
                                                       printable - kStatementLogoSide - 12, 12, logoBlock));
    blocks.push_back(std::make_shared<RuleBlock>(2, 2));
    blocks.push_back(std::make_shared<SpaceBlock>(20));
    const QString shownTitle = DocumentFrame::processText(titleIn(language, title));
    // The title has its own direction, so one left in English still reads left to right on an
    // Arabic page.
    blocks.push_back(std::make_shared<TextBlock>(shownTitle, font(20, true), Qt::AlignHCenter,
                                                 DocumentFrame::textDirection(shownTitle)));
    blocks.push_back(std::make_shared<SpaceBlock>(10));
    // With one date given, the start or end label stands in for the other; with neither, the line
    // is left out.
    if (start || end) {
        const QString period = label("period") + QStringLiteral(": ") +
                               (start ? statementDate(*start) : label("start")) + QStringLiteral(" - ") +
                               (end ? statementDate(*end) : label("end"));
        blocks.push_back(std::make_shared<TextBlock>(period, font(kStatementTextSize), Qt::AlignHCenter));
    }
    blocks.push_back(std::make_shared<SpaceBlock>(20));

    // The sections: a band with the partner and its balance, then its lines
    // a row at a time, so that a long statement flows over pages.
    const Qt::Alignment cellSide = DocumentFrame::fixed(arabic ? Qt::AlignRight : Qt::AlignLeft);
    // One share per column: date, entry, account, notes, debit, credit. In Arabic the shares and
    // the cells are both reversed, so the date ends up at the right with its own width; reversing
    // only one would give columns each other's widths.
    std::vector<double> shares{1.3, 1.6, 1.1, 2.6, 1.2, 1.2};
    if (arabic) std::reverse(shares.begin(), shares.end());
    // Works on its own copy of the cells, and each row, the heading included, has to pass through
    // it to match the shares.
    const auto inOrder = [&](std::vector<TableBlock::Cell> cells) {
        if (arabic) std::reverse(cells.begin(), cells.end());
        return cells;
    };
    const auto cell = [&](const QString& text, bool bold) {
        return TableBlock::Cell{text, font(kStatementTextSize, bold), cellSide};
    };
    for (const Json& section : sections) {
        JsonFields::requireObject(section);
        // A section without a partner name is still shown, under the "unknown" label.
        const QString partner = JsonFields::isMissing(section, "partner_name")
                                    ? label("unknown")
                                    : DocumentFrame::processText(JsonFields::textOr(section, "partner_name", {}));
        BoxBlock::Style band;
        band.fill = DocumentFrame::kLightGrey;
        band.padding = QMarginsF(8, 8, 8, 8);
        blocks.push_back(std::make_shared<BoxBlock>(
            ReceiptBlocks{std::make_shared<TotalRowBlock>(
                partner, font(kStatementTextSize, true),
                label("balance") + QStringLiteral(": ") + amount(statementNumber(section, "balance")),
                font(kStatementTextSize, true))},
            band));
        std::vector<TableBlock::Row> rows;
        // Added before the lines are looked at, so a section with no lines still shows its
        // headings.
        rows.push_back({inOrder({cell(label("date"), true), cell(label("entry"), true), cell(label("account"), true),
                                 cell(label("notes"), true), cell(label("debit"), true), cell(label("credit"), true)}),
                        std::nullopt});
        const Json& lines = JsonFields::valueOf(section, "lines");
        // Null lines mean an empty section; any other value that is not a list throws.
        if (!lines.is_null() && !lines.is_array()) throw PosError(QStringLiteral("A statement's lines are not a list"));
        // The conditional yields a copy of the list, which the loop keeps alive until it ends.
        for (const Json& line : lines.is_array() ? lines : Json::array()) {
            JsonFields::requireObject(line);
            // Each line must have a valid date, while the text fields below come out empty when
            // missing.
            const QDateTime date = JsonFields::requireDate(line, "date");
            const auto text = [&](const char* key) {
                return DocumentFrame::processText(JsonFields::textOr(line, key, QString()));
            };
            rows.push_back({inOrder({cell(statementDate(date.date()), false), cell(text("entry_name"), false),
                                     cell(text("account_code"), false), cell(text("label"), false),
                                     cell(amount(statementNumber(line, "debit")), false),
                                     cell(amount(statementNumber(line, "credit")), false)}),
                            std::nullopt});
        }
        // The rows are built afresh for each section, so moving them out here leaves nothing
        // behind for the next.
        for (auto& row : DocumentFrame::flowingTable(shares, std::move(rows))) blocks.push_back(std::move(row));
        blocks.push_back(std::make_shared<SpaceBlock>(20));
    }

    ReceiptDocument document;
    // The page direction follows the language, matching the reversed columns; no footer is passed,
    // unlike on the invoice.
    document.addPages(DocumentFrame::page(), std::move(blocks), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // The title as shown, translated and processed, is also the one handed to the PDF.
    return document.toPdf(shownTitle);
}
