/*
 * Lets the user pick a sold order, set how much of each of its lines to give back, and hands the
 * resulting refund lines to whoever opened the screen. The state of the choice lives in picker_:
 * the handlers change it first and then rebuild the list or the table from it, so the widgets hold
 * no state of their own to keep in step. Orders are read directly on the UI thread, while an
 * order's refund history is read in a job that history_ tracks. Each way out goes through finish,
 * which stores the result and signals once.
 */
#include "ui/shifts/refund_orders_screen.h"

#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refundable_orders.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/signed_in_user.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QColor kRefundRed(0xC6, 0x28, 0x28);
// The rows and cards chosen for the refund and those refunded in full: tints over the theme's
// surface, so that their texts keep the theme's colour.
const QColor kChosenTint(229, 57, 53, 41);
const QColor kSpentTint(127, 127, 127, 41);

// Writes a colour for a style sheet with its alpha as a fraction. The alpha of 41 in the tints is
// 41 / 255, about 0.16, so kChosenTint becomes rgba(229, 57, 53, 0.16...) and the surface below
// shows through.
QString styleColor(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

QLabel* refundLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    return PlainLabel::make(text, parent, style, false);
}

QToolButton* barButton(QWidget* parent, const char* name, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The icon takes the parent's text colour as it is now; it is a finished picture and does not
    // follow a later change of the palette.
    button->setIcon(MaterialIcons::icon(icon, 20, parent->palette().color(QPalette::WindowText)));
    return button;
}

// A widget of a table cell, tinted as its row; only the cell itself is tinted: its labels and
// buttons keep their own looks.
QWidget* tintedCell(const char* name, const QColor& background)
{
    // Made without a parent: setCellWidget later gives the cell to the table, which then owns it.
    // The object name doubles as the selector of the style sheet, so it has to be a plain
    // identifier.
    auto* cell = new QWidget;
    cell->setObjectName(QString::fromLatin1(name));
    cell->setAttribute(Qt::WA_StyledBackground);
    cell->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(QString::fromLatin1(name), styleColor(background)));
    return cell;
}

QColor rowBackground(const RefundPicker::Line& line)
{
    // Being chosen wins over the rest. A line with a quantity to refund is red, an untouched one
    // that can still be refunded is transparent, and one with nothing left is grey.
    return line.chosen() ? kChosenTint : line.refundable ? QColor(Qt::transparent) : kSpentTint;
}

// The product's name (struck through once refunded in full), its discount and what was refunded of it.
QWidget* productCell(const RefundPicker::Line& line, const QObject* context)
{
    QWidget* product = tintedCell("lineProductCell", rowBackground(line));
    auto* name = refundLabel(line.sold->productName, product);
    name->setObjectName(QStringLiteral("productName"));
    if (!line.refundable) {
        QFont struck = name->font();
        struck.setStrikeOut(true);
        name->setFont(struck);
        name->setStyleSheet(QStringLiteral("color: grey;"));
    }
    // The two notes stay null when they do not apply and are still listed in the Column below. A
    // line sold without a discount and not refunded before thus shows its name alone.
    QLabel* discount = nullptr;
    if (line.sold->discount > 0) {
        discount = refundLabel(L::in(context).refundDiscountNote(RefundPicker::decimalText(line.sold->discount)),
                               product, QStringLiteral("color: #ef6c00; font-size: 11px;"));
    }
    QLabel* already = nullptr;
    if (line.alreadyRefunded > 0) {
        // Two fixed decimals, so 1.5 refunded before reads as 1.50.
        already = refundLabel(L::in(context).refundAlreadyRefunded(QString::number(line.alreadyRefunded, 'f', 2)),
                              product, QStringLiteral("color: #c62828; font-size: 11px; font-style: italic;"));
        already->setObjectName(QStringLiteral("alreadyRefunded"));
    }
    Column{name, discount, already}.margins(6, 2, 6, 2).attachTo(product);
    return product;
}

