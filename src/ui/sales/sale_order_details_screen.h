#pragma once

#include "core/sales/sale_order_details_state.h"
#include "ui/documents/document_details_page.h"
#include "ui/documents/document_look.h"
#include "ui/sales/sale_order_screen_services.h"

#include <QString>
#include <array>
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
    using Move = SaleOrderDetailsState::Move;

    SaleOrderDetailsScreen(SaleOrder order, SaleOrderScreenServices services, QWidget* parent = nullptr);
    ~SaleOrderDetailsScreen() override;

    const SaleOrderDetailsState& state() const { return state_; }
    const SaleOrder& order() const { return state_.order(); }
    const std::vector<std::shared_ptr<SaleOrderLine>>& lines() const { return state_.lines(); }
    // Saves queued or running.
    int pendingSaves() const { return state_.pendingSaves(); }

    QPushButton* confirmButton() const { return moveButton(Move::confirm); }
    QPushButton* createInvoiceButton() const { return moveButton(Move::createInvoice); }
    QPushButton* cancelButton() const { return moveButton(Move::cancel); }
    QPushButton* resetButton() const { return moveButton(Move::resetToDraft); }
    QToolButton* printButton() const { return print_; }
    QToolButton* saveButton() const { return save_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* stageLabel() const { return stage_; }
    QLabel* totalLabel() const { return total_.value; }
    QLabel* invoiceLabel() const { return invoice_.value; }
    const std::vector<SaleOrderLineRow*>& rows() const { return rows_; }

    // Asks first where the move does, as its button does; the answer runs it.
    void askMove(Move move);
    void runMove(Move move);
    void askDelete();
    void deleteOrder();
    void printOrder();
    // Stores the working lines and their sums.
    void saveOrder();

Q_SIGNALS:
    // The units, taxes and the linked invoice were read.
    void loaded();
    // A save ended (failed: with the error shown).
    void saved(bool ok);

protected:
    void retranslate() override;

private:
    QPushButton* moveButton(Move move) const { return moves_[static_cast<std::size_t>(move)]; }
    void build();
    QLayout* buildBar();
    QWidget* buildHeader(QWidget* page);
    void showTexts();
    void showDocument() override;
    void showLines();
    void showTotal();
    void showButtons() override;
    void pickProductFor(std::size_t index);
    DocumentScreenState::Ended savedEnding();

    SaleOrderScreenServices services_;
    SaleOrderDetailsState state_;

    // The stage buttons, in the order of Move.
    std::array<QPushButton*, 4> moves_{};
    QToolButton* print_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* delete_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* stage_ = nullptr;
    DocumentLook::Captioned customer_;
    DocumentLook::Captioned date_;
    DocumentLook::Captioned delivery_;
    DocumentLook::Captioned invoice_;
    DocumentLook::Captioned products_;  // the title, and the count of lines
    QVBoxLayout* lineHeader_ = nullptr;
    QVBoxLayout* lineRows_ = nullptr;
    std::vector<SaleOrderLineRow*> rows_;
    DocumentLook::Captioned notes_;
    DocumentLook::Captioned total_;
    DocumentLook::Captioned payment_;
};
