/*
 * Lists stored payments page by page under a bar of filters, and posts or cancels drafts. state_
 * holds the filters, counts and page cursor, body_.model holds the rows read so far, and
 * generation_ numbers the reads. A changed filter goes into state_ and then loadPayments starts a
 * numbered background read; its answer is dropped if a later read has begun. loadMore continues
 * from the cursor as the list nears its end. Counts for the chips are read apart from the rows,
 * and a successful change of state goes through changeState and ends in a new first page.
 */
#include "ui/payments/payments_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/reconciliation_service.h"
#include "core/users/signed_in_user.h"
#include "ui/accounting/ledger_look.h"
#include "ui/payments/back_office_payment_screen.h"
#include "ui/payments/payment_card_delegate.h"
#include "ui/payments/payment_list_model.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const QColor kListGreen(0x2E, 0x7D, 0x32);
const QColor kListRed(0xC6, 0x28, 0x28);
// How long the search waits after a keystroke before it reads.
constexpr int kSearchDelayMs = 250;

// The row prefix keeps the two groups apart, since both have an "all": "state:all" and
// "settlement:all" are different chips.
QString chipKey(const char* row, const char* value)
{
    return QString::fromLatin1(row) + QLatin1Char(':') + QString::fromLatin1(value);
}

// The filters the list opens on: one partner's payments, on the settlement
// chip the opener asks for.
PaymentList::Filters filtersOf(const PaymentsScreen::Options& options)
{
    PaymentList::Filters filters;
    // Without a chip asked for, the default of Filters stands.
    if (options.initialReconciliationFilter) filters.reconciliation = *options.initialReconciliationFilter;
    filters.partnerId = options.partnerId;
    return filters;
}

// A bar of that height that scrolls sideways.
QScrollArea* sideways(QWidget* parent, int height)
{
    // Being resizable, the content fills a wide window; once the window is narrower than the
    // content's minimum width, the sideways scroll bar takes over.
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(height);
    return scroll;
}

}  // namespace

// state_ is built from options_, not from the moved-from parameter, so options_ has to be declared
// before state_ in the class. loadPayments starts the state counts itself, which leaves just the
// settlement counts to start here.
PaymentsScreen::PaymentsScreen(PaymentFormScreen::Services form, LedgerScreenServices ledger, Options options,
                               QWidget* parent)
    : QWidget(parent),
      form_(form),
      ledger_(ledger),
      options_(std::move(options)),
      state_(filtersOf(options_))
{
    build();
    retranslate();
    loadPayments();
    loadSettlementCounts();
}

// The background jobs hold plain pointers to the store and the settlement service, so the screen
// waits for them before it goes. Raising the number first keeps that wait short for page reads; a
// change of state under way is allowed to finish.
PaymentsScreen::~PaymentsScreen()
{
    generation_->fetch_add(1);  // a walk still running ends at its next step
    for (auto& f : work_) f.waitForFinished();
}

