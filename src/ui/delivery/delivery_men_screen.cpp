/*
 * Turns the delivery men read from the source into cards and handles search, deletion and the
 * pages opened from a card. A read fills all_, shown_ holds the part on view, and rebuildCards()
 * makes widgets from shown_; loading and filtering both end with retranslate() and then
 * rebuildCards(). Slow calls go through AsyncRun::run() with work functions that capture service
 * pointers and not the screen, while their callbacks update its state. generation_ lets the newest
 * read win, and deleting_ with dialog_ keeps removals to one at a time. A saved form and a
 * successful removal both lead back to loadDeliveryMen().
 */
#include "ui/delivery/delivery_men_screen.h"

#include "core/common/async_run.h"
#include "core/delivery/delivery_men_editor.h"
#include "core/delivery/delivery_men_source.h"
#include "core/l10n/app_localizations.h"
#include "ui/delivery/delivery_look.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_man_orders_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/users_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// This blue goes unchanged into the style sheet of the "New" button, under white text; the other
// two colours pass through UsersLook::tone() in menIconButton().
const QColor kMenNewBlue(0x0F, 0x89, 0xF9);
const QColor kMenEditOrange(0xEF, 0x6C, 0x00);
const QColor kMenDeleteRed(0xC6, 0x28, 0x28);

// The parent owns the button. The icon is drawn at 22 and the icon size is 22 as well, so change
// both together or the picture is scaled.
QToolButton* menIconButton(const QString& icon, const QColor& color, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setProperty("plain", true);
    button->setIcon(MaterialIcons::icon(icon, 22, UsersLook::tone(color)));
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Builds the widgets first and fills them last: retranslate() reads search_, empty_ and body_, and
// rebuildCards() needs list_, so neither may run before those are set.
DeliveryMenScreen::DeliveryMenScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      new_(new QPushButton(this)),
      refresh_(new QToolButton(this)),
      body_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("deliveryMenScreen"));
    UsersLook::followTheme(this, objectName());
    // The right is read once, here. Visibility of the buttons, the search field, the empty text
    // and loadDeliveryMen() all follow this stored answer for the life of the screen.
    allowed_ = services_.editor.allowed();

    // The bar: "New" at the start, the refresh button at the end.
    new_->setObjectName(QStringLiteral("newButton"));
    new_->setText(L::in(this).newButton());
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    new_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 6px; font-weight: 600; padding: 6px 14px; }")
                            .arg(kMenNewBlue.name()));
    connect(new_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    new_->setVisible(allowed_);
    refresh_->setVisible(allowed_);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    connect(refresh_, &QToolButton::clicked, this, &DeliveryMenScreen::loadDeliveryMen);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    // The search narrows the loaded list as it is typed.
    std::function<void()> stopDelay;
    search_ = ListPages::searchField(
        this, 0, [this] { filterDeliveryMen(); }, stopDelay);
    search_->setObjectName(QStringLiteral("deliveryMenSearch"));

    empty_ = DeliveryLook::emptyState(QStringLiteral("delivery_dining"), QString(), this, true);
    // list_ has no value before this call; afterwards it is the layout into which rebuildCards()
    // puts the cards.
    QWidget* page = DeliveryLook::listPage(empty_, list_, nullptr, body_);
    // The order of the two addWidget() calls fixes the indexes that retranslate() relies on: 0 is
    // the loading page, 1 the list.
    body_->addWidget(ListPages::loading(UsersLook::kBlue, body_));
    body_->addWidget(page);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 0);
    column->addLayout(bar);
    column->addWidget(search_);
    column->addWidget(body_, 1);

    // The first two calls give a complete, empty page in the current language; the load then
    // switches to the loading page if the user has the right.
    retranslate();
    rebuildCards();
    loadDeliveryMen();
}

// Members are destroyed in reverse order of declaration, so work_ goes first, while the lists and
// flags that its callbacks write still exist. Keep it last in the class.
DeliveryMenScreen::~DeliveryMenScreen() = default;

