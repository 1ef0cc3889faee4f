#include "ui/till/close_session_dialog.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/shifts/closing_count.h"
#include "core/shifts/shift_cash_service.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

QLabel* closeSessionLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    return PlainLabel::make(text, parent, style, false);
}

QWidget* figureRow(QWidget* parent, QLabel* label, QLabel* value, QLabel* icon = nullptr)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    if (icon) layout->addWidget(icon);
    layout->addWidget(label, 1);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(value);
    return row;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

}  // namespace

CloseSessionDialog::CloseSessionDialog(PosSession shift, ShiftCashService& cash, const CurrencyFormat& currency,
                                       QWidget* parent)
    : QDialog(parent),
      shift_(std::move(shift)),
      cash_(cash),
      currency_(currency),
      figures_(new QVBoxLayout),
      closingCash_(new QLineEdit(this)),
      fieldError_(closeSessionLabel(QString(), this, QStringLiteral("color: #c62828; font-size: 12px;"))),
      differenceBox_(closeSessionLabel(QString(), this)),
      notesField_(new QPlainTextEdit(this)),
      loadErrorLabel_(closeSessionLabel(QString(), this, QStringLiteral("color: #c62828;"))),
      cancel_(new QPushButton(this)),
      close_(new QPushButton(this))
{
    using namespace LayoutBuilder;
    setObjectName(QStringLiteral("closeSessionDialog"));
    setModal(true);
    setFixedWidth(400 + 48);
    const QString closeText = L::in(this).posSessionsCloseButton();
    setWindowTitle(closeText);

    auto* titleIcon = new QLabel(this);
    titleIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("receipt_long"), 24, QColor(0xC6, 0x28, 0x28)));
    auto* title = closeSessionLabel(closeText, this, QStringLiteral("font-size: 18px; font-weight: bold;"));

    closingCash_->setObjectName(QStringLiteral("closingCashField"));
    closingCash_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    closingCash_->setPlaceholderText(L::in(this).dialogClosingBalanceLabel() + QStringLiteral(" *"));
    closingCash_->addAction(MaterialIcons::icon(QStringLiteral("payments"), 18, QColor(0x61, 0x61, 0x61)),
                            QLineEdit::LeadingPosition);
    auto* fieldLabel = closeSessionLabel(L::in(this).dialogClosingBalanceLabel() + QStringLiteral(" *"), this);
    auto* suffix = closeSessionLabel(currencyLabel(), this);
    fieldError_->setObjectName(QStringLiteral("closingCashError"));
    fieldError_->hide();
    differenceBox_->setObjectName(QStringLiteral("differenceBox"));
    differenceBox_->hide();
    connect(closingCash_, &QLineEdit::textChanged, this, [this] { calculateDifference(); });

    notesField_->setObjectName(QStringLiteral("notesField"));
    notesField_->setTabChangesFocus(true);
    notesField_->setPlaceholderText(L::in(this).dialogCloseSessionNotesHint());
    notesField_->setFixedHeight(notesField_->fontMetrics().lineSpacing() * 3 + 16);
    auto* notesLabel = closeSessionLabel(L::in(this).dialogNotesLabel(), this);

    loadErrorLabel_->setObjectName(QStringLiteral("loadError"));
    loadErrorLabel_->setWordWrap(true);
    loadErrorLabel_->hide();

    setUpButtons(closeText);

    Column{
        Row{titleIcon, Stretched{title, 1}},
        buildFiguresScroll(),
        loadErrorLabel_,
        fieldLabel,
        Row{Stretched{closingCash_, 1}, suffix},
        fieldError_,
        differenceBox_,
        notesLabel,
        notesField_,
        Row{Stretch{}, cancel_, close_},
    }
        .spacing(8)
        .margins(24, 20, 24, 14)
        .attachTo(this);

    rebuildFigures();
    closingCash_->setFocus();
    startLoading();
}

void CloseSessionDialog::setUpButtons(const QString& closeText)
{
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setText(L::in(this).cancel());
    cancel_->setFlat(true);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setText(closeText);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("check"), 18, Qt::white));
    close_->setStyleSheet(
        QStringLiteral("QPushButton { background: #c62828; color: white; padding: 6px 14px; "
                       "border-radius: 4px; } QPushButton:disabled { background: #e0a0a0; }"));
    close_->setEnabled(false);
    // Enter closes (once the count may close the shift), as the button says; it never cancels.
    close_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, [this] { onClose(); });
}

