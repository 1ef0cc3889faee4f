/*
 * Shows the payment methods as cards and, on a till that is not enrolled, lets the user add, edit
 * and delete them. Data runs one way: loadPaymentMethods reads the service into all_,
 * filterPaymentMethods copies the matches into filtered_, and showMethods turns those into cards
 * and picks the page of the stack. loading_ holds back the drawing until a read has ended, and
 * enrolled_ decides whether the New button and the card menus appear. A saved form or a confirmed
 * deletion is followed by a full reload, so the lists are not patched in place.
 */
#include "ui/payments/payment_methods_screen.h"

#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/payment_method_service.h"
#include "core/settings/settings_service.h"
#include "ui/payments/payment_method_form_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// QColor's QRgb constructor ignores the leading alpha byte, so these colours are opaque whatever
// is written there.
const QColor kMethodsBlue{0xFF1976D2};
const QColor kMethodsGreen{0xFF388E3C};
const QColor kMethodsGrey{0xFF757575};
const QColor kMethodsRed{0xFFD32F2F};

// Plain text format keeps a method name that holds angle brackets from being read as markup. role
// becomes a dynamic property that style sheets can match; null sets none.
QLabel* methodsLabel(QWidget* parent, const QString& text, const char* role = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

// The radius of 22 is half the fixed side of 44, which makes the square a circle. An alpha of 40
// out of 255 tints it to about 16 percent of the icon's own colour, and the object name in the
// selector limits the rule to the badge.
QLabel* roundBadge(QWidget* parent, const QString& icon, const QColor& color)
{
    auto* badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("methodBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcons::pixmap(icon, 24, color, parent->devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("QLabel#methodBadge { background: rgba(%1, %2, %3, 40); border-radius: 22px; }")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return badge;
}

}  // namespace

// The order matters: retranslate and loadPaymentMethods write into widgets that build creates. The
// first read runs inside the constructor, so its loaded() has gone out before a caller can connect
// to it.
PaymentMethodsScreen::PaymentMethodsScreen(PaymentMethodService& methods, SettingsService& settings,
                                           std::function<bool()> isEnrolled, QWidget* parent)
    : QWidget(parent),
      methods_(methods),
      settings_(settings),
      isEnrolled_(std::move(isEnrolled))
{
    setObjectName(QStringLiteral("paymentMethodsScreen"));
    build();
    retranslate();
    loadPaymentMethods();
}

// The stored type is lower-cased before it is compared, so a PaymentMethod constant with a capital
// letter would not match here. An unknown type comes back in its own spelling, not the lower-cased
// one.
QString PaymentMethodsScreen::typeLabel(const QObject* context, const QString& type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String(PaymentMethod::kCash)) return L::in(context).paymentMethodsCash();
    if (lower == QLatin1String(PaymentMethod::kVisa)) return L::in(context).paymentMethodsVisa();
    if (lower == QLatin1String(PaymentMethod::kCard)) return L::in(context).paymentMethodsCard();
    if (lower == QLatin1String(PaymentMethod::kBank)) return L::in(context).paymentMethodsBank();
    if (lower == QLatin1String(PaymentMethod::kCustomerAccount)) return L::in(context).paymentMethodsCustomerAccount();
    return type;
}

// Compares like typeLabel. Visa and card share one icon, and an unknown type gets the generic one,
// so the result can go straight to MaterialIcons.
QString PaymentMethodsScreen::typeIcon(const QString& type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String(PaymentMethod::kCash)) return QStringLiteral("payments");
    if (lower == QLatin1String(PaymentMethod::kVisa) || lower == QLatin1String(PaymentMethod::kCard))
        return QStringLiteral("credit_card");
    if (lower == QLatin1String(PaymentMethod::kBank)) return QStringLiteral("account_balance");
    if (lower == QLatin1String(PaymentMethod::kCustomerAccount)) return QStringLiteral("person_outline");
    return QStringLiteral("payment");
}

