#pragma once

#include "core/sales/sale_order_details_state.h"
#include "ui/documents/document_details_page.h"
#include "ui/sales/sale_order_screen_services.h"

#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SaleOrderLineRow;

// One quotation or sale order, drawn from its state (SaleOrderDetailsState):
// its stage, customer, dates, invoice, lines, notes, total and payment
// method, and the stage moves its stage offers, each asked first: Confirm
// Order and Cancel a quotation, Create Invoice and Cancel an order, Reset to
// Draft a cancelled one; Delete in every stage; Print (its PDF, offered to
// share). A quotation's lines are edited in their rows and every edit is
// stored at once; a failed save is shown. The back arrow takes the page away
// with closed(false), a deletion with closed(true).
class SaleOrderDetailsScreen : public DocumentDetailsPage {
    Q_OBJECT
public:
    SaleOrderDetailsScreen(SaleOrder order, SaleOrderScreenServices services, QWidget* parent = nullptr);
    ~SaleOrderDetailsScreen() override;

    const SaleOrderDetailsState& state() const { return state_; }
    const SaleOrder& order() const { return state_.order(); }
    const std::vector<std::shared_ptr<SaleOrderLine>>& lines() const { return state_.lines(); }
    bool isBusy() const { return state_.isBusy(); }
    // Until the units, taxes and the linked invoice are read.
    bool isLoading() const { return state_.isLoading(); }
    // Saves queued or running.
    int pendingSaves() const { return state_.pendingSaves(); }

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* createInvoiceButton() const { return invoiceButton_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* resetButton() const { return reset_; }
    QToolButton* printButton() const { return print_; }
    QToolButton* saveButton() const { return save_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* stageLabel() const { return stage_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* invoiceLabel() const { return invoiceValue_; }
    const std::vector<SaleOrderLineRow*>& rows() const { return rows_; }

    // The questions' answers as the dialogs give them.
    void confirmOrder();
    void createInvoice();
    void cancelOrder();
    void resetToDraft();
    void deleteOrder();
    // Asks first, as the buttons do.
    void askConfirm();
    void askCreateInvoice();
    void askCancel();
    void askDelete();
    void printOrder();
    // Stores the working lines and their sums.
    void saveOrder();
    void replaceProduct(std::size_t index, const ProductItem& item);
    void changeUnit(std::size_t index, long long unitId);
    void removeLine(std::size_t index);

Q_SIGNALS:
    // The units, taxes and the linked invoice were read.
    void loaded();
    // A save ended (failed: with the error shown).
    void saved(bool ok);

protected:
    void retranslate() override;

private:
    void build();
    QLayout* buildBar();
    QWidget* buildHeader(QWidget* page);
    QWidget* buildNotes(QWidget* page);
    QWidget* buildTotal(QWidget* page);
    QWidget* buildPayment(QWidget* page);
    void showTexts();
    void showOrder();
    void showLines();
    void showTotal();
    void showButtons();
    // The rows are made anew at the next drawing (the units or the language changed).
    void dropRows();
    void pickProductFor(std::size_t index);
    DocumentScreenState::Ended savedEnding();
    // Asks the question; yes runs answer.
    void ask(const char* name, const QString& title, const QString& question, const QString& yes, bool danger,
             void (SaleOrderDetailsScreen::*answer)());
    void runMove(SaleOrderDetailsState::Move move, const QString& success, const QColor& color, bool showErrors);

    SaleOrderScreenServices services_;
    SaleOrderDetailsState state_;

    QPushButton* confirm_ = nullptr;
    QPushButton* invoiceButton_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* reset_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* delete_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* stage_ = nullptr;
    QLabel* customerCaption_ = nullptr;
    QLabel* customer_ = nullptr;
    QLabel* dateCaption_ = nullptr;
    QLabel* date_ = nullptr;
    QWidget* deliveryRow_ = nullptr;
    QLabel* deliveryCaption_ = nullptr;
    QLabel* delivery_ = nullptr;
    QWidget* invoiceRow_ = nullptr;
    QLabel* invoiceCaption_ = nullptr;
    QLabel* invoiceValue_ = nullptr;
    QLabel* productsTitle_ = nullptr;
    QLabel* count_ = nullptr;
    QVBoxLayout* lineHeader_ = nullptr;
    QVBoxLayout* lineRows_ = nullptr;
    std::vector<SaleOrderLineRow*> rows_;
    QWidget* notesHost_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* paymentHost_ = nullptr;
    QLabel* paymentCaption_ = nullptr;
    QLabel* payment_ = nullptr;
};