// filterBar, chipBar and listPages fill bar_, chips_ and body_, so they have to run before the
// connections below use those widgets.
void PaymentsScreen::build()
{
    LedgerLook::followTheme(this, QStringLiteral("paymentsScreen"));
    auto* bar = new QFrame(this);
    actions_.create = new QPushButton(bar);
    actions_.create->setObjectName(QStringLiteral("createPayment"));
    actions_.create->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none;"
                       " border-radius: 4px; padding: 6px 16px; font-weight: 600; }"));
    actions_.refresh = new QToolButton(bar);
    actions_.refresh->setObjectName(QStringLiteral("refreshPayments"));
    actions_.refresh->setAutoRaise(true);
    actions_.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, LedgerLook::kGrey));
    Row{actions_.create, Stretch{}, actions_.refresh}.margins(16, 8, 16, 8).attachTo(bar);
    QWidget* filters = filterBar();
    QWidget* chips = chipBar();
    auto* listHost = new QWidget(this);
    Column{listPages(listHost)}.margins(10, 0, 10, 6).attachTo(listHost);
    Column{bar, filters, chips, Stretched{listHost, 1}}.spacing(0).noMargins().attachTo(this);

    // Each keystroke restarts the timer, so a burst of typing gives one read. Keys at 0, 100 and
    // 200 ms lead to a read at about 450 ms.
    bar_.searchDelay = new QTimer(this);
    bar_.searchDelay->setSingleShot(true);
    bar_.searchDelay->setInterval(kSearchDelayMs);
    connect(bar_.searchDelay, &QTimer::timeout, this, &PaymentsScreen::loadPayments);
    connect(bar_.search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stored at once, not after the delay, so that a read started meanwhile by another filter
        // already uses the new text.
        state_.setSearch(text);
        bar_.searchDelay->start();
    });
    connect(actions_.create, &QPushButton::clicked, this, [this] { openPayment(std::nullopt); });
    connect(actions_.refresh, &QToolButton::clicked, this, &PaymentsScreen::loadPayments);
    connect(bar_.start, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(bar_.end, &QPushButton::clicked, this, [this] { pickDate(false); });
    connect(bar_.clearStart, &QToolButton::clicked, this, [this] { setStartDate({}); });
    connect(bar_.clearEnd, &QToolButton::clicked, this, [this] { setEndDate({}); });
    // activated comes from the user's choice and not from setCurrentIndex, so setTypeFilter can
    // move the box without starting a second read.
    connect(bar_.type, &QComboBox::activated, this,
            [this](int index) { setTypeFilter(bar_.type->itemData(index).toString()); });
    // The delegate reports row numbers, which openPayment and requestState check against the model
    // before use.
    connect(body_.delegate, &PaymentCardDelegate::openRequested, this, [this](int row) { openPayment(row); });
    connect(body_.delegate, &PaymentCardDelegate::postRequested, this,
            [this](int row) { requestState(row, QString::fromLatin1(Payment::kPosted)); });
    connect(body_.delegate, &PaymentCardDelegate::cancelRequested, this,
            [this](int row) { requestState(row, QString::fromLatin1(Payment::kCancel)); });
    connect(body_.list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The next page is asked for 300 pixels before the end: with a maximum of 2000, from 1700
        // on. The signal fires repeatedly in that zone, and loadMore returns when state_ gives out
        // no cursor.
        if (value >= body_.list->verticalScrollBar()->maximum() - 300) loadMore();
    });
}

// Builds the search, the two date fields, the type box and, when opened for one partner, a chip
// with that partner's name. Captions are left blank for retranslate.
QWidget* PaymentsScreen::filterBar()
{
    // The filter bar, scrolling sideways.
    auto* filterScroll = sideways(this, 52);
    auto* host = new QWidget(filterScroll);
    bar_.search = new QLineEdit(host);
    bar_.search->setObjectName(QStringLiteral("paymentSearch"));
    bar_.search->setClearButtonEnabled(true);
    bar_.search->setFixedWidth(300);
    // Takes the pointers by reference so that one lambda can fill both pairs of members in bar_.
    // The clear button's object name is the field's name with "Clear" added, as in
    // "paymentsStartDateClear".
    const auto dateField = [host](QPushButton*& button, QToolButton*& clear, const QString& name) {
        button = new QPushButton(host);
        button->setObjectName(name);
        button->setFixedWidth(180);
        button->setIcon(MaterialIcons::icon(QStringLiteral("event"), 18, LedgerLook::kGrey));
        clear = new QToolButton(host);
        clear->setObjectName(name + QStringLiteral("Clear"));
        clear->setAutoRaise(true);
        clear->setIcon(MaterialIcons::icon(QStringLiteral("close"), 16, LedgerLook::kGrey));
        // Shown by retranslate once the date is set.
        clear->hide();
    };
    dateField(bar_.start, bar_.clearStart, QStringLiteral("paymentsStartDate"));
    dateField(bar_.end, bar_.clearEnd, QStringLiteral("paymentsEndDate"));
    bar_.typeCaption = PlainLabel::make(QString(), host);
    bar_.type = new QComboBox(host);
    bar_.type->setObjectName(QStringLiteral("paymentsType"));
    bar_.type->setFixedWidth(150);
    // The data of an item is the filter value and its text comes later. retranslate writes the
    // texts by position, so the order of all, inbound, outbound must be the same there.
    bar_.type->addItem(QString(), QStringLiteral("all"));
    bar_.type->addItem(QString(), QString::fromLatin1(Payment::kInbound));
    bar_.type->addItem(QString(), QString::fromLatin1(Payment::kOutbound));
    if (options_.partnerId) {
        bar_.partnerChip = PlainLabel::make(BidiText::ownDirectionIn(this, options_.partnerName), host,
                                            QStringLiteral("background: palette(midlight); border-radius: 12px;"
                                                           " padding: 4px 12px; font-weight: 600;"));
        bar_.partnerChip->setObjectName(QStringLiteral("paymentsPartner"));
    }
    Row{bar_.search,      bar_.start, bar_.clearStart,  bar_.end, bar_.clearEnd,
        bar_.typeCaption, bar_.type,  bar_.partnerChip, Stretch{}}
        .margins(16, 4, 16, 4)
        .attachTo(host);
    filterScroll->setWidget(host);
    return filterScroll;
}

