/*
 * Looks up where the menu tree holds the payment methods screen, builds a message naming that way,
 * and opens the screen either directly or after a dialog. Both offers meet in one helper, which
 * checks the user's rights to choose between an offer and a plain notice. Accepting leads to the
 * opening function, which checks the rights again and pushes a framed page onto the navigator. The
 * caller's callback travels the same way and ends up tied to the destruction of that page.
 */
#include "ui/shell/payment_methods_hint.h"

#include "core/l10n/app_localizations.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QPushButton>

namespace {

using L = AppLocalizations;

// The way to the screen through the menu: each entry's label from the
// application down, the first way the tree offers.
bool pathTo(const MenuItem& item, const QString& screen, const QObject* context, QStringList& path)
{
    // The label goes on before the test, so a found path ends with the screen's own entry. On
    // failure it comes off again: with A holding B and C, and the screen being C, the path grows
    // to A, B, shrinks to A, then ends as A, C.
    path << item.title(context);
    if (item.screen == screen) return true;
    for (const MenuItem& child : item.children) {
        if (pathTo(child, screen, context, path)) return true;
    }
    path.removeLast();
    return false;
}

}  // namespace

QString PaymentMethodsHint::menuPath(const QObject* context)
{
    const QString screen = QString::fromLatin1(kScreen);
    const std::vector<MenuItem> tree = MenuConfig::mainMenu();
    // The accounting application's way first: that is where a shop keeps its
    // books, and the way the words name.
    std::vector<const MenuItem*> order;
    // These pointers lead into `tree`, so it must stay unchanged while `order` is in use.
    for (const MenuItem& app : tree)
        if (app.id == QLatin1String("accounting_app")) order.push_back(&app);
    for (const MenuItem& app : tree)
        if (app.id != QLatin1String("accounting_app")) order.push_back(&app);
    for (const MenuItem* app : order) {
        QStringList path;
        if (pathTo(*app, screen, context, path)) return path.join(QStringLiteral(" › "));
    }
    // No application leads to the screen: its bare name stands in for the path.
    return L::in(context).menuPaymentMethods();
}

QString PaymentMethodsHint::text(const QObject* context, const QString& lead)
{
    const QString path = menuPath(context);
    const QString first = lead.isEmpty() ? L::in(context).noPaymentMethodYet() : lead;
    return first + QLatin1Char(' ') + L::in(context).paymentMethodsMadeUnder(path);
}

bool PaymentMethodsHint::mayOpen(const UserService& users)
{
    return static_cast<bool>(MenuScreens::builderFor(QString::fromLatin1(kScreen))) &&
           MenuConfig::offersScreen(QString::fromLatin1(kScreen), users);
}

bool PaymentMethodsHint::open(QWidget* from, FrameServices frame, std::function<void()> back)
{
    const MenuScreens::Builder build = MenuScreens::builderFor(QString::fromLatin1(kScreen));
    Navigator* navigator = Navigator::of(from);
    // Checked before the screen is built, so a refused call leaves no widget behind.
    if (!build || !navigator || !mayOpen(frame.users)) return false;
    QWidget* body = build();
    if (!body) return false;
    auto* page = new OdooScaffold([](const QObject* context) { return L::in(context).menuPaymentMethods(); },
                                  OdooScaffold::applicationOf(from, QStringLiteral("accounting_app")), body, frame);
    // With `from` as context, `back` is dropped if `from` goes first. It runs while the page is
    // being destroyed, so it must not use the page.
    if (back) QObject::connect(page, &QObject::destroyed, from, [back = std::move(back)] { back(); });
    navigator->push(page);
    return true;
}

namespace {

ConfirmationDialog* offerOver(QWidget* from, std::optional<FrameServices> frame, std::function<void()> back,
                              const QString& lead)
{
    // Without a frame this is false, which also keeps the dereference of `frame` below from
    // reaching an empty optional.
    const bool may = frame && PaymentMethodsHint::mayOpen(frame->users);
    QString text = PaymentMethodsHint::text(from, lead);
    if (!may) text += QLatin1Char(' ') + L::in(from).askManagerForPaymentMethod();
    auto* dialog =
        new ConfirmationDialog(from, L::in(from).noPaymentMethods(), text,
                               may ? L::in(from).cancel() : L::in(from).ok(), L::in(from).openPaymentMethods(), false);
    dialog->setObjectName(QStringLiteral("paymentMethodsHint"));
    dialog->confirmButton()->setVisible(may);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (may) {
        QObject::connect(dialog, &QDialog::accepted, from, [from, frame = *frame, back = std::move(back)] {
            PaymentMethodsHint::open(from, frame, back);
        });
    }
    // Returns at once; the dialog deletes itself on closing, so callers must not keep the pointer
    // beyond that.
    dialog->open();
    return dialog;
}

}  // namespace

ConfirmationDialog* PaymentMethodsHint::offer(QWidget* from, FrameServices frame, std::function<void()> back)
{
    return offerOver(from, frame, std::move(back), {});
}

ConfirmationDialog* PaymentMethodsHint::offer(QWidget* from, std::function<void()> back, const QString& lead)
{
    return offerOver(from, OdooScaffold::frameOf(from), std::move(back), lead);
}
