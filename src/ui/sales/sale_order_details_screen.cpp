/*
 * Shows one sale order as a page and turns its buttons into calls on a state object that holds the
 * order, its lines and the rules for what may be done with them. Widgets are made once in build();
 * texts and values are filled in separately, so a signal from the state or a change of language
 * can refresh them. Line rows are kept while they still match the state's lines and made anew
 * otherwise. Actions run through the state and report back in a callback, which shows a message
 * where one is due and emits a signal.
 */
#include "ui/sales/sale_order_details_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/documents/document_look.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/sale_order_line_row.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace InvoiceLook;
using namespace LayoutBuilder;
using Move = SaleOrderDetailsState::Move;

// Drops the time of day; date() gives the day in the value's own time zone, with no conversion
// first.
QString detailsDate(const QDateTime& t) { return Time::localDay(t.date()); }

QPushButton* stageButton(QWidget* parent, const char* name, const QColor& color)
{
    return filledButton(parent, name, color, 6, "background: #BDBDBD;");
}

// One small information row: the icon, the label in small grey letters and
// under it the value in bold on one line, cut with an ellipsis.
QWidget* infoRow(QWidget* parent, const char* icon, Captioned& field, const char* valueName)
{
    auto* host = new QWidget(parent);
    // Kept so that showDocument() can hide the row as a whole, icon and caption included, when the
    // order has no such value.
    field.host = host;
    field.caption = text(host, {}, "secondary");
    field.caption->setStyleSheet(QStringLiteral("font-size: 11px;"));
    field.value = text(host, {});
    field.value->setObjectName(QString::fromLatin1(valueName));
    field.value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // One line that the column's width cuts.
    field.value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Keeps the row at its natural height, so spare room goes to the stretch under the rows and
    // not between them.
    host->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QLabel* mark = MaterialIcons::label(host, QString::fromLatin1(icon), 18, kGrey);
    Row{Aligned{mark, Qt::AlignTop}, Stretched{Column{field.caption, field.value}.spacing(0), 1}}
        .margins(0, 2, 0, 2)
        .attachTo(host);
    return host;
}

QLabel* caption(QWidget* parent, const char* style)
{
    auto* label = text(parent, {});
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

// A negative spacing leaves the layout's default in place. The cast relies on a Column attaching a
// QVBoxLayout.
QVBoxLayout* columnOn(QWidget* host, int spacing = -1)
{
    Column column{};
    column.noMargins();
    if (spacing >= 0) column.spacing(spacing);
    return static_cast<QVBoxLayout*>(column.attachTo(host));
}

// Heading and card share one host, so hiding notes.host for an order without notes takes both
// away.
QWidget* buildNotes(QWidget* page, Captioned& notes)
{
    notes.host = new QWidget(page);
    notes.caption = caption(notes.host, "font-size: 15px; font-weight: 600;");
    QFrame* notesCard = card(notes.host);
    notes.value = text(notesCard, {});
    notes.value->setObjectName(QStringLiteral("orderNotes"));
    notes.value->setWordWrap(true);
    Column{notes.value}.margins(16, 10, 16, 10).attachTo(notesCard);
    Column{notes.caption, notesCard}.noMargins().attachTo(notes.host);
    return notes.host;
}

// Leaves total.host unset, unlike the notes and the payment: the total is not hidden, so nothing
// may use that pointer.
QWidget* buildTotal(QWidget* page, Captioned& total)
{
    QFrame* totalCard = card(page);
    total.caption = caption(totalCard, "font-weight: 600;");
    total.value = caption(totalCard, "font-size: 16px; font-weight: 700;");
    total.value->setObjectName(QStringLiteral("orderTotal"));
    Row{total.caption, Stretch{}, total.value}.margins(16, 10, 16, 10).attachTo(totalCard);
    return totalCard;
}

QWidget* buildPayment(QWidget* page, Captioned& payment)
{
    QFrame* paymentCard = card(page);
    payment.host = paymentCard;
    payment.caption = text(paymentCard, {}, "secondary");
    payment.value = caption(paymentCard, "font-weight: 600;");
    payment.value->setObjectName(QStringLiteral("orderPaymentMethod"));
    Row{payment.caption, Stretch{}, payment.value}.margins(16, 10, 16, 10).attachTo(paymentCard);
    return paymentCard;
}

// What a stage move's button, question and end say.
struct MoveWords {
    const char* button;    // the button's name
    const char* question;  // the question's name; none for a move not asked
    QColor color;
    // Member pointers rather than texts: the words are looked up when they are shown, so this
    // table stays right after a change of language.
    QString (L::*label)() const;
    QString (L::*title)() const;
    QString (L::*ask)() const;
    QString (L::*yes)() const;
    bool danger;
    QString (L::*done)() const;
    QColor doneColor;
};

// In the order of SaleOrderDetailsState::Move.
const std::array<MoveWords, 4>& moveWords()
{
    // The table is static, so a reference to an entry outlives the asynchronous move that
    // runMove() starts. The last entry has null for the question, title, ask and yes, which is
    // allowed only while asksFirst() is false for that move.
    static const std::array<MoveWords, 4> words{{
        {"confirmOrder", "confirmOrderQuestion", kPurple, &L::confirmOrder, &L::confirm, &L::confirmOrderMessage,
         &L::confirm, false, &L::orderConfirmed, kGreen},
        {"createInvoice", "createInvoiceQuestion", kGreen, &L::createInvoice, &L::createInvoice,
         &L::createInvoiceMessage, &L::create, false, &L::invoiceCreatedSuccessfully, kGreen},
        {"cancelOrder", "cancelOrderQuestion", kRed, &L::cancel, &L::cancel, &L::cancelThisOrder, &L::cancelOrder, true,
         &L::orderCancelled, kOrange},
        {"resetToDraft", nullptr, kBlue, &L::resetToDraft, nullptr, nullptr, nullptr, false, &L::resetToDraft, kGreen},
    }};
    return words;
}

// The enumerator's value is the index, so a move added to the enum needs its entry at the same
// position here, or at() would not catch it: operator[] does no range check.
const MoveWords& wordsOf(Move move) { return moveWords()[static_cast<std::size_t>(move)]; }

// The moves that buildBar(), showTexts() and showButtons() loop over; one left out here gets no
// button, and the later loops expect a button for each one listed.
constexpr Move kMoves[] = {Move::confirm, Move::createInvoice, Move::cancel, Move::resetToDraft};

}  // namespace

