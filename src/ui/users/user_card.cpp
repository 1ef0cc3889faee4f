/*
 * Lays out one user as a card: a badge, the name with its handle and email, the role as a chip,
 * and four action buttons. Everything is set once in the constructor from the user and role text
 * passed in. The card changes no user itself: its buttons only emit signals, and whoever listens
 * decides what happens. Colour and wording follow two flags, isAdmin and isActive.
 */
#include "ui/users/user_card.h"

#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/plain_label.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using L = AppLocalizations;
using Tone = UsersLook::Tone;

// Gives the three text buttons one look, with icon and text in the same tone. The buttons already
// exist when this is called; only their appearance is set.
void action(QPushButton* button, const char* name, const QString& text, const QString& icon, Tone tone)
{
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setIcon(UsersLook::icon(icon, 16, UsersLook::color(tone)));
    button->setCursor(Qt::PointingHandCursor);
    UsersLook::tintTextButton(button, tone);
}

}  // namespace

// role_ starts as null because its chip needs the tone worked out in the body. The role text comes
// from the caller and is shown as given, while the colour comes from isAdmin, so the two are
// independent.
UserCard::UserCard(User user, const QString& roleText, QWidget* parent)
    : QFrame(parent),
      user_(std::move(user)),
      role_(nullptr),
      edit_(new QPushButton(this)),
      reset_(new QPushButton(this)),
      toggle_(new QPushButton(this)),
      delete_(UsersLook::iconButton(QStringLiteral("delete"), 20, UsersLook::kRed, L::in(this).deleteUser(), this))
{
    setObjectName(QStringLiteral("userCard"));
    setProperty("card", true);
    // Tone of the role chip, and of the badge while the user is active.
    const Tone tone = user_.isAdmin ? Tone::red : Tone::blue;

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("userBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(
        UsersLook::pixmap(user_.isAdmin ? QStringLiteral("admin_panel_settings") : QStringLiteral("person"), 24,
                          Qt::white, devicePixelRatioF()));
    // Only the badge turns grey for an inactive user. An inactive administrator thus has a grey
    // badge with the administrator icon, next to a role chip that is still red.
    UsersLook::roundBadge(badge, user_.isActive ? tone : Tone::grey);

    auto* name = PlainLabel::make(user_.name, this);
    name->setObjectName(QStringLiteral("userName"));
    name->setProperty("role", QStringLiteral("title"));
    // The chip is made only for an inactive user; an active one gets no mark beside the name.
    if (!user_.isActive) {
        inactive_ = UsersLook::chip(L::in(this).paymentMethodsInactive(), Tone::red, this);
        inactive_->setObjectName(QStringLiteral("inactiveLabel"));
    }
    auto* handle = PlainLabel::make(QStringLiteral("@") + user_.username, this);
    handle->setObjectName(QStringLiteral("userHandle"));
    handle->setProperty("role", QStringLiteral("secondary"));
    auto* email = PlainLabel::make(user_.email, this);
    email->setObjectName(QStringLiteral("userEmail"));
    email->setProperty("role", QStringLiteral("secondary"));

    role_ = UsersLook::chip(roleText, tone, this);
    role_->setObjectName(QStringLiteral("roleLabel"));

    action(edit_, "editButton", L::in(this).paymentMethodsEdit(), QStringLiteral("edit"), Tone::blue);
    action(reset_, "resetButton", L::in(this).reset(), QStringLiteral("lock_reset"), Tone::blue);
    // The button names what a click would do, not the present state: an active user gets a red
    // disable, an inactive one a green enable. Both use the same object name, so the button is
    // found either way.
    if (user_.isActive)
        action(toggle_, "toggleButton", L::in(this).disable(), QStringLiteral("block"), Tone::red);
    else
        action(toggle_, "toggleButton", L::in(this).enable(), QStringLiteral("check"), Tone::green);
    delete_->setObjectName(QStringLiteral("deleteButton"));
    // Signals are passed on to signals, so the card needs no handlers of its own. The toggle does
    // not flip user_ or repaint the button.
    connect(edit_, &QPushButton::clicked, this, &UserCard::editRequested);
    connect(reset_, &QPushButton::clicked, this, &UserCard::resetRequested);
    connect(toggle_, &QPushButton::clicked, this, &UserCard::toggleRequested);
    connect(delete_, &QToolButton::clicked, this, &UserCard::deleteRequested);

    // Text from data keeps the start edge of the page in either direction.
    using namespace LayoutBuilder;
    // The middle column has the stretch factor 1 and takes the spare width. In the right column
    // the stretch pushes the role chip to the top and the buttons to the bottom.
    Row{
        Aligned{badge, Qt::AlignTop},
        Stretched{Column{
                      Row{name, inactive_, Stretch{}}.spacing(8),
                      Aligned{handle, Qt::AlignLeft},
                      Aligned{email, Qt::AlignLeft},
                  }
                      .spacing(2),
                  1},
        Column{
            Aligned{role_, Qt::AlignRight},
            Stretch{},
            Row{edit_, reset_, toggle_, delete_}.spacing(2),
        }
            .spacing(6),
    }
        .margins(14, 12, 14, 10)
        .spacing(12)
        .attachTo(this);
}

QString UserCard::roleText() const { return role_->text(); }

// Works the colour out from the user again instead of reading it from the badge. It repeats the
// constructor's rule, so the two must be changed together.
QColor UserCard::badgeColor() const
{
    // Being inactive outweighs being an administrator and must be tested first: an inactive
    // administrator gives grey, not red.
    if (!user_.isActive) return UsersLook::kGrey;
    return user_.isAdmin ? UsersLook::kRed : UsersLook::kBlue;
}
