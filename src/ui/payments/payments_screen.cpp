#include "ui/payments/payments_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/reconciliation_service.h"
#include "core/users/signed_in_user.h"
#include "ui/accounting/ledger_look.h"
#include "ui/payments/payment_card_delegate.h"
#include "ui/payments/payment_list_model.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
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

const QColor kListGreen(0x2E, 0x7D, 0x32);
const QColor kListRed(0xC6, 0x28, 0x28);
// How long the search waits after a keystroke before it reads.
constexpr int kSearchDelayMs = 250;

QString chipKey(const char* row, const char* value)
{
    return QString::fromLatin1(row) + QLatin1Char(':') + QString::fromLatin1(value);
}

}  // namespace

PaymentsScreen::PaymentsScreen(PaymentFormScreen::Services form, LedgerScreenServices ledger, Options options,
                               QWidget* parent)
    : QWidget(parent),
      form_(form),
      ledger_(ledger),
      options_(std::move(options))
{
    if (options_.initialReconciliationFilter) filters_.reconciliation = *options_.initialReconciliationFilter;
    filters_.partnerId = options_.partnerId;
    build();
    retranslate();
    loadPayments();
    loadSettlementCounts();
}

PaymentsScreen::~PaymentsScreen()
{
    generation_->fetch_add(1);  // a walk still running ends at its next step
    for (auto& f : work_) f.waitForFinished();
}