// Starts a read and returns at once; loaded() tells when it ended. Calls may overlap: each takes a
// new generation, and a result from an older one is dropped without a signal.
void DeliveryMenScreen::loadDeliveryMen()
{
    if (!allowed_) {
        // Nobody's numbers leave the store for a user without the right.
        retranslate();
        Q_EMIT loaded();
        return;
    }
    loading_ = true;
    // For example, the constructor's read takes 1 and a quick refresh takes 2. When read 1 ends, 1
    // differs from 2 and it is ignored, so loading_ stays true until read 2 ends.
    const int generation = ++generation_;
    retranslate();
    // A plain pointer to the service is captured so that the work function, which runs off the UI
    // thread, does not reach into the widget.
    DeliveryMenSource* source = &services_.source;
    work_.add(AsyncRun::run(
        this, [source] { return source->contractors(); },
        [this, generation](std::vector<DeliveryMan> men) {
            if (generation != generation_) return;
            // The whole list shows until the search next changes.
            all_ = std::move(men);
            shown_ = all_;
            // Lists and flag are settled before the page is redrawn and loaded() is emitted, so a
            // listener sees the new list and isLoading() as false.
            loading_ = false;
            retranslate();
            rebuildCards();
            Q_EMIT loaded();
        },
        [this, generation](const QString& message) {
            if (generation != generation_) return;
            // A failed read leaves all_ and shown_ alone: the cards from the last good read come
            // back into view under the message.
            loading_ = false;
            retranslate();
            SnackBar::showColored(this, L::in(this).deliveryMenErrorLoading(message), DeliveryLook::kRed);
            Q_EMIT loaded();
        }));
}

// Narrows from all_ every time and not from the previous result, so deleting a letter brings men
// back. The order of all_ is kept, and nothing is read from the store.
void DeliveryMenScreen::filterDeliveryMen()
{
    const QString query = search_->text();
    shown_.clear();
    for (const DeliveryMan& man : all_) {
        if (man.matches(query)) shown_.push_back(man);
    }
    retranslate();
    rebuildCards();
}

// Refreshes the texts outside the cards and also picks the visible page, so it must be called
// after any change of loading_, not just of the language. The cards hold texts fixed when they
// were built and need rebuildCards().
void DeliveryMenScreen::retranslate()
{
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, palette().color(QPalette::WindowText)));
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).searchDeliveryMenHint());
    // Any character counts as a search, a space included, and it is the field's text that decides,
    // not whether shown_ was narrowed.
    const bool searching = !search_->text().isEmpty();
    // The labels belong to the widget made by DeliveryLook::emptyState() and are found by object
    // name; if a name is missing there, the text is skipped without an error.
    if (auto* line = empty_->findChild<QLabel*>(QStringLiteral("emptyText"))) {
        line->setText(!allowed_   ? L::in(this).deliveryMenNoAccess()
                      : searching ? L::in(this).noDeliveryMenFound()
                                  : L::in(this).noDeliveryMenRegistered());
    }
    if (auto* hint = empty_->findChild<QLabel*>(QStringLiteral("emptyHint"))) {
        hint->setText(L::in(this).addFirstDeliveryMan());
        // The invitation to add a first man makes sense just when the list itself is empty: not
        // during a search, and not for a user who cannot add one.
        hint->setVisible(allowed_ && !searching);
    }
    search_->setEnabled(allowed_);
    body_->setCurrentIndex(loading_ ? 0 : 1);
    LeadingAlignment::apply(this);
}

