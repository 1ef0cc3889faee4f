/*
 * Edits a new or an existing customer invoice: its customer, dates, product lines and notes. The
 * state object holds the lines and the customers read, and its signals drive the page: changed()
 * hands the customers to the chooser, linesChanged() redraws the cards and the total. Products and
 * line edits come in through dialogs that report back when accepted. save() first checks the
 * fields and passes the invoice on only when nothing is missing.
 */
#include "ui/sales/customer_invoice_form_screen.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/documents/document_look.h"
#include "ui/sales/customer_invoice_line_dialog.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/tab_walk.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace LayoutBuilder;

DocumentFormPage::Look invoiceLook()
{
    // The names fill Look by position, so their order has to follow the order Look expects. The
    // second date of this form is the due date, set 30 days ahead: from 1 March that is 31 March.
    DocumentFormPage::Look look{"saveInvoice", "discardInvoice", "invoiceNumber",     "invoiceDate",  "dueDate",
                                "event",       "invoiceNotes",   "invoiceDatePicker", "dueDatePicker"};
    look.secondDateDaysAhead = 30;
    look.hideSaveWhileSaving = true;
    look.upperSave = true;
    return look;
}

QPushButton* lineButton(QWidget* card, const char* name, const char* icon, const QColor& colour)
{
    auto* button = new QPushButton(card);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 18, colour));
    return button;
}

}  // namespace

CustomerInvoiceFormScreen::CustomerInvoiceFormScreen(std::optional<CustomerInvoice> editing,
                                                     InvoiceScreenServices services, QWidget* parent)
    : SaleFormPage("customerInvoiceFormScreen", invoiceLook(), parent),
      services_(std::move(services)),
      state_({services_.invoices, services_.actions, services_.partners}, std::move(editing))
{
    build();
    // An edited invoice names its customer itself, so the name is there at once and does not wait
    // for the customers to be read.
    if (state_.editing()) customerChooser()->setChosen(state_.partnerId(), state_.partnerName());
    retranslate();
    connect(&state_, &DocumentScreenState::changed, this,
            [this] { customerChooser()->setCustomers(state_.customers()); });
    connect(&state_, &DocumentFormState::headerChanged, this, &CustomerInvoiceFormScreen::showHeader);
    connect(&state_, &DocumentScreenState::busyChanged, this, &CustomerInvoiceFormScreen::showSaving);
    connect(&state_, &DocumentScreenState::loaded, this, &CustomerInvoiceFormScreen::loaded);
    connect(&state_, &CustomerInvoiceFormState::linesChanged, this, &CustomerInvoiceFormScreen::showLines);
    // Comes last, so every signal of the load finds its slot connected. The lines of an edited
    // invoice are already on the page by then, because retranslate() draws them.
    reload();
}

void CustomerInvoiceFormScreen::build()
{
    QVBoxLayout* body = frame(8);
    connect(saveButton(), &QPushButton::clicked, this, &CustomerInvoiceFormScreen::save);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    connect(refresh_, &QToolButton::clicked, this, &CustomerInvoiceFormScreen::reload);
    barRow()->addWidget(refresh_);
    // Tab goes from DISCARD to the refresh at the bar's end, then into the form.
    QWidget::setTabOrder(discardButton(), refresh_);
    QWidget* page = body->parentWidget();
    QLayout* header = makeSaleHeader(page, {services_.partners, services_.cloud, services_.frame});
    QLayout* heading = makeProductsHeading(page);
    QLabel* none = makeNoLines(page);
    QWidget* rows = makeRows(page);
    QWidget* total = makeTotalCard(page, "invoiceTotal");
    // Has to run before the list below, which asks for the notes' caption and field.
    makeNotes(page, 3, 16);
    for (const Entry& part : {Entry(header), Entry(Space{8}), Entry(heading), Entry(none), Entry(rows), Entry(total),
                              Entry(notesCaption()), Entry(notesField()), Entry(Stretch{})})
        part.addTo(body);
}

void CustomerInvoiceFormScreen::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    numberCaption()->setText(L::in(this).invoiceNumber());
    dateCaption()->setText(L::in(this).invoiceDate());
    secondDateCaption()->setText(L::in(this).dueDate());
    retranslateSaleFrame();
    // The cards contain translated words, such as the variant caption, so they are made anew along
    // with the captions.
    showLines();
}

void CustomerInvoiceFormScreen::reload()
{
    state_.load([this](const DocumentScreenState::Outcome& outcome) { sayLoadFailure(outcome); });
}

// open() returns at once and the choice arrives with accepted(). WA_DeleteOnClose deletes the
// dialog later, from the event loop, so the picker still exists when its chosen() is read.
void CustomerInvoiceFormScreen::pickProducts()
{
    auto* picker = new ProductPickerDialog(true, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { addItems(picker->chosen()); });
    picker->open();
}