// Builds two groups of chips, state and settlement, with a line between them. Their texts, counts
// and checks come from showChips, which looks up the same keys and uses the result without a null
// check, so a value changed here must be changed there too.
QWidget* PaymentsScreen::chipBar()
{
    // The chips, scrolling sideways.
    auto* chipScroll = sideways(this, 48);
    auto* host = new QWidget(chipScroll);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(16, 4, 16, 4);
    const auto addChip = [this, host, row](const char* kind, const char* value) {
        auto* chip = new QPushButton(host);
        // A click flips a checkable button by itself. The filter setters call showChips, which
        // puts the checks back in line with state_, also when the chosen chip is clicked again.
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("paymentsChip"));
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 14px; padding: 4px 14px; }"
                           "QPushButton:checked { background: #714B67; color: white; border-color: #714B67; }"));
        chips_[chipKey(kind, value)] = chip;
        row->addWidget(chip);
        const QString filter = QString::fromLatin1(value);
        // The two groups share this lambda, and the kind decides which filter a click sets.
        if (QLatin1String(kind) == QLatin1String("state"))
            connect(chip, &QPushButton::clicked, this, [this, filter] { setStateFilter(filter); });
        else
            connect(chip, &QPushButton::clicked, this, [this, filter] { setReconciliationFilter(filter); });
    };
    for (const char* state : {"all", "draft", "posted", "cancel"}) addChip("state", state);
    auto* separator = new QFrame(host);
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedHeight(24);
    row->addWidget(separator);
    for (const char* settlement : {"all", "reconciled", "unreconciled"}) addChip("settlement", settlement);
    row->addStretch(1);
    chipScroll->setWidget(host);
    return chipScroll;
}

// The order of the pages is used by index in loadPayments: 0 loading, 1 empty, 2 the list.
QWidget* PaymentsScreen::listPages(QWidget* parent)
{
    body_.pages = new QStackedWidget(parent);
    body_.pages->addWidget(ListPages::loading(LedgerLook::kTeal, body_.pages));
    auto* emptyPage = new QWidget(body_.pages);
    body_.empty =
        PlainLabel::make(QString(), emptyPage, QStringLiteral("font-size: 15px; color: palette(placeholder-text);"));
    body_.empty->setObjectName(QStringLiteral("noPaymentsFound"));
    body_.empty->setAlignment(Qt::AlignCenter);
    Column{
        Stretch{},
        Aligned{MaterialIcons::label(emptyPage, QStringLiteral("payments"), 56, LedgerLook::kGrey), Qt::AlignHCenter},
        body_.empty, Stretch{2}}
        .attachTo(emptyPage);
    body_.pages->addWidget(emptyPage);
    body_.list = new QListView(body_.pages);
    body_.list->setObjectName(QStringLiteral("paymentsList"));
    body_.list->setFrameShape(QFrame::NoFrame);
    // Makes the scroll bar count in pixels, which the distance of 300 in build relies on.
    body_.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    body_.list->setSelectionMode(QAbstractItemView::NoSelection);
    // Sends mouse moves without a pressed button, so that the delegate can follow the pointer over
    // a card.
    body_.list->setMouseTracking(true);
    // Cards may differ in height, so the view must not take the first one's size for the rest.
    body_.list->setUniformItemSizes(false);
    body_.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_.list->setSpacing(0);
    body_.model = new PaymentListModel(body_.list);
    body_.list->setModel(body_.model);
    // The delegate is given a reference to the model, so the model has to exist first; both belong
    // to the list view.
    body_.delegate = new PaymentCardDelegate(*body_.model, form_.currency, body_.list);
    body_.list->setItemDelegate(body_.delegate);
    body_.pages->addWidget(body_.list);
    return body_.pages;
}