// Builds a card from one man's data. It starts as a child of the screen and gets its place when
// rebuildCards() hands it to the list.
QFrame* DeliveryMenScreen::cardOf(const DeliveryMan& man)
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("deliveryManCard"));
    card->setProperty("card", true);
    card->setProperty("manId", QVariant::fromValue(man.id));

    // Green while he is active, grey once he is not: the list's one sign of it.
    auto* avatar = new QLabel(card);
    avatar->setObjectName(man.isActive ? QStringLiteral("activeAvatar") : QStringLiteral("inactiveAvatar"));
    const QColor tone = man.isActive ? UsersLook::tone(UsersLook::kGreen) : UsersLook::kGrey;
    avatar->setPixmap(MaterialIcons::pixmap(QStringLiteral("delivery_dining"), 24, tone, devicePixelRatioF()));
    avatar->setFixedSize(44, 44);
    avatar->setAlignment(Qt::AlignCenter);
    // Alpha 40 of 255 gives a tint of about 16 percent. It has to be written as HexArgb, because
    // the default form of QColor::name() drops the alpha. The radius of 22 is half of the fixed
    // 44, which makes a circle.
    QColor tint = tone;
    tint.setAlpha(40);
    avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(tint.name(QColor::HexArgb)));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = PlainLabel::make(man.name, card, QStringLiteral("font-weight: bold; font-size: 15px;"), true);
    name->setObjectName(QStringLiteral("manName"));
    texts->addWidget(name);
    const QString grey = QStringLiteral("color: %1;").arg(UsersLook::css(UsersLook::kGrey));
    QLabel* identity =
        PlainLabel::make(L::in(this).idLabel() + QLatin1Char(' ') + BidiText::leftToRightIn(this, man.identityEnding()),
                         card, grey, true);
    identity->setObjectName(QStringLiteral("identityLine"));
    texts->addWidget(identity);
    QLabel* motorcycle = PlainLabel::make(
        QStringLiteral("🏍️ ") + BidiText::leftToRightIn(this, man.motorcycleNumber), card, grey, true);
    motorcycle->setObjectName(QStringLiteral("motorcycleLine"));
    texts->addWidget(motorcycle);
    // The phone is optional, and a man without one gets no line at all instead of an empty one.
    if (man.phone) {
        QLabel* phone =
            PlainLabel::make(QStringLiteral("📱 ") + BidiText::leftToRightIn(this, *man.phone), card, grey, true);
        phone->setObjectName(QStringLiteral("phoneLine"));
        texts->addWidget(phone);
    }

    QToolButton* orders =
        menIconButton(QStringLiteral("list"), UsersLook::kBlue, QStringLiteral("viewOrdersButton"), card);
    orders->setToolTip(L::in(this).viewOrders());
    // The three buttons capture the man by value. The parameter refers to an element of shown_,
    // which every load and search refills, so a captured reference would be left dangling.
    connect(orders, &QToolButton::clicked, this, [this, man] { openOrders(man); });
    QToolButton* edit = menIconButton(QStringLiteral("edit"), kMenEditOrange, QStringLiteral("editButton"), card);
    edit->setToolTip(L::in(this).paymentMethodsEdit());
    connect(edit, &QToolButton::clicked, this, [this, man] { openForm(man); });
    QToolButton* remove = menIconButton(QStringLiteral("delete"), kMenDeleteRed, QStringLiteral("deleteButton"), card);
    remove->setToolTip(L::in(this).productTemplatesDelete());
    connect(remove, &QToolButton::clicked, this, [this, man] { deleteDeliveryMan(man); });

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 8, 10);
    row->addWidget(avatar, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(orders);
    row->addWidget(edit);
    row->addWidget(remove);
    return card;
}

// Makes all cards anew from shown_ and swaps them for the old ones, so pointers to earlier cards
// must not be kept across this call.
void DeliveryMenScreen::rebuildCards()
{
    QList<QFrame*> fresh;
    for (const DeliveryMan& man : shown_) fresh.push_back(cardOf(man));
    ListPages::replaceCards(list_, cards_, fresh);
    empty_->setVisible(shown_.empty());
    // Needed again although retranslate() has just done it: the cards made here did not exist
    // then.
    LeadingAlignment::apply(this);
}

// Takes a body that was created without a parent. The title is a function of a context object, so
// its text is looked up when asked for and not fixed by the caller.
void DeliveryMenScreen::openPage(QWidget* body, std::function<QString(const QObject*)> title)
{
    if (Navigator::of(this)) {
        // title is moved away in this branch, which returns; the window code below may therefore
        // still call it.
        OdooScaffold::open(
            this, std::move(title), OdooScaffold::applicationOf(this, QStringLiteral("purchases_app")),
            [body] { return body; }, services_.frame);
        return;
    }
    // Without a navigator the page is a window of its own.
    body->setAttribute(Qt::WA_DeleteOnClose);
    body->setWindowTitle(title(this));
    body->resize(760, 640);
    body->show();
}

