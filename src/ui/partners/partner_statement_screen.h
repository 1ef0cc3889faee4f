#pragma once

#include "core/common/json.h"
#include "core/partners/partner.h"
#include "ui/partners/partner_screen_services.h"
#include "ui/partners/partner_statement_state.h"
#include "ui/partners/pending_work.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCompleter;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// The statements of the customers ("CustomerStatementScreen") or of the
// suppliers and contractors ("SupplierStatementScreen"): per partner its
// posted receivable and payable lines of the ledger, its balance, and the
// total, filtered by a date range (the end date covers its whole day), by one
// partner (a searchable filter) and by a search text that keeps or drops
// whole blocks. The ledger loads off the UI thread, the newest request wins,
// into one tree model: one row per partner, its lines below. Export PDF hands
// what is shown to the statement document once that is registered.
class PartnerStatementScreen : public QWidget {
    Q_OBJECT
public:
    using Kind = PartnerStatementState::Kind;
    // Makes the statement document of the blocks shown, in `language` ("en"
    // or "ar"), titled `title`, and says over the screen how its print went;
    // called on the UI thread without being waited for, so it does its work
    // elsewhere.
    using PdfExport =
        std::function<void(QWidget* over, const std::vector<Json>& blocks, const std::optional<QDate>& start,
                           const std::optional<QDate>& end, const QString& language, const QString& title)>;
    // The documents register it; an empty one removes it (Export PDF is then not offered).
    static void registerPdfExport(PdfExport exporter);

    PartnerStatementScreen(Kind kind, PartnerScreenServices services, QWidget* parent = nullptr);
    ~PartnerStatementScreen() override;

    Kind kind() const { return state_.kind(); }
    bool isLoading() const { return loading_; }
    // The blocks of the last load (limited to the screen's partners) and those the search keeps.
    const std::vector<Json>& blocks() const { return state_.blocks(); }
    std::vector<Json> shownBlocks() const { return state_.shownBlocks(); }
    // The total card's figure: the sum of the shown balances (the suppliers': its absolute value).
    double total() const { return state_.total(); }

    QPushButton* exportButton() const { return export_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QLineEdit* partnerFilter() const { return partnerFilter_; }
    QCompleter* partnerCompleter() const { return completer_; }
    QPushButton* startDateButton() const { return startButton_; }
    QPushButton* endDateButton() const { return endButton_; }
    QTreeView* tree() const { return tree_; }
    QStandardItemModel* model() const { return model_; }
    QLabel* totalLabel() const { return totalValue_; }
    bool showsNoData() const;

    void setStartDate(const std::optional<QDate>& date);
    void setEndDate(const std::optional<QDate>& date);
    // None: every partner of the screen.
    void selectPartner(const std::optional<Partner>& partner);
    void loadReport();
    void exportPdf();

Q_SIGNALS:
    void reportLoaded();
    void partnersFound();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildFilters();
    QLayout* dateField(QWidget* filters, bool start);
    QLayout* partnerField(QWidget* filters);
    QWidget* buildContent();
    void fillModel();
    void applySearch();
    void findPartners(const QString& text);
    void pickDate(bool start);
    void retranslate();
    bool isSuppliers() const { return state_.isSuppliers(); }
    QString amountText(double amount) const;

    PartnerStatementState state_;
    PartnerScreenServices services_;
    PendingWork work_;  // reads of the store still running
    std::vector<Partner> matches_;
    bool loading_ = true;
    int generation_ = 0;
    int partnerGeneration_ = 0;

    QToolButton* back_;
    QPushButton* export_;
    QToolButton* refresh_;
    QLineEdit* search_;
    QPushButton* startButton_;
    QToolButton* startClear_;
    QLabel* startCaption_;
    QPushButton* endButton_;
    QToolButton* endClear_;
    QLabel* endCaption_;
    QLabel* partnerCaption_;
    QLineEdit* partnerFilter_;
    QCompleter* completer_;
    QStandardItemModel* partnerModel_;
    QStackedWidget* body_;
    QLabel* noData_;
    QLabel* totalCaption_;
    QLabel* totalValue_;
    QTreeView* tree_;
    QStandardItemModel* model_;
};