QTableWidgetItem* tintedItem(const QString& text, const QColor& background, bool bold)
{
    // Without a parent; setItem hands the item to the table, which deletes it when the cell gets a
    // new one.
    auto* item = new QTableWidgetItem(text);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    item->setBackground(background);
    return item;
}

// An order of the list: its name, customer and time, and its total.
QWidget* orderCard(const PosOrder& order, bool chosen, const QString& total, const QWidget* screen)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("orderCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The chosen order is marked by the card's own style, not by the list's selection, so a new
    // choice shows only after the list is rebuilt.
    card->setStyleSheet(
        chosen ? QStringLiteral("#orderCard { background: %1; border-radius: 6px; }").arg(styleColor(kChosenTint))
               : QStringLiteral("#orderCard { background: palette(base); border-radius: 6px; }"));
    QLabel* name = refundLabel(
        order.name, card,
        chosen ? QStringLiteral("font-weight: bold; color: #b71c1c;") : QStringLiteral("font-weight: bold;"));
    // An order without a customer name gets the walk-in text. The time is wrapped to run left to
    // right, since otherwise its digits and slash could change places within a right-to-left line.
    QLabel* customer = refundLabel(order.partnerName.value_or(L::in(screen).walkInCustomer()) + QStringLiteral(" · ") +
                                       BidiText::leftToRightIn(screen, RefundOrdersScreen::cardTime(order.dateOrder)),
                                   card, QStringLiteral("color: grey; font-size: 12px;"));
    Row{
        Stretched{Column{name, customer}, 1},
        refundLabel(total, card, QStringLiteral("font-weight: bold;")),
    }
        .attachTo(card);
    return card;
}

// The quantity to give back between a minus and a plus, a tap on it opening the quantity dialog;
// "Fully Refunded" once nothing remains.
QWidget* quantityCell(RefundOrdersScreen* screen, int position, const RefundPicker::Line& line)
{
    QWidget* cell = tintedCell("lineQuantityCell", rowBackground(line));
    // A line with nothing left gets a text instead of the buttons, so its quantity cannot be
    // changed from the table.
    if (!line.refundable) {
        Row{refundLabel(L::in(screen).refundFullyRefunded(), cell, QStringLiteral("color: grey;"))}
            .margins(4, 0, 4, 0)
            .attachTo(cell);
        return cell;
    }
    const bool chosen = line.chosen();
    auto* minus = new QToolButton(cell);
    minus->setObjectName(QStringLiteral("minusButton"));
    minus->setIcon(MaterialIcons::icon(QStringLiteral("remove_circle_outline"), 20,
                                       chosen ? kRefundRed : QColor(0x9E, 0x9E, 0x9E)));
    // The handler keeps the row's position and asks the screen for the quantity when pressed, not
    // when built. From 2 it asks for 1; whether a step below zero or above the remainder is
    // allowed is left to the picker, through updateRefundQuantity.
    QObject::connect(minus, &QToolButton::clicked, screen, [screen, position] {
        screen->updateRefundQuantity(position, screen->refundQuantity(position) - 1);
    });
    auto* amount = new QToolButton(cell);
    amount->setObjectName(QStringLiteral("quantityButton"));
    amount->setText(RefundLines::quantityText(line.quantity));
    amount->setAutoRaise(true);
    amount->setStyleSheet(chosen ? QStringLiteral("font-weight: bold; text-decoration: underline; color: #b71c1c;")
                                 : QStringLiteral("font-weight: bold; text-decoration: underline;"));
    QObject::connect(amount, &QToolButton::clicked, screen,
                     [screen, position] { screen->showQuantityDialog(position); });
    auto* plus = new QToolButton(cell);
    plus->setObjectName(QStringLiteral("plusButton"));
    plus->setIcon(MaterialIcons::icon(QStringLiteral("add_circle_outline"), 20, QColor(0x15, 0x65, 0xC0)));
    // A successful step rebuilds the table and replaces the cell that holds this very button. Qt
    // releases a replaced cell widget with deleteLater, so the button outlives its own click.
    QObject::connect(plus, &QToolButton::clicked, screen, [screen, position] {
        screen->updateRefundQuantity(position, screen->refundQuantity(position) + 1);
    });
    Row{minus, amount, plus}.margins(4, 0, 4, 0).attachTo(cell);
    return cell;
}

}  // namespace

