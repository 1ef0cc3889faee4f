#pragma once

#include "core/partners/partner.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement.h"

#include <QDialog>
#include <QFuture>
#include <QString>
#include <optional>
#include <vector>

class CashCategoryService;
class CashMovementService;
class CashierSession;
class CurrencyFormat;
class LocalPrinterService;
class PartnerStore;
class PrintQueue;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class SignedInUser;

// Records a cash in, a cash out or an expense of the open shift: the amount,
// a category of the kind's direction, a note and, for an expense, the
// vendor. The cash movement service writes the journal entry, the cloud
// operation and the row; the voucher then prints on the print queue and the
// dialog closes with the stored movement.
//
// Each kind needs its right, tested when the dialog is asked for and again
// when Record is pressed: a cash in "pos.operations.cash_in", a cash out and
// an expense "pos.operations.expense".
class CashMovementDialog : public QDialog {
    Q_OBJECT
public:
    // What the dialog works with.
    struct Services {
        CashMovementService& movements;
        CashCategoryService& categories;
        PartnerStore& partners;
        LocalPrinterService& printer;
        PrintQueue& printQueue;
        CashierSession& cashier;
        SignedInUser& signedIn;
        // The symbol beside the amount.
        const CurrencyFormat& currency;
    };

    static constexpr const char* kCashInRight = "pos.operations.cash_in";
    static constexpr const char* kExpenseRight = "pos.operations.expense";

    CashMovementDialog(const QString& kind, Services services, QWidget* parent = nullptr);
    ~CashMovementDialog() override;

    // Open the dialog of the kind over context (not waited for: the dialog's
    // finished() tells when it ends, movement() what it recorded). None, with
    // an orange message over context, when no shift is open, and with a red
    // one when the signed-in user lacks the kind's right.
    static CashMovementDialog* showCashInDialog(QWidget* context, Services services);
    static CashMovementDialog* showCashOutDialog(QWidget* context, Services services);
    static CashMovementDialog* showExpenseDialog(QWidget* context, Services services);
    static CashMovementDialog* showCashMovementDialog(QWidget* context, const QString& kind, Services services);

    // The right a kind needs.
    static QString rightFor(const QString& kind);
    // Prints the movement's voucher in that language on the print queue,
    // without waiting; a failure is logged with the prefix and the error.
    static void printVoucher(LocalPrinterService& printer, PrintQueue& queue, const QString& language,
                             const CashMovement& movement, const QString& failure);

    // After the dialog was accepted: the stored movement.
    const std::optional<CashMovement>& movement() const { return movement_; }
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    QString errorText() const;
    // The messages under the fields; empty when none.
    QString amountError() const;
    QString categoryError() const;
    QString noteError() const;

    QLineEdit* amountField() const { return amount_; }
    QComboBox* categoryBox() const { return category_; }
    QPlainTextEdit* noteField() const { return note_; }
    // The vendor: a list when active suppliers were read, else free text.
    QComboBox* vendorBox() const { return vendorBox_; }
    QLineEdit* vendorField() const { return vendorField_; }
    QPushButton* recordButton() const { return record_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The category shown: its Arabic name in Arabic for a built-in one.
    static QString categoryLabel(const CashCategory& category, bool arabic);

Q_SIGNALS:
    // The categories (and vendors) were read.
    void loaded();

private:
    struct Lists {
        std::vector<CashCategory> categories;
        std::vector<Partner> vendors;
        QString error;
    };

    bool arabic() const;
    // The fields of the movement, shown once the lists are read.
    QWidget* buildForm(bool in, bool expense);
    void buildButtons(const QColor& colour);
    void load();
    void applyLists(const Lists& lists);
    void save();
    void setSaving(bool saving);

    QString kind_;
    Services services_;
    bool loading_ = true;
    bool saving_ = false;
    std::vector<CashCategory> categories_;
    std::vector<Partner> vendors_;
    std::optional<CashMovement> movement_;
    QFuture<void> loader_;

    QStackedWidget* pages_;
    QLineEdit* amount_;
    QLabel* amountError_;
    QComboBox* category_;
    QLabel* categoryError_;
    QPlainTextEdit* note_;
    QLabel* noteError_;
    QWidget* vendorRow_ = nullptr;
    QComboBox* vendorBox_;
    QLineEdit* vendorField_;
    QLabel* cashierLine_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* record_;
};
