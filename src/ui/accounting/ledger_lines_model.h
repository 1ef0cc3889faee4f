#pragma once

#include "core/accounting/accounting_report_service.h"
#include "core/common/json.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The lines of one ledger card (an account or a partner), fetched a page at a
// time off the UI thread as the table is scrolled to its end; each page's
// running balance goes on from the one before. Rows are added, never reset,
// as pages come; an answer for a model that has been started again is
// dropped.
class LedgerLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Cursor = AccountingReportService::LineCursor;
    using Page = AccountingReportService::LinePage;
    // Reads the page after the cursor (none: the first). Runs off the UI
    // thread: it must touch nothing but the services it holds.
    using Fetch = std::function<Page(const std::optional<Cursor>& after)>;

    struct Column {
        const char* key;  // of the line map; "date" shows its day
        bool amount;      // right-aligned, written as the ledger writes amounts
    };

    LedgerLinesModel(std::vector<Column> columns, Fetch fetch, QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    // Reads the first page (again).
    void start();
    bool isFetching() const { return fetching_; }
    bool hasMore() const { return next_.has_value(); }
    const std::vector<Json>& lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The text under key of a map; empty when missing or not a text.
    static QString field(const Json& map, const char* key);
    // A cell's text: the day of a date, an amount as the ledger writes it, else the text.
    static QString cellText(const Json& line, const Column& column);

Q_SIGNALS:
    // A page has come and its rows are in.
    void pageLoaded();
    void failed(const QString& message);

private:
    void fetch(const std::optional<Cursor>& after);

    std::vector<Column> columns_;
    Fetch fetch_;
    QStringList headers_;
    std::vector<Json> lines_;
    std::optional<Cursor> next_;
    bool fetching_ = false;
    int run_ = 0;
};