void PaymentsScreen::build()
{
    LedgerLook::followTheme(this, QStringLiteral("paymentsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QFrame(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 8);
    create_ = new QPushButton(bar);
    create_->setObjectName(QStringLiteral("createPayment"));
    create_->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none;"
                       " border-radius: 4px; padding: 6px 16px; font-weight: 600; }"));
    barLayout->addWidget(create_);
    barLayout->addStretch(1);
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshPayments"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, LedgerLook::kGrey));
    barLayout->addWidget(refresh_);
    outer->addWidget(bar);

    // The filter bar, scrolling sideways.
    auto* filterScroll = new QScrollArea(this);
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setWidgetResizable(true);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setFixedHeight(52);
    auto* filterHost = new QWidget(filterScroll);
    auto* filterRow = new QHBoxLayout(filterHost);
    filterRow->setContentsMargins(16, 4, 16, 4);
    search_ = new QLineEdit(filterHost);
    search_->setObjectName(QStringLiteral("paymentSearch"));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(300);
    filterRow->addWidget(search_);
    auto dateField = [&](QPushButton*& button, QToolButton*& clear, const QString& name) {
        button = new QPushButton(filterHost);
        button->setObjectName(name);
        button->setFixedWidth(180);
        button->setIcon(MaterialIcons::icon(QStringLiteral("event"), 18, LedgerLook::kGrey));
        clear = new QToolButton(filterHost);
        clear->setObjectName(name + QStringLiteral("Clear"));
        clear->setAutoRaise(true);
        clear->setIcon(MaterialIcons::icon(QStringLiteral("close"), 16, LedgerLook::kGrey));
        clear->hide();
        filterRow->addWidget(button);
        filterRow->addWidget(clear);
    };
    dateField(start_, clearStart_, QStringLiteral("paymentsStartDate"));
    dateField(end_, clearEnd_, QStringLiteral("paymentsEndDate"));
    typeCaption_ = PlainLabel::make(QString(), filterHost);
    filterRow->addWidget(typeCaption_);
    type_ = new QComboBox(filterHost);
    type_->setObjectName(QStringLiteral("paymentsType"));
    type_->setFixedWidth(150);
    type_->addItem(QString(), QStringLiteral("all"));
    type_->addItem(QString(), QString::fromLatin1(Payment::kInbound));
    type_->addItem(QString(), QString::fromLatin1(Payment::kOutbound));
    filterRow->addWidget(type_);
    if (options_.partnerId) {
        partnerChip_ = PlainLabel::make(BidiText::ownDirectionIn(this, options_.partnerName), filterHost,
                                        QStringLiteral("background: palette(midlight); border-radius: 12px;"
                                                       " padding: 4px 12px; font-weight: 600;"));
        partnerChip_->setObjectName(QStringLiteral("paymentsPartner"));
        filterRow->addWidget(partnerChip_);
    }
    filterRow->addStretch(1);
    filterScroll->setWidget(filterHost);
    outer->addWidget(filterScroll);

    // The chips, scrolling sideways.
    auto* chipScroll = new QScrollArea(this);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(48);
    auto* chipHost = new QWidget(chipScroll);
    auto* chipRow = new QHBoxLayout(chipHost);
    chipRow->setContentsMargins(16, 4, 16, 4);
    auto addChip = [&](const char* row, const char* value) {
        auto* chip = new QPushButton(chipHost);
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("paymentsChip"));
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 14px; padding: 4px 14px; }"
                           "QPushButton:checked { background: #714B67; color: white; border-color: #714B67; }"));
        const QString key = chipKey(row, value);
        chips_[key] = chip;
        chipRow->addWidget(chip);
        const QString filter = QString::fromLatin1(value);
        if (QLatin1String(row) == QLatin1String("state"))
            connect(chip, &QPushButton::clicked, this, [this, filter] { setStateFilter(filter); });
        else
            connect(chip, &QPushButton::clicked, this, [this, filter] { setReconciliationFilter(filter); });
    };
    for (const char* state : {"all", "draft", "posted", "cancel"}) addChip("state", state);
    auto* separator = new QFrame(chipHost);
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedHeight(24);
    chipRow->addWidget(separator);
    for (const char* settlement : {"all", "reconciled", "unreconciled"}) addChip("settlement", settlement);
    chipRow->addStretch(1);
    chipScroll->setWidget(chipHost);
    outer->addWidget(chipScroll);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(LedgerLook::kTeal, pages_));
    auto* emptyPage = new QWidget(pages_);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(MaterialIcons::label(emptyPage, QStringLiteral("payments"), 56, LedgerLook::kGrey), 0,
                           Qt::AlignHCenter);
    empty_ =
        PlainLabel::make(QString(), emptyPage, QStringLiteral("font-size: 15px; color: palette(placeholder-text);"));
    empty_->setObjectName(QStringLiteral("noPaymentsFound"));
    empty_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(empty_);
    emptyLayout->addStretch(2);
    pages_->addWidget(emptyPage);
    list_ = new QListView(pages_);
    list_->setObjectName(QStringLiteral("paymentsList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->setUniformItemSizes(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSpacing(0);
    model_ = new PaymentListModel(list_);
    list_->setModel(model_);
    delegate_ = new PaymentCardDelegate(*model_, form_.currency, list_);
    list_->setItemDelegate(delegate_);
    pages_->addWidget(list_);
    auto* listHost = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listHost);
    listLayout->setContentsMargins(10, 0, 10, 6);
    listLayout->addWidget(pages_);
    outer->addWidget(listHost, 1);

    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    connect(searchDelay_, &QTimer::timeout, this, &PaymentsScreen::loadPayments);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filters_.search = text;
        searchDelay_->start();
    });
    connect(create_, &QPushButton::clicked, this, [this] { openPayment(std::nullopt); });
    connect(refresh_, &QToolButton::clicked, this, &PaymentsScreen::loadPayments);
    connect(start_, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(end_, &QPushButton::clicked, this, [this] { pickDate(false); });
    connect(clearStart_, &QToolButton::clicked, this, [this] { setStartDate({}); });
    connect(clearEnd_, &QToolButton::clicked, this, [this] { setEndDate({}); });
    connect(type_, &QComboBox::activated, this,
            [this](int index) { setTypeFilter(type_->itemData(index).toString()); });
    connect(delegate_, &PaymentCardDelegate::openRequested, this, [this](int row) { openPayment(row); });
    connect(delegate_, &PaymentCardDelegate::postRequested, this,
            [this](int row) { requestState(row, QString::fromLatin1(Payment::kPosted)); });
    connect(delegate_, &PaymentCardDelegate::cancelRequested, this,
            [this](int row) { requestState(row, QString::fromLatin1(Payment::kCancel)); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= list_->verticalScrollBar()->maximum() - 300) loadMore();
    });
}

QPushButton* PaymentsScreen::chip(const QString& key) const
{
    const auto it = chips_.find(key);
    return it == chips_.end() ? nullptr : it->second;
}

ConfirmationDialog* PaymentsScreen::question() const
{
    return question_ && question_->isVisible() ? question_.data() : nullptr;
}

void PaymentsScreen::loadPayments()
{
    searchDelay_->stop();
    loading_ = true;
    loadingMore_ = false;
    if (model_->rowCount() == 0) pages_->setCurrentIndex(0);
    const int run = generation_->fetch_add(1) + 1;
    const auto generation = generation_;
    SimpleDatabaseService* store = &form_.store;
    const PaymentList::Filters filters = filters_;
    // The counts follow the stored payments, not the filters: read apart, so
    // that the page shows first.
    loadStateCounts();
    work_.push_back(AsyncRun::run(
        this,
        [store, filters, generation, run] {
            return PaymentList(*store).page(filters, std::nullopt, PaymentList::kPageSize,
                                            [generation, run] { return generation->load() != run; });
        },
        [this, run](PaymentList::Page first) {
            // A later read was asked for: this one's answer is not shown.
            if (generation_->load() != run) return;
            loading_ = false;
            next_ = first.next;
            model_->reset(std::move(first.rows));
            pages_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 2);
            showChips();
            Q_EMIT loaded();
            // A short first page under a tall list: read on.
            QTimer::singleShot(0, this, [this] {
                if (list_->verticalScrollBar()->maximum() == 0) loadMore();
            });
        },
        [this, run](const QString& message) {
            if (generation_->load() != run) return;
            loading_ = false;
            pages_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 2);
            SnackBar::showColored(this, QStringLiteral("Error loading payments: ") + message, kListRed);
            Q_EMIT loaded();
        }));
}

