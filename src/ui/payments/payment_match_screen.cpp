#include "ui/payments/payment_match_screen.h"

#include "core/common/async_run.h"
#include "core/common/money.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/reconciliation_service.h"
#include "core/settings/currency_format.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kMatchGreen(0x2E, 0x7D, 0x32);
const QColor kMatchRed(0xC6, 0x28, 0x28);
const QColor kMatchOrange(0xEF, 0x6C, 0x00);

QString matchColourStyle(const QColor& colour, bool bold = true)
{
    return QStringLiteral("color: %1;%2").arg(colour.name(), bold ? QStringLiteral(" font-weight: 700;") : QString());
}

QFrame* matchCard(QWidget* parent, const QString& objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setStyleSheet(QStringLiteral("#%1 { border: 1px solid palette(mid); border-radius: 8px; }").arg(objectName));
    return card;
}

}  // namespace

PaymentMatchScreen::PaymentMatchScreen(ReconciliationService& settlements, const CurrencyFormat& currency,
                                       Payment payment, QWidget* parent)
    : QWidget(parent),
      settlements_(settlements),
      currency_(currency),
      match_(std::move(payment))
{
    LedgerLook::followTheme(this, QStringLiteral("paymentMatchScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("matchActionBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 6, 16, 6);
    barLayout->addStretch(1);
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshMatch"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, LedgerLook::kGrey));
    barLayout->addWidget(refresh_);
    outer->addWidget(bar);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(LedgerLook::kTeal, pages_));
    QScrollArea* scroll = ListPages::scrollArea(pages_);
    pages_->addWidget(scroll);
    body_ = new QWidget(scroll);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(24, 16, 24, 16);
    bodyLayout_->setSpacing(10);
    scroll->setWidget(body_);
    outer->addWidget(pages_, 1);

    // The totals under the list, once loaded.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("matchTotals"));
    panel->setStyleSheet(QStringLiteral("#matchTotals { border-top: 1px solid palette(mid); }"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(24, 10, 24, 12);
    auto addTotal = [&](QLabel*& caption, QLabel*& value, const QString& name) {
        auto* row = new QHBoxLayout;
        caption = PlainLabel::make(QString(), panel);
        value = PlainLabel::make(QString(), panel, QStringLiteral("font-weight: 700;"));
        value->setObjectName(name);
        row->addWidget(caption);
        row->addStretch(1);
        row->addWidget(value);
        panelLayout->addLayout(row);
    };
    addTotal(paymentAmountCaption_, paymentAmount_, QStringLiteral("matchPaymentAmount"));
    addTotal(totalAllocatedCaption_, totalAllocated_, QStringLiteral("matchTotalAllocated"));
    addTotal(remainingCaption_, remaining_, QStringLiteral("matchRemaining"));
    apply_ = new QPushButton(panel);
    apply_->setObjectName(QStringLiteral("applySettlement"));
    apply_->setMinimumHeight(40);
    apply_->setStyleSheet(
        QStringLiteral("QPushButton { background: #714B67; color: white; border: none; border-radius: 4px;"
                       " font-weight: 600; } QPushButton:disabled { background: #B9A5B4; }"));
    panelLayout->addWidget(apply_);
    outer->addWidget(panel);
    panel->hide();

    connect(refresh_, &QToolButton::clicked, this, &PaymentMatchScreen::load);
    connect(apply_, &QPushButton::clicked, this, &PaymentMatchScreen::apply);
    connect(this, &PaymentMatchScreen::loaded, panel, &QWidget::show);
    retranslate();
    load();
}

PaymentMatchScreen::~PaymentMatchScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

QString PaymentMatchScreen::leading(const QString& text, bool code) const
{
    // A right-to-left mark first in Arabic: a code or a Latin name alone still
    // sits at the start of its line.
    const QString run = code ? BidiText::leftToRightIn(this, text) : BidiText::ownDirectionIn(this, text);
    return BidiText::rightToLeft(this) ? QString(QChar(0x200F)) + run : run;
}

QString PaymentMatchScreen::amountText(double amount) const
{
    // Grouped, two decimals, no symbol; read left to right in Arabic too.
    return BidiText::leftToRightIn(this,
                                   QLocale(QLocale::English).toString(amount, 'f', MoneyScale::branch().decimals));
}

QCheckBox* PaymentMatchScreen::tick(std::size_t index) const
{
    return index < cards_.size() ? cards_[index].tick : nullptr;
}

QLineEdit* PaymentMatchScreen::amountField(std::size_t index) const
{
    return index < cards_.size() ? cards_[index].amount : nullptr;
}

void PaymentMatchScreen::load()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    const int run = ++loadRun_;
    ReconciliationService* settlements = &settlements_;
    const Payment payment = match_.payment();
    work_.push_back(AsyncRun::run(
        this, [settlements, payment] { return PaymentMatch::load(*settlements, payment); },
        [this, run](PaymentMatch::Loaded read) {
            if (run != loadRun_) return;
            match_.show(std::move(read));
            loading_ = false;
            showMatch();
            Q_EMIT loaded();
        },
        [this, run](const QString& message) {
            if (run != loadRun_) return;
            // What was shown before stays.
            loading_ = false;
            showMatch();
            SnackBar::showColored(this, L::in(this).errorLoadingInvoices(message), kMatchRed);
            Q_EMIT loaded();
        }));
}

void PaymentMatchScreen::showMatch()
{
    pages_->setCurrentIndex(1);
    cards_.clear();
    emptyTitle_ = nullptr;
    available_ = nullptr;
    overWarning_ = nullptr;
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const Payment& payment = match_.payment();
    const QString dateFormat = QStringLiteral("dd/MM/yyyy");

    // The payment.
    QFrame* head = matchCard(body_, QStringLiteral("matchPaymentCard"));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(14, 10, 14, 10);
    headRow->addWidget(MaterialIcons::label(head, QStringLiteral("payments"), 28, LedgerLook::kTeal));
    auto* names = new QVBoxLayout;
    names->addWidget(
        PlainLabel::make(leading(payment.name, true), head, QStringLiteral("font-weight: 700; font-size: 15px;")));
    names->addWidget(
        PlainLabel::make(leading(payment.partnerName), head, QStringLiteral("color: palette(placeholder-text);")));
    headRow->addLayout(names, 1);
    headRow->addWidget(PlainLabel::make(amountText(payment.amount), head, QStringLiteral("font-weight: 700;")));
    bodyLayout_->addWidget(head);

    // What it settles already.
    if (!match_.settled().empty()) {
        auto* heading = new QHBoxLayout;
        heading->addWidget(MaterialIcons::label(body_, QStringLiteral("link"), 18, LedgerLook::kBlue));
        heading->addWidget(
            PlainLabel::make(L::in(this).paymentMatchAlreadyMatched(), body_, QStringLiteral("font-weight: 600;")));
        heading->addStretch(1);
        auto* headingHost = new QWidget(body_);
        headingHost->setLayout(heading);
        bodyLayout_->addWidget(headingHost);
        for (const PaymentReconciliation& r : match_.settled()) {
            QFrame* row = matchCard(body_, QStringLiteral("matchSettledRow"));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(12, 6, 12, 6);
            h->addWidget(MaterialIcons::label(row, QStringLiteral("check_circle"), 18, kMatchGreen));
            auto* v = new QVBoxLayout;
            v->addWidget(PlainLabel::make(leading(r.invoiceName, true), row, QStringLiteral("font-weight: 600;")));
            v->addWidget(PlainLabel::make(leading(r.reconciliationDate.toString(dateFormat), true), row,
                                          QStringLiteral("color: palette(placeholder-text);")));
            h->addLayout(v, 1);
            h->addWidget(PlainLabel::make(amountText(r.allocatedAmount), row, QStringLiteral("font-weight: 600;")));
            bodyLayout_->addWidget(row);
        }
        QFrame* already = matchCard(body_, QStringLiteral("matchAlreadyAllocated"));
        auto* a = new QHBoxLayout(already);
        a->setContentsMargins(12, 6, 12, 6);
        a->addWidget(PlainLabel::make(L::in(this).paymentMatchAlreadyAllocated(), already));
        a->addStretch(1);
        a->addWidget(
            PlainLabel::make(amountText(match_.alreadyReconciled()), already, QStringLiteral("font-weight: 700;")));
        bodyLayout_->addWidget(already);
        QFrame* availableCard = matchCard(body_, QStringLiteral("matchAvailable"));
        auto* av = new QVBoxLayout(availableCard);
        av->setContentsMargins(12, 6, 12, 6);
        auto* avRow = new QHBoxLayout;
        avRow->addWidget(PlainLabel::make(L::in(this).paymentMatchAvailable(), availableCard));
        avRow->addStretch(1);
        available_ = PlainLabel::make(QString(), availableCard);
        available_->setObjectName(QStringLiteral("matchAvailableAmount"));
        avRow->addWidget(available_);
        av->addLayout(avRow);
        overWarning_ = PlainLabel::make(L::in(this).paymentMatchOverAllocated(), availableCard,
                                        matchColourStyle(kMatchRed, false));
        av->addWidget(overWarning_);
        bodyLayout_->addWidget(availableCard);
    }

    if (match_.open().empty()) {
        auto* empty = new QWidget(body_);
        auto* v = new QVBoxLayout(empty);
        v->setContentsMargins(0, 32, 0, 32);
        QString title;
        QString beneath;
        QString icon = QStringLiteral("receipt_long");
        if (match_.autoReconciled()) {
            title = L::in(this).paymentMatchAutoReconciled();
            beneath = L::in(this).paymentMatchCannotBeMatched();
            icon = QStringLiteral("link");
        } else if (match_.fullyReconciled() && !match_.settled().empty()) {
            title = L::in(this).paymentMatchFullyReconciled();
            beneath = L::in(this).paymentMatchCannotBeMatchedToOthers();
            icon = QStringLiteral("check_circle");
        } else {
            title = L::in(this).noOpenInvoices();
        }
        v->addWidget(MaterialIcons::label(empty, icon, 48, LedgerLook::kGrey), 0, Qt::AlignHCenter);
        emptyTitle_ = PlainLabel::make(title, empty, QStringLiteral("font-size: 15px; font-weight: 600;"));
        emptyTitle_->setObjectName(QStringLiteral("matchEmptyMessage"));
        emptyTitle_->setAlignment(Qt::AlignCenter);
        v->addWidget(emptyTitle_);
        if (!beneath.isEmpty()) {
            auto* under = PlainLabel::make(beneath, empty, QStringLiteral("color: palette(placeholder-text);"));
            under->setAlignment(Qt::AlignCenter);
            v->addWidget(under);
        }
        bodyLayout_->addWidget(empty);
    }

    // The open documents, oldest first.
    for (std::size_t i = 0; i < match_.open().size(); ++i) {
        const InvoiceAllocation& doc = match_.open()[i];
        QFrame* card = matchCard(body_, QStringLiteral("matchDocumentCard"));
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(12, 8, 12, 8);
        auto* top = new QHBoxLayout;
        DocumentCard parts;
        parts.tick = new QCheckBox(card);
        parts.tick->setChecked(doc.selected);
        top->addWidget(parts.tick);
        auto* docNames = new QVBoxLayout;
        docNames->addWidget(
            PlainLabel::make(leading(doc.invoiceName, true), card, QStringLiteral("font-weight: 700;")));
        docNames->addWidget(PlainLabel::make(leading(doc.invoiceDate.toString(dateFormat), true), card,
                                             QStringLiteral("color: palette(placeholder-text);")));
        top->addLayout(docNames, 1);
        auto* sums = new QVBoxLayout;
        auto* total = PlainLabel::make(amountText(doc.amountTotal), card, QStringLiteral("font-weight: 600;"));
        total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(total);
        auto* residual = PlainLabel::make(L::in(this).paymentMatchRemaining(amountText(doc.amountResidual)), card,
                                          matchColourStyle(kMatchOrange, false));
        residual->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        sums->addWidget(residual);
        top->addLayout(sums);
        parts.fold = new QToolButton(card);
        parts.fold->setAutoRaise(true);
        parts.fold->setCheckable(true);
        parts.fold->setIcon(MaterialIcons::icon(QStringLiteral("expand_more"), 20, LedgerLook::kGrey));
        top->addWidget(parts.fold);
        v->addLayout(top);

        parts.details = new QWidget(card);
        auto* d = new QVBoxLayout(parts.details);
        d->setContentsMargins(28, 4, 0, 0);
        auto* figures = new QHBoxLayout;
        auto figure = [&](const QString& caption, double value, const QString& style) {
            auto* col = new QVBoxLayout;
            col->addWidget(
                PlainLabel::make(caption, parts.details, QStringLiteral("color: palette(placeholder-text);")));
            col->addWidget(PlainLabel::make(amountText(value), parts.details, style));
            figures->addLayout(col);
        };
        figure(L::in(this).total(), doc.amountTotal, QStringLiteral("font-weight: 600;"));
        figure(L::in(this).posOrdersFilterPaid(), doc.amountPaid, QStringLiteral("font-weight: 600;"));
        figure(L::in(this).remaining(), doc.amountResidual, matchColourStyle(kMatchOrange));
        figures->addStretch(1);
        d->addLayout(figures);
        d->addWidget(PlainLabel::make(L::in(this).amountToSettle(), parts.details));
        auto* fieldRow = new QHBoxLayout;
        fieldRow->addWidget(MaterialIcons::label(parts.details, QStringLiteral("payments"), 18, LedgerLook::kGrey));
        parts.amount = new QLineEdit(parts.details);
        parts.amount->setObjectName(QStringLiteral("amountToSettle"));
        parts.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        parts.amount->setMaximumWidth(220);
        if (doc.amountToAllocate > 0) parts.amount->setText(CurrencyFormat::amountText(doc.amountToAllocate));
        parts.amount->setEnabled(doc.selected);
        fieldRow->addWidget(parts.amount);
        fieldRow->addWidget(PlainLabel::make(L::in(this).currencyEGP(), parts.details));
        fieldRow->addStretch(1);
        d->addLayout(fieldRow);
        parts.hint = PlainLabel::make(L::in(this).max() + QStringLiteral(": ") + amountText(doc.amountResidual),
                                      parts.details, QStringLiteral("color: palette(placeholder-text);"));
        parts.hint->setVisible(doc.selected);
        d->addWidget(parts.hint);
        parts.details->setVisible(doc.selected);
        parts.fold->setChecked(doc.selected);
        v->addWidget(parts.details);
        bodyLayout_->addWidget(card);

        connect(parts.tick, &QCheckBox::toggled, this, [this, i](bool on) { select(i, on); });
        connect(parts.fold, &QToolButton::toggled, parts.details, &QWidget::setVisible);
        connect(parts.amount, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            match_.setAmount(i, text);
            showTotals();
        });
        cards_.push_back(parts);
    }
    bodyLayout_->addStretch(1);
    showTotals();
}

