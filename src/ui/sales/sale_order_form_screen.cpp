/*
 * Draws the form for a new order and hands what the user does to state_, which holds the data. The
 * state answers with signals, and each signal is tied to a show method that redraws its part of
 * the page. The rows work differently: each shares its line with the state and edits it in place,
 * so after typing just the state's bookkeeping and the total are brought up to date. Pickers and
 * the leave question open without blocking, so their answers arrive later through signals, when
 * the lines may have changed. leave() can lead back into save(), which checks the form before it
 * stores anything.
 */
#include "ui/sales/sale_order_form_screen.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/documents/document_look.h"
#include "ui/sales/sale_order_line_row.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/tab_walk.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace LayoutBuilder;

// The values are matched by position, so their order has to follow that of Look.
DocumentFormPage::Look orderLook()
{
    // SAVE reads as the text table has it ("Save"), unlike the invoice's.
    return DocumentFormPage::Look{"saveOrder",  "discardOrder",    "orderNumber",
                                  "orderDate",  "deliveryDate",    "local_shipping",
                                  "orderNotes", "orderDatePicker", "deliveryDatePicker"};
}

// The question DISCARD asks when something changed: discard, or save.
QDialog* unsavedQuestion(QWidget* over, QPushButton*& discard, QPushButton*& keep)
{
    // The dialog is built here but neither opened nor connected; leave() does both, through the
    // two button pointers set below. It deletes itself on closing, and the buttons go with it.
    auto* dialog = new QDialog(over);
    dialog->setObjectName(QStringLiteral("unsavedChangesQuestion"));
    dialog->setWindowTitle(L::in(over).unsavedChanges());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QLabel* words = text(dialog, L::in(over).unsavedChangesSaveOrDiscard());
    words->setWordWrap(true);
    discard = new QPushButton(L::in(over).discard(), dialog);
    discard->setObjectName(QStringLiteral("discardChanges"));
    keep = new QPushButton(L::in(over).paymentMethodFormSave(), dialog);
    keep->setObjectName(QStringLiteral("saveChanges"));
    // The default button answers Enter, so a bare Enter saves rather than discards.
    keep->setDefault(true);
    QVBoxLayout* column = dialogColumn(dialog);
    for (const Entry& part :
         {Entry(Row{Aligned{MaterialIcons::label(dialog, QStringLiteral("warning"), 40, kOrange), Qt::AlignTop},
                    Stretched{words, 1}}),
          Entry(Row{Stretch{}, discard, keep})})
        part.addTo(column);
    return dialog;
}

}  // namespace

SaleOrderFormScreen::SaleOrderFormScreen(SaleOrderScreenServices services, QWidget* parent)
    : SaleFormPage("saleOrderFormScreen", orderLook(), parent),
      services_(std::move(services)),
      state_({services_.orders, services_.store, services_.partners})
{
    // The order matters: retranslate() writes to widgets that build() makes, and the signals are
    // connected before reload() so that nothing the load reports is missed.
    build();
    retranslate();
    connect(&state_, &DocumentScreenState::changed, this, [this] {
        customerChooser()->setCustomers(state_.customers());
        showPaymentMethods();
    });
    connect(&state_, &DocumentFormState::headerChanged, this, &SaleOrderFormScreen::showHeader);
    connect(&state_, &DocumentScreenState::busyChanged, this, &SaleOrderFormScreen::showSaving);
    connect(&state_, &DocumentScreenState::loaded, this, &SaleOrderFormScreen::loaded);
    connect(&state_, &SaleOrderFormState::linesChanged, this, &SaleOrderFormScreen::showLines);
    reload();
}

void SaleOrderFormScreen::build()
{
    QVBoxLayout* body = frame(8);
    connect(saveButton(), &QPushButton::clicked, this, &SaleOrderFormScreen::save);
    QWidget* page = body->parentWidget();
    QLayout* header = makeSaleHeader(page, {services_.partners, services_.cloud, services_.frame});
    QLayout* heading = makeProductsHeading(page);
    lineHeader_ = SaleOrderLineRow::header(page);
    QLabel* none = makeNoLines(page);
    QWidget* rows = makeRows(page);
    makeNotes(page, 3, 16);
    QWidget* total = makeTotalCard(page, "orderTotal");
    QWidget* payment = buildPaymentMethod(page);
    // So far the parts are just children of the page; this list sets their order from top to
    // bottom. The closing stretch takes the spare height.
    for (const Entry& part :
         {Entry(header), Entry(Space{8}), Entry(heading), Entry(lineHeader_), Entry(none), Entry(rows),
          Entry(notesCaption()), Entry(notesField()), Entry(total), Entry(payment), Entry(Stretch{})})
        part.addTo(body);
}

QWidget* SaleOrderFormScreen::buildPaymentMethod(QWidget* body)
{
    // Caption and box share one host so that they appear and vanish together. It stays hidden
    // until showPaymentMethods() finds a method to offer.
    paymentHost_ = new QWidget(body);
    paymentCaption_ = text(paymentHost_, {}, "secondary");
    paymentMethod_ = new QComboBox(paymentHost_);
    paymentMethod_->setObjectName(QStringLiteral("paymentMethod"));
    // activated comes from the user's choice and not from setCurrentIndex(), so refilling the box
    // does not write back into the state.
    connect(paymentMethod_, &QComboBox::activated, this, [this](int index) { state_.choosePaymentMethod(index); });
    Column{paymentCaption_, paymentMethod_}.noMargins().attachTo(paymentHost_);
    paymentHost_->hide();
    return paymentHost_;
}

