#pragma once

#include "core/common/json.h"
#include "ui/accounting/ledger_report_services.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class LedgerReportPage;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class ReportDateDialog;

// Profit and loss over a range: the income card, the expense card and the
// net profit, light green with a green amount at 0 or more, light red with a
// red one below. At first 1 January of this year at 00:00 up to the moment
// the screen opened; a picked range runs from its first day's start to its
// last day's end. Its back button closes the page it is on (the home
// dashboard opens it on a page of its own). It only reads, off the UI
// thread; a load's answer that a later load has overtaken is dropped. A user
// without the accounting right sees a refusal and nothing is read.
class ProfitLossScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProfitLossScreen(LedgerReportServices services, QWidget* parent = nullptr);

    LedgerReportPage* page() const { return page_; }
    QToolButton* backButton() const { return back_; }
    QPushButton* rangeButton() const { return range_; }
    ReportDateDialog* rangePicker() const { return picker_; }
    bool isLoading() const;
    const Json& report() const { return report_; }
    QDateTime fromDate() const { return from_; }
    QDateTime toDate() const { return to_; }
    QFrame* sectionCard(const QString& section) const;  // "income", "expenses", "netProfit"
    QLabel* netProfitAmount() const { return netAmount_; }

    void reload();
    // From the first day's start to the last day's end.
    void setRange(const QDate& first, const QDate& last);
    void pickRange();

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showReport();
    void retranslate();
    QFrame* netProfitCard(double netProfit);

    LedgerReportServices services_;
    LedgerReportPage* page_;
    QToolButton* back_;
    QPushButton* range_;
    QPointer<ReportDateDialog> picker_;
    QDateTime from_;
    QDateTime to_;
    Json report_ = Json::object();
    QLabel* netAmount_ = nullptr;
    int loadRun_ = 0;
};