// An empty optional means a new man, and a value means editing that man; the form and the page
// title both follow from it.
void DeliveryMenScreen::openForm(const std::optional<DeliveryMan>& man)
{
    auto* form = new DeliveryManFormScreen(man, services_.editor);
    // With the screen as context object the connection ends when the screen is destroyed, even if
    // the form outlives it. A form closed without saving causes no read.
    connect(form, &DeliveryManFormScreen::closed, this, [this](bool saved) {
        if (saved) loadDeliveryMen();
    });
    if (man) {
        openPage(form, [](const QObject* context) { return L::in(context).editDeliveryMan(); });
    } else {
        openPage(form, [](const QObject* context) { return L::in(context).addDeliveryMan(); });
    }
}

void DeliveryMenScreen::openOrders(const DeliveryMan& man)
{
    auto* orders = new DeliveryManOrdersScreen(
        DeliveryManOrdersScreen::Services{services_.orders, services_.actions, services_.currency}, man);
    // The title function can be called after this method has returned, when the reference man may
    // no longer be valid, so it carries its own copy of the name.
    const QString name = man.name;
    openPage(orders,
             [name](const QObject* context) { return L::in(context).deliveryMan() + QStringLiteral(": ") + name; });
}

// Returns at once; the removal starts when the question is accepted, and deleteFinished() reports
// its end. Declining changes nothing and emits nothing.
void DeliveryMenScreen::deleteDeliveryMan(const DeliveryMan& man)
{
    // dialog_ blocks a second question while one is open, and deleting_ a new one while a removal
    // runs. dialog_ is a QPointer and becomes null when the closed dialog deletes itself, which is
    // why WA_DeleteOnClose matters below.
    if (deleting_ || dialog_) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* confirm =
        new ConfirmationDialog(this, L::in(this).deliveryMenDeleteTitle(), texts->deliveryMenDeleteConfirm(man.name),
                               L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    confirm->setObjectName(QStringLiteral("deleteDeliveryManDialog"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = confirm;
    // Id and name are copied because the answer comes later, when the caller's object may have
    // been replaced by a new load.
    const long long id = man.id;
    const QString name = man.name;
    connect(confirm, &QDialog::accepted, this, [this, id, name] {
        deleting_ = true;
        DeliveryMenEditor* editor = &services_.editor;
        work_.add(AsyncRun::run(
            this, [editor, id] { return editor->remove(id); },
            [this, name](PartnerStore::Removal removal) {
                // Cleared before the reload, so isBusy() then depends on loading_ alone.
                // deleteFinished() does not mean that the new list is there; wait for loaded() for
                // that.
                deleting_ = false;
                // The list is read again without waiting for it.
                loadDeliveryMen();
                if (removal == PartnerStore::Removal::MadeInactive) {
                    SnackBar::showMessage(this, QStringLiteral("\"") + name +
                                                    QStringLiteral("\" is named by orders or bills: he was made "
                                                                   "inactive instead of deleted."));
                } else {
                    SnackBar::showMessage(this, L::in(this).deliveryMenDeletedSuccess());
                }
                Q_EMIT deleteFinished();
            },
            [this](const QString& message) {
                // After a failure the list is not read again, and clearing the flag lets the user
                // try once more.
                deleting_ = false;
                const AppLocalizations* t = &AppLocalizations::in(this);
                SnackBar::showColored(this, t->deliveryMenDeleteError(message), DeliveryLook::kRed);
                Q_EMIT deleteFinished();
            }));
    });
    // open() does not block: it shows the dialog and returns, so the answer arrives through
    // accepted.
    confirm->open();
}

// Cards carry translated and direction-dependent texts, so both events rebuild them. shown_ is
// reused as it is: no read starts and the search stays applied.
void DeliveryMenScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        rebuildCards();
    }
}
