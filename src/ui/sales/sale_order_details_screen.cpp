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

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace InvoiceLook;
using namespace LayoutBuilder;
using Move = SaleOrderDetailsState::Move;

QString detailsDate(const QDateTime& t) { return Time::localDay(t.date()); }

QPushButton* stageButton(QWidget* parent, const char* name, const QColor& color)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 4px; padding: 6px 14px; font-weight: 600; }"
                                         "QPushButton:disabled { background: #BDBDBD; }")
                              .arg(color.name()));
    return button;
}

QToolButton* barIcon(QWidget* parent, const char* name, const char* icon, const QColor& color)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 20, color));
    return button;
}

// One small information row: the icon, the label in small grey letters and
// under it the value in bold on one line, cut with an ellipsis.
QWidget* infoRow(QWidget* parent, const char* icon, QLabel*& caption, QLabel*& value, const char* valueName)
{
    auto* host = new QWidget(parent);
    caption = text(host, {}, "secondary");
    caption->setStyleSheet(QStringLiteral("font-size: 11px;"));
    value = text(host, {});
    value->setObjectName(QString::fromLatin1(valueName));
    value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // One line that the column's width cuts.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    host->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QLabel* mark = MaterialIcons::label(host, QString::fromLatin1(icon), 18, kGrey);
    Row{Aligned{mark, Qt::AlignTop}, Stretched{Column{caption, value}.spacing(0), 1}}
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

QVBoxLayout* columnOn(QWidget* host, int spacing = -1)
{
    Column column{};
    column.noMargins();
    if (spacing >= 0) column.spacing(spacing);
    return static_cast<QVBoxLayout*>(column.attachTo(host));
}

}  // namespace