QScrollArea* CloseSessionDialog::buildFiguresScroll()
{
    figuresHost_ = new QWidget(this);
    figuresHost_->setLayout(figures_);
    figures_->setContentsMargins(0, 0, 0, 0);
    // The figures scroll when the dialog would be taller than the window, so
    // that the count, the difference and the buttons stay in sight.
    figuresScroll_ = new QScrollArea(this);
    figuresScroll_->setObjectName(QStringLiteral("figuresScroll"));
    figuresScroll_->setFrameShape(QFrame::NoFrame);
    figuresScroll_->setWidgetResizable(true);
    figuresScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    figuresScroll_->setWidget(figuresHost_);
    // The dialog's own surface shows through, in either theme.
    figuresHost_->setObjectName(QStringLiteral("figuresHost"));
    figuresScroll_->viewport()->setAutoFillBackground(false);
    figuresHost_->setAutoFillBackground(false);
    figuresScroll_->setStyleSheet(QStringLiteral("#figuresScroll, #figuresHost { background: transparent; }"));
    return figuresScroll_;
}

CloseSessionDialog::~CloseSessionDialog() { reading_.waitForFinished(); }

QString CloseSessionDialog::currencyLabel() const
{
    const QString symbol = currency_.symbol();
    return L::in(this).currencyEGP();
}

// An amount keeps its sign in front within right-to-left text.
QString CloseSessionDialog::money(double amount) const
{
    return BidiText::leftToRightIn(this, currency_.number(amount) + QStringLiteral(" ") + currencyLabel());
}

QString CloseSessionDialog::signedMoney(double amount) const
{
    return BidiText::leftToRightIn(this, (amount > 0 ? QStringLiteral("+") : QString()) + currency_.number(amount) +
                                             QStringLiteral(" ") + currencyLabel());
}

QString CloseSessionDialog::paymentIconName(const QString& name)
{
    const QString n = name.toLower();
    if (n.contains(QStringLiteral("cash")) || n.contains(QStringLiteral("نقد"))) return QStringLiteral("payments");
    if (n.contains(QStringLiteral("card")) || n.contains(QStringLiteral("بطاق")) || n.contains(QStringLiteral("visa")))
        return QStringLiteral("credit_card");
    if (n.contains(QStringLiteral("bank")) || n.contains(QStringLiteral("بنك")))
        return QStringLiteral("account_balance");
    if (n.contains(QStringLiteral("customer")) || n.contains(QStringLiteral("عميل")))
        return QStringLiteral("person_outline");
    return QStringLiteral("payment");
}

void CloseSessionDialog::startLoading()
{
    const PosSession shift = shift_;
    ShiftCashService* cash = &cash_;
    reading_ = AsyncRun::run(
        this, [cash, shift] { return cash->totalsFor(shift); },
        [this](const SessionTotals& totals) { applyTotals(totals); },
        [this](const QString& error) { applyLoadFailure(error.isEmpty() ? QStringLiteral("unknown error") : error); });
}

void CloseSessionDialog::applyTotals(const SessionTotals& totals)
{
    totals_ = totals;
    totalCollected_ = totals.netCollected();
    expectedCash_ = totals.expectedCash();
    difference_ = -expectedCash_.toReal();
    loading_ = false;
    close_->setEnabled(true);
    rebuildFigures();
    calculateDifference();
    Q_EMIT loaded();
}

void CloseSessionDialog::applyLoadFailure(const QString& error)
{
    Log::fail(QStringLiteral("Error loading payment breakdown: ") + error);
    loading_ = false;
    loadFailed_ = true;
    loadError_ = error;
    close_->setEnabled(false);
    loadErrorLabel_->setText(L::in(this).closeDialogErrorLoadingBreakdown(error));
    loadErrorLabel_->show();
    rebuildFigures();
    Q_EMIT loaded();
}