void CustomerInvoiceFormScreen::addItems(const std::vector<ProductItem>& items) { showSkipped(state_.addItems(items)); }

void CustomerInvoiceFormScreen::openLineEditor(std::size_t index)
{
    // An index past the last line is ignored, so no editor opens for a line that is not there.
    if (index >= state_.lines().size()) return;
    auto* editor = new CustomerInvoiceLineDialog(state_.lines()[index], services_, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::accepted, this, [this, editor, index] {
        // An editor accepted without a result leaves the line as it was; otherwise the result
        // replaces the line at the index the editor was opened for.
        if (editor->edited()) replaceLine(index, *editor->edited());
    });
    editor->open();
}

QPushButton* CustomerInvoiceFormScreen::editButton(std::size_t line) const
{
    // With two lines, 0 and 1 give their buttons and 2 gives null.
    return line < editButtons_.size() ? editButtons_[line] : nullptr;
}

QPushButton* CustomerInvoiceFormScreen::deleteButton(std::size_t line) const
{
    return line < deleteButtons_.size() ? deleteButtons_[line] : nullptr;
}

void CustomerInvoiceFormScreen::showLines()
{
    clearRows(rowsLayout());
    // The old buttons go away with their cards, so their pointers are dropped before lineCard()
    // adds the new ones.
    editButtons_.clear();
    deleteButtons_.clear();
    for (std::size_t i = 0; i < state_.lines().size(); ++i) rowsLayout()->addWidget(lineCard(i));
    LeadingAlignment::apply(rowsHost());
    // Tab walks the lines before the notes under them.
    TabWalk::after(rowsHost(), {notesField()});
    noLinesLabel()->setVisible(state_.lines().empty());
    showTotal(services_.currency, state_.total());
}

// Appends its two buttons to editButtons_ and deleteButtons_, so it must be called once for each
// line and in line order; otherwise editButton(i) would no longer belong to line i.
QWidget* CustomerInvoiceFormScreen::lineCard(std::size_t index)
{
    const CustomerInvoiceLine& l = state_.lines()[index];
    auto* card = new QFrame(rowsHost());
    card->setObjectName(QStringLiteral("invoiceLineCard"));
    card->setProperty("surface", QStringLiteral("card"));
    QLabel* name = text(card, l.productName);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    QLabel* variant = nullptr;
    // A variant name that is absent or empty makes no label, and the column below is then built
    // from the name and the amounts alone.
    if (l.variantName && !l.variantName->isEmpty())
        variant = text(card, L::in(this).variant() + QStringLiteral(": ") + *l.variantName, "secondary");
    QLabel* amounts = text(card,
                           BidiText::leftToRightIn(this, plainNumber(l.quantity) + QStringLiteral(" x ") +
                                                             CurrencyFormat::amountText(l.priceUnit)),
                           "secondary");
    QLabel* amount = text(card, BidiText::leftToRightIn(this, services_.currency.format(l.priceTotal)));
    amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
    QPushButton* edit = lineButton(card, "editLine", "edit", kBlue);
    // The index is captured by value and stays right only as long as this card does, which is why
    // any change of the lines needs showLines().
    connect(edit, &QPushButton::clicked, this, [this, index] { openLineEditor(index); });
    QPushButton* remove = lineButton(card, "deleteLine", "delete", kRed);
    connect(remove, &QPushButton::clicked, this, [this, index] { removeLine(index); });
    editButtons_.push_back(edit);
    deleteButtons_.push_back(remove);
    QLayout* texts =
        variant ? Column{name, variant, amounts}.spacing(2).make() : Column{name, amounts}.spacing(2).make();
    Row{Stretched{texts, 1}, amount, edit, remove}.margins(14, 8, 8, 8).attachTo(card);
    return card;
}

void CustomerInvoiceFormScreen::save()
{
    // A click during a save would store the invoice a second time, and one during a load would
    // check data still being read.
    if (isSaving() || isLoading()) return;
    const DocumentFormState::Check check = state_.check();
    // Both marks are set before anything is refused, so a missing number and a missing customer
    // show together. A mark left from an earlier attempt goes away here too.
    showNumberCheck(check);
    customerChooser()->showRequired(check.partnerMissing);
    // The customer's message wins when both are missing. If only the number is, the text passed is
    // empty and the mark at the field has to tell the user.
    if (check.numberMissing || check.partnerMissing)
        return refuseSave(check.partnerMissing ? L::in(this).pleaseSelectCustomer() : QString());
    // Missing lines are reported only once the number and the customer are there.
    if (check.noLines) return refuseSave(L::in(this).pleaseAddAtLeastOneProduct());
    // The error text is put together when the callback runs, around the message it is given.
    state_.save(whenSaved([this](const QString& message) { return L::in(this).errorSavingInvoice(message); }));
}