// Creates the widgets without their texts, which retranslate fills in so that a language change
// can use the same path.
void PaymentMethodsScreen::build()
{
    new_ = new QPushButton(this);
    new_->setObjectName(QStringLiteral("newMethodButton"));
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    connect(new_, &QPushButton::clicked, this, [this] { showFormDialog(); });
    synced_ = new QWidget(this);
    synced_->setObjectName(QStringLiteral("syncedFromOdoo"));
    auto* syncedRow = new QHBoxLayout(synced_);
    syncedRow->setContentsMargins(0, 0, 0, 0);
    syncedRow->addWidget(MaterialIcons::label(synced_, QStringLiteral("cloud_done"), 22, kMethodsBlue));
    syncedText_ = methodsLabel(synced_, {});
    syncedText_->setWordWrap(false);
    syncedRow->addWidget(syncedText_);
    // Hidden until a read has succeeded on an enrolled till; loadPaymentMethods switches this mark
    // and the New button in opposite directions.
    synced_->hide();
    refresh_ = ListPages::refreshButton(this, kMethodsGrey);
    connect(refresh_, &QToolButton::clicked, this, &PaymentMethodsScreen::loadPaymentMethods);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(new_);
    bar->addWidget(synced_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("methodSearchField"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &PaymentMethodsScreen::filterPaymentMethods);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 8);
    searchRow->addWidget(search_);

    pages_ = new QStackedWidget(this);
    // The order of the pages is relied on by index: 0 is loading and 2 is the card list. The empty
    // page between them is reached by its pointer.
    pages_->addWidget(ListPages::loading(kMethodsBlue, pages_));
    empty_ = ListPages::emptyPage(pages_, QStringLiteral("noPaymentMethods"), QStringLiteral("payment"), kMethodsGrey);
    pages_->addWidget(empty_.page);
    // cardColumn sets list_, the layout that showMethods later puts the cards into.
    pages_->addWidget(ListPages::cardColumn(pages_, QMargins(16, 0, 16, 16), 8, list_));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(bar);
    outer->addLayout(searchRow);
    outer->addWidget(pages_, 1);
}

// Cards carry their texts from the moment they are made, so they are built again in the new
// language. While a read is under way that is skipped, because the read ends by drawing them
// itself.
void PaymentMethodsScreen::retranslate()
{
    new_->setText(L::in(this).newButton());
    syncedText_->setText(L::in(this).paymentMethodsSyncedFromOdoo());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).paymentMethodsSearchHint());
    empty_.title->setText(L::in(this).paymentMethodsEmptyTitle());
    empty_.hint->setText(L::in(this).paymentMethodsEmptyMessage());
    if (!loading_) showMethods();
}

void PaymentMethodsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// isHidden looks at the button's own hide flag, so this answers correctly even while the screen
// itself is not yet on display.
QPushButton* PaymentMethodsScreen::newButton() const { return new_->isHidden() ? nullptr : new_; }

QWidget* PaymentMethodsScreen::syncedMark() const { return synced_->isHidden() ? nullptr : synced_; }

PaymentMethodFormDialog* PaymentMethodsScreen::formDialog() const { return dialog_; }

ConfirmationDialog* PaymentMethodsScreen::deleteDialog() const { return deleteDialog_; }

QWidget* PaymentMethodsScreen::emptyState() const
{
    return pages_->currentWidget() == empty_.page ? empty_.page : nullptr;
}

// Reads the methods anew and emits loaded() at the end, after a failure as well as a success.
void PaymentMethodsScreen::loadPaymentMethods()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    try {
        // An empty isEnrolled_ function counts as not enrolled, and the settings are asked for a
        // configuration just on an enrolled till. The service gets nullopt in both remaining
        // cases: not enrolled, or enrolled with no configuration set.
        const bool enrolled = isEnrolled_ && isEnrolled_();
        const std::optional<qint64> configId = enrolled ? settings_.getBranchPosConfigId() : std::nullopt;
        all_ = methods_.methodsOnThisTill(configId ? std::optional<long long>(*configId) : std::nullopt);
        // Assigned after the read that may throw, so that a failure leaves the old list together
        // with the old mode.
        enrolled_ = enrolled;
    } catch (const std::exception& e) {
        // all_ and filtered_ still hold the previous read, so the earlier cards come back under
        // the error message; after a failed first read that is the empty page.
        loading_ = false;
        showMethods();
        SnackBar::showColored(this, L::in(this).paymentErrorLoadingMethods(PosError::messageOf(e)), kMethodsRed);
        Q_EMIT loaded();
        return;
    }
    // Must be cleared before filterPaymentMethods, which draws nothing while it is set.
    loading_ = false;
    new_->setVisible(!enrolled_);
    synced_->setVisible(enrolled_);
    filterPaymentMethods();
    Q_EMIT loaded();
}

// Runs after a read and on each change of the search text. The lists are matched in memory,
// without a new read.
void PaymentMethodsScreen::filterPaymentMethods()
{
    const QString text = search_->text().toLower();
    filtered_.clear();
    for (const PaymentMethod& method : all_) {
        // The type is matched as stored, not as the translated label on the card. With a stored
        // type "cash", typing "CAS" is lowered to "cas" and finds it.
        if (text.isEmpty() || method.name.toLower().contains(text) || method.type.toLower().contains(text))
            filtered_.push_back(method);
    }
    if (!loading_) showMethods();
}

