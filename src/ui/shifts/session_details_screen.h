#pragma once

#include "core/common/json.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/session_details_state.h"
#include "core/shifts/shift_cash_analysis.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/shift_screen_services.h"
#include "ui/shifts/unreadable_order_dialog.h"
#include "ui/widgets/busy_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class CashMovementDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// One shift in full: its information, the figures of its orders and its
// cash (the opening cash, the takings per kind of tender, cash in and out
// and, once counted, the difference and the expected closing cash). From it
// the user prints the shift's sales and liquidity reports (on the receipt
// printer when the printer type is "receipt", else as A4 documents), opens
// the board of its orders, records a cash movement and, for an open shift,
// goes on selling or closes it.
//
// The screen shows the shift it was handed and never reads it again. The
// figures are read off the UI thread through the shift's id (the expected
// cash by the one rule of the close). The close runs off the UI thread
// behind a progress dialog, reports on the print queue; while one runs a
// second press of it does nothing. A step's outcome is dropped when the
// screen has gone.
class SessionDetailsScreen : public QWidget {
    Q_OBJECT
public:
    SessionDetailsScreen(PosSession session, ShiftScreenServices services, QWidget* parent = nullptr);

    const PosSession& session() const { return state_.session(); }
    bool isLoading() const { return state_.isLoading(); }
    bool isBusy() const { return state_.isBusy(); }
    const std::optional<Json>& statistics() const { return state_.statistics(); }
    const std::optional<ShiftCashAnalysis>& cashAnalysis() const { return state_.cashAnalysis(); }

    QToolButton* backButton() const { return back_; }
    QToolButton* salesReportButton() const { return sales_; }
    QToolButton* liquidityReportButton() const { return liquidity_; }
    // Null for a shift that is not open.
    QPushButton* continueButton() const { return continue_; }
    QPushButton* closeButton() const { return close_; }
    // Null while no statistics are held.
    QPushButton* cashInOutButton() const { return cashInOut_; }
    QPushButton* viewOrdersButton() const { return viewOrders_; }
    // The value of the row named key ("total_orders", "difference", ...) or
    // the status badge ("status"); empty when the row is not shown.
    QString rowValue(const QString& key) const;
    // Whether the cards stand side by side.
    bool cardsSideBySide() const { return sideBySide_; }

    SessionCountDialog* closeDialog() const { return closeDialog_; }
    PendingDeliveryDialog* refusalDialog() const { return refusal_; }
    // The refusal of a close that an unreadable order stops.
    UnreadableOrderDialog* unreadableDialog() const { return unreadable_; }
    ParkedDraftsDialog* parkedDialog() const { return parkedDialog_; }
    BusyDialog* progressDialog() const { return progress_; }

    // The actions, as their buttons run them.
    void loadStatistics();
    void closeSession();
    void continueSession();
    void printSalesReport();
    void printLiquidityReport();
    void showAddCashMovementDialog();
    void viewRelatedOrders();

Q_SIGNALS:
    void loaded();
    // A close ended: closed (the screen left), refused, cancelled or failed.
    void closeFinished();
    // A report ended with its message shown.
    void reportFinished();
    // A cash movement choice was made and its dialog opened (or refused).
    void movementDialogShown(CashMovementDialog* dialog);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void rebuildCards();
    void placeCards();
    void askForCount(Money expectedCash);
    void runClose(double counted, const std::optional<QString>& notes);
    void endClose();
    void runReport(bool sales);

    ShiftScreenServices services_;
    SessionDetailsState state_;
    bool sideBySide_ = false;

    QToolButton* back_ = nullptr;
    QToolButton* sales_ = nullptr;
    QToolButton* liquidity_ = nullptr;
    QPushButton* continue_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* cashInOut_ = nullptr;
    QPushButton* viewOrders_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QFrame*> cards_;
    QPointer<SessionCountDialog> closeDialog_;
    QPointer<PendingDeliveryDialog> refusal_;
    QPointer<UnreadableOrderDialog> unreadable_;
    QPointer<ParkedDraftsDialog> parkedDialog_;
    QPointer<BusyDialog> progress_;
};