void PaymentMatchScreen::select(std::size_t index, bool ticked)
{
    if (index >= cards_.size()) return;
    match_.select(index, ticked);
    const DocumentCard& card = cards_[index];
    if (card.tick->isChecked() != ticked) card.tick->setChecked(ticked);  // comes back here once
    const double amount = match_.open()[index].amountToAllocate;
    card.amount->setText(amount > 0 ? CurrencyFormat::amountText(amount) : QString());
    card.amount->setEnabled(ticked);
    card.hint->setVisible(ticked);
    if (ticked) card.fold->setChecked(true);
    showTotals();
}

void PaymentMatchScreen::showTotals()
{
    const bool over = match_.overAllocated();
    paymentAmount_->setText(amountText(match_.payment().amount));
    totalAllocated_->setText(amountText(match_.totalAllocated()));
    remaining_->setText(amountText(match_.remaining()));
    remaining_->setStyleSheet(matchColourStyle(over ? kMatchRed : kMatchOrange));
    if (available_) {
        available_->setText(amountText(match_.payment().amount - match_.alreadyReconciled()));
        available_->setStyleSheet(matchColourStyle(over ? kMatchRed : kMatchOrange));
        overWarning_->setVisible(over);
    }
    apply_->setEnabled(!applying_);
    apply_->setText(applying_ ? L::in(this).applying() : L::in(this).applySettlement());
}