// Throws away the drawn cards and makes new ones from filtered_, so cards() must be asked again
// after a search or reload.
void PaymentMethodsScreen::showMethods()
{
    QList<QFrame*> fresh;
    for (const PaymentMethod& method : filtered_) fresh << card(method);
    ListPages::replaceCards(list_, cards_, fresh);
    // The old cards have been replaced by this point, also when no method is left to show.
    if (filtered_.empty()) {
        pages_->setCurrentWidget(empty_.page);
        return;
    }
    LeadingAlignment::apply(list_->parentWidget());
    pages_->setCurrentIndex(2);
}

// Returns a card without a parent; showMethods hands it on to the list. The name and type take the
// spare width, which keeps the status and menu at the trailing edge.
QFrame* PaymentMethodsScreen::card(const PaymentMethod& method)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("methodCard"));
    card->setProperty("surface", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(roundBadge(card, typeIcon(method.type), method.isActive ? kMethodsGreen : kMethodsGrey));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = methodsLabel(card, method.name);
    name->setObjectName(QStringLiteral("methodName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    texts->addWidget(methodsLabel(card, typeLabel(this, method.type), "secondary"));
    row->addLayout(texts, 1);

    QLabel* status = methodsLabel(card, method.isActive ? L::in(this).active() : L::in(this).paymentMethodsInactive());
    status->setObjectName(QStringLiteral("methodStatus"));
    status->setWordWrap(false);
    status->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }")
                              .arg((method.isActive ? kMethodsGreen : kMethodsGrey).name()));
    row->addWidget(status);

    // enrolled_ is read as the card is made, so a change of mode shows up with the next redraw.
    if (!enrolled_) {
        auto* more = new QToolButton(card);
        more->setObjectName(QStringLiteral("methodMenuButton"));
        more->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), 20, kMethodsGrey));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        // setMenu does not take ownership, so the menu is given the button as parent and goes away
        // with the card.
        auto* menu = new QMenu(more);
        QAction* edit = menu->addAction(MaterialIcons::icon(QStringLiteral("edit"), 18, kMethodsBlue),
                                        L::in(this).paymentMethodsEdit());
        edit->setObjectName(QStringLiteral("editAction"));
        // The method is captured by value: filtered_ is cleared by the next search or reload, and
        // a reference into it would dangle.
        connect(edit, &QAction::triggered, this, [this, method] { editMethod(method); });
        QAction* remove = menu->addAction(MaterialIcons::icon(QStringLiteral("delete"), 18, kMethodsRed),
                                          L::in(this).productTemplatesDelete());
        remove->setObjectName(QStringLiteral("deleteAction"));
        connect(remove, &QAction::triggered, this, [this, method] { deleteMethod(method); });
        more->setMenu(menu);
        row->addWidget(more);
    }
    return card;
}

// Without a method the form makes a new one; with one it edits that method.
void PaymentMethodsScreen::showFormDialog(const std::optional<PaymentMethod>& method)
{
    // One form at a time. dialog_ is a QPointer and turns null when the closed dialog is deleted,
    // which opens the way for the next one. The enrolment check also covers callers that do not
    // come from a button.
    if (dialog_ || enrolled_) return;
    auto* dialog = new PaymentMethodFormDialog(
        methods_, method, [this] { loadPaymentMethods(); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    // open() returns at once, so the result arrives through the callback above and not here.
    dialog->open();
}

// Asks first and deletes once the question is accepted; a refusal changes nothing.
void PaymentMethodsScreen::deleteMethod(const PaymentMethod& method)
{
    if (deleteDialog_ || enrolled_) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* dialog = new ConfirmationDialog(this, L::in(this).paymentMethodDeleteConfirmTitle(),
                                          texts->paymentMethodDeleteConfirmMessage(method.name), L::in(this).cancel(),
                                          L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    // Holds its own copy of the method, as the list may be rebuilt while the question is open.
    connect(dialog, &QDialog::accepted, this, [this, method] {
        try {
            methods_.deleteMethod(method);
        } catch (const std::exception& e) {
            const QString error = PosError::messageOf(e);
            const AppLocalizations* now = &AppLocalizations::in(this);
            SnackBar::showColored(this, now->paymentMethodErrorDeleting(error), kMethodsRed);
            // The deletion failed, so the cards are left standing and no reload is made.
            return;
        }
        SnackBar::showColored(this, L::in(this).paymentMethodDeletedSuccess(), kMethodsGreen);
        loadPaymentMethods();
    });
    dialog->open();
}