SaleOrderDetailsScreen::SaleOrderDetailsScreen(SaleOrder order, SaleOrderScreenServices services, QWidget* parent)
    : DocumentDetailsPage("saleOrderDetailsScreen", false, parent),
      services_(std::move(services)),
      state_(std::move(order), {services_.orders, services_.invoices, services_.store, services_.makePdf})
{
    build();
    showTexts();
    showOrder();
    connect(&state_, &DocumentScreenState::changed, this, &SaleOrderDetailsScreen::showOrder);
    connect(&state_, &DocumentScreenState::busyChanged, this, &SaleOrderDetailsScreen::showButtons);
    connect(&state_, &SaleOrderDetailsState::linesChanged, this, &SaleOrderDetailsScreen::showLines);
    connect(&state_, &SaleOrderDetailsState::totalChanged, this, &SaleOrderDetailsScreen::showTotal);
    connect(&state_, &DocumentScreenState::loaded, this, [this] {
        dropRows();
        showOrder();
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
    productsTitle_ = caption(page, "font-size: 15px; font-weight: 600;");
    count_ = text(page, {}, "secondary");
    count_->setObjectName(QStringLiteral("lineCount"));
    auto* lineHeaderHost = new QWidget(page);
    lineHeader_ = columnOn(lineHeaderHost);
    auto* lineRowsHost = new QWidget(page);
    lineRows_ = columnOn(lineRowsHost, 6);
    for (const Entry& part :
         {Entry(header), Entry(Row{productsTitle_, Stretch{}, count_}), Entry(lineHeaderHost), Entry(lineRowsHost),
          Entry(buildNotes(page)), Entry(buildTotal(page)), Entry(buildPayment(page)), Entry(Stretch{})})
        part.addTo(body);
}

QLayout* SaleOrderDetailsScreen::buildBar()
{
    QToolButton* back = makeBack(this);
    confirm_ = stageButton(this, "confirmOrder", kPurple);
    invoiceButton_ = stageButton(this, "createInvoice", kGreen);
    cancel_ = stageButton(this, "cancelOrder", kRed);
    reset_ = stageButton(this, "resetToDraft", kBlue);
    connect(confirm_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::askConfirm);
    connect(invoiceButton_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::askCreateInvoice);
    connect(cancel_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::askCancel);
    connect(reset_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::resetToDraft);
    print_ = barIcon(this, "printOrder", "print", kGrey);
    print_->setVisible(state_.offersPrint());
    connect(print_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::printOrder);
    save_ = barIcon(this, "saveEdits", "save", kPurple);
    connect(save_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::saveOrder);
    delete_ = barIcon(this, "deleteOrder", "delete", kRed);
    connect(delete_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::askDelete);
    return Row{back, confirm_, invoiceButton_, cancel_, reset_, Stretch{}, print_, save_, delete_}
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
    QWidget* customerRow = infoRow(header, "person", customerCaption_, customer_, "orderCustomer");
    QWidget* dateRow = infoRow(header, "calendar_today", dateCaption_, date_, "orderDate");
    deliveryRow_ = infoRow(header, "local_shipping", deliveryCaption_, delivery_, "orderDeliveryDate");
    invoiceRow_ = infoRow(header, "receipt_long", invoiceCaption_, invoiceValue_, "orderInvoice");
    Column{Row{Stretched{number_, 1}, Aligned{stage_, Qt::AlignTop}},
           Row{Stretched{Column{customerRow, dateRow, Stretch{}}, 1},
               Stretched{Column{deliveryRow_, invoiceRow_, Stretch{}}, 1}}
               .spacing(24)}
        .margins(16, 12, 16, 12)
        .attachTo(header);
    return header;
}

QWidget* SaleOrderDetailsScreen::buildNotes(QWidget* page)
{
    notesHost_ = new QWidget(page);
    notesCaption_ = caption(notesHost_, "font-size: 15px; font-weight: 600;");
    QFrame* notesCard = card(notesHost_);
    notes_ = text(notesCard, {});
    notes_->setObjectName(QStringLiteral("orderNotes"));
    notes_->setWordWrap(true);
    Column{notes_}.margins(16, 10, 16, 10).attachTo(notesCard);
    Column{notesCaption_, notesCard}.noMargins().attachTo(notesHost_);
    return notesHost_;
}

QWidget* SaleOrderDetailsScreen::buildTotal(QWidget* page)
{
    QFrame* totalCard = card(page);
    totalCaption_ = caption(totalCard, "font-weight: 600;");
    total_ = caption(totalCard, "font-size: 16px; font-weight: 700;");
    total_->setObjectName(QStringLiteral("orderTotal"));
    Row{totalCaption_, Stretch{}, total_}.margins(16, 10, 16, 10).attachTo(totalCard);
    return totalCard;
}

QWidget* SaleOrderDetailsScreen::buildPayment(QWidget* page)
{
    QFrame* paymentCard = card(page);
    paymentHost_ = paymentCard;
    paymentCaption_ = text(paymentCard, {}, "secondary");
    payment_ = caption(paymentCard, "font-weight: 600;");
    payment_->setObjectName(QStringLiteral("orderPaymentMethod"));
    Row{paymentCaption_, Stretch{}, payment_}.margins(16, 10, 16, 10).attachTo(paymentCard);
    return paymentCard;
}

void SaleOrderDetailsScreen::showTexts()
{
    confirm_->setText(L::in(this).confirmOrder());
    invoiceButton_->setText(L::in(this).createInvoice());
    cancel_->setText(L::in(this).cancel());
    reset_->setText(L::in(this).resetToDraft());
    backButton()->setToolTip(L::in(this).back());
    print_->setToolTip(L::in(this).print());
    save_->setToolTip(L::in(this).saveEdits());
    delete_->setToolTip(L::in(this).productTemplatesDelete());
    customerCaption_->setText(L::in(this).customer());
    dateCaption_->setText(L::in(this).orderDate());
    deliveryCaption_->setText(L::in(this).deliveryDate());
    invoiceCaption_->setText(L::in(this).invoice());
    productsTitle_->setText(L::in(this).menuProducts());
    notesCaption_->setText(L::in(this).notes());
    totalCaption_->setText(L::in(this).total());
    paymentCaption_->setText(L::in(this).paymentMethod());
    showBackArrow();
}

void SaleOrderDetailsScreen::retranslate()
{
    showTexts();
    dropRows();
    showOrder();
}

void SaleOrderDetailsScreen::showOrder()
{
    const SaleOrder& o = order();
    showButtons();
    number_->setText(o.name);
    const QColor color = stageColor(o.stage);
    stage_->setText(stageText(this, o.stage));
    stage_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 36);"
                                         " border: 1px solid %1; border-radius: 4px; padding: 2px 8px;"
                                         " font-size: 12px; font-weight: 600; }")
                              .arg(color.name())
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    customer_->setText(o.partnerName);
    date_->setText(BidiText::leftToRightIn(this, detailsDate(o.orderDate)));
    deliveryRow_->setVisible(o.deliveryDate.has_value());
    if (o.deliveryDate) delivery_->setText(BidiText::leftToRightIn(this, detailsDate(*o.deliveryDate)));
    invoiceRow_->setVisible(state_.invoice().has_value());
    if (state_.invoice()) invoiceValue_->setText(BidiText::leftToRightIn(this, state_.invoice()->name));
    const QString notes = o.notes.value_or(QString());
    notesHost_->setVisible(!notes.trimmed().isEmpty());
    notes_->setText(notes);
    showTotal();
    const QString method = o.paymentMethodName.value_or(QString());
    paymentHost_->setVisible(!method.isEmpty());
    payment_->setText(method);
    showLines();
    LeadingAlignment::apply(this);
}

