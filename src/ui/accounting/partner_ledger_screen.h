#pragma once

#include "core/common/json.h"
#include "core/partners/partner.h"
#include "ui/accounting/ledger_report_services.h"
#include "ui/accounting/statement_printer.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class JournalPartnerModel;
class JournalPartnerPicker;
class LedgerGroupCard;
class LedgerReportPage;
class QLabel;
class QPushButton;
class ReportDateDialog;

// The partner ledger: one collapsed card per partner with posted lines on
// receivable and payable accounts, in the order the partners were first
// met, with the balance (debit - credit; red below 0). An opened card reads
// its lines a page at a time. The filter chooses one partner, or "All
// Partners", from a search over the partners read once when the screen
// opens. At first the whole ledger; a picked range runs from its first day's
// start to its last day's end. Export PDF (offered once a statement printer
// is registered) prints what is shown, in the chosen partner's language or
// else the interface's. Reads and the export run off the UI thread; a load's
// answer that a later load has overtaken is dropped. A user without the
// accounting right sees a refusal and nothing is read.
class PartnerLedgerScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLinePage = 50;

    PartnerLedgerScreen(LedgerReportServices services, StatementPrinter::Print print, QWidget* parent = nullptr);

    LedgerReportPage* page() const { return page_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* rangeButton() const { return range_; }
    QPushButton* partnerButton() const { return partner_; }
    ReportDateDialog* rangePicker() const { return rangePicker_; }
    JournalPartnerPicker* partnerPicker() const { return partnerPicker_; }
    JournalPartnerModel* partners() const { return partners_; }
    bool isLoading() const;
    bool isExporting() const { return exporting_; }
    const std::vector<Json>& groups() const { return groups_; }
    QList<LedgerGroupCard*> cards() const;
    std::optional<Partner> selectedPartner() const { return selected_; }
    std::optional<QDateTime> fromDate() const { return from_; }
    std::optional<QDateTime> toDate() const { return to_; }
    void setLinePageSize(int lines) { linePage_ = lines; }

    void reload();
    void setRange(const QDate& first, const QDate& last);
    void pickRange();
    // None: "All Partners". Reloads the report.
    void choosePartner(const std::optional<Partner>& partner);
    void pickPartner();
    void exportPdf();

Q_SIGNALS:
    void loaded();
    // The partners of the filter have been read (or their read failed).
    void partnersLoaded();
    // An export has ended, handed to the printer or failed.
    void exported();

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadPartners();
    void showGroups();
    void retranslate();
    // "en" or "ar": the chosen partner's, else the interface's.
    QString exportLanguage() const;

    LedgerReportServices services_;
    StatementPrinter::Print print_;
    LedgerReportPage* page_;
    QPushButton* export_;
    QPushButton* range_;
    QLabel* partnerCaption_;
    QPushButton* partner_;
    JournalPartnerModel* partners_;
    QPointer<ReportDateDialog> rangePicker_;
    QPointer<JournalPartnerPicker> partnerPicker_;
    std::optional<QDateTime> from_;
    std::optional<QDateTime> to_;
    std::optional<Partner> selected_;
    std::vector<Json> groups_;
    int linePage_ = kLinePage;
    int loadRun_ = 0;
    bool exporting_ = false;
};