// Keys have the form made by chipKey, such as "state:draft"; an unknown key gives null.
QPushButton* PaymentsScreen::chip(const QString& key) const
{
    const auto it = chips_.find(key);
    return it == chips_.end() ? nullptr : it->second;
}

// A question that was answered but not yet deleted is hidden and so counts as none.
ConfirmationDialog* PaymentsScreen::question() const
{
    return asked_.question && asked_.question->isVisible() ? asked_.question.data() : nullptr;
}

// Reads the first page for the current filters and replaces the rows with it. Used by the filters,
// the refresh button, a closed payment form and a successful change of state.
void PaymentsScreen::loadPayments()
{
    // This read already includes the latest search text, so a pending delayed read would just
    // repeat it.
    bar_.searchDelay->stop();
    state_.startFirstPage();
    // The loading page appears when there are no rows; otherwise the old rows stay in view until
    // the new ones arrive, which avoids a flicker.
    if (body_.model->rowCount() == 0) body_.pages->setCurrentIndex(0);
    // fetch_add returns the old number, so a counter at 4 gives run 5. Jobs numbered 4 then find 5
    // in the counter and stop.
    const int run = generation_->fetch_add(1) + 1;
    // The worker gets copies of this handle and of the filters, so it does not touch members of
    // the screen while the user goes on changing them.
    const auto generation = generation_;
    SimpleDatabaseService* store = &form_.store;
    const PaymentList::Filters filters = state_.filters();
    // The counts follow the stored payments, not the filters: read apart, so
    // that the page shows first.
    loadStateCounts();
    work_.push_back(AsyncRun::run(
        this,
        [store, filters, generation, run] {
            // No cursor means the first page. The last argument tells the walk to stop once a
            // later read has raised the counter.
            return PaymentList(*store).page(filters, std::nullopt, PaymentList::kPageSize,
                                            [generation, run] { return generation->load() != run; });
        },
        [this, run](PaymentList::Page first) {
            // A later read was asked for: this one's answer is not shown.
            if (generation_->load() != run) return;
            // The cursor of the following page goes to state_, where loadMore picks it up.
            state_.firstPageRead(first.next);
            body_.model->reset(std::move(first.rows));
            body_.pages->setCurrentIndex(body_.model->rowCount() == 0 ? 1 : 2);
            showChips();
            Q_EMIT loaded();
            // A short first page under a tall list: read on.
            QTimer::singleShot(0, this, [this] {
                // With a maximum of 0 there is nothing to scroll, so valueChanged would not fire
                // and the next page would not be asked for. The zero timer lets the view lay out
                // the new rows before the maximum is read.
                if (body_.list->verticalScrollBar()->maximum() == 0) loadMore();
            });
        },
        [this, run](const QString& message) {
            // An error of an overtaken read is dropped like its answer.
            if (generation_->load() != run) return;
            state_.firstPageFailed();
            // Rows from an earlier read stay on screen; without them the empty page takes the
            // place of the loading page.
            body_.pages->setCurrentIndex(body_.model->rowCount() == 0 ? 1 : 2);
            SnackBar::showColored(this, L::in(this).errorLoadingPayments(message), kListRed);
            Q_EMIT loaded();
        }));
}

