#pragma once

#include "core/common/json.h"
#include "core/partners/partner.h"
#include "core/partners/partner_listing.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class AccountingReportService;
class SimpleDatabaseService;

// What a partner statement holds besides its widgets, and its rules: the
// customers' statement or the suppliers' and contractors', its date range
// (the end date covers its whole day), the one partner it may be limited to,
// the blocks of the ledger last read (one a partner: its name, balance and
// lines) and the search that keeps or drops whole blocks. Plain, so that the
// rules can be checked without the screen.
//
// Threads: the state on the UI thread; read() on any thread.
class PartnerStatementState {
public:
    enum class Kind { Customers, Suppliers };

    explicit PartnerStatementState(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    bool isSuppliers() const { return kind_ == Kind::Suppliers; }
    // The partners the statement covers.
    PartnerListing::Group group() const;

    const std::optional<QDate>& start() const { return start_; }
    const std::optional<QDate>& end() const { return end_; }
    void setStart(const std::optional<QDate>& date) { start_ = date; }
    void setEnd(const std::optional<QDate>& date) { end_ = date; }
    // None: every partner of the statement.
    const std::optional<Partner>& selected() const { return selected_; }
    void select(const std::optional<Partner>& partner) { selected_ = partner; }

    // What a read of the ledger asks for: from the start day's first moment
    // to the end day's last, for the selected partner (or all).
    struct Request {
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        std::optional<long long> partnerId;
        PartnerListing::Group group = PartnerListing::Group::Customers;
    };
    Request request() const;
    // The ledger's blocks for the request, of the statement's partners only.
    static std::vector<Json> read(AccountingReportService& reports, SimpleDatabaseService& store,
                                  const Request& request);

    // The blocks of the last read.
    const std::vector<Json>& blocks() const { return blocks_; }
    void setBlocks(std::vector<Json> blocks) { blocks_ = std::move(blocks); }
    void setSearch(const QString& search) { search_ = search.toLower(); }
    // Whether the search finds the block, in any case: its partner's name, or
    // any line's entry, label or account code; an empty search finds all.
    bool keeps(const Json& block) const;
    std::vector<Json> shownBlocks() const;
    // The sum of the shown balances; the suppliers' as a positive figure
    // (the absolute value of the sum).
    double total() const;
    // The language of an exported statement: the selected partner's report
    // language when it is one the documents know ("en" or "ar"), else the
    // interface's.
    QString exportLanguage(bool interfaceArabic) const;

    // A field of a block or line as text (a number as its digits), or as a
    // number (0 when it is none).
    static QString text(const Json& map, const char* key);
    static double number(const Json& map, const char* key);

private:
    Kind kind_;
    std::optional<QDate> start_;
    std::optional<QDate> end_;
    std::optional<Partner> selected_;
    std::vector<Json> blocks_;
    QString search_;
};