void PaymentsScreen::loadStateCounts()
{
    SimpleDatabaseService* store = &form_.store;
    const std::optional<long long> partner = filters_.partnerId;
    work_.push_back(AsyncRun::run(
        this, [store, partner] { return PaymentList(*store).stateCounts(partner); },
        [this](PaymentList::StateCounts counts) {
            stateCounts_ = counts;
            showChips();
            Q_EMIT countsLoaded();
        },
        [](const QString& message) { Log::warn(QStringLiteral("Error counting payments: ") + message); }));
}

void PaymentsScreen::loadMore()
{
    if (loading_ || loadingMore_ || !next_) return;
    loadingMore_ = true;
    const int run = generation_->load();
    const auto generation = generation_;
    SimpleDatabaseService* store = &form_.store;
    const PaymentList::Filters filters = filters_;
    const RecordPageCursor after = *next_;
    work_.push_back(AsyncRun::run(
        this,
        [store, filters, after, generation, run] {
            return PaymentList(*store).page(filters, after, PaymentList::kPageSize,
                                            [generation, run] { return generation->load() != run; });
        },
        [this, run](PaymentList::Page page) {
            if (generation_->load() != run) return;
            loadingMore_ = false;
            next_ = page.next;
            model_->append(std::move(page.rows));
            Q_EMIT pageAppended();
        },
        [this, run](const QString& message) {
            if (generation_->load() != run) return;
            loadingMore_ = false;
            SnackBar::showColored(this, QStringLiteral("Error loading payments: ") + message, kListRed);
        }));
}

void PaymentsScreen::loadSettlementCounts()
{
    SimpleDatabaseService* store = &form_.store;
    const std::optional<long long> partner = filters_.partnerId;
    work_.push_back(AsyncRun::run(
        this, [store, partner] { return PaymentList(*store).settlementCounts(partner); },
        [this](PaymentList::SettlementCounts counts) {
            settlementCounts_ = counts;
            showChips();
            Q_EMIT countsLoaded();
        },
        [this](const QString& message) {
            // No payment shows as settled then; the list itself still works.
            Log::warn(QStringLiteral("Error loading reconciliations: ") + message);
            settlementCounts_ = {0, stateCounts_.all};
            showChips();
            Q_EMIT countsLoaded();
        }));
}

