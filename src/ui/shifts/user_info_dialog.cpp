#include "ui/shifts/user_info_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

UserInfoDialog::UserInfoDialog(const User& user, QWidget* parent) : QDialog(parent), admin_(user.isAdmin)
{
    UsersLook::followTheme(this, QStringLiteral("userInfoDialog"), UsersLook::Surface::dialog);
    setModal(true);
    setMinimumWidth(380);
    const QString titleText = L::in(this).userInfoTitle();
    setWindowTitle(titleText);
    const UsersLook::Tone tone = admin_ ? UsersLook::Tone::red : UsersLook::Tone::blue;

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("userBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(UsersLook::pixmap(admin_ ? QStringLiteral("admin_panel_settings") : QStringLiteral("person"), 24,
                                       Qt::white, devicePixelRatioF()));
    UsersLook::roundBadge(badge, tone);
    auto* title = new QLabel(titleText, this);
    title->setProperty("role", QStringLiteral("title"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(badge);
    titleRow->addWidget(title, 1);

    const struct {
        const char* key;
        QString label;
        QString value;
    } rows[] = {
        {"name", L::in(this).name(), user.name},
        {"username", L::in(this).username(), QStringLiteral("@") + user.username},
        {"email", L::in(this).userInfoEmail(), user.email},
        {"role", L::in(this).userInfoRole(), user.roleDisplay()},
        {"status", L::in(this).status(), user.isActive ? L::in(this).active() : L::in(this).paymentMethodsInactive()},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(row.label + QLatin1Char(':'), this);
        label->setProperty("role", QStringLiteral("secondary"));
        auto* value = new QLabel(row.value, this);
        value->setObjectName(QStringLiteral("value_") + QString::fromLatin1(row.key));
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, line, 0, Qt::AlignTop);
        grid->addWidget(value, line, 1);
        ++line;
    }

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("accessBox"));
    const QColor accent = UsersLook::color(tone);
    box->setStyleSheet(
        QStringLiteral("#accessBox { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#accessBox QLabel { color: %3; background: transparent; }")
            .arg(UsersLook::css(accent, 0.10), UsersLook::css(accent, 0.35), UsersLook::css(UsersLook::tone(accent))));
    description_ =
        new QLabel(admin_ ? L::in(this).userInfoAdminDescription() : L::in(this).userInfoLimitedDescription(), box);
    description_->setWordWrap(true);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->addWidget(description_);

    close_ = new QPushButton(L::in(this).buttonClose(), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    UsersLook::tintTextButton(close_, UsersLook::Tone::blue);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addLayout(titleRow);
    column->addLayout(grid);
    column->addWidget(box);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
}

QString UserInfoDialog::value(const QString& row) const
{
    const auto* label = findChild<QLabel*>(QStringLiteral("value_") + row);
    return label ? label->text() : QString();
}

QString UserInfoDialog::description() const { return description_->text(); }