RefundOrdersScreen::RefundOrdersScreen(RefundableOrders& refundable, PosOrderService& orders, SignedInUser& signedIn,
                                       const CurrencyFormat& currency, QWidget* parent)
    : QWidget(parent),
      refundable_(refundable),
      orders_(orders),
      signedIn_(signedIn),
      currencyFormat_(currency),
      orderPanel_{.search = new QLineEdit(this),
                  .dateButton = new QToolButton(this),
                  .clearDay = new QToolButton(this),
                  .list = new QListWidget(this),
                  .older = new QPushButton(L::in(this).refundLoadOlderOrders(), this),
                  .emptyText = refundLabel(L::in(this).refundNoPaidOrders(), this, QStringLiteral("color: grey;"))},
      linePanel_{.placeholder = new QWidget(this),
                 .panel = new QWidget(this),
                 .header = refundLabel(QString(), this, QStringLiteral("font-size: 20px; font-weight: bold;")),
                 .created = refundLabel(QString(), this, QStringLiteral("color: grey;")),
                 .table = new QTableWidget(this),
                 .cancel = new QPushButton(this),
                 .confirm = new QPushButton(this)}
{
    // The widgets exist already from the initialiser list, with the screen as parent; from here on
    // they are named, connected and laid out.
    setObjectName(QStringLiteral("refundOrdersScreen"));
    // "Back" points towards the leading edge, which is the right one in a right-to-left layout.
    // The direction is read once, at construction.
    QToolButton* back = barButton(
        this, "backButton",
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"));
    connect(back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
    QToolButton* refresh = barButton(this, "refreshButton", QStringLiteral("refresh"));
    refresh->setToolTip(L::in(this).refresh());
    connect(refresh, &QToolButton::clicked, this, [this] { loadData(); });
    QWidget* left = buildOrdersPanel();
    buildLinesPanel();
    auto* right = new QWidget(this);
    Column{linePanel_.placeholder, linePanel_.panel}.noMargins().attachTo(right);
    // The two sides share the width 2 to 3, so the orders get two fifths and the lines three
    // fifths.
    Column{
        Row{back, Stretch{1}, refresh},
        Stretched{Row{Stretched{left, 2}, Stretched{right, 3}}, 1},
    }
        .margins(12, 8, 12, 12)
        .attachTo(this);

    currency_ = currencyFormat_.symbol();
    // Has to come last: it writes the date button's text, fills the list and makes the first read,
    // all of which need the panels built above. No day means the newest page of orders rather than
    // a single day.
    selectDay(std::nullopt);
}

QWidget* RefundOrdersScreen::buildOrdersPanel()
{
    orderPanel_.search->setObjectName(QStringLiteral("searchField"));
    orderPanel_.search->setPlaceholderText(L::in(this).refundSearchHint());
    orderPanel_.search->setClearButtonEnabled(true);
    orderPanel_.search->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, Qt::gray),
                                  QLineEdit::LeadingPosition);
    // The search runs at each change of the text without a pause, as the handler filters what the
    // picker already holds and reads nothing from the store.
    connect(orderPanel_.search, &QLineEdit::textChanged, this, [this](const QString& text) {
        picker_.setSearch(text);
        rebuildList();
    });
    orderPanel_.dateButton->setObjectName(QStringLiteral("dateButton"));
    orderPanel_.dateButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    orderPanel_.dateButton->setIcon(
        MaterialIcons::icon(QStringLiteral("calendar_today"), 18, QColor(0x15, 0x65, 0xC0)));
    connect(orderPanel_.dateButton, &QToolButton::clicked, this, [this] { openDatePicker(); });
    orderPanel_.clearDay->setObjectName(QStringLiteral("clearDayButton"));
    orderPanel_.clearDay->setIcon(MaterialIcons::icon(QStringLiteral("clear"), 18, Qt::gray));
    connect(orderPanel_.clearDay, &QToolButton::clicked, this, [this] { selectDay(std::nullopt); });
    orderPanel_.list->setObjectName(QStringLiteral("orderList"));
    orderPanel_.list->setSpacing(2);
    // The clicked item is turned into its row, which equals the index in picker_.shown(), because
    // rebuildList adds one item for each shown order in the same order.
    connect(orderPanel_.list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectOrder(orderPanel_.list->row(item)); });
    orderPanel_.older->setObjectName(QStringLiteral("olderButton"));
    orderPanel_.older->setFlat(true);
    connect(orderPanel_.older, &QPushButton::clicked, this, [this] { loadOlder(); });
    auto* left = new QWidget(this);
    Column{
        orderPanel_.search,
        Row{orderPanel_.dateButton, orderPanel_.clearDay, Stretch{1}},
        Aligned{orderPanel_.emptyText, Qt::AlignHCenter},
        Stretched{orderPanel_.list, 1},
        orderPanel_.older,
    }
        .noMargins()
        .attachTo(left);
    return left;
}