void SaleOrderDetailsScreen::showTotal()
{
    total_->setText(BidiText::leftToRightIn(this, services_.currency.format(order().amountTotal)));
}

void SaleOrderDetailsScreen::showButtons()
{
    confirm_->setVisible(state_.offersConfirm());
    invoiceButton_->setVisible(state_.offersCreateInvoice());
    cancel_->setVisible(state_.offersCancel());
    reset_->setVisible(state_.offersReset());
    save_->setVisible(state_.linesEditable());
    for (QPushButton* b : {confirm_, invoiceButton_, cancel_, reset_}) b->setEnabled(!state_.isBusy());
}

void SaleOrderDetailsScreen::dropRows() { rows_.clear(); }

void SaleOrderDetailsScreen::showLines()
{
    const auto& lines = state_.lines();
    count_->setText(BidiText::ownDirectionIn(this, itemsText(this, lines.size())));
    const bool editable = state_.linesEditable();
    bool same = rows_.size() == lines.size() &&
                std::none_of(rows_.begin(), rows_.end(),
                             [editable](const SaleOrderLineRow* r) { return r->isEditable() != editable; });
    for (std::size_t i = 0; same && i < rows_.size(); ++i) same = rows_[i]->line() == lines[i];
    if (same) {
        for (SaleOrderLineRow* r : rows_) r->refresh();
        return;
    }
    clearRows(lineRows_);
    clearRows(lineHeader_);
    lineHeader_->addWidget(SaleOrderLineRow::header(lineHeader_->parentWidget()));
    rows_.clear();
    const SaleOrderLines::Choices& choices = state_.choices();
    for (const auto& line : lines) {
        auto* row = new SaleOrderLineRow(line, choices.units, choices.taxRates, editable, lineRows_->parentWidget());
        SaleOrderLineRow::connectTo(row, this, &state_.lines(),
                                    {[this] { saveOrder(); }, [this](std::size_t j) { removeLine(j); },
                                     [this](std::size_t j) { pickProductFor(j); },
                                     [this](std::size_t j, long long unitId) { changeUnit(j, unitId); }});
        lineRows_->addWidget(row);
        rows_.push_back(row);
    }
}

DocumentScreenState::Ended SaleOrderDetailsScreen::savedEnding()
{
    return [this](const Outcome& outcome) {
        if (!outcome.ok()) SnackBar::showColored(this, L::in(this).errorSavingOrder(outcome.message), kRed);
        Q_EMIT saved(outcome.ok());
    };
}

void SaleOrderDetailsScreen::saveOrder() { state_.saveLines(savedEnding()); }

void SaleOrderDetailsScreen::removeLine(std::size_t index) { state_.removeLine(index, savedEnding()); }

void SaleOrderDetailsScreen::changeUnit(std::size_t index, long long unitId)
{
    state_.changeUnit(index, unitId, savedEnding());
}