// services_ has to be declared before state_ in the class, since members are built in that order
// and state_ takes its parts from services_. The page is filled from the order passed in before
// anything is read, and start() comes last so that its signals find their connections in place.
SaleOrderDetailsScreen::SaleOrderDetailsScreen(SaleOrder order, SaleOrderScreenServices services, QWidget* parent)
    : DocumentDetailsPage("saleOrderDetailsScreen", false, parent),
      services_(std::move(services)),
      state_(std::move(order), {services_.orders, services_.invoices, services_.store, services_.makePdf})
{
    build();
    showTexts();
    showDocument();
    follow(state_);
    connect(&state_, &SaleOrderDetailsState::linesChanged, this, &SaleOrderDetailsScreen::showLines);
    connect(&state_, &SaleOrderDetailsState::totalChanged, this, &SaleOrderDetailsScreen::showTotal);
    connect(&state_, &DocumentScreenState::loaded, this, [this] {
        // The rows are made anew with the units and taxes read.
        rows_.clear();
        // With rows_ emptied first, showLines() sees a count that differs from the order's lines
        // and rebuilds. Its comparison looks at lines and editability, so without this the old
        // rows would stay with the old unit and tax choices.
        showDocument();
        Q_EMIT loaded();
    });
    state_.start();
}

SaleOrderDetailsScreen::~SaleOrderDetailsScreen() = default;

void SaleOrderDetailsScreen::build()
{
    QVBoxLayout* body = frame(buildBar(), 10);
    QWidget* page = body->parentWidget();
    QWidget* header = buildHeader(page);
    products_.caption = caption(page, "font-size: 15px; font-weight: 600;");
    products_.value = text(page, {}, "secondary");
    products_.value->setObjectName(QStringLiteral("lineCount"));
    auto* lineHeaderHost = new QWidget(page);
    // The header and the rows have their own hosts and layouts, so each can be emptied without
    // touching the other or the rest of the page.
    lineHeader_ = columnOn(lineHeaderHost);
    auto* lineRowsHost = new QWidget(page);
    lineRows_ = columnOn(lineRowsHost, 6);
    // The list order is the order on the page from top to bottom. Entry lets widgets, a row layout
    // and the closing stretch go through one loop; the stretch takes the spare height.
    for (const Entry& part : {Entry(header), Entry(Row{products_.caption, Stretch{}, products_.value}),
                              Entry(lineHeaderHost), Entry(lineRowsHost), Entry(buildNotes(page, notes_)),
                              Entry(buildTotal(page, total_)), Entry(buildPayment(page, payment_)), Entry(Stretch{})})
        part.addTo(body);
}