// Prepares both faces of the right side: the placeholder that asks for an order and the panel with
// the lines. Which one shows is decided by rebuildLines.
void RefundOrdersScreen::buildLinesPanel()
{
    auto* receiptIcon = new QLabel(linePanel_.placeholder);
    receiptIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("receipt_long"), 64, QColor(0xBD, 0xBD, 0xBD)));
    Column{
        Stretch{1},
        Aligned{receiptIcon, Qt::AlignHCenter},
        Aligned{refundLabel(L::in(this).selectOrderToRefund(), linePanel_.placeholder,
                            QStringLiteral("color: grey; font-size: 16px;")),
                Qt::AlignHCenter},
        Stretch{1},
    }
        .attachTo(linePanel_.placeholder);

    linePanel_.table->setObjectName(QStringLiteral("lineTable"));
    // The columns here are matched by number in rebuildLines: 0 holds the product widget, 1 the
    // price, 2 the remainder and 3 the quantity widget. Moving a column means changing both places
    // and the resize modes below.
    linePanel_.table->setColumnCount(4);
    linePanel_.table->setHorizontalHeaderLabels(
        {L::in(this).product(), L::in(this).price(), L::in(this).remaining(), L::in(this).refundQty()});
    linePanel_.table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    linePanel_.table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    linePanel_.table->verticalHeader()->hide();
    // Cells are not edited in place; a quantity changes through the buttons of column 3 or the
    // quantity dialog, so each change passes the picker's limits.
    linePanel_.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linePanel_.table->setSelectionMode(QAbstractItemView::NoSelection);
    linePanel_.cancel->setObjectName(QStringLiteral("cancelButton"));
    linePanel_.cancel->setText(L::in(this).cancel());
    connect(linePanel_.cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    linePanel_.confirm->setObjectName(QStringLiteral("confirmButton"));
    linePanel_.confirm->setText(L::in(this).refundSelected());
    linePanel_.confirm->setIcon(MaterialIcons::icon(QStringLiteral("keyboard_return"), 18, Qt::white));
    linePanel_.confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: #c62828; color: white; padding: 8px 16px; border-radius: 4px; }"));
    connect(linePanel_.confirm, &QPushButton::clicked, this, [this] { confirmRefund(); });
    Column{linePanel_.header, linePanel_.created, Stretched{linePanel_.table, 1},
           Row{Stretch{1}, linePanel_.cancel, linePanel_.confirm}}
        .noMargins()
        .attachTo(linePanel_.panel);
    // Hidden until an order is chosen; until then the placeholder has the space to itself.
    linePanel_.panel->hide();
}

// Waits for a running history read, so that the job does not go on using the order service after
// the screen has gone. Destruction can therefore block for as long as that read takes.
RefundOrdersScreen::~RefundOrdersScreen() { history_.waitForFinished(); }

