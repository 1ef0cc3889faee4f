/*
 * Shows the cash of the open shift: totals, movements and the actions that change them. The
 * constructor builds all pages once, then reload reads a CashDrawerView on a worker and show puts
 * it on screen. A session change, a closed cash dialog and a closed collection form all lead back
 * to reload, so the actions never edit the displayed figures themselves. The stored view also
 * serves retranslate, which rebuilds summary and rows without reading again. Buttons depend on the
 * user's rights when built and on an open shift after each read.
 */
#include "ui/shifts/cash_drawer_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/settings/currency_format.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/cash_movement_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/users/signed_in_user.h"
#include "ui/shell/collection_form.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kDrawerBlue(0x15, 0x65, 0xC0);
const QColor kDrawerRed(0xD3, 0x2F, 0x2F);
const QColor kDrawerGreen(0x2E, 0x9D, 0x48);
const QColor kDrawerDeepOrange(0xE6, 0x4A, 0x19);
const QColor kDrawerOrange(0xF5, 0x7C, 0x00);
const QColor kDrawerTeal(0x00, 0x89, 0x7B);
const QColor kDrawerGrey(0x9E, 0x9E, 0x9E);

// Matches the state by its exact text; one not listed here, such as "local", comes out grey.
QColor syncColour(const QString& state)
{
    if (state == QLatin1String("posted")) return kDrawerGreen;
    if (state == QLatin1String("accepted") || state == QLatin1String("queued")) return kDrawerOrange;
    if (state == QLatin1String("dead") || state == QLatin1String("failed")) return kDrawerRed;
    return kDrawerGrey;
}

// The last icon serves cash out and also any kind not tested above.
QString kindIcon(const QString& kind)
{
    if (kind == QLatin1String(CashMovementKind::collection)) return QStringLiteral("person");
    if (kind == QLatin1String(CashMovementKind::expense)) return QStringLiteral("receipt_long");
    if (kind == QLatin1String(CashMovementKind::cashIn)) return QStringLiteral("add_circle_outline");
    return QStringLiteral("remove_circle_outline");
}

// Makes a button without a text; retranslate supplies it, so a new action needs a line there too.
// The name becomes the object name.
QPushButton* drawerAction(QWidget* parent, const char* name, const QString& icon, const QColor& colour)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(MaterialIcons::icon(icon, 18, Qt::white));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                         " padding: 6px 14px; font-weight: 600; }"
                                         "QPushButton:disabled { background: %2; color: #EEEEEE; }")
                              .arg(colour.name(), kDrawerGrey.name()));
    return button;
}

}  // namespace

