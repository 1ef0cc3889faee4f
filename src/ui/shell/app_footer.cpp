/*
 * Stacks two flat, link-like buttons, both made by the link helper, and hands their addresses to
 * the desktop's own handlers when they are clicked. The colour and text size are fixed at
 * construction.
 */
#include "ui/shell/app_footer.h"

#include "ui/widgets/material_icons.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPushButton* link(const QString& icon, const QString& text, const QColor& color, int textSize, QWidget* parent)
{
    // The colour is drawn into the icon here and set again for the text in the style sheet,
    // because a style sheet does not tint an icon.
    auto* button = new QPushButton(MaterialIcons::icon(icon, 15, color), text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(15, 15));
    // HexArgb writes the colour as #AARRGGBB, so a translucent footer colour keeps its alpha; the
    // default name() would drop it.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0;"
                                         " color: %1; font-size: %2px; font-weight: normal; }")
                              .arg(color.name(QColor::HexArgb))
                              .arg(textSize));
    return button;
}

}  // namespace

AppFooter::AppFooter(const QColor& color, int textSize, QWidget* parent) : QWidget(parent)
{
    // The click handlers capture these strings by copy and so do not depend on the constructor's
    // locals.
    const QString host = QString::fromLatin1(kWebHost);
    const QString mail = QString::fromLatin1(kSupportEmail);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    web_ = link(QStringLiteral("public"), host, color, textSize, this);
    web_->setObjectName(QStringLiteral("footerWeb"));
    mail_ = link(QStringLiteral("email"), mail, color, textSize, this);
    mail_->setObjectName(QStringLiteral("footerMail"));
    column->addWidget(web_, 0, Qt::AlignHCenter);
    column->addWidget(mail_, 0, Qt::AlignHCenter);
    // When no browser or mail program takes the link nothing happens.
    connect(web_, &QPushButton::clicked, this,
            [host] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + host)); });
    connect(mail_, &QPushButton::clicked, this,
            [mail] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mail)); });
}
