#pragma once

#include "core/payments/payment_list.h"
#include "core/payments/payments_list_state.h"
#include "ui/accounting/ledger_screen_services.h"
#include "ui/payments/payment_form_screen.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ConfirmationDialog;
class PaymentCardDelegate;
class PaymentListModel;
class QCalendarWidget;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// The payments, newest first by payment date, a page at a time: a search
// (name or partner, a moment after the last keystroke), start and end days,
// the direction, chips by state and by settlement with their counts, and a
// card per payment painted by one delegate. Create opens the payment form on
// a new payment, a tap on a card opens it on that payment; the list reads
// again when the form closes. A draft's Post and Cancel change its state
// (Cancel asks first); both test again, as they run, the rights of the entry
// that opened the list. Reads and writes run off the UI thread.
class PaymentsScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // "reconciled" or "unreconciled": the settlement chip to start on.
        std::optional<QString> initialReconciliationFilter;
        // One partner's payments (the partner screens).
        std::optional<long long> partnerId;
        QString partnerName;
        // The rights that open the list (any one will do).
        QStringList rights{QStringLiteral("accounting.access")};
    };

    PaymentsScreen(PaymentFormScreen::Services form, LedgerScreenServices ledger, Options options,
                   QWidget* parent = nullptr);
    ~PaymentsScreen() override;

    bool isLoading() const { return state_.isLoading(); }
    const PaymentList::Filters& filters() const { return state_.filters(); }
    const PaymentList::StateCounts& stateCounts() const { return state_.stateCounts(); }
    const PaymentList::SettlementCounts& settlementCounts() const { return state_.settlementCounts(); }
    bool hasMore() const { return state_.hasMore(); }

    PaymentListModel* model() const { return body_.model; }
    PaymentCardDelegate* delegate() const { return body_.delegate; }
    QListView* listView() const { return body_.list; }
    QLineEdit* searchField() const { return bar_.search; }
    QPushButton* startDateButton() const { return bar_.start; }
    QPushButton* endDateButton() const { return bar_.end; }
    QToolButton* clearStartButton() const { return bar_.clearStart; }
    QToolButton* clearEndButton() const { return bar_.clearEnd; }
    QComboBox* typeBox() const { return bar_.type; }
    QPushButton* createButton() const { return actions_.create; }
    QToolButton* refreshButton() const { return actions_.refresh; }
    QLabel* emptyLabel() const { return body_.empty; }
    // The open date picker and its calendar, if any.
    DatePickDialog* datePicker() const { return asked_.datePicker; }
    QCalendarWidget* calendar() const;
    // "state:all", "state:draft", "state:posted", "state:cancel",
    // "settlement:all", "settlement:reconciled", "settlement:unreconciled".
    QPushButton* chip(const QString& key) const;
    // Cancel's question, while it is open.
    ConfirmationDialog* question() const;

    void loadPayments();
    // The next page, appended; nothing when none follows or one is on its way.
    void loadMore();
    void setStartDate(const QDate& day);
    void setEndDate(const QDate& day);
    void setStateFilter(const QString& state);
    void setReconciliationFilter(const QString& filter);
    void setTypeFilter(const QString& type);
    // Opens the payment form on a new payment (none) or the row's payment.
    void openPayment(std::optional<int> row);
    // Post ("posted") at once, Cancel ("cancel") after asking.
    void requestState(int row, const QString& state);

Q_SIGNALS:
    // A first page was read (or failed) and is shown.
    void loaded();
    // A later page was appended.
    void pageAppended();
    // The state chips' or the settlement chips' counts were read.
    void countsLoaded();
    // A state change ended (changed or failed).
    void stateChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The filter bar's parts.
    struct FilterBar {
        QLineEdit* search = nullptr;
        QPushButton* start = nullptr;
        QPushButton* end = nullptr;
        QToolButton* clearStart = nullptr;
        QToolButton* clearEnd = nullptr;
        QLabel* typeCaption = nullptr;
        QComboBox* type = nullptr;
        QLabel* partnerChip = nullptr;  // one partner's list only
        QTimer* searchDelay = nullptr;  // the search reads once typing rests
    };

    void build();
    QWidget* filterBar();
    QWidget* chipBar();
    QWidget* listPages(QWidget* parent);
    void retranslate();
    void showChips();
    void loadSettlementCounts();
    void loadStateCounts();
    void changeState(long long paymentId, const QString& state);
    void pickDate(bool start);
    bool allowed() const;

    PaymentFormScreen::Services form_;
    LedgerScreenServices ledger_;
    Options options_;
    PaymentsListState state_;
    std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
    std::vector<QFuture<void>> work_;

    // The bar above the filters: Create and refresh.
    struct Actions {
        QPushButton* create = nullptr;
        QToolButton* refresh = nullptr;
    };
    Actions actions_;
    FilterBar bar_;
    std::map<QString, QPushButton*> chips_;
    // The body: loading, the empty text, or the list of cards with its model and painter.
    struct Body {
        QStackedWidget* pages = nullptr;
        QLabel* empty = nullptr;
        QListView* list = nullptr;
        PaymentListModel* model = nullptr;
        PaymentCardDelegate* delegate = nullptr;
    };
    Body body_;
    // The date picker and Cancel's question, while they are open.
    struct Asked {
        QPointer<DatePickDialog> datePicker;
        QPointer<ConfirmationDialog> question;
    };
    Asked asked_;
};
