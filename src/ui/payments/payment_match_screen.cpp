/*
 * Draws the page on which one payment is split over open documents and sends the split to be
 * written. The widgets are a view of match_: load() fills it from a background read, showMatch()
 * rebuilds the cards from it, and ticks and typed amounts go into it before showTotals() reads the
 * sums back. cards_ runs parallel to match_.open(), so one index serves both. loading_ and
 * applying_ keep apply() from starting over unfinished work, and loadRun_ lets only the newest
 * read reach the page.
 */
#include "ui/payments/payment_match_screen.h"

#include "core/common/async_run.h"
#include "core/common/money.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/reconciliation_service.h"
#include "core/settings/currency_format.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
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
using namespace LayoutBuilder;

const QColor kMatchGreen(0x2E, 0x7D, 0x32);
const QColor kMatchRed(0xC6, 0x28, 0x28);
const QColor kMatchOrange(0xEF, 0x6C, 0x00);
const QString kMatchFaint = QStringLiteral("color: palette(placeholder-text);");
const QString kMatchDateFormat = QStringLiteral("dd/MM/yyyy");

QString matchColourStyle(const QColor& colour, bool bold = true)
{
    return QStringLiteral("color: %1;%2").arg(colour.name(), bold ? QStringLiteral(" font-weight: 700;") : QString());
}

// The rule is tied to the object name because a QLabel is itself a QFrame: a bare border would
// pass down to the labels inside the card.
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

    // The order of adding fixes the indexes used later: 0 is the loading page that load() turns
    // to, 1 the scroll area that showMatch() turns to.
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
    // Hidden until loaded() is emitted, which happens after a failed read too. Nothing here hides
    // it again, so a later refresh leaves the totals in view.
    panel->hide();

    connect(refresh_, &QToolButton::clicked, this, &PaymentMatchScreen::load);
    connect(apply_, &QPushButton::clicked, this, &PaymentMatchScreen::apply);
    connect(this, &PaymentMatchScreen::loaded, panel, &QWidget::show);
    retranslate();
    load();
}

PaymentMatchScreen::~PaymentMatchScreen()
{
    // Each worker holds a bare pointer to settlements_, so the page waits for them before it goes.
    // This blocks the destroying thread until a slow read or write ends.
    for (auto& f : work_) f.waitForFinished();
}

// code picks how the run is ordered: true for document names and dates, which read left to right,
// false for the partner's name, which keeps its own direction.
QString PaymentMatchScreen::leading(const QString& text, bool code) const
{
    // A right-to-left mark first in Arabic: a code or a Latin name alone still
    // sits at the start of its line.
    const QString run = code ? BidiText::leftToRightIn(this, text) : BidiText::ownDirectionIn(this, text);
    return BidiText::rightToLeft(this) ? QString(QChar(0x200F)) + run : run;
}

// The English locale fixes digits and separators whatever the interface language: with two
// decimals 1234.5 becomes 1,234.50. This text is for labels; the editable field is filled through
// CurrencyFormat::amountText instead.
QString PaymentMatchScreen::amountText(double amount) const
{
    // Grouped, two decimals, no symbol; read left to right in Arabic too.
    return BidiText::leftToRightIn(this,
                                   QLocale(QLocale::English).toString(amount, 'f', MoneyScale::branch().decimals));
}

// Null until the first load has ended, as cards_ is empty before that. showMatch() replaces the
// widgets, so a pointer must not be kept across a load or language change.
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
    // A newer load makes older ones stale without stopping them. If runs 1 and 2 are both under
    // way, loadRun_ is 2; when run 1 reports, 1 != 2 and its callback returns, leaving loading_
    // set for run 2 to clear.
    const int run = ++loadRun_;
    // The worker gets the service pointer and its own copy of the payment, so it reads nothing
    // from match_ while the page may be changing it.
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
    // These pointers lead to widgets about to be deleted. Clearing them first keeps tick(),
    // emptyMessage() and showTotals() off the old ones; showSettled() and emptyNotice() set theirs
    // again only if they are drawn.
    cards_.clear();
    emptyTitle_ = nullptr;
    available_ = nullptr;
    overWarning_ = nullptr;
    // takeAt() hands over the layout item, not the widget it shows, so each is freed separately.
    // deleteLater() waits for the event loop, so a widget whose signal is still being handled is
    // not destroyed under it.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    bodyLayout_->addWidget(paymentCard());
    if (!match_.settled().empty()) showSettled();
    if (match_.open().empty()) bodyLayout_->addWidget(emptyNotice());
    // The open documents, oldest first.
    for (std::size_t i = 0; i < match_.open().size(); ++i) bodyLayout_->addWidget(documentCard(i));
    bodyLayout_->addStretch(1);
    showTotals();
}