// Depends on the partner alone among the filters, so the answer is not tied to a run number. On
// failure the chips keep their earlier counts, the error goes to the log and countsLoaded is not
// emitted.
void PaymentsScreen::loadStateCounts()
{
    SimpleDatabaseService* store = &form_.store;
    const std::optional<long long> partner = state_.filters().partnerId;
    work_.push_back(AsyncRun::run(
        this, [store, partner] { return PaymentList(*store).stateCounts(partner); },
        [this](PaymentList::StateCounts counts) {
            state_.setStateCounts(counts);
            showChips();
            Q_EMIT countsLoaded();
        },
        [](const QString& message) { Log::warn(QStringLiteral("Error counting payments: ") + message); }));
}

// Appends the page after the last one read. It takes the current run number without raising it, so
// a new first page overtakes it but it overtakes nothing.
void PaymentsScreen::loadMore()
{
    const std::optional<RecordPageCursor> next = state_.startNextPage();
    // No cursor was handed out, so there is nothing to read now.
    if (!next) return;
    const int run = generation_->load();
    const auto generation = generation_;
    SimpleDatabaseService* store = &form_.store;
    const PaymentList::Filters filters = state_.filters();
    const RecordPageCursor after = *next;
    work_.push_back(AsyncRun::run(
        this,
        [store, filters, after, generation, run] {
            return PaymentList(*store).page(filters, after, PaymentList::kPageSize,
                                            [generation, run] { return generation->load() != run; });
        },
        [this, run](PaymentList::Page page) {
            // An overtaken page reports nothing to state_, because startFirstPage has begun a new
            // sequence there and the old cursor must not overwrite it.
            if (generation_->load() != run) return;
            state_.nextPageRead(page.next);
            body_.model->append(std::move(page.rows));
            Q_EMIT pageAppended();
        },
        [this, run](const QString& message) {
            if (generation_->load() != run) return;
            // Reported so that state_ learns the page it gave out did not arrive; the rows already
            // shown are kept.
            state_.nextPageFailed();
            SnackBar::showColored(this, L::in(this).errorLoadingPayments(message), kListRed);
        }));
}

// Unlike the state counts, a failure here is told to state_ and still ends in countsLoaded, so a
// listener hears of both outcomes.
void PaymentsScreen::loadSettlementCounts()
{
    SimpleDatabaseService* store = &form_.store;
    const std::optional<long long> partner = state_.filters().partnerId;
    work_.push_back(AsyncRun::run(
        this, [store, partner] { return PaymentList(*store).settlementCounts(partner); },
        [this](PaymentList::SettlementCounts counts) {
            state_.setSettlementCounts(counts);
            showChips();
            Q_EMIT countsLoaded();
        },
        [this](const QString& message) {
            // No payment shows as settled then; the list itself still works.
            Log::warn(QStringLiteral("Error loading reconciliations: ") + message);
            state_.settlementCountsFailed();
            showChips();
            Q_EMIT countsLoaded();
        }));
}

// Writes count and check mark from state_ onto the chips, giving texts such as "Draft (3)".
// setChecked does not emit clicked, so this cannot set off a read.
void PaymentsScreen::showChips()
{
    const auto show = [this](const char* kind, const char* value, const QString& text) {
        const QString k = QString::fromLatin1(kind);
        const QString v = QString::fromLatin1(value);
        QPushButton* c = chip(chipKey(kind, value));
        c->setText(text + QStringLiteral(" (") + QString::number(state_.chipCount(k, v)) + QLatin1Char(')'));
        c->setChecked(state_.chipChecked(k, v));
    };
    const QString all = L::in(this).all();
    show("state", "all", all);
    show("state", "draft", L::in(this).posOrdersFilterDraft());
    show("state", "posted", L::in(this).posted());
    show("state", "cancel", L::in(this).canceled());
    show("settlement", "all", all);
    show("settlement", "reconciled", L::in(this).reconciled());
    show("settlement", "unreconciled", L::in(this).filterUnreconciled());
}