// Day and month without leading zeros, the time with them: the fifth of March at seven past two in
// the afternoon gives "5/3 14:07". The time is printed as given, with no change of zone here.
QString RefundOrdersScreen::cardTime(const QDateTime& at) { return at.toString(QStringLiteral("d/M HH:mm")); }

QString RefundOrdersScreen::money(double amount) const
{
    // The space belongs to the symbol, so an amount without a currency does not start with a
    // blank.
    return (currency_.isEmpty() ? QString() : currency_ + QStringLiteral(" ")) + CurrencyFormat::amountText(amount);
}

void RefundOrdersScreen::showError(const QString& text, int ms) { SnackBar::showColored(this, text, kRefundRed, ms); }

// Reads the orders anew, either all of the picked day or the first page, and takes the currency
// symbol afresh for the amounts. If a read throws, the picker is not given new orders and the list
// is not rebuilt, so the rows on screen stay and a message explains why.
void RefundOrdersScreen::loadData()
{
    try {
        currency_ = currencyFormat_.symbol();
        if (const std::optional<QDate> day = picker_.day()) {
            picker_.showDay(refundable_.ofDay(*day));
        } else {
            picker_.showPage(refundable_.page());
        }
        rebuildList();
    } catch (const std::exception& e) {
        showError(L::in(this).errorLoadingOrdersPrefix() + QString::fromUtf8(e.what()));
    }
}

void RefundOrdersScreen::loadOlder()
{
    // The button is hidden when there is nothing older, but the test also covers a direct call.
    // The next page is asked for by the id the picker names, not by a page number, and is added to
    // the orders already there.
    if (!picker_.canLoadOlder()) return;
    try {
        picker_.addOlder(refundable_.page(picker_.nextBeforeId()));
        rebuildList();
    } catch (const std::exception& e) {
        showError(L::in(this).errorLoadingOrdersPrefix() + QString::fromUtf8(e.what()));
    }
}

void RefundOrdersScreen::selectDay(std::optional<QDate> day)
{
    // The day goes into the picker first, because loadData reads it from there to choose between a
    // day and a page. The same path serves a picked day, the clear button and the first load.
    picker_.setDay(day);
    orderPanel_.dateButton->setText(day ? QStringLiteral("%1/%2/%3").arg(day->day()).arg(day->month()).arg(day->year())
                                        : L::in(this).refundDateAll());
    // The clear button shows only while a day is set, so it cannot be pressed without effect.
    orderPanel_.clearDay->setVisible(day.has_value());
    loadData();
}

void RefundOrdersScreen::openDatePicker()
{
    // One date dialog at a time; a second press while it is open does nothing.
    if (dateDialog_) return;
    const QDate today = Clock::now().date();
    // Opens on the day already set, or on today if there is none, and allows no day after today.
    // Only picked is handled, so leaving the dialog keeps the current list.
    auto* dialog = DatePickDialog::pick(this, QStringLiteral("dateDialog"),
                                        {.selected = picker_.day().value_or(today),
                                         .first = QDate(2020, 1, 1),
                                         .last = today,
                                         .cancelText = L::in(this).cancel(),
                                         .okText = L::in(this).ok()});
    connect(dialog, &DatePickDialog::picked, this, [this](const QDate& day) { selectDay(day); });
    dateDialog_ = dialog;
}

void RefundOrdersScreen::rebuildList()
{
    // The cards are thrown away and made again from the picker, which keeps list rows and shown
    // orders in step. Clearing also removes the widgets set on the old items.
    orderPanel_.list->clear();
    orderPanel_.emptyText->setVisible(picker_.shown().empty());
    orderPanel_.older->setVisible(picker_.canLoadOlder());
    for (const PosOrder& order : picker_.shown()) {
        QWidget* card = orderCard(order, picker_.isChosen(order), money(order.amountTotal), this);
        auto* item = new QListWidgetItem(orderPanel_.list);
        // An item does not take its height from the widget placed on it, so the card's size has to
        // be handed over, or the row would be too low for its texts.
        item->setSizeHint(card->sizeHint());
        orderPanel_.list->setItemWidget(item, card);
    }
}

