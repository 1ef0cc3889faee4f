/*
 * Builds the card of one role in a single pass from its own copy of the role: a top row with
 * badge, texts and buttons, a divider, then a row of figures. Both halves read role_ and create or
 * fill child widgets of the card. The code here does not refresh a finished card, so a changed
 * role needs a new one. Clicks leave the card through the two actions given to the constructor.
 */
#include "ui/users/role_card.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/layout_builder.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace {

using L = AppLocalizations;

}  // namespace

RoleCard::RoleCard(Role role, Action onEdit, Action onDelete, QWidget* parent)
    : QFrame(parent),
      role_(std::move(role)),
      edit_(nullptr),
      count_(new QLabel(this)),
      updated_(new QLabel(this))
{
    setObjectName(QStringLiteral("roleCard"));
    setProperty("card", true);
    // The actions are moved on into the click handlers, so they must not be used here after this
    // call.
    QLayout* top = buildTop(std::move(onEdit), std::move(onDelete));
    auto* divider = new QFrame(this);
    divider->setProperty("surface", QStringLiteral("divider"));
    LayoutBuilder::Column{top, divider, buildFigures()}.margins(16, 14, 16, 12).spacing(10).attachTo(this);
}

QLayout* RoleCard::buildTop(Action onEdit, Action onDelete)
{
    using namespace LayoutBuilder;
    // A system role is purple with a shield, a custom one blue with people. The same flag decides
    // below on the chip and the delete button.
    const UsersLook::Tone tone = role_.isSystem ? UsersLook::Tone::purple : UsersLook::Tone::blue;
    const QColor accent = UsersLook::tone(UsersLook::color(tone));

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("roleBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(UsersLook::pixmap(role_.isSystem ? QStringLiteral("shield") : QStringLiteral("people"), 24, accent,
                                       devicePixelRatioF()));
    UsersLook::squareBadge(badge, tone);

    auto* name = new QLabel(role_.name, this);
    name->setObjectName(QStringLiteral("roleName"));
    name->setTextFormat(Qt::PlainText);
    name->setProperty("role", QStringLiteral("title"));
    // Stays null for a custom role and goes into the row below as null, just as delete_ may.
    QLabel* system =
        role_.isSystem ? UsersLook::chip(L::in(this).roleSystemChip(), UsersLook::Tone::purple, this) : nullptr;

    auto* description = new ElidedLabel(role_.description, 2, this);
    description->setObjectName(QStringLiteral("roleDescription"));
    QPalette grey = description->palette();
    grey.setColor(QPalette::WindowText, UsersLook::kGrey);
    description->setPalette(grey);

    edit_ = UsersLook::iconButton(QStringLiteral("edit"), 20, UsersLook::kBlue, L::in(this).editRole(), this);
    edit_->setObjectName(QStringLiteral("editRoleButton"));
    // Calling an empty std::function throws, so a card made without an edit action ignores the
    // click.
    connect(edit_, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
        if (onEdit) onEdit();
    });
    // The action is tested before it is moved into the handler, which can then call it without
    // asking again. For a system role delete_ stays null even if an action was given.
    if (onDelete && !role_.isSystem) {
        delete_ = UsersLook::iconButton(QStringLiteral("delete"), 20, UsersLook::kRed, L::in(this).deleteRole(), this);
        delete_->setObjectName(QStringLiteral("deleteRoleButton"));
        connect(delete_, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    }
    return Row{
        Aligned{badge, Qt::AlignTop},
        Stretched{Column{Row{name, system, Stretch{}}.spacing(8), description}.spacing(4), 1},
        Aligned{edit_, Qt::AlignTop},
        Aligned{delete_, Qt::AlignTop},
    }
        .spacing(12)
        .make();
}

QLayout* RoleCard::buildFigures()
{
    // Keys outside the checklist count too.
    int granted = 0;
    // With three stored keys of which two are on, granted becomes 2; a key that is off adds
    // nothing.
    for (const auto& [key, value] : role_.permissions) granted += value ? 1 : 0;
    auto* tick = new QLabel(this);
    tick->setPixmap(UsersLook::pixmap(QStringLiteral("check_circle"), 16, UsersLook::kGreen, devicePixelRatioF()));
    count_->setObjectName(QStringLiteral("permissionCount"));
    // The built-in Administrator role stores no permissions: a user's administrator flag grants them all.
    const bool grantedByTheFlag = role_.isSystem && granted == 0 && role_.name == Role::createAdminRole().name;
    // All three conditions must hold: with 2 permissions stored, even that role shows the plain
    // count of 2.
    count_->setText(grantedByTheFlag ? L::in(this).allPermissionsThroughAdminFlag()
                                     : L::in(this).permissionsEnabledCount(granted));
    updated_->setObjectName(QStringLiteral("updatedAt"));
    updated_->setProperty("role", QStringLiteral("small"));
    // The age is worked out once, while building, and does not move on as the card stays on
    // screen.
    updated_->setText(L::in(this).roleUpdatedAgo(formatDate(role_.updatedAt, Clock::now(), this)));
    for (QLabel* small : {count_, updated_}) {
        QFont font = small->font();
        // A font of 10 points becomes one of 9.
        font.setPointSizeF(font.pointSizeF() * 0.9);
        small->setFont(font);
    }
    return LayoutBuilder::Row{tick, count_, LayoutBuilder::Stretch{}, updated_}.spacing(6).make();
}

QString RoleCard::countText() const { return count_->text(); }

QString RoleCard::updatedText() const { return updated_->text(); }

// Goes by elapsed time, not by calendar day: 23 hours read as hours even if midnight lies between,
// and 47 hours give days = 1 and read as yesterday. The caller passes `now`, so the clock is not
// read here.
QString RoleCard::formatDate(const QDateTime& time, const QDateTime& now, const QObject* context)
{
    const AppLocalizations& texts = L::in(context);
    // Whole days, hours and minutes of the age, each cut toward zero.
    const qint64 ageMs = time.msecsTo(now);
    const qint64 minutes = ageMs / 60000;
    const qint64 hours = ageMs / 3600000;
    const qint64 days = ageMs / 86400000;
    // The three figures are totals, not remainders: 125 minutes give hours = 2 and minutes = 125.
    // The larger unit must therefore be tested first.
    if (days == 0) {
        if (hours != 0) return texts.ageHours(hours);
        if (minutes != 0) return texts.ageMinutes(minutes);
        return texts.ageJustNow();
    }
    if (days == 1) return texts.ageYesterday();
    if (days < 7) return texts.ageDays(days);
    // Reached from seven full days on. The numbers are not padded, so the fifth of March begins
    // with 5/3.
    const QDate date = time.date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}