QWidget* PaymentMatchScreen::paymentCard()
{
    const Payment& payment = match_.payment();
    QFrame* head = matchCard(body_, QStringLiteral("matchPaymentCard"));
    Row{
        MaterialIcons::label(head, QStringLiteral("payments"), 28, LedgerLook::kTeal),
        Stretched{Column{
                      PlainLabel::make(leading(payment.name, true), head,
                                       QStringLiteral("font-weight: 700; font-size: 15px;")),
                      PlainLabel::make(leading(payment.partnerName), head, kMatchFaint),
                  },
                  1},
        PlainLabel::make(amountText(payment.amount), head, QStringLiteral("font-weight: 700;")),
    }
        .margins(14, 10, 14, 10)
        .attachTo(head);
    return head;
}

// Called only when match_.settled() has rows. Without them available_ and overWarning_ stay null,
// and showTotals() passes them by.
void PaymentMatchScreen::showSettled()
{
    auto* heading = new QWidget(body_);
    Row{
        MaterialIcons::label(body_, QStringLiteral("link"), 18, LedgerLook::kBlue),
        PlainLabel::make(L::in(this).paymentMatchAlreadyMatched(), body_, QStringLiteral("font-weight: 600;")),
        Stretch{},
    }
        .attachTo(heading);
    bodyLayout_->addWidget(heading);
    for (const PaymentReconciliation& r : match_.settled()) {
        QFrame* row = matchCard(body_, QStringLiteral("matchSettledRow"));
        Row{
            MaterialIcons::label(row, QStringLiteral("check_circle"), 18, kMatchGreen),
            Stretched{
                Column{
                    PlainLabel::make(leading(r.invoiceName, true), row, QStringLiteral("font-weight: 600;")),
                    PlainLabel::make(leading(r.reconciliationDate.toString(kMatchDateFormat), true), row, kMatchFaint),
                },
                1},
            PlainLabel::make(amountText(r.allocatedAmount), row, QStringLiteral("font-weight: 600;")),
        }
            .margins(12, 6, 12, 6)
            .attachTo(row);
        bodyLayout_->addWidget(row);
    }
    QFrame* already = matchCard(body_, QStringLiteral("matchAlreadyAllocated"));
    Row{
        PlainLabel::make(L::in(this).paymentMatchAlreadyAllocated(), already),
        Stretch{},
        PlainLabel::make(amountText(match_.alreadyReconciled()), already, QStringLiteral("font-weight: 700;")),
    }
        .margins(12, 6, 12, 6)
        .attachTo(already);
    bodyLayout_->addWidget(already);
    QFrame* availableCard = matchCard(body_, QStringLiteral("matchAvailable"));
    available_ = PlainLabel::make(QString(), availableCard);
    available_->setObjectName(QStringLiteral("matchAvailableAmount"));
    overWarning_ =
        PlainLabel::make(L::in(this).paymentMatchOverAllocated(), availableCard, matchColourStyle(kMatchRed, false));
    Column{
        Row{PlainLabel::make(L::in(this).paymentMatchAvailable(), availableCard), Stretch{}, available_},
        overWarning_,
    }
        .margins(12, 6, 12, 6)
        .attachTo(availableCard);
    bodyLayout_->addWidget(availableCard);
}

