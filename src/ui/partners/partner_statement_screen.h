#pragma once

#include "core/accounting/partner_statement_state.h"
#include "core/common/json.h"
#include "core/partners/partner.h"
#include "ui/partners/partner_screen_services.h"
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

    QPushButton* exportButton() const { return bar_.exportPdf; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    QLineEdit* searchField() const { return filters_.search; }
    QLineEdit* partnerFilter() const { return filters_.partnerFilter; }
    QCompleter* partnerCompleter() const { return filters_.completer; }
    QPushButton* startDateButton() const { return filters_.startButton; }
    QPushButton* endDateButton() const { return filters_.endButton; }
    QTreeView* tree() const { return content_.tree; }
    QStandardItemModel* model() const { return content_.model; }
    QLabel* totalLabel() const { return content_.totalValue; }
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

    // The bar: back, Export PDF and refresh.
    struct Bar {
        QToolButton* back = nullptr;
        QPushButton* exportPdf = nullptr;
        QToolButton* refresh = nullptr;
    };
    Bar bar_;
    // The filters: the search, the two dates with their captions and clear
    // buttons, and the partner filter with its completer.
    struct Filters {
        QLineEdit* search = nullptr;
        QPushButton* startButton = nullptr;
        QToolButton* startClear = nullptr;
        QLabel* startCaption = nullptr;
        QPushButton* endButton = nullptr;
        QToolButton* endClear = nullptr;
        QLabel* endCaption = nullptr;
        QLabel* partnerCaption = nullptr;
        QLineEdit* partnerFilter = nullptr;
        QCompleter* completer = nullptr;
        QStandardItemModel* partnerModel = nullptr;
    };
    Filters filters_;
    // The body: loading, no data, or the total card over the tree of blocks.
    struct Content {
        QStackedWidget* pages = nullptr;
        QLabel* noData = nullptr;
        QLabel* totalCaption = nullptr;
        QLabel* totalValue = nullptr;
        QTreeView* tree = nullptr;
        QStandardItemModel* model = nullptr;
    };
    Content content_;
};