void RefundOrdersScreen::selectOrder(int shownIndex)
{
    // Refuses an index outside the shown orders, and any click while a history read is pending, so
    // two reads cannot finish in the wrong order and leave the earlier order chosen.
    if (shownIndex < 0 || shownIndex >= static_cast<int>(picker_.shown().size()) || history_.isPending()) return;
    // A copy, not a reference: the list in the picker may be replaced before the answer arrives,
    // and the callback has to choose the order that was clicked.
    const PosOrder order = picker_.shown()[static_cast<std::size_t>(shownIndex)];
    // The refund history is read off the UI thread (its first read of a run
    // checks every stored line), behind a ring that cannot be dismissed.
    auto* busy = new BusyDialog(this, QString());
    busy->setObjectName(QStringLiteral("historyBusy"));
    busy->open();
    PosOrderService* orders = &orders_;
    const long long id = order.id.value_or(0);
    const auto apply = [this, busy, order](const History& history) {
        // The ring is taken away first, on success and failure alike, or the screen would stay
        // blocked. After a failure the earlier choice and its lines remain, since the picker is
        // not touched.
        busy->finish();
        if (!history.error.isEmpty()) {
            showError(L::in(this).refundErrorCheckingHistory(history.error));
            return;
        }
        picker_.choose(order, history.refunded);
        rebuildList();
        rebuildLines();
        Q_EMIT orderSelected();
    };
    history_ = AsyncRun::run(
        this,
        [orders, id] {
            History history;
            try {
                history.refunded = orders->getRefundedQuantities(id);
            } catch (const std::exception& e) {
                history.error = QString::fromUtf8(e.what());
                // An empty error text stands for success in the callback, so an exception without
                // a message is given one. Otherwise the order would be offered as if nothing had
                // been refunded of it.
                if (history.error.isEmpty()) history.error = QStringLiteral("unknown error");
            }
            return history;
        },
        apply);
}

void RefundOrdersScreen::rebuildLines()
{
    const std::optional<PosOrder>& chosen = picker_.chosen();
    // Exactly one of the two faces shows. Without a chosen order the method stops here and leaves
    // the hidden table as it was.
    linePanel_.placeholder->setVisible(!chosen);
    linePanel_.panel->setVisible(chosen.has_value());
    if (!chosen) return;
    linePanel_.header->setText(L::in(this).refund() + QStringLiteral(": ") + chosen->name);
    // Sixteen characters reach up to the minutes, so YYYY-MM-DDTHH:MM:SS becomes YYYY-MM-DD HH:MM.
    linePanel_.created->setText(L::in(this).created() + QStringLiteral(": ") +
                                Time::toLocalIso(chosen->dateOrder).left(16).replace(u'T', u' '));
    linePanel_.table->setRowCount(picker_.lineCount());
    for (int i = 0; i < picker_.lineCount(); ++i) {
        // The row number is also the picker's line position, which quantityCell builds into its
        // handlers. Rows must therefore not be sorted or left out here.
        const RefundPicker::Line line = picker_.line(i);
        const QColor background = rowBackground(line);
        linePanel_.table->setCellWidget(i, 0, productCell(line, this));
        linePanel_.table->setItem(i, 1, tintedItem(money(line.sold->priceUnit), background, false));
        linePanel_.table->setItem(i, 2, tintedItem(RefundLines::quantityText(line.remaining), background, true));
        linePanel_.table->setCellWidget(i, 3, quantityCell(this, i, line));
    }
    // Comes after the cells are filled, as the height follows from their contents, such as a
    // product with both notes under its name.
    linePanel_.table->resizeRowsToContents();
}