// An invalid date removes the limit, which is how the clear button uses it. retranslate is what
// rewrites the field's text and shows or hides its clear button.
void PaymentsScreen::setStartDate(const QDate& day)
{
    state_.setStartDate(day);
    retranslate();
    loadPayments();
}

void PaymentsScreen::setEndDate(const QDate& day)
{
    state_.setEndDate(day);
    retranslate();
    loadPayments();
}

void PaymentsScreen::setStateFilter(const QString& state)
{
    state_.setStateFilter(state);
    // The check mark moves at once, without waiting for the read to finish.
    showChips();
    loadPayments();
}

void PaymentsScreen::setReconciliationFilter(const QString& filter)
{
    state_.setReconciliationFilter(filter);
    showChips();
    loadPayments();
}

// Called by the type box and also usable from code, so the box is moved to match when it shows
// something else. A type the box does not hold leaves the box as it is.
void PaymentsScreen::setTypeFilter(const QString& type)
{
    state_.setTypeFilter(type);
    const int index = bar_.type->findData(type);
    if (index >= 0 && bar_.type->currentIndex() != index) bar_.type->setCurrentIndex(index);
    loadPayments();
}

// Opens one picker for either end of the range; start says which filter the picked day goes to.
void PaymentsScreen::pickDate(bool start)
{
    if (asked_.datePicker) return;
    const QDate today = Clock::now().date();
    // The picker opens on the date already set, or on today when there is none. Days after today
    // cannot be chosen, nor those before 2020.
    const QDate shown = start ? state_.filters().startDate : state_.filters().endDate;
    asked_.datePicker = DatePickDialog::pick(this, QStringLiteral("paymentsDatePicker"),
                                             {.selected = shown.isValid() ? shown : today,
                                              .first = QDate(2020, 1, 1),
                                              .last = today,
                                              .cancelText = L::in(this).cancel(),
                                              .okText = L::in(this).ok()});
    connect(asked_.datePicker, &DatePickDialog::picked, this, [this, start](const QDate& day) {
        if (start)
            setStartDate(day);
        else
            setEndDate(day);
    });
}

// Opens a payment's form, or a blank one without a row. A row outside the model is ignored, since
// the rows may have been replaced since the click.
void PaymentsScreen::openPayment(std::optional<int> row)
{
    std::optional<Payment> payment;
    if (row) {
        if (*row < 0 || *row >= body_.model->rowCount()) return;
        // A copy, because the model's rows can be replaced while the form is open.
        payment = body_.model->row(*row).payment;
    }
    // The functions below may outlive this screen, so they hold copies and a QPointer in place of
    // a plain this.
    QPointer<PaymentsScreen> self(this);
    const PaymentFormScreen::Services services = form_;
    const LedgerScreenServices ledger = ledger_;
    const QStringList rights = options_.rights;
    const QString name = payment ? payment->name : QString();
    // The title is given as a function of a context, so it can be made in that context's language.
    // A payment with an empty name gets the title of a new one.
    OdooScaffold::open(
        this, [name](const QObject* context) { return name.isEmpty() ? L::in(context).newPayment() : name; },
        OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")),
        [self, services, ledger, rights, payment]() -> QWidget* {
            auto* form = new BackOfficePaymentScreen(services, ledger, payment);
            form->setEntryRights(rights);
            // The flag that the form sends is ignored: the list is read again however the form was
            // closed.
            QObject::connect(form, &PaymentFormScreen::closed, self, [self](bool) {
                if (self) self->loadPayments();
            });
            return form;
        },
        ledger_.frame);
}

// One of the listed rights is enough. With an empty list any_of is false, so the change is
// refused.
bool PaymentsScreen::allowed() const
{
    return std::any_of(options_.rights.begin(), options_.rights.end(),
                       [this](const QString& right) { return form_.signedIn.hasAccess(right); });
}

