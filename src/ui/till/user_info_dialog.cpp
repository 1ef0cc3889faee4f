/*
 * Builds a read-only dialog from one user record: a title row, a grid of details and a coloured
 * banner. The texts are copied into labels in the constructor, so the dialog doesn't follow later
 * changes to the user. The isAdmin flag alone picks the avatar, the banner's colours and its
 * wording; individual permissions aren't looked at.
 */
#include "ui/till/user_info_dialog.h"

#include "ui/widgets/material_icons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The style's radius is half of the fixed 40 pixels, which turns the square label into a circle;
// changing one size means changing the other.
QLabel* avatar(const QString& icon, const QColor& background, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(MaterialIcons::pixmap(icon, 24, Qt::white));
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(background.name()));
    return label;
}

}  // namespace

UserInfoDialog::UserInfoDialog(const User& user, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User Information"));
    auto* column = new QVBoxLayout(this);

    auto* title = new QHBoxLayout;
    title->addWidget(user.isAdmin ? avatar(QStringLiteral("admin_panel_settings"), QColor(0xFFD32F2F), this)
                                  : avatar(QStringLiteral("person"), QColor(0xFF1E88E5), this));
    auto* heading = new QLabel(QStringLiteral("User Information"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 3);
    heading->setFont(bold);
    title->addWidget(heading, 1);
    column->addLayout(title);

    auto* rows = new QGridLayout;
    rows->setColumnMinimumWidth(0, 80);
    addRow(rows, 0, QStringLiteral("Name"), user.name);
    // The sign is added for display only, so "anna" shows as "@anna".
    addRow(rows, 1, QStringLiteral("Username"), QStringLiteral("@") + user.username);
    addRow(rows, 2, QStringLiteral("Email"), user.email);
    addRow(rows, 3, QStringLiteral("Role"), user.roleDisplay());
    addRow(rows, 4, QStringLiteral("Status"), user.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"));
    column->addLayout(rows);

    auto* banner = new QFrame(this);
    // QLabel derives from QFrame, so this rule also reaches the icon and text labels inside the
    // banner.
    banner->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 6px; }")
                              .arg(user.isAdmin ? QStringLiteral("#FDECEA") : QStringLiteral("#E3F2FD")));
    auto* bannerRow = new QHBoxLayout(banner);
    auto* bannerIcon = new QLabel(banner);
    bannerIcon->setPixmap(
        MaterialIcons::pixmap(user.isAdmin ? QStringLiteral("security") : QStringLiteral("verified_user"), 20,
                              user.isAdmin ? QColor(0xFFD32F2F) : QColor(0xFF1E88E5)));
    auto* bannerText = new QLabel(user.isAdmin ? QStringLiteral("Administrator - Full system access")
                                               : QStringLiteral("Limited access based on assigned permissions"),
                                  banner);
    // Both banner backgrounds are light whatever the theme, so the text gets a fixed dark colour
    // instead of the palette's.
    bannerText->setStyleSheet(QStringLiteral("color: #333333;"));
    bannerRow->addWidget(bannerIcon);
    bannerRow->addWidget(bannerText, 1);
    column->addWidget(banner);

    auto* buttons = new QDialogButtonBox(this);
    // A button with the reject role only makes the box emit rejected; the connection below is what
    // closes the dialog.
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void UserInfoDialog::addRow(QGridLayout* rows, int row, const QString& label, const QString& value)
{
    auto* name = new QLabel(label + QLatin1Char(':'), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* text = new QLabel(value, this);
    // User data is shown as typed: under Qt's automatic format a value holding HTML tags would be
    // rendered as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(name, row, 0);
    rows->addWidget(text, row, 1);
}
