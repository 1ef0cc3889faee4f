#pragma once

#include "core/common/async_task.h"
#include "core/shifts/cash_drawer_view.h"
#include "ui/shell/frame_services.h"
#include "ui/shifts/cash_movement_dialog.h"

#include <QPointer>
#include <QWidget>

class BusyRing;
class CashMovementService;
class PosSessionService;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The back-office view of the open shift's drawer: the cash it should hold
// and why (opening cash, net cash sales, customer collections, cash in,
// expenses and cash out, expected cash), the shift's movements newest first
// with the cloud delivery state of each, and the drawer's actions the
// signed-in user's rights allow (collect: "pos.financial.debts" or
// "pos.financial.all"; expense and cash out: "pos.operations.expense"; cash
// in: "pos.operations.cash_in"), enabled while a shift is open. Every
// action tests its right again when it runs. The screen reads off the UI
// thread when it opens, after each action and on every change of the shift
// (sessionChanged, emitted on the recording thread, reaches it queued).
// Texts are English or Arabic by the interface language.
class CashDrawerScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        PosSessionService& sessions;
        // Its movements, categories, vendors, printer, print queue, cashier,
        // signed-in user and currency.
        CashMovementDialog::Services cash;
        FrameServices frame;
    };

    static constexpr const char* kDebtsRight = "pos.financial.debts";
    static constexpr const char* kFinancialRight = "pos.financial.all";

    explicit CashDrawerScreen(Services services, QWidget* parent = nullptr);
    ~CashDrawerScreen() override;

    const CashDrawerView& view() const { return view_; }
    bool isLoading() const { return loading_; }
    // Null when the signed-in user's rights hide the button.
    QPushButton* collectButton() const { return collect_; }
    QPushButton* expenseButton() const { return expense_; }
    QPushButton* cashInButton() const { return cashIn_; }
    QPushButton* cashOutButton() const { return cashOut_; }
    // The summary line's amount by its name ("opening", "cashSales",
    // "collections", "cashIn", "cashOut", "expected"); null without a shift.
    QLabel* summaryAmount(const QString& name) const;
    QLabel* noShiftLabel() const { return noShift_; }
    QLabel* noMovementsLabel() const { return noMovements_; }
    // The movement rows shown, newest first.
    QList<QWidget*> movementRows() const;
    CashMovementDialog* cashDialog() const { return cashDialog_; }

    bool canCollect() const;
    bool canExpense() const;
    bool canCashIn() const;

    // Reads again off the UI thread; loaded() follows.
    void reload();

Q_SIGNALS:
    // A read ended (shown, or failed and left as it was).
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool arabic() const;
    void buildActions();
    void show(CashDrawerView view);
    void showSummary();
    void showMovements();
    QWidget* row(const CashMovement& movement);
    void collect();
    void cashAction(const QString& kind);
    void reprint(const CashMovement& movement);
    void retranslate();

    Services services_;
    CashDrawerView view_;
    bool loading_ = true;
    bool reloadAgain_ = false;
    AsyncTask reading_;

    QLabel* title_;
    QWidget* actionsHost_;
    QPushButton* collect_ = nullptr;
    QPushButton* expense_ = nullptr;
    QPushButton* cashIn_ = nullptr;
    QPushButton* cashOut_ = nullptr;
    QStackedWidget* pages_;
    BusyRing* ring_;
    QLabel* noShift_;
    QWidget* summary_;
    QVBoxLayout* summaryLines_;
    QLabel* movementsHeading_;
    QLabel* noMovements_;
    QScrollArea* list_;
    QWidget* rowsHost_;
    QVBoxLayout* rows_;
    QPointer<CashMovementDialog> cashDialog_;
};