// Acts on stored drafts: a row without an id or in another state is left alone, as is a request
// made while a question is open. Cancelling asks first; posting goes straight to changeState.
void PaymentsScreen::requestState(int row, const QString& state)
{
    if (row < 0 || row >= body_.model->rowCount() || question()) return;
    const Payment& payment = body_.model->row(row).payment;
    if (!payment.id || payment.state != QLatin1String(Payment::kDraft)) return;
    // Copied out now, because payment refers into the model, whose rows may be gone by the time
    // the question is answered.
    const long long id = *payment.id;
    if (state != QLatin1String(Payment::kCancel)) {
        changeState(id, state);
        return;
    }
    auto* dialog = new ConfirmationDialog(this, L::in(this).cancelPaymentConfirm(), L::in(this).cancelPaymentMessage(),
                                          QStringLiteral("No"), L::in(this).cancelPayment(), true);
    dialog->setObjectName(QStringLiteral("paymentsCancelQuestion"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    asked_.question = dialog;
    connect(dialog, &QDialog::accepted, this, [this, id, state] { changeState(id, state); });
    // Returns at once; the change is made from the accepted handler above.
    dialog->open();
}

// Makes the change in the background, then reads the list again instead of editing the row in
// place. stateChanged follows in each outcome: refused, failed or done.
void PaymentsScreen::changeState(long long paymentId, const QString& state)
{
    // The right again as it runs: the list may have stood open a while.
    if (!allowed()) {
        SnackBar::showColored(this, L::in(this).errorUpdatingPayment(L::in(this).noPermissionToChangePayments()),
                              kListRed);
        Q_EMIT stateChanged();
        return;
    }
    ReconciliationService* settlements = &form_.settlements;
    // The posting time is taken as the user acts, not when the job gets to run. Other states pass
    // a null time.
    const QDateTime posted = state == QLatin1String(Payment::kPosted) ? Clock::now() : QDateTime();
    work_.push_back(AsyncRun::run(
        this,
        [settlements, paymentId, state, posted, notFound = L::in(this).paymentNotFound()] {
            if (!settlements->changePaymentState(paymentId, state, posted))
                throw std::runtime_error(notFound.toStdString());
        },
        [this, state] {
            const QString done = state == QLatin1String(Payment::kPosted) ? L::in(this).paymentPostedSuccess()
                                                                          : L::in(this).paymentCancelledFromList();
            SnackBar::showColored(this, done, kListGreen);
            loadPayments();
            Q_EMIT stateChanged();
        },
        [this](const QString& message) {
            const AppLocalizations* texts = &AppLocalizations::in(this);
            SnackBar::showColored(this, texts->errorUpdatingPayment(message), kListRed);
            Q_EMIT stateChanged();
        }));
}

// Writes the texts for the current language and filters. The date setters call it too, so it must
// stay free of reads.
void PaymentsScreen::retranslate()
{
    actions_.create->setText(L::in(this).create());
    actions_.refresh->setToolTip(L::in(this).refresh());
    bar_.search->setPlaceholderText(L::in(this).searchByPartnerOrPayment());
    auto dayText = [this](const QDate& day, const QString& caption) {
        return day.isValid() ? BidiText::leftToRightIn(this, Time::localDay(day)) : caption;
    };
    const PaymentList::Filters& filters = state_.filters();
    bar_.start->setText(dayText(filters.startDate, L::in(this).startDate()));
    bar_.end->setText(dayText(filters.endDate, L::in(this).endDate()));
    bar_.clearStart->setVisible(filters.startDate.isValid());
    bar_.clearEnd->setVisible(filters.endDate.isValid());
    bar_.typeCaption->setText(L::in(this).paymentType());
    // Positions follow the order in which filterBar added the items.
    bar_.type->setItemText(0, L::in(this).all());
    bar_.type->setItemText(1, L::in(this).receiveMoneyType());
    bar_.type->setItemText(2, L::in(this).sendMoneyType());
    body_.empty->setText(L::in(this).noPaymentsFound());
    showChips();
}

void PaymentsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        // The cards are painted by the delegate, not by widgets that get the event themselves, so
        // the view has to be told to repaint.
        body_.list->viewport()->update();
    }
    QWidget::changeEvent(event);
}

// Null while no date picker is open.
QCalendarWidget* PaymentsScreen::calendar() const
{
    return asked_.datePicker ? asked_.datePicker->calendar() : nullptr;
}