void SaleOrderDetailsScreen::replaceProduct(std::size_t index, const ProductItem& item)
{
    state_.replaceProduct(index, item, savedEnding());
}

void SaleOrderDetailsScreen::pickProductFor(std::size_t index)
{
    if (!state_.linesEditable() || index >= state_.lines().size()) return;
    auto* picker = new ProductPickerDialog(false, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    const std::weak_ptr<SaleOrderLine> line = state_.lines()[index];
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        const auto chosen = line.lock();
        if (!chosen || picker->chosen().empty()) return;
        const auto& lines = state_.lines();
        const auto at = std::find(lines.begin(), lines.end(), chosen);
        if (at != lines.end()) replaceProduct(static_cast<std::size_t>(at - lines.begin()), picker->chosen().front());
    });
    picker->open();
}

void SaleOrderDetailsScreen::runMove(Move move, const QString& success, const QColor& color, bool showErrors)
{
    state_.move(move, [this, success, color, showErrors](const Outcome& outcome) {
        if (outcome.ok())
            finishAction(true, success, color);
        else if (outcome.kind == Outcome::Kind::failed && showErrors)
            finishAction(false, L::in(this).errorPrefix() + outcome.message, kRed);
        else
            Q_EMIT actionFinished(false, outcome.message);
    });
}

void SaleOrderDetailsScreen::ask(const char* name, const QString& title, const QString& question, const QString& yes,
                                 bool danger, void (SaleOrderDetailsScreen::*answer)())
{
    if (isBusy()) return;
    auto* dialog = new ConfirmationDialog(this, title, question, L::in(this).cancel(), yes, danger);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, answer);
    dialog->open();
}

void SaleOrderDetailsScreen::askConfirm()
{
    ask("confirmOrderQuestion", L::in(this).confirm(), L::in(this).confirmOrderMessage(), L::in(this).confirm(), false,
        &SaleOrderDetailsScreen::confirmOrder);
}

void SaleOrderDetailsScreen::confirmOrder() { runMove(Move::confirm, L::in(this).orderConfirmed(), kGreen, true); }

void SaleOrderDetailsScreen::askCreateInvoice()
{
    if (isBusy()) return;
    if (state_.isInvoiced()) {
        SnackBar::showMessage(this, L::in(this).invoiceAlreadyCreated());
        return;
    }
    ask("createInvoiceQuestion", L::in(this).createInvoice(), L::in(this).createInvoiceMessage(), L::in(this).create(),
        false, &SaleOrderDetailsScreen::createInvoice);
}

void SaleOrderDetailsScreen::createInvoice()
{
    runMove(Move::createInvoice, L::in(this).invoiceCreatedSuccessfully(), kGreen, true);
}

void SaleOrderDetailsScreen::askCancel()
{
    ask("cancelOrderQuestion", L::in(this).cancel(), L::in(this).cancelThisOrder(), L::in(this).cancelOrder(), true,
        &SaleOrderDetailsScreen::cancelOrder);
}

void SaleOrderDetailsScreen::cancelOrder() { runMove(Move::cancel, L::in(this).orderCancelled(), kOrange, false); }

void SaleOrderDetailsScreen::resetToDraft() { runMove(Move::resetToDraft, L::in(this).resetToDraft(), kGreen, false); }

void SaleOrderDetailsScreen::askDelete()
{
    ask("deleteOrderQuestion", L::in(this).confirm(), L::in(this).deleteOrderMessage(),
        L::in(this).productTemplatesDelete(), true, &SaleOrderDetailsScreen::deleteOrder);
}

void SaleOrderDetailsScreen::deleteOrder()
{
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
    const QString title =
        (state_.isQuotation() ? L::in(this).quotation() : L::in(this).saleOrder()) + QLatin1Char(' ') + order().name;
    state_.makePdf([this, title](const Outcome& outcome) {
        if (!outcome.ok()) {
            finishAction(false, L::in(this).errorGeneratingPdfMessage(outcome.message), kRed);
        } else if (!services_.share) {
            finishAction(true, title + QStringLiteral(": ") + outcome.message, kGreen);
        } else {
            services_.share(this, outcome.message, title);
            Q_EMIT actionFinished(true, outcome.message);
        }
    });
}
