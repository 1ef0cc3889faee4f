#pragma once

#include "core/common/json.h"
#include "ui/accounting/ledger_report_services.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class LedgerGroupCard;
class LedgerReportPage;
class QPushButton;
class ReportDateDialog;

// The general ledger: one collapsed card per account with posted lines in
// the period, by code, with its balance (red below 0). An opened card reads
// its lines a page at a time with their running balance. At first the whole
// ledger; a picked range runs from its first day's start to its last day's
// end. It only reads, off the UI thread; a load's answer that a later load
// has overtaken is dropped. A user without the accounting right sees a
// refusal and nothing is read.
class GeneralLedgerScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLinePage = 50;

    explicit GeneralLedgerScreen(LedgerReportServices services, QWidget* parent = nullptr);

    LedgerReportPage* page() const { return page_; }
    QPushButton* rangeButton() const { return range_; }
    ReportDateDialog* rangePicker() const { return picker_; }
    bool isLoading() const;
    const std::vector<Json>& accounts() const { return accounts_; }
    QList<LedgerGroupCard*> cards() const;
    std::optional<QDateTime> fromDate() const { return from_; }
    std::optional<QDateTime> toDate() const { return to_; }
    // How many lines an opened card reads at a time.
    void setLinePageSize(int lines) { linePage_ = lines; }

    void reload();
    void setRange(const QDate& first, const QDate& last);
    void pickRange();

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showAccounts();

    LedgerReportServices services_;
    LedgerReportPage* page_;
    QPushButton* range_;
    QPointer<ReportDateDialog> picker_;
    std::optional<QDateTime> from_;
    std::optional<QDateTime> to_;
    std::vector<Json> accounts_;
    int linePage_ = kLinePage;
    int loadRun_ = 0;
};