void RefundOrdersScreen::updateRefundQuantity(int position, double quantity)
{
    // The picker decides. An ignored change leaves the screen alone, one above the remainder
    // brings a message with the quantity still available, and an accepted one redraws all the
    // lines with their new tints and numbers.
    switch (picker_.setQuantity(position, quantity)) {
        case RefundPicker::Change::ignored:
            return;
        case RefundPicker::Change::tooMuch:
            showError(RefundLines::tooMuchMessage(picker_.line(position).remaining), 2000);
            return;
        case RefundPicker::Change::set:
            rebuildLines();
            return;
    }
}

void RefundOrdersScreen::showQuantityDialog(int position)
{
    // Takes a position within the chosen order's lines and opens one dialog at a time. The dialog
    // belongs to the screen and not to the table cell, so it survives the rebuild of its row.
    if (position < 0 || position >= picker_.lineCount() || quantityDialog_) return;
    quantityDialog_ = new QDialog(this);
    quantityDialog_->setObjectName(QStringLiteral("quantityDialog"));
    quantityDialog_->setWindowTitle(L::in(this).refundEnterQuantity());
    quantityDialog_->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new QLineEdit(RefundPicker::decimalText(refundQuantity(position)), quantityDialog_);
    field->setObjectName(QStringLiteral("quantityField"));
    field->setPlaceholderText(L::in(this).quantity());
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The present quantity is selected, so typing replaces it instead of adding digits to it.
    field->selectAll();
    auto* cancel = new QPushButton(L::in(this).cancel(), quantityDialog_);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* set = new QPushButton(L::in(this).refundSet(), quantityDialog_);
    set->setObjectName(QStringLiteral("setButton"));
    set->setDefault(true);
    connect(cancel, &QPushButton::clicked, quantityDialog_, &QDialog::reject);
    connect(set, &QPushButton::clicked, this, [this, field, position] {
        const std::optional<double> value = RefundPicker::parseQuantity(field->text());
        // Text that does not parse as a quantity leaves the dialog open for another try.
        if (!value) return;
        QDialog* dialog = quantityDialog_;
        // The dialog closes after this whether or not the picker took the quantity. With 2
        // remaining, entering 5 closes the dialog, shows the message from updateRefundQuantity and
        // keeps the old quantity.
        updateRefundQuantity(position, *value);
        dialog->accept();
    });
    const QString remaining = QString::number(picker_.line(position).remaining, 'f', 3);
    Column{
        refundLabel(L::in(this).refundEnterQuantity(), quantityDialog_,
                    QStringLiteral("font-weight: bold; font-size: 16px;")),
        refundLabel(L::in(this).refundMaxAvailable(remaining), quantityDialog_),
        refundLabel(L::in(this).quantity(), quantityDialog_),
        field,
        Row{Stretch{1}, cancel, set},
    }
        .attachTo(quantityDialog_);
    quantityDialog_->open();
    field->setFocus();
}

void RefundOrdersScreen::confirmRefund()
{
    if (!picker_.chosen()) return;
    // The right is asked at the moment of confirming; browsing orders and setting quantities does
    // not ask for it here. A refusal keeps the screen and the chosen quantities.
    if (!signedIn_.hasAccess(QStringLiteral("pos.operations.refund"))) {
        showError(L::in(this).refundNoRight(), 3000);
        return;
    }
    // Builds the refund lines from the chosen quantities, stamped with the present time. An empty
    // list means that nothing was chosen, and the hint leaves the screen open.
    std::vector<PosOrderLine> lines = picker_.refundLines(Clock::now());
    if (lines.empty()) {
        SnackBar::showColored(this, L::in(this).refundSelectAtLeastOne(), QColor(0x32, 0x32, 0x32), 4000);
        return;
    }
    finish(std::move(lines));
}

void RefundOrdersScreen::finish(std::optional<std::vector<PosOrderLine>> result)
{
    // The first result counts: a later press of back, cancel or confirm changes nothing and sends
    // no second signal. An empty optional means cancelled, while a confirmed refund carries at
    // least one line.
    if (finished_) return;
    finished_ = true;
    // Stored before the signal, so that a slot on finished can already read the result.
    result_ = std::move(result);
    Q_EMIT finished();
}