void PaymentMatchScreen::apply()
{
    if (applying_ || loading_) return;
    if (const auto refusal = match_.refusal()) {
        SnackBar::showColored(this, *refusal, kMatchRed);
        Q_EMIT applyFailed();
        return;
    }
    applying_ = true;
    showTotals();
    ReconciliationService* settlements = &settlements_;
    const long long paymentId = match_.payment().id.value_or(0);
    const std::vector<InvoiceAllocation> documents = match_.open();
    work_.push_back(AsyncRun::run(
        this, [settlements, paymentId, documents] { return settlements->createReconciliations(paymentId, documents); },
        [this](bool written) {
            applying_ = false;
            showTotals();
            if (!written) {
                SnackBar::showColored(this, L::in(this).paymentMatchFailed(), kMatchRed);
                Q_EMIT applyFailed();
                return;
            }
            SnackBar::showColored(window(), L::in(this).paymentMatchApplied(), kMatchGreen);
            QPointer<PaymentMatchScreen> self(this);
            LedgerLook::closePage(this);
            if (self) Q_EMIT closed(true);
        },
        [this](const QString& message) {
            applying_ = false;
            showTotals();
            SnackBar::showColored(this, L::in(this).errorPrefix() + message, kMatchRed);
            Q_EMIT applyFailed();
        }));
}

void PaymentMatchScreen::retranslate()
{
    paymentAmountCaption_->setText(L::in(this).paymentAmount());
    totalAllocatedCaption_->setText(L::in(this).totalAllocated());
    remainingCaption_->setText(L::in(this).remaining());
    refresh_->setToolTip(L::in(this).refresh());
    showTotals();
}

void PaymentMatchScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        // Ticks and typed amounts stay: the cards are drawn again from the match.
        if (!loading_) showMatch();
    }
    QWidget::changeEvent(event);
}