// Picks one of three messages. Auto-reconciled wins over fully reconciled, which counts only if
// there are settlements to show for it; otherwise the plain title stands with no second line.
QWidget* PaymentMatchScreen::emptyNotice()
{
    const AppLocalizations& t = L::in(this);
    QString title = t.noOpenInvoices();
    QString beneath;
    QString icon = QStringLiteral("receipt_long");
    if (match_.autoReconciled()) {
        title = t.paymentMatchAutoReconciled();
        beneath = t.paymentMatchCannotBeMatched();
        icon = QStringLiteral("link");
    } else if (match_.fullyReconciled() && !match_.settled().empty()) {
        title = t.paymentMatchFullyReconciled();
        beneath = t.paymentMatchCannotBeMatchedToOthers();
        icon = QStringLiteral("check_circle");
    }
    auto* empty = new QWidget(body_);
    emptyTitle_ = PlainLabel::make(title, empty, QStringLiteral("font-size: 15px; font-weight: 600;"));
    emptyTitle_->setObjectName(QStringLiteral("matchEmptyMessage"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    QLabel* under = nullptr;
    if (!beneath.isEmpty()) {
        under = PlainLabel::make(beneath, empty, kMatchFaint);
        under->setAlignment(Qt::AlignCenter);
    }
    Column{Aligned{MaterialIcons::label(empty, icon, 48, LedgerLook::kGrey), Qt::AlignHCenter}, emptyTitle_, under}
        .margins(0, 32, 0, 32)
        .attachTo(empty);
    return empty;
}

// The entry goes to the end of cards_, so calls must come in index order on an empty cards_, as
// showMatch() makes them; otherwise cards_[index] and match_.open()[index] would be different
// documents.
QWidget* PaymentMatchScreen::documentCard(std::size_t index)
{
    const InvoiceAllocation& doc = match_.open()[index];
    QFrame* card = matchCard(body_, QStringLiteral("matchDocumentCard"));
    DocumentCard parts;
    parts.tick = new QCheckBox(card);
    // Set before the signal is connected, so drawing a ticked document does not run select(),
    // which would pass the tick to match_ again and rewrite the amount.
    parts.tick->setChecked(doc.selected);
    auto* total = PlainLabel::make(amountText(doc.amountTotal), card, QStringLiteral("font-weight: 600;"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto* residual = PlainLabel::make(L::in(this).paymentMatchRemaining(amountText(doc.amountResidual)), card,
                                      matchColourStyle(kMatchOrange, false));
    residual->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    parts.fold = new QToolButton(card);
    parts.fold->setAutoRaise(true);
    parts.fold->setCheckable(true);
    parts.fold->setIcon(MaterialIcons::icon(QStringLiteral("expand_more"), 20, LedgerLook::kGrey));
    // Fills parts.amount and parts.hint by reference, so it must run before the connections below
    // and before parts is copied into cards_.
    parts.details = documentDetails(doc, parts, card);
    parts.details->setVisible(doc.selected);
    parts.fold->setChecked(doc.selected);
    Column{
        Row{
            parts.tick,
            Stretched{
                Column{
                    PlainLabel::make(leading(doc.invoiceName, true), card, QStringLiteral("font-weight: 700;")),
                    PlainLabel::make(leading(doc.invoiceDate.toString(kMatchDateFormat), true), card, kMatchFaint),
                },
                1},
            Column{total, residual},
            parts.fold,
        },
        parts.details,
    }
        .margins(12, 8, 12, 8)
        .attachTo(card);

    connect(parts.tick, &QCheckBox::toggled, this, [this, index](bool on) { select(index, on); });
    connect(parts.fold, &QToolButton::toggled, parts.details, &QWidget::setVisible);
    // textEdited fires for the user's edits and not for setText(), so the text that select()
    // writes into the field is not sent back to match_ as if it had been typed.
    connect(parts.amount, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        match_.setAmount(index, text);
        showTotals();
    });
    cards_.push_back(parts);
    return card;
}

QWidget* PaymentMatchScreen::documentDetails(const InvoiceAllocation& doc, DocumentCard& parts, QWidget* card)
{
    auto* details = new QWidget(card);
    const auto figure = [this, details](const QString& caption, double value, const QString& style) {
        return Column{PlainLabel::make(caption, details, kMatchFaint),
                      PlainLabel::make(amountText(value), details, style)};
    };
    parts.amount = new QLineEdit(details);
    parts.amount->setObjectName(QStringLiteral("amountToSettle"));
    parts.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    parts.amount->setMaximumWidth(220);
    // Zero leaves the field blank, as select() does too. On a redraw this puts back the amount
    // held in match_, formatted anew.
    if (doc.amountToAllocate > 0) parts.amount->setText(CurrencyFormat::amountText(doc.amountToAllocate));
    parts.amount->setEnabled(doc.selected);
    parts.hint = PlainLabel::make(L::in(this).max() + QStringLiteral(": ") + amountText(doc.amountResidual), details,
                                  kMatchFaint);
    parts.hint->setVisible(doc.selected);
    Column{
        Row{
            figure(L::in(this).total(), doc.amountTotal, QStringLiteral("font-weight: 600;")),
            figure(L::in(this).posOrdersFilterPaid(), doc.amountPaid, QStringLiteral("font-weight: 600;")),
            figure(L::in(this).remaining(), doc.amountResidual, matchColourStyle(kMatchOrange)),
            Stretch{},
        },
        PlainLabel::make(L::in(this).amountToSettle(), details),
        Row{
            MaterialIcons::label(details, QStringLiteral("payments"), 18, LedgerLook::kGrey),
            parts.amount,
            PlainLabel::make(L::in(this).currencyEGP(), details),
            Stretch{},
        },
        parts.hint,
    }
        .margins(28, 4, 0, 0)
        .attachTo(details);
    return details;
}

// Runs both from the box's toggled signal and from direct calls. After a click the box already
// agrees with ticked. A direct select(0, true) on an unticked box makes setChecked() emit toggled,
// which runs this method in full; there the box agrees, so it goes no deeper, and the outer call
// then writes the same state again.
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
    // Too large a split colours the figures and shows the warning but does not disable the button:
    // refusal() judges the split when apply() runs.
    const bool over = match_.overAllocated();
    paymentAmount_->setText(amountText(match_.payment().amount));
    totalAllocated_->setText(amountText(match_.totalAllocated()));
    remaining_->setText(amountText(match_.remaining()));
    remaining_->setStyleSheet(matchColourStyle(over ? kMatchRed : kMatchOrange));
    if (available_) {
        // What earlier settlements have left, whatever is ticked now: a payment of 1000 with 300
        // already reconciled shows 700 before and after a tick.
        available_->setText(amountText(match_.payment().amount - match_.alreadyReconciled()));
        available_->setStyleSheet(matchColourStyle(over ? kMatchRed : kMatchOrange));
        overWarning_->setVisible(over);
    }
    apply_->setEnabled(!applying_);
    apply_->setText(applying_ ? L::in(this).applying() : L::in(this).applySettlement());
}

void PaymentMatchScreen::apply()
{
    // Returns with no message or signal, so a second press cannot start a second write, and a
    // split is not sent while the list it rests on is being read again.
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
    // A copy of the whole open list, ticked or not, so the worker shares no data with the page and
    // amounts typed after the press stay out of this write.
    const std::vector<InvoiceAllocation> documents = match_.open();
    work_.push_back(AsyncRun::run(
        this, [settlements, paymentId, documents] { return settlements->createReconciliations(paymentId, documents); },
        [this](bool written) {
            applying_ = false;
            showTotals();
            // A write can fail in two ways: false comes here, an error with a message goes to the
            // other callback. Both leave the page open with its ticks.
            if (!written) {
                SnackBar::showColored(this, L::in(this).paymentMatchFailed(), kMatchRed);
                Q_EMIT applyFailed();
                return;
            }
            // Shown on the window because this page is about to go, and a message placed on it
            // would go too.
            SnackBar::showColored(window(), L::in(this).paymentMatchApplied(), kMatchGreen);
            // If closePage() destroys the page, the QPointer turns null and closed() is not
            // emitted through a dead object.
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

// Covers the fixed widgets only. Texts inside the cards are made when the cards are drawn, so a
// language change needs showMatch() as well.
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
    // A change of direction counts too, because leading() and amountText() build it into the text
    // itself. During a load the redraw is left out, as the end of the load draws the cards anyway.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        // Ticks and typed amounts stay: the cards are drawn again from the match.
        if (!loading_) showMatch();
    }
    QWidget::changeEvent(event);
}