void SaleOrderFormScreen::retranslate()
{
    numberCaption()->setText(L::in(this).orderDetailsNumberLabel());
    dateCaption()->setText(L::in(this).orderDate());
    secondDateCaption()->setText(L::in(this).deliveryDate());
    paymentCaption_->setText(L::in(this).paymentMethod());
    retranslateSaleFrame();
    showLines();
}

void SaleOrderFormScreen::reload()
{
    state_.load([this](const DocumentScreenState::Outcome& outcome) { sayLoadFailure(outcome); });
}

void SaleOrderFormScreen::showPaymentMethods()
{
    paymentMethod_->clear();
    // Entries go in the order of the state's list, because the state is told the chosen position
    // and not the id. A method without an id carries 0.
    for (const PaymentMethod& m : state_.choices().paymentMethods)
        paymentMethod_->addItem(m.name, QVariant::fromValue<qlonglong>(m.id.value_or(0)));
    // A box filled from empty selects its first entry by itself, so the state's choice has to be
    // put back.
    paymentMethod_->setCurrentIndex(state_.paymentMethod());
    paymentHost_->setVisible(!state_.choices().paymentMethods.empty());
}

void SaleOrderFormScreen::pickProducts()
{
    auto* picker = new ProductPickerDialog(true, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { addItems(picker->chosen()); });
    picker->open();
}

void SaleOrderFormScreen::pickProductFor(std::size_t index)
{
    auto* picker = new ProductPickerDialog(false, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The picker stays open while the page lives on, so the line is remembered and not its
    // position. The weak pointer lets a removed line die; an index out of range gives an empty
    // pointer, and the answer is then ignored.
    std::weak_ptr<SaleOrderLine> line = index < lines().size() ? lines()[index] : nullptr;
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        const auto chosen = line.lock();
        if (!chosen || picker->chosen().empty()) return;
        // The position is looked up afresh: a line opened at 2 sits at 1 if the first line was
        // removed meanwhile.
        for (std::size_t i = 0; i < lines().size(); ++i) {
            if (lines()[i] == chosen) replaceProduct(i, picker->chosen().front());
        }
    });
    picker->open();
}

void SaleOrderFormScreen::showLines()
{
    // Rows stay bound to their lines: a row whose line is still here is kept.
    const SaleOrderFormState::Lines& lines = state_.lines();
    std::vector<SaleOrderLineRow*> kept;
    for (SaleOrderLineRow* row : rows_) {
        if (std::find(lines.begin(), lines.end(), row->line()) == lines.end()) {
            // Deletion waits for the event loop, since the row's own delete button may still be
            // handling its click. Hiding it keeps it out of sight until then.
            row->hide();
            row->deleteLater();
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto found =
            std::find_if(rows_.begin(), rows_.end(), [&](SaleOrderLineRow* r) { return r->line() == lines[i]; });
        SaleOrderLineRow* row = found == rows_.end() ? nullptr : *found;
        if (!row) {
            row = new SaleOrderLineRow(lines[i], state_.choices().units, state_.choices().taxRates, true, rowsHost());
            // Typing in a row updates the state and the total but rebuilds no rows, so the field
            // in use keeps its cursor.
            SaleOrderLineRow::connectTo(
                row, this, &lines,
                {[this] {
                     state_.lineEdited();
                     showTotal(services_.currency, state_.total());
                 },
                 [this](std::size_t j) { removeLine(j); }, [this](std::size_t j) { pickProductFor(j); },
                 [this](std::size_t j, long long unitId) { state_.changeUnit(j, unitId); }});
        } else {
            // The line may have been changed in place, by a new unit for example, so a kept row
            // reads it again.
            row->refresh();
        }
        // Taking the row out and inserting it at i puts the layout in the order of the lines. With
        // lines A, B, C and B removed, A goes to 0 and C to 1, and the dying row of B is pushed
        // behind them.
        rowsLayout()->removeWidget(row);
        rowsLayout()->insertWidget(static_cast<int>(i), row);
        kept.push_back(row);
    }
    rows_ = std::move(kept);
    // Tab walks the lines before the notes and the payment method under them.
    TabWalk::after(rowsHost(), {notesField(), paymentMethod_});
    noLinesLabel()->setVisible(lines.empty());
    showTotal(services_.currency, state_.total());
}

void SaleOrderFormScreen::save()
{
    // A press during a load or a running save is dropped, so a double click does not start a
    // second save.
    if (isSaving() || isLoading()) return;
    const DocumentFormState::Check check = state_.check();
    showNumberCheck(check);
    customerChooser()->showRequired(check.partnerMissing);
    // With the number missing the message is empty, even if the customer is missing too. The lines
    // are checked last, so an order without customer and lines is refused for the customer.
    if (check.numberMissing || check.partnerMissing)
        return refuseSave(check.numberMissing ? QString() : L::in(this).pleaseSelectCustomer());
    if (check.noLines) return refuseSave(L::in(this).poAddProducts());
    state_.save(whenSaved([this](const QString& message) { return L::in(this).errorSavingOrder(message); },
                          [this] { return L::in(this).orderSaved(); }));
}

void SaleOrderFormScreen::leave()
{
    if (!state_.hasChanges()) {
        finish(false);
        return;
    }
    // The pointer turns null when the dialog is deleted, so a second request is ignored just while
    // the question is open.
    if (leaveQuestion_) return;
    QPushButton* discard = nullptr;
    QPushButton* keep = nullptr;
    QDialog* dialog = unsavedQuestion(this, discard, keep);
    connect(discard, &QPushButton::clicked, dialog, [this, dialog] {
        dialog->accept();
        finish(false);
    });
    // The save may still be refused, and the page then stays open. Escape closes the question
    // without saving or leaving.
    connect(keep, &QPushButton::clicked, dialog, [this, dialog] {
        dialog->reject();
        save();
    });
    leaveQuestion_ = dialog;
    dialog->open();
}
