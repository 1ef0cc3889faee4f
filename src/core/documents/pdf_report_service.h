#pragma once

#include "core/common/json.h"
#include "core/printing/receipt_fonts.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class SettingsService;

// Lays out partner statements (the partner ledger's, the customers' and the
// suppliers') as A4 PDF documents, for the print dialog: no file is
// written. The fonts are the Amiri fonts built into the program, loaded for
// every statement; without them an English statement is set in Helvetica,
// while an Arabic one fails (Helvetica has no Arabic letters).
//
// Threads: calls block (fonts, painting); run them off the UI thread. Any
// thread, several at once.
class PdfReportService {
public:
    using FontLoader = std::function<ReceiptFonts::Families()>;

    explicit PdfReportService(const SettingsService& settings, FontLoader loadFonts = &ReceiptFonts::load);

    // The statement of the partner sections (partner_name, balance, lines of
    // date, entry_name, account_code, label, debit and credit) over the
    // period (either end may be missing), in "en" or "ar", under the title
    // (an English title of a statement or the ledger becomes its Arabic
    // name in Arabic). Throws PosError for another language, a value of the
    // wrong kind (a date that is no date, a missing debit, credit or
    // balance), an unreadable logo file, or no font for Arabic.
    QByteArray generateStatementPdf(const std::vector<Json>& sections, const std::optional<QDate>& start,
                                    const QString& language, const QString& title, const std::optional<QDate>& end);

    // The title as the statement shows it in that language.
    static QString titleIn(const QString& language, const QString& title);
    // 1,234.50 and -1,234.50: grouped, the branch currency's decimals, no
    // symbol (CurrencyFormat::groupedText).
    static QString amount(double value);

private:
    ReceiptFonts::Families fonts(const QString& language) const;

    const SettingsService& settings_;
    FontLoader loadFonts_;
};
