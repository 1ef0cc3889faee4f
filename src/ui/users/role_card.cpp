#include "ui/users/role_card.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

RoleCard::RoleCard(Role role, Action onEdit, Action onDelete, QWidget* parent)
    : QFrame(parent),
      role_(std::move(role)),
      edit_(nullptr),
      count_(new QLabel(this)),
      updated_(new QLabel(this))
{
    setObjectName(QStringLiteral("roleCard"));
    setProperty("card", true);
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
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(name);
    if (role_.isSystem) nameRow->addWidget(UsersLook::chip(QStringLiteral("System"), UsersLook::Tone::purple, this));
    nameRow->addStretch(1);

    auto* description = new ElidedLabel(role_.description, 2, this);
    description->setObjectName(QStringLiteral("roleDescription"));
    QPalette grey = description->palette();
    grey.setColor(QPalette::WindowText, UsersLook::kGrey);
    description->setPalette(grey);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addLayout(nameRow);
    texts->addWidget(description);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(badge, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    edit_ = UsersLook::iconButton(QStringLiteral("edit"), 20, UsersLook::kBlue, AppLocalizations::in(this).editRole(),
                                  this);
    edit_->setObjectName(QStringLiteral("editRoleButton"));
    connect(edit_, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
        if (onEdit) onEdit();
    });
    top->addWidget(edit_, 0, Qt::AlignTop);
    if (onDelete && !role_.isSystem) {
        delete_ =
            UsersLook::iconButton(QStringLiteral("delete"), 20, UsersLook::kRed, QStringLiteral("Delete Role"), this);
        delete_->setObjectName(QStringLiteral("deleteRoleButton"));
        connect(delete_, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
        top->addWidget(delete_, 0, Qt::AlignTop);
    }

    auto* divider = new QFrame(this);
    divider->setProperty("surface", QStringLiteral("divider"));

    // Keys outside the checklist count too.
    int granted = 0;
    for (const auto& [key, value] : role_.permissions) granted += value ? 1 : 0;
    auto* tick = new QLabel(this);
    tick->setPixmap(UsersLook::pixmap(QStringLiteral("check_circle"), 16, UsersLook::kGreen, devicePixelRatioF()));
    count_->setObjectName(QStringLiteral("permissionCount"));
    // The built-in Administrator role stores no permissions: a user's administrator flag grants them all.
    const bool grantedByTheFlag = role_.isSystem && granted == 0 && role_.name == Role::createAdminRole().name;
    count_->setText(grantedByTheFlag ? AppLocalizations::in(this).allPermissionsThroughAdminFlag()
                                     : AppLocalizations::in(this).permissionsEnabledCount(granted));
    updated_->setObjectName(QStringLiteral("updatedAt"));
    updated_->setProperty("role", QStringLiteral("small"));
    updated_->setText(QStringLiteral("Updated ") + formatDate(role_.updatedAt, Clock::now()));
    for (QLabel* small : {count_, updated_}) {
        QFont font = small->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        small->setFont(font);
    }
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(tick);
    bottom->addWidget(count_);
    bottom->addStretch(1);
    bottom->addWidget(updated_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(10);
    column->addLayout(top);
    column->addWidget(divider);
    column->addLayout(bottom);
}

QString RoleCard::countText() const { return count_->text(); }

QString RoleCard::updatedText() const { return updated_->text(); }

QString RoleCard::formatDate(const QDateTime& time, const QDateTime& now)
{
    // Whole days, hours and minutes of the age, each cut toward zero.
    const qint64 ageMs = time.msecsTo(now);
    const qint64 minutes = ageMs / 60000;
    const qint64 hours = ageMs / 3600000;
    const qint64 days = ageMs / 86400000;
    if (days == 0) {
        if (hours != 0) return QString::number(hours) + QStringLiteral("h ago");
        if (minutes != 0) return QString::number(minutes) + QStringLiteral("m ago");
        return QStringLiteral("just now");
    }
    if (days == 1) return QStringLiteral("yesterday");
    if (days < 7) return QString::number(days) + QStringLiteral("d ago");
    const QDate date = time.date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}
