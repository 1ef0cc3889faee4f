#pragma once

#include "core/common/json.h"
#include "ui/accounting/ledger_report_services.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class LedgerReportPage;
class QFrame;
class QPushButton;
class ReportDateDialog;

// The balance sheet as of one moment: three cards, assets, liabilities and
// equity, each with its total and its accounts. At first the moment the
// screen opened; a picked day counts to its end. It only reads, off the UI
// thread, on opening, from Refresh and after a day is picked; a load's
// answer that a later load has overtaken is dropped. A user without the
// accounting right sees a refusal and nothing is read.
class BalanceSheetScreen : public QWidget {
    Q_OBJECT
public:
    explicit BalanceSheetScreen(LedgerReportServices services, QWidget* parent = nullptr);

    LedgerReportPage* page() const { return page_; }
    QPushButton* dateButton() const { return date_; }
    ReportDateDialog* datePicker() const { return picker_; }
    bool isLoading() const;
    const Json& report() const { return report_; }
    QDateTime selectedDate() const { return date_at_; }
    // The section card ("assets", "liabilities", "equity"); none before a report.
    QFrame* sectionCard(const QString& section) const;

    void reload();
    // The sheet as of the end of that day.
    void setDay(const QDate& day);
    void pickDate();

Q_SIGNALS:
    // A load has ended, read or failed.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showReport();
    void showDate();

    LedgerReportServices services_;
    LedgerReportPage* page_;
    QPushButton* date_;
    QPointer<ReportDateDialog> picker_;
    QDateTime date_at_;
    Json report_ = Json::object();
    int loadRun_ = 0;
};
