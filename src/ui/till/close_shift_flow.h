#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "core/shifts/parked_drafts.h"
#include "ui/shell/frame_services.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/till/close_session_dialog.h"
class CurrencyFormat;
class PosOrderService;
class PosSessionService;
class QDialog;

// The close of the open shift from the selling screen: refused, naming it,
// while an order of the shift cannot be read (with the way to the data
// recovery page), refused while delivery orders of the shift are pending;
// else, when parked orders hold goods, the question whether to carry them
// into the next session or delete them (ParkedDraftsDialog); then the close
// dialog; its count
// closes the shift (off the UI thread: the close makes a backup), then the
// till gives way to the shift selection screen. A failure leaves the till
// open on the shift with "Error closing session: " and the error.
//
// One flow per press of the Close button; it deletes itself when done.
class CloseShiftFlow : public QObject {
    Q_OBJECT
public:
    // The shift selection screen that follows is framed over frame.
    CloseShiftFlow(QWidget* screen, PosSessionService& sessions, PosOrderService& orders, FrameServices frame,
                   const CurrencyFormat& currency);
    ~CloseShiftFlow() override;

    // Starts the flow (returns at once).
    void start();

    // The dialog shown now, if any: the refusal, the question about the
    // parked orders with goods, or the close dialog.
    QDialog* refusalDialog() const { return refusal_; }
    ParkedDraftsDialog* parkedDialog() const { return parkedDialog_; }
    CloseSessionDialog* closeDialog() const { return dialog_; }

Q_SIGNALS:
    // The shift was closed and the till replaced.
    void closed();
    // The shift stays open: refused, left without a count, or failed.
    void stayed();

private:
    void showRefusal(int pending, long long shiftId);
    void askForCount(const PosSession& shift);
    void closeWith(long long shiftId, double counted, const QString& notes);
    void finishClose();
    void stay();
    void showError(const QString& error);

    QPointer<QWidget> screen_;
    PosSessionService& sessions_;
    PosOrderService& orders_;
    FrameServices frame_;
    const CurrencyFormat& currency_;
    QPointer<QDialog> refusal_;
    QPointer<CloseSessionDialog> dialog_;
    QPointer<ParkedDraftsDialog> parkedDialog_;
    ParkedDrafts parked_ = ParkedDrafts::keep;
    QFuture<void> closing_;
    QString closeError_;
};
