/*
 * Builds a modal dialog from one User: a badge with the title, a grid of labelled values, a tinted
 * box on the account's access and a close button. The texts are put into labels during
 * construction, so a later change to the user does not show in an open dialog. The administrator
 * flag picks the icon, the tone and the access text together. The value labels carry their row's
 * key in their object name, by which value() finds them again.
 */
#include "ui/shifts/user_info_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/users/users_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

// The user's details, a label and its value on each line.
QGridLayout* detailsGrid(const User& user, QWidget* dialog)
{
    // The key is neither shown nor translated, so a lookup works in any language: "email" becomes
    // the object name "value_email". A new row needs a key of its own, or value() would find only
    // one of the two.
    const struct {
        const char* key;
        QString label;
        QString value;
    } rows[] = {
        {"name", L::in(dialog).name(), user.name},
        {"username", L::in(dialog).username(), QStringLiteral("@") + user.username},
        {"email", L::in(dialog).userInfoEmail(), user.email},
        {"role", L::in(dialog).userInfoRole(), user.roleDisplay()},
        {"status", L::in(dialog).status(),
         user.isActive ? L::in(dialog).active() : L::in(dialog).paymentMethodsInactive()},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(row.label + QLatin1Char(':'), dialog);
        label->setProperty("role", QStringLiteral("secondary"));
        auto* value = new QLabel(row.value, dialog);
        value->setObjectName(QStringLiteral("value_") + QString::fromLatin1(row.key));
        // Left to itself a QLabel guesses the format, and a name or e-mail that contains tags
        // would be drawn as rich text instead of as it was typed.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Aligned to the top, so the label stays beside the first line of a value that wraps.
        grid->addWidget(label, line, 0, Qt::AlignTop);
        grid->addWidget(value, line, 1);
        ++line;
    }
    return grid;
}

// What the account may do, in a box tinted with the badge's tone; description is its text.
QFrame* accessBox(QWidget* dialog, bool admin, UsersLook::Tone tone, QLabel*& description)
{
    auto* box = new QFrame(dialog);
    box->setObjectName(QStringLiteral("accessBox"));
    const QColor accent = UsersLook::color(tone);
    // The rule selects by object name because QLabel is itself a QFrame: a rule for the type would
    // draw the border round the text as well. The accent gives a faint fill (0.10) and a stronger
    // border (0.35), and the text takes the shade that tone() derives from it.
    box->setStyleSheet(
        QStringLiteral("#accessBox { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#accessBox QLabel { color: %3; background: transparent; }")
            .arg(UsersLook::css(accent, 0.10), UsersLook::css(accent, 0.35), UsersLook::css(UsersLook::tone(accent))));
    // Handed back through the reference parameter for the dialog to read later; the box is its
    // parent and deletes it.
    description =
        new QLabel(admin ? L::in(dialog).userInfoAdminDescription() : L::in(dialog).userInfoLimitedDescription(), box);
    description->setWordWrap(true);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->addWidget(description);
    return box;
}

}  // namespace

UserInfoDialog::UserInfoDialog(const User& user, QWidget* parent) : QDialog(parent), admin_(user.isAdmin)
{
    UsersLook::followTheme(this, QStringLiteral("userInfoDialog"), UsersLook::Surface::dialog);
    setModal(true);
    setMinimumWidth(380);
    const QString titleText = L::in(this).userInfoTitle();
    setWindowTitle(titleText);
    // One tone for both the badge and the access box, so the two match.
    const UsersLook::Tone tone = admin_ ? UsersLook::Tone::red : UsersLook::Tone::blue;

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("userBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    // The pixel ratio goes along so that the 24-pixel icon can be drawn for a high-density screen.
    badge->setPixmap(UsersLook::pixmap(admin_ ? QStringLiteral("admin_panel_settings") : QStringLiteral("person"), 24,
                                       Qt::white, devicePixelRatioF()));
    UsersLook::roundBadge(badge, tone);
    auto* title = new QLabel(titleText, this);
    title->setProperty("role", QStringLiteral("title"));
    QGridLayout* grid = detailsGrid(user, this);
    // This call also sets description_ through its last argument; description() reads that pointer
    // without a check, so the box must be built here in the constructor.
    QFrame* box = accessBox(this, admin_, tone, description_);

    close_ = new QPushButton(L::in(this).buttonClose(), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    UsersLook::tintTextButton(close_, UsersLook::Tone::blue);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    Column{
        Row{badge, Stretched{title, 1}}.spacing(12),
        grid,
        box,
        Row{Stretch{1}, close_},
    }
        .spacing(12)
        .margins(24, 20, 24, 16)
        .attachTo(this);
    LeadingAlignment::apply(this);
}

QString UserInfoDialog::value(const QString& row) const
{
    const auto* label = findChild<QLabel*>(QStringLiteral("value_") + row);
    // An unknown key gives an empty string, which looks the same as a field the user left empty.
    // The text comes back as shown, so "username" includes the leading @.
    return label ? label->text() : QString();
}

QString UserInfoDialog::description() const { return description_->text(); }