QLayout* SaleOrderDetailsScreen::buildBar()
{
    QToolButton* back = makeBack(this);
    for (const Move move : kMoves) {
        QPushButton* button = stageButton(this, wordsOf(move).button, wordsOf(move).color);
        // move is captured by value, as the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, move] { askMove(move); });
        moves_[static_cast<std::size_t>(move)] = button;
    }
    print_ = barIcon(this, "printOrder", "print");
    // Set once here; showButtons() does not look at it again, so whether printing is offered is
    // taken as fixed for the life of the page.
    print_->setVisible(state_.offersPrint());
    connect(print_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::printOrder);
    save_ = barIcon(this, "saveEdits", "save", kPurple);
    connect(save_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::saveOrder);
    delete_ = barIcon(this, "deleteOrder", "delete", kRed);
    connect(delete_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::askDelete);
    // The four move buttons must have been stored by the loop above. Hidden ones take no room, so
    // the visible ones close up beside the back button.
    return Row{back, moves_[0], moves_[1], moves_[2], moves_[3], Stretch{}, print_, save_, delete_}
        .margins(12, 8, 16, 6)
        .make();
}

QWidget* SaleOrderDetailsScreen::buildHeader(QWidget* page)
{
    QFrame* header = card(page);
    number_ = text(header, {});
    number_->setObjectName(QStringLiteral("orderNumber"));
    number_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    stage_ = badge(header, {}, kGrey);
    stage_->setObjectName(QStringLiteral("orderStage"));
    QWidget* customerRow = infoRow(header, "person", customer_, "orderCustomer");
    QWidget* dateRow = infoRow(header, "calendar_today", date_, "orderDate");
    QWidget* deliveryRow = infoRow(header, "local_shipping", delivery_, "orderDeliveryDate");
    QWidget* invoiceRow = infoRow(header, "receipt_long", invoice_, "orderInvoice");
    // Number and stage badge share the top row, with two columns of equal width below. The stretch
    // at the foot of each column holds its rows at the top when the other column is taller, as
    // when delivery date and invoice are both hidden.
    Column{Row{Stretched{number_, 1}, Aligned{stage_, Qt::AlignTop}},
           Row{Stretched{Column{customerRow, dateRow, Stretch{}}, 1},
               Stretched{Column{deliveryRow, invoiceRow, Stretch{}}, 1}}
               .spacing(24)}
        .margins(16, 12, 16, 12)
        .attachTo(header);
    return header;
}

// Sets captions, tooltips and button labels, the parts that depend on the language and not on the
// order. It needs the widgets from build().
void SaleOrderDetailsScreen::showTexts()
{
    for (const Move move : kMoves) moveButton(move)->setText((L::in(this).*wordsOf(move).label)());
    backButton()->setToolTip(L::in(this).back());
    print_->setToolTip(L::in(this).print());
    save_->setToolTip(L::in(this).saveEdits());
    delete_->setToolTip(L::in(this).productTemplatesDelete());
    customer_.caption->setText(L::in(this).customer());
    date_.caption->setText(L::in(this).orderDate());
    delivery_.caption->setText(L::in(this).deliveryDate());
    invoice_.caption->setText(L::in(this).invoice());
    products_.caption->setText(L::in(this).menuProducts());
    notes_.caption->setText(L::in(this).notes());
    total_.caption->setText(L::in(this).total());
    payment_.caption->setText(L::in(this).paymentMethod());
    showBackArrow();
}

void SaleOrderDetailsScreen::retranslate()
{
    showTexts();
    // The lines have not changed, so showLines() would keep the existing rows; emptying the list
    // has them built again in the new language.
    rows_.clear();
    showDocument();
}