CashDrawerScreen::CashDrawerScreen(Services services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("cashDrawerScreen"));
    // The page's own ground, light or dark, under the frame.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the ground to this widget; a bare declaration would also reach its
    // children. The palette reference takes the colour from the current palette.
    setStyleSheet(QStringLiteral("#cashDrawerScreen { background: palette(window); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(MaterialIcons::label(this, QStringLiteral("point_of_sale"), 28, kDrawerTeal));
    title_ = PlainLabel::make(QString(), this, QStringLiteral("font-size: 22px; font-weight: 700;"));
    title_->setObjectName(QStringLiteral("cashDrawerTitle"));
    top->addWidget(title_);
    top->addSpacing(12);
    actionsHost_ = new QWidget(this);
    auto* actions = new QHBoxLayout(actionsHost_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    top->addWidget(actionsHost_);
    top->addStretch(1);
    layout->addLayout(top);

    // The order of the pages matters: loading is 0, the no-shift label 1 and the content 2, and
    // show() selects the content by that number. The first page added is the one visible until a
    // read succeeds.
    pages_ = new QStackedWidget(this);
    auto* loadingPage = new QWidget(pages_);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    ring_ = new BusyRing(kDrawerTeal, 36, loadingPage);
    loadingLayout->addWidget(ring_, 0, Qt::AlignCenter);
    pages_->addWidget(loadingPage);

    noShift_ = PlainLabel::make(QString(), pages_, QStringLiteral("color: #9E9E9E; font-size: 15px;"), true);
    noShift_->setObjectName(QStringLiteral("noShiftLabel"));
    noShift_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(noShift_);

    auto* content = new QWidget(pages_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(12);
    summary_ = new QFrame(content);
    summary_->setObjectName(QStringLiteral("drawerSummary"));
    summary_->setStyleSheet(
        QStringLiteral("#drawerSummary { border: 1px solid palette(mid); border-radius: 8px;"
                       " background: palette(base); }"));
    summary_->setMaximumWidth(560);
    summaryLines_ = new QVBoxLayout(summary_);
    summaryLines_->setContentsMargins(16, 12, 16, 12);
    summaryLines_->setSpacing(6);
    contentLayout->addWidget(summary_);
    movementsHeading_ = PlainLabel::make(QString(), content, QStringLiteral("font-size: 16px; font-weight: 600;"));
    contentLayout->addWidget(movementsHeading_);
    noMovements_ = PlainLabel::make(QString(), content, QStringLiteral("color: #9E9E9E; font-size: 14px;"));
    noMovements_->setObjectName(QStringLiteral("noMovementsLabel"));
    noMovements_->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(noMovements_);
    auto* scroll = list_ = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("movementList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rowsHost_ = new QWidget(scroll);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // The stretch stays last and pushes the rows to the top; showMovements inserts in front of it.
    rows_->addStretch(1);
    scroll->setWidget(rowsHost_);
    contentLayout->addWidget(scroll, 1);
    pages_->addWidget(content);
    layout->addWidget(pages_, 1);

    // The buttons have to exist before retranslate, which gives them their texts.
    buildActions();
    retranslate();
    // Emitted on the thread that recorded the change: queued onto this one.
    connect(&services_.sessions, &PosSessionService::sessionChanged, this, &CashDrawerScreen::reload,
            Qt::QueuedConnection);
    reload();
}

// Waits for a running read, because its worker uses the session and movement services through
// plain pointers and they may go away soon after the screen. Closing can therefore take as long as
// that read.
CashDrawerScreen::~CashDrawerScreen() { reading_.waitForFinished(); }

// The language follows the reading direction of the widget, which is why changeEvent also reacts
// to a change of direction.
bool CashDrawerScreen::arabic() const { return BidiText::rightToLeft(this); }

// Either of the two rights is enough.
bool CashDrawerScreen::canCollect() const
{
    return services_.cash.signedIn.hasAccess(QString::fromLatin1(kDebtsRight)) ||
           services_.cash.signedIn.hasAccess(QString::fromLatin1(kFinancialRight));
}

bool CashDrawerScreen::canExpense() const
{
    return services_.cash.signedIn.hasAccess(QString::fromLatin1(CashMovementDialog::kExpenseRight));
}

bool CashDrawerScreen::canCashIn() const
{
    return services_.cash.signedIn.hasAccess(QString::fromLatin1(CashMovementDialog::kCashInRight));
}

// Runs once, from the constructor. A button whose right is missing is not created and its pointer
// stays null, so the code that uses these pointers later tests each one. Cash out has no right of
// its own here: it appears with the expense right.
void CashDrawerScreen::buildActions()
{
    // The cast relies on the constructor having given the host a QHBoxLayout.
    auto* actions = static_cast<QHBoxLayout*>(actionsHost_->layout());
    if (canCollect()) {
        collect_ = drawerAction(actionsHost_, "drawerCollect", QStringLiteral("person_search"), kDrawerBlue);
        connect(collect_, &QPushButton::clicked, this, &CashDrawerScreen::collect);
        actions->addWidget(collect_);
    }
    if (canExpense()) {
        expense_ = drawerAction(actionsHost_, "drawerExpense", QStringLiteral("receipt_long"), kDrawerRed);
        connect(expense_, &QPushButton::clicked, this,
                [this] { cashAction(QString::fromLatin1(CashMovementKind::expense)); });
        actions->addWidget(expense_);
    }
    if (canCashIn()) {
        cashIn_ = drawerAction(actionsHost_, "drawerCashIn", QStringLiteral("add_circle_outline"), kDrawerGreen);
        connect(cashIn_, &QPushButton::clicked, this,
                [this] { cashAction(QString::fromLatin1(CashMovementKind::cashIn)); });
        actions->addWidget(cashIn_);
    }
    if (canExpense()) {
        cashOut_ =
            drawerAction(actionsHost_, "drawerCashOut", QStringLiteral("remove_circle_outline"), kDrawerDeepOrange);
        connect(cashOut_, &QPushButton::clicked, this,
                [this] { cashAction(QString::fromLatin1(CashMovementKind::cashOut)); });
        actions->addWidget(cashOut_);
    }
    // Disabled until the first read tells whether a shift is open.
    for (QPushButton* b : {collect_, expense_, cashIn_, cashOut_}) {
        if (b) b->setEnabled(false);
    }
}

// Merges requests that arrive during a read into a single further one: three session changes while
// a read is running set the same flag and cause one more read, which picks up all three.
void CashDrawerScreen::reload()
{
    if (reading_.isPending()) {
        reloadAgain_ = true;
        return;
    }
    // Plain pointers for the worker, so that it does not reach into the widget from another
    // thread.
    PosSessionService* sessions = &services_.sessions;
    CashMovementService* movements = &services_.cash.movements;
    reading_ = AsyncRun::run(
        this, [sessions, movements] { return CashDrawerView::load(*sessions, *movements); },
        [this](CashDrawerView view) {
            show(std::move(view));
            if (reloadAgain_) {
                // Cleared before the call, because reload sets the flag anew when it has to wait.
                reloadAgain_ = false;
                reload();
            }
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            // Left as it was: the next change or closed action reads again.
            Log::warn(QStringLiteral("The cash drawer could not be read: ") + message);
            // A request that came in meanwhile is served after a failed read as well, or its
            // change would stay unseen until the next event. After a failed first read without
            // one, the loading page stays and the actions remain disabled.
            if (reloadAgain_) {
                reloadAgain_ = false;
                reload();
            }
            // Emitted for failure as for success, so a listener cannot take it as proof of new
            // figures.
            Q_EMIT loaded();
        });
}

// Takes over a finished read: stores the view, sets the buttons, then chooses the page. The view
// is stored first because showSummary, showMovements and row all read it from the member.
void CashDrawerScreen::show(CashDrawerView view)
{
    view_ = std::move(view);
    loading_ = false;
    const bool open = view_.hasShift();
    for (QPushButton* b : {expense_, cashIn_, cashOut_}) {
        if (b) b->setEnabled(open);
    }
    if (collect_) {
        // Collecting needs a registered form besides the open shift; without one the button stays
        // disabled and its tooltip gives the reason.
        collect_->setEnabled(open && CollectionForm::available());
        collect_->setToolTip(CollectionForm::available()
                                 ? QString()
                                 : AppLocalizations::inArabic(arabic()).cashDrawerCustomerInvoicesAreNotPartOf());
    }
    // The lines and rows of an earlier shift are left in place behind the no-shift page; the next
    // open shift replaces them.
    if (!open) {
        pages_->setCurrentWidget(noShift_);
        return;
    }
    showSummary();
    showMovements();
    pages_->setCurrentIndex(2);
}

// Rebuilds the card from nothing. Call it only when view_.hasShift() holds, as both callers do:
// the totals are dereferenced here without a test.
void CashDrawerScreen::showSummary()
{
    // A layout does not own the widgets it arranges, so widget and item are deleted separately.
    // Deleting at once is possible because the lines hold no control whose signal could be
    // running; compare showMovements.
    while (QLayoutItem* item = summaryLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool ar = arabic();
    const SessionTotals& t = *view_.totals;
    // Adds one line with the label at the start and the amount at the end. The name passed in
    // becomes the amount's object name, "summary_opening" for "opening", and summaryAmount finds
    // it by that.
    const auto line = [&](const char* name, const QString& label, Money amount, const QString& colour,
                          bool large = false) {
        auto* host = new QWidget(summary_);
        auto* h = new QHBoxLayout(host);
        h->setContentsMargins(0, 0, 0, 0);
        const QString size = large ? QStringLiteral("font-size: 18px; font-weight: 700;") : QString();
        h->addWidget(PlainLabel::make(label, host, size));
        h->addStretch(1);
        // The formatted amount is wrapped for left-to-right reading, so that sign, digits and
        // currency keep their order in an Arabic layout.
        auto* value =
            PlainLabel::make(BidiText::leftToRightIn(this, services_.cash.currency.format(amount.toReal())), host,
                             size + (colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour)));
        value->setObjectName(QStringLiteral("summary_") + QString::fromLatin1(name));
        h->addWidget(value);
        summaryLines_->addWidget(host);
        // At once, not after the next turn of the event loop, when the card is shown.
        host->show();
    };
    line("opening", AppLocalizations::inArabic(ar).cashDrawerOpeningCash(), t.openingCash, QString());
    line("cashSales", AppLocalizations::inArabic(ar).cashDrawerCashSalesNet(), t.cashCollected(), QString());
    line("collections", AppLocalizations::inArabic(ar).cashDrawerCustomerCollections(), t.collections,
         kDrawerGreen.name());
    line("cashIn", AppLocalizations::inArabic(ar).cashDrawerCashIn(), t.cashIn, kDrawerGreen.name());
    // Negated for display, since the total is kept as an amount paid out: 50 paid out is passed to
    // the formatter as -50.
    line("cashOut", AppLocalizations::inArabic(ar).cashDrawerExpensesCashOut(), -t.cashOut, kDrawerRed.name());
    auto* divider = new QFrame(summary_);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    summaryLines_->addWidget(divider);
    divider->show();
    line("expected", AppLocalizations::inArabic(ar).cashDrawerExpectedInDrawer(), t.expectedCash(), kDrawerTeal.name(),
         true);
}

// Replaces all rows with those of the stored view, and swaps the list for a label when there are
// none.
void CashDrawerScreen::showMovements()
{
    // A row's reprint button may be the sender that led here: the rows go later.
    for (QWidget* w : movementRows()) {
        rows_->removeWidget(w);
        // The old row lives on as a child until the event loop deletes it; without its name, a
        // search for "movementRow" finds the new rows only.
        w->setObjectName(QString());
        w->hide();
        w->deleteLater();
    }
    noMovements_->setVisible(view_.movements.empty());
    list_->setVisible(!view_.movements.empty());
    // Counting up from 0 keeps the order of the view and puts each row before the closing stretch.
    int at = 0;
    for (const CashMovement& m : view_.movements) {
        QWidget* shown = row(m);
        rows_->insertWidget(at++, shown);
        shown->show();
    }
}

// Collects the rows in display order; the stretch has no widget and is passed over. The result is
// a separate list, so showMovements can take rows out of the layout while it walks through it.
QList<QWidget*> CashDrawerScreen::movementRows() const
{
    QList<QWidget*> out;
    for (int i = 0; i < rows_->count(); ++i) {
        QWidget* w = rows_->itemAt(i)->widget();
        if (w && w->objectName() == QLatin1String("movementRow")) out << w;
    }
    return out;
}

QLabel* CashDrawerScreen::summaryAmount(const QString& name) const
{
    // Without this test the amounts of a closed shift, still present on the hidden page, would be
    // returned.
    if (!view_.hasShift()) return nullptr;
    return summary_->findChild<QLabel*>(QStringLiteral("summary_") + name);
}

// Builds one row: badge, title and subtitle, sync cloud, amount and, for some kinds, a reprint
// button. Colour and sign follow the movement's type, while the badge's icon follows its kind. Any
// type other than "in" counts as money going out.
QWidget* CashDrawerScreen::row(const CashMovement& movement)
{
    const bool ar = arabic();
    const bool in = movement.type == QLatin1String("in");
    const QColor colour = in ? kDrawerGreen : kDrawerRed;
    auto* host = new QFrame(rowsHost_);
    host->setObjectName(QStringLiteral("movementRow"));
    host->setStyleSheet(QStringLiteral("#movementRow { border-bottom: 1px solid palette(midlight); }"));
    auto* h = new QHBoxLayout(host);
    h->setContentsMargins(4, 8, 4, 8);
    h->setSpacing(12);
    auto* badge = MaterialIcons::label(host, kindIcon(movement.kind), 20, colour);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    QColor ground = colour;
    // An alpha of 40 out of 255 leaves a tint of about 16 percent. The name must include the
    // alpha: green becomes #282e9d48, and the plain form would paint a solid circle that swallows
    // the icon.
    ground.setAlpha(40);
    badge->setStyleSheet(QStringLiteral("border-radius: 18px; background: %1;").arg(ground.name(QColor::HexArgb)));
    h->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A right-to-left mark first: a line that opens with a code or a Latin name still reads from the right.
    const QString paragraph = ar ? QString(QChar(0x200F)) : QString();
    auto* title =
        PlainLabel::make(paragraph + CashDrawerView::title(movement, ar), host, QStringLiteral("font-weight: 600;"));
    title->setObjectName(QStringLiteral("movementTitle"));
    texts->addWidget(title);
    auto* subtitle = PlainLabel::make(paragraph + CashDrawerView::subtitle(movement, ar), host,
                                      QStringLiteral("color: palette(placeholder-text);"), true);
    subtitle->setObjectName(QStringLiteral("movementSubtitle"));
    // Caps the wrapped subtitle at about two lines: a line spacing of 16 gives 34 pixels. A longer
    // text is cut off there.
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);

    // One state drives both the cloud's colour and its tooltip; any state but "local" is shown in
    // the tooltip as its raw word.
    const QString state = view_.syncStateOf(movement);
    auto* cloud = MaterialIcons::label(host, QStringLiteral("cloud"), 18, syncColour(state));
    cloud->setObjectName(QStringLiteral("movementSync"));
    cloud->setToolTip(state == QLatin1String("local") ? AppLocalizations::inArabic(ar).cashDrawerLocalOnly()
                                                      : AppLocalizations::inArabic(ar).cashDrawerSync() + state);
    h->addWidget(cloud);
    // The sign is put before the formatted amount, so an amount of 25 reads as plus 25 for "in"
    // and minus 25 otherwise.
    const QString amount =
        (in ? QStringLiteral("+") : QStringLiteral("\u2212")) + services_.cash.currency.format(movement.amount);
    auto* amountLabel = PlainLabel::make(BidiText::leftToRightIn(this, amount), host,
                                         QStringLiteral("font-weight: 700; color: %1;").arg(colour.name()));
    amountLabel->setObjectName(QStringLiteral("movementAmount"));
    h->addWidget(amountLabel);
    // Collections get no reprint button; the other kinds do.
    if (movement.kind != QLatin1String(CashMovementKind::collection)) {
        auto* print = new QToolButton(host);
        print->setObjectName(QStringLiteral("reprintVoucher"));
        print->setIcon(MaterialIcons::icon(QStringLiteral("print"), 18, palette().color(QPalette::Text)));
        print->setToolTip(AppLocalizations::inArabic(ar).cashDrawerReprintVoucher());
        print->setAutoRaise(true);
        // Captures the movement by value: the reference points into the stored view, which the
        // next read replaces while the button may still exist.
        connect(print, &QToolButton::clicked, this, [this, movement] { reprint(movement); });
        h->addWidget(print);
    }
    return host;
}

void CashDrawerScreen::collect()
{
    // The right again as it runs: the rights may have changed since the button was drawn.
    if (!canCollect() || !view_.hasShift()) return;
    const CollectionForm::Builder build = CollectionForm::builder();
    Navigator* navigator = Navigator::of(this);
    // Both are tested before the form is built, so no form is created that could not be shown.
    if (!build || !navigator) return;
    QWidget* form = build();
    if (!form) return;
    // The title is a function and not a text, so the frame can ask for it in the language of the
    // widget it passes in. A null or non-widget context gives the non-Arabic title.
    auto* frame = new OdooScaffold(
        [](const QObject* context) {
            const auto* widget = qobject_cast<const QWidget*>(context);
            return AppLocalizations::inArabic(widget && BidiText::rightToLeft(widget)).cashDrawerCollectFromCustomer();
        },
        OdooScaffold::applicationOf(this, QStringLiteral("pos_app")), form, services_.frame);
    // Reads again once the frame is gone, whether or not anything was collected.
    connect(frame, &QObject::destroyed, this, &CashDrawerScreen::reload);
    navigator->push(frame);
}

void CashDrawerScreen::cashAction(const QString& kind)
{
    if (!view_.hasShift()) return;
    // showCashMovementDialog tests the kind's right and the open shift itself.
    cashDialog_ = CashMovementDialog::showCashMovementDialog(this, kind, services_.cash);
    // No dialog means that none was opened, so there is nothing to wait for.
    if (!cashDialog_) return;
    // Finished comes for a cancelled dialog too; the extra read does no harm and spares telling
    // the two cases apart.
    connect(cashDialog_, &QDialog::finished, this, &CashDrawerScreen::reload);
}

// Prints in the screen's current language, which may differ from the one in use when the movement
// was recorded.
void CashDrawerScreen::reprint(const CashMovement& movement)
{
    CashMovementDialog::printVoucher(services_.cash.printer, services_.cash.printQueue,
                                     arabic() ? QStringLiteral("ar") : QStringLiteral("en"), movement,
                                     QStringLiteral("⚠️ voucher reprint failed: "));
}

// Sets the fixed texts again and skips buttons the user has no right to. It runs in the
// constructor as well, before any view has been read.
void CashDrawerScreen::retranslate()
{
    const bool ar = arabic();
    title_->setText(AppLocalizations::inArabic(ar).menuCashDrawer());
    if (collect_) collect_->setText(AppLocalizations::inArabic(ar).dashboardCollect());
    if (expense_) expense_->setText(AppLocalizations::inArabic(ar).accountTypeExpense());
    if (cashIn_) cashIn_->setText(AppLocalizations::inArabic(ar).cashInAction());
    if (cashOut_) cashOut_->setText(AppLocalizations::inArabic(ar).cashOutAction());
    noShift_->setText(AppLocalizations::inArabic(ar).cashDrawerNoOpenShiftOpenASession());
    movementsHeading_->setText(AppLocalizations::inArabic(ar).cashDrawerMovementsThisShift());
    noMovements_->setText(AppLocalizations::inArabic(ar).cashDrawerNoCashMovementsYet());
    // Lines and rows carry texts from the moment they were built, so they are made anew from the
    // stored view.
    if (view_.hasShift()) {
        showSummary();
        showMovements();
    }
}

void CashDrawerScreen::changeEvent(QEvent* event)
{
    // Either event can change what arabic() returns or the texts themselves; when both arrive, the
    // second pass only repeats the work.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}