void CloseSessionDialog::rebuildFigures()
{
    while (QLayoutItem* item = figures_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* host = figuresHost_;
    if (loading_) {
        auto* ring = new BusyRing(QColor(0x15, 0x65, 0xC0), 32, host);
        ring->setObjectName(QStringLiteral("loadingRing"));
        figures_->addWidget(ring, 0, Qt::AlignHCenter);
    } else if (!totals_.methods.empty()) {
        figures_->addWidget(
            closeSessionLabel(L::in(this).dialogPaymentsCollected(), host, QStringLiteral("font-weight: bold;")));
        figures_->addWidget(tenderBox(host));
    }
    figures_->addWidget(drawerBox(host));
    // A method's name stands by its icon at the leading edge, whatever its own direction.
    LeadingAlignment::apply(figuresHost_);
    fitToWindow();
}

// What each tender took, the part that is not in the drawer marked, and
// their total.
QFrame* CloseSessionDialog::tenderBox(QWidget* host) const
{
    auto* box = new QFrame(host);
    box->setObjectName(QStringLiteral("tenderBox"));
    box->setStyleSheet(QStringLiteral("#tenderBox { border: 1px solid palette(mid); border-radius: 6px; }"));
    auto* rows = new QVBoxLayout(box);
    for (const MethodTotal& method : totals_.methods) {
        auto* icon = new QLabel(box);
        icon->setPixmap(MaterialIcons::pixmap(paymentIconName(method.method), 18, QColor(0x61, 0x61, 0x61)));
        auto* label = closeSessionLabel(method.method, box);
        auto* value = closeSessionLabel(money(method.net()), box);
        value->setObjectName(QStringLiteral("tenderAmount"));
        auto* row = figureRow(box, label, value, icon);
        if (!method.isCash) {
            auto* notInDrawer = closeSessionLabel(L::in(this).closeDialogNotInDrawer(), box,
                                                  QStringLiteral("color: grey; font-size: 11px;"));
            static_cast<QHBoxLayout*>(row->layout())->insertWidget(2, notInDrawer);
        }
        rows->addWidget(row);
        if (!method.refunded.isZero()) {
            const QString sales = BidiText::leftToRightIn(this, currency_.number(method.collected.toReal()));
            const QString refunds = BidiText::leftToRightIn(this, currency_.number(method.refunded.toReal()));
            rows->addWidget(closeSessionLabel(L::in(this).closeDialogSalesAndRefunds(sales, refunds), box,
                                              QStringLiteral("color: #c62828; font-size: 11px;")));
        }
    }
    rows->addWidget(divider(box));
    auto* total = closeSessionLabel(money(totalCollected_), box, QStringLiteral("color: #2e7d32; font-weight: bold;"));
    total->setObjectName(QStringLiteral("totalCollected"));
    rows->addWidget(figureRow(box, closeSessionLabel(L::in(this).dialogTotalCollected(), box), total));
    return box;
}

// The lines that make up the cash the drawer should hold, each with its
// sign, so that they add up to it.
QFrame* CloseSessionDialog::drawerBox(QWidget* host) const
{
    auto* drawer = new QFrame(host);
    drawer->setObjectName(QStringLiteral("drawerBox"));
    // A grey veil over the dialog's own surface, so that its texts keep the theme's colour.
    drawer->setStyleSheet(QStringLiteral("#drawerBox { background: rgba(127, 127, 127, 0.12); border-radius: 6px; }"));
    auto* lines = new QVBoxLayout(drawer);
    lines->addWidget(closeSessionLabel(shift_.name, drawer, QStringLiteral("font-weight: bold;")));
    const auto addLine = [&](const QString& label, Money amount, const char* name, const QString& style = {}) {
        auto* value = closeSessionLabel(money(amount), drawer, style);
        if (name) value->setObjectName(QString::fromLatin1(name));
        lines->addWidget(figureRow(drawer, closeSessionLabel(label, drawer), value));
    };
    addLine(L::in(this).dialogOpeningBalanceShort(),
            Money::fromReal(shift_.cashRegisterBalanceStart, currency_.scale()), "openingBalance");
    addLine(L::in(this).dialogCashCollected(), totals_.cashCollected(), "cashCollected");
    if (!totals_.cashRefunds().isZero()) {
        addLine(L::in(this).closeDialogCashRefundsPaidOut(), totals_.cashRefunds(), nullptr,
                QStringLiteral("color: #c62828;"));
    }
    // The cash moved outside sales.
    const struct {
        const char* name;
        QString (L::*text)() const;
        Money amount;
        const char* style;
    } movementLines[] = {
        {"collections", &L::closeDialogCustomerCollectionsLine, totals_.collections, ""},
        {"cashIn", &L::closeDialogCashInLine, totals_.cashIn, ""},
        {"cashOut", &L::closeDialogCashOutLine, totals_.cashOut, "color: #c62828;"},
    };
    for (const auto& line : movementLines) {
        if (!line.amount.isZero())
            addLine((L::in(this).*line.text)(), line.amount, line.name, QString::fromLatin1(line.style));
    }
    lines->addWidget(divider(drawer));
    auto* expected =
        closeSessionLabel(money(expectedCash_), drawer, QStringLiteral("color: #1565c0; font-weight: bold;"));
    expected->setObjectName(QStringLiteral("expectedCash"));
    lines->addWidget(figureRow(
        drawer, closeSessionLabel(L::in(this).dialogExpectedTotal(), drawer, QStringLiteral("font-weight: bold;")),
        expected));
    return drawer;
}

int CloseSessionDialog::roomInWindow() const
{
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (over) return over->height() - 2 * kWindowMargin;
    const QScreen* shown = screen();
    return shown ? shown->availableGeometry().height() - 2 * kWindowMargin : QWIDGETSIZE_MAX;
}

void CloseSessionDialog::fitToWindow()
{
    // The widgets a rebuild adds are shown after the events already queued:
    // the height is taken once they are.
    QMetaObject::invokeMethod(this, &CloseSessionDialog::fitToWindowNow, Qt::QueuedConnection);
}

void CloseSessionDialog::fitToWindowNow()
{
    const int figures = figures_->sizeHint().height();
    figuresScroll_->setFixedHeight(figures);
    layout()->activate();
    const int over = layout()->sizeHint().height() - roomInWindow();
    if (over > 0) figuresScroll_->setFixedHeight(std::max(kLeastFiguresHeight, figures - over));
    layout()->activate();
    resize(width(), layout()->sizeHint().height());
}

void CloseSessionDialog::calculateDifference()
{
    const QString text = closingCash_->text();
    difference_ = ClosingCount::amountOf(text).value_or(0) - expectedCash_.toReal();
    const bool wasShown = differenceBox_->isVisibleTo(this) || fieldError_->isVisibleTo(this);
    fieldError_->hide();
    if (text.isEmpty()) {
        differenceBox_->hide();
        if (wasShown) fitToWindow();
        return;
    }
    const bool up = difference_ >= 0;
    differenceBox_->setText(L::in(this).dialogDifference() + QStringLiteral(" ") + money(difference_));
    differenceBox_->setProperty("trend", up ? QStringLiteral("up") : QStringLiteral("down"));
    // Tints over the dialog's own colour, in tones that read in either theme.
    differenceBox_->setStyleSheet(
        up ? QStringLiteral("background: rgba(67, 160, 71, 0.16); color: #43a047; padding: 8px;")
           : QStringLiteral("background: rgba(229, 57, 53, 0.16); color: #e53935; padding: 8px;"));
    differenceBox_->show();
    if (!wasShown) fitToWindow();
}

QString CloseSessionDialog::fieldError() const { return fieldError_->isVisible() ? fieldError_->text() : QString(); }

void CloseSessionDialog::onClose()
{
    if (loading_ || loadFailed_) return;
    const QString text = closingCash_->text();
    const auto refusal = ClosingCount::check(text);
    if (refusal != ClosingCount::Refusal::none) {
        fieldError_->setText(refusal == ClosingCount::Refusal::required ? L::in(this).dialogClosingBalanceRequired()
                                                                        : L::in(this).dialogValidNumberRequired());
        fieldError_->show();
        fitToWindow();
        return;
    }
    const auto counted = ClosingCount::amountOf(text);
    const double d = *counted - expectedCash_.toReal();
    if (!ClosingCount::matches(*counted, expectedCash_)) {
        const AppLocalizations* texts = &AppLocalizations::in(this);
        const QString message =
            texts->dialogCountMismatchMessage(signedMoney(d), money(*counted), money(expectedCash_));
        const QString where = L::in(this).dialogCountMismatchWhere();
        mismatch_ = new QMessageBox(QMessageBox::Warning, L::in(this).dialogCountMismatchTitle(),
                                    message + QStringLiteral("\n\n") + where, QMessageBox::NoButton, this);
        mismatch_->setObjectName(QStringLiteral("countMismatch"));
        mismatch_->setTextFormat(Qt::PlainText);
        mismatch_->addButton(L::in(this).ok(), QMessageBox::AcceptRole);
        mismatch_->setAttribute(Qt::WA_DeleteOnClose);
        mismatch_->open();
        return;
    }
    cashBalance_ = *counted;
    notes_ = notesField_->toPlainText();
    accept();
}