// Brings the whole page in line with the state and can be run again at any time after build().
// Optional parts are hidden or shown on each run, since a reload may add or remove them.
void SaleOrderDetailsScreen::showDocument()
{
    const SaleOrder& o = order();
    showButtons();
    number_->setText(o.name);
    const QColor color = stageColor(o.stage);
    stage_->setText(stageText(this, o.stage));
    // The first arg() fills both places of %1, text and border; the next three give the same
    // colour's red, green and blue for the background, at alpha 36 of 255, about 14 percent.
    stage_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 36);"
                                         " border: 1px solid %1; border-radius: 4px; padding: 2px 8px;"
                                         " font-size: 12px; font-weight: 600; }")
                              .arg(color.name())
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    customer_.value->setText(o.partnerName);
    date_.value->setText(BidiText::leftToRightIn(this, detailsDate(o.orderDate)));
    // Without a date the row is hidden and its label keeps the old text, so visibility has to be
    // set on both paths.
    delivery_.host->setVisible(o.deliveryDate.has_value());
    if (o.deliveryDate) delivery_.value->setText(BidiText::leftToRightIn(this, detailsDate(*o.deliveryDate)));
    invoice_.host->setVisible(state_.invoice().has_value());
    if (state_.invoice()) invoice_.value->setText(BidiText::leftToRightIn(this, state_.invoice()->name));
    const QString notes = o.notes.value_or(QString());
    // Notes of nothing but spaces count as none; other notes are shown untrimmed, as stored.
    notes_.host->setVisible(!notes.trimmed().isEmpty());
    notes_.value->setText(notes);
    showTotal();
    const QString method = o.paymentMethodName.value_or(QString());
    payment_.host->setVisible(!method.isEmpty());
    payment_.value->setText(method);
    showLines();
    // Comes after showLines() so that newly made rows are aligned too.
    LeadingAlignment::apply(this);
}

// Also a slot for totalChanged, so an edit of a line updates the amount without refreshing the
// rest of the page.
void SaleOrderDetailsScreen::showTotal()
{
    total_.value->setText(BidiText::leftToRightIn(this, services_.currency.format(order().amountTotal)));
}

// Visibility says whether the order's state offers a move, enabling whether one can be run now; a
// button may thus be shown but greyed. Save appears just while the lines can be edited.
void SaleOrderDetailsScreen::showButtons()
{
    for (const Move move : kMoves) {
        moveButton(move)->setVisible(state_.offers(move));
        moveButton(move)->setEnabled(state_.canMove());
    }
    save_->setVisible(state_.linesEditable());
}

void SaleOrderDetailsScreen::showLines()
{
    const auto& lines = state_.lines();
    products_.value->setText(BidiText::ownDirectionIn(this, itemsText(this, lines.size())));
    const bool editable = state_.linesEditable();
    // Rows can stay if there are as many as lines and none was built for the other editability.
    // Going from three lines to two fails on the count, and the loop below is then skipped, so
    // lines[i] stays in range.
    bool same = rows_.size() == lines.size() &&
                std::none_of(rows_.begin(), rows_.end(),
                             [editable](const SaleOrderLineRow* r) { return r->isEditable() != editable; });
    // Compares which line object a row stands for, in order. A changed quantity in the same object
    // leaves the row in place, a replaced or moved line does not.
    for (std::size_t i = 0; same && i < rows_.size(); ++i) same = rows_[i]->line() == lines[i];
    if (same) {
        // Refreshing in place keeps the widgets, and with them the focus and cursor of a field
        // being edited.
        for (SaleOrderLineRow* r : rows_) r->refresh();
        return;
    }
    clearRows(lineRows_);
    clearRows(lineHeader_);
    lineHeader_->addWidget(SaleOrderLineRow::header(lineHeader_->parentWidget()));
    // Must go with clearRows(): the old pointers no longer stand for rows on the page, and the
    // next comparison would read them.
    rows_.clear();
    const SaleOrderLines::Choices& choices = state_.choices();
    for (const auto& line : lines) {
        auto* row = new SaleOrderLineRow(line, choices.units, choices.taxRates, editable, lineRows_->parentWidget());
        // The row gets the address of the state's list and the callbacks get an index, so the
        // position is worked out when the user acts and not fixed when the row is built.
        SaleOrderLineRow::connectTo(
            row, this, &state_.lines(),
            {[this] { saveOrder(); }, [this](std::size_t j) { state_.removeLine(j, savedEnding()); },
             [this](std::size_t j) { pickProductFor(j); },
             [this](std::size_t j, long long unitId) { state_.changeUnit(j, unitId, savedEnding()); }});
        lineRows_->addWidget(row);
        rows_.push_back(row);
    }
}

// One ending for saving, removing a line, changing a unit and replacing a product. A failure shows
// its message; success is silent, and saved() is emitted in both cases.
DocumentScreenState::Ended SaleOrderDetailsScreen::savedEnding()
{
    return [this](const Outcome& outcome) {
        if (!outcome.ok()) SnackBar::showColored(this, L::in(this).errorSavingOrder(outcome.message), kRed);
        Q_EMIT saved(outcome.ok());
    };
}