void PaymentsScreen::showChips()
{
    auto show = [this](const char* row, const char* value, const QString& text, std::size_t count) {
        QPushButton* c = chip(chipKey(row, value));
        c->setText(text + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
        const QString& current =
            QLatin1String(row) == QLatin1String("state") ? filters_.state : filters_.reconciliation;
        c->setChecked(current == QLatin1String(value));
    };
    const QString all = L::in(this).all();
    show("state", "all", all, stateCounts_.all);
    show("state", "draft", L::in(this).posOrdersFilterDraft(), stateCounts_.draft);
    show("state", "posted", L::in(this).posted(), stateCounts_.posted);
    show("state", "cancel", L::in(this).canceled(), stateCounts_.cancel);
    show("settlement", "all", all, stateCounts_.all);
    show("settlement", "reconciled", L::in(this).reconciled(), settlementCounts_.reconciled);
    show("settlement", "unreconciled", L::in(this).filterUnreconciled(), settlementCounts_.unreconciled);
}

void PaymentsScreen::setStartDate(const QDate& day)
{
    filters_.startDate = day;
    retranslate();
    loadPayments();
}

void PaymentsScreen::setEndDate(const QDate& day)
{
    filters_.endDate = day;
    retranslate();
    loadPayments();
}

void PaymentsScreen::setStateFilter(const QString& state)
{
    filters_.state = state;
    showChips();
    loadPayments();
}

void PaymentsScreen::setReconciliationFilter(const QString& filter)
{
    filters_.reconciliation = filter;
    showChips();
    loadPayments();
}

void PaymentsScreen::setTypeFilter(const QString& type)
{
    filters_.type = type;
    const int index = type_->findData(type);
    if (index >= 0 && type_->currentIndex() != index) type_->setCurrentIndex(index);
    loadPayments();
}

void PaymentsScreen::pickDate(bool start)
{
    if (datePicker_) return;
    const QDate today = Clock::now().date();
    const QDate shown = start ? filters_.startDate : filters_.endDate;
    datePicker_ = DatePickDialog::pick(this, QStringLiteral("paymentsDatePicker"),
                                       {.selected = shown.isValid() ? shown : today,
                                        .first = QDate(2020, 1, 1),
                                        .last = today,
                                        .cancelText = L::in(this).cancel(),
                                        .okText = L::in(this).ok()});
    connect(datePicker_, &DatePickDialog::picked, this, [this, start](const QDate& day) {
        if (start)
            setStartDate(day);
        else
            setEndDate(day);
    });
}

void PaymentsScreen::openPayment(std::optional<int> row)
{
    std::optional<Payment> payment;
    if (row) {
        if (*row < 0 || *row >= model_->rowCount()) return;
        payment = model_->row(*row).payment;
    }
    QPointer<PaymentsScreen> self(this);
    const PaymentFormScreen::Services services = form_;
    const LedgerScreenServices ledger = ledger_;
    const QStringList rights = options_.rights;
    const QString name = payment ? payment->name : QString();
    OdooScaffold::open(
        this, [name](const QObject* context) { return name.isEmpty() ? L::in(context).newPayment() : name; },
        OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")),
        [self, services, ledger, rights, payment]() -> QWidget* {
            auto* form = new PaymentFormScreen(services, ledger, payment);
            form->setEntryRights(rights);
            QObject::connect(form, &PaymentFormScreen::closed, self, [self](bool) {
                if (self) self->loadPayments();
            });
            return form;
        },
        ledger_.frame);
}

bool PaymentsScreen::allowed() const
{
    return std::any_of(options_.rights.begin(), options_.rights.end(),
                       [this](const QString& right) { return form_.signedIn.hasAccess(right); });
}

void PaymentsScreen::requestState(int row, const QString& state)
{
    if (row < 0 || row >= model_->rowCount() || question()) return;
    const Payment& payment = model_->row(row).payment;
    if (!payment.id || payment.state != QLatin1String(Payment::kDraft)) return;
    const long long id = *payment.id;
    if (state != QLatin1String(Payment::kCancel)) {
        changeState(id, state);
        return;
    }
    auto* dialog = new ConfirmationDialog(this, L::in(this).cancelPaymentConfirm(), L::in(this).cancelPaymentMessage(),
                                          QStringLiteral("No"), L::in(this).cancelPayment(), true);
    dialog->setObjectName(QStringLiteral("paymentsCancelQuestion"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    question_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, id, state] { changeState(id, state); });
    dialog->open();
}

void PaymentsScreen::changeState(long long paymentId, const QString& state)
{
    // The right again as it runs: the list may have stood open a while.
    if (!allowed()) {
        SnackBar::showColored(
            this, QStringLiteral("Error updating payment: You do not have permission to change payments"), kListRed);
        Q_EMIT stateChanged();
        return;
    }
    ReconciliationService* settlements = &form_.settlements;
    const QDateTime posted = state == QLatin1String(Payment::kPosted) ? Clock::now() : QDateTime();
    work_.push_back(AsyncRun::run(
        this,
        [settlements, paymentId, state, posted] {
            if (!settlements->changePaymentState(paymentId, state, posted))
                throw std::runtime_error("Payment not found");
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

void PaymentsScreen::retranslate()
{
    create_->setText(L::in(this).create());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).searchByPartnerOrPayment());
    auto dayText = [this](const QDate& day, const QString& caption) {
        return day.isValid() ? BidiText::leftToRightIn(this, Time::localDay(day)) : caption;
    };
    start_->setText(dayText(filters_.startDate, L::in(this).startDate()));
    end_->setText(dayText(filters_.endDate, L::in(this).endDate()));
    clearStart_->setVisible(filters_.startDate.isValid());
    clearEnd_->setVisible(filters_.endDate.isValid());
    typeCaption_->setText(L::in(this).paymentType());
    type_->setItemText(0, L::in(this).all());
    type_->setItemText(1, L::in(this).receiveMoneyType());
    type_->setItemText(2, L::in(this).sendMoneyType());
    empty_->setText(L::in(this).noPaymentsFound());
    showChips();
}

void PaymentsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        list_->viewport()->update();
    }
    QWidget::changeEvent(event);
}

QCalendarWidget* PaymentsScreen::calendar() const { return datePicker_ ? datePicker_->calendar() : nullptr; }