void SaleOrderDetailsScreen::saveOrder() { state_.saveLines(savedEnding()); }

void SaleOrderDetailsScreen::pickProductFor(std::size_t index)
{
    if (!state_.linesEditable() || index >= state_.lines().size()) return;
    auto* picker = new ProductPickerDialog(false, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    const std::weak_ptr<SaleOrderLine> line = state_.lines()[index];
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        const auto chosen = line.lock();
        // Gives up quietly if the line is gone or nothing was chosen.
        if (!chosen || picker->chosen().empty()) return;
        const auto& lines = state_.lines();
        const auto at = std::find(lines.begin(), lines.end(), chosen);
        // The line object may outlive its place in the list, so being alive is not enough; it must
        // still be found there.
        if (at != lines.end())
            state_.replaceProduct(static_cast<std::size_t>(at - lines.begin()), picker->chosen().front(),
                                  savedEnding());
    });
    picker->open();
}

// Filters a click in order: busy, refused outright, run at once, or asked first. The refusal comes
// before the question so that the user is not asked to confirm something that cannot happen.
void SaleOrderDetailsScreen::askMove(Move move)
{
    if (isBusy()) return;
    if (state_.refusedBeforeAsking(move)) {
        SnackBar::showMessage(this, L::in(this).invoiceAlreadyCreated());
        return;
    }
    // Has to return before the texts below: a move without a question has null member pointers
    // there, and calling through them is undefined.
    if (!SaleOrderDetailsState::asksFirst(move)) {
        runMove(move);
        return;
    }
    const MoveWords& words = wordsOf(move);
    const L& texts = L::in(this);
    ask(words.question, (texts.*words.title)(), (texts.*words.ask)(), (texts.*words.yes)(), words.danger,
        [this, move] { runMove(move); });
}

void SaleOrderDetailsScreen::runMove(Move move)
{
    const MoveWords& words = wordsOf(move);
    // Success gives the move's own message and colour. A failure gets a message if its kind is
    // failed and the move shows failures; any other outcome goes out through actionFinished alone,
    // so listeners still learn that the move ended.
    state_.move(move, [this, &words, move](const Outcome& outcome) {
        if (outcome.ok())
            finishAction(true, (L::in(this).*words.done)(), words.doneColor);
        else if (outcome.kind == Outcome::Kind::failed && SaleOrderDetailsState::showsFailure(move))
            finishAction(false, L::in(this).errorPrefix() + outcome.message, kRed);
        else
            Q_EMIT actionFinished(false, outcome.message);
    });
}

void SaleOrderDetailsScreen::askDelete()
{
    ask("deleteOrderQuestion", L::in(this).confirm(), L::in(this).deleteOrderMessage(),
        L::in(this).productTemplatesDelete(), true, [this] { deleteOrder(); });
}

void SaleOrderDetailsScreen::deleteOrder()
{
    // Success leaves the page, as its order no longer exists; a failure keeps it open with the
    // error.
    state_.deleteOrder([this](const Outcome& outcome) {
        if (outcome.ok())
            leaveDeleted(L::in(this).orderDeleted(), kGreen);
        else
            finishAction(false, L::in(this).errorPrefix() + outcome.message, kRed);
    });
}

void SaleOrderDetailsScreen::printOrder()
{
    if (!state_.offersPrint()) return;
    // Built before the PDF is started, so the callback uses the name and kind the order had at the
    // click. A quotation named "A7" gives "Quotation A7" in English.
    const QString title =
        (state_.isQuotation() ? L::in(this).quotation() : L::in(this).saleOrder()) + QLatin1Char(' ') + order().name;
    state_.makePdf([this, title](const Outcome& outcome) {
        if (!outcome.ok()) {
            finishAction(false, L::in(this).errorGeneratingPdfMessage(outcome.message), kRed);
        } else if (!services_.share) {
            // On success outcome.message holds the file's path, not an error. With no share
            // function the path is shown to the user; otherwise it is handed to share, and the
            // signal carries it without waiting for the sharing to end.
            finishAction(true, title + QStringLiteral(": ") + outcome.message, kGreen);
        } else {
            services_.share(this, outcome.message, title);
            Q_EMIT actionFinished(true, outcome.message);
        }
    });
}
