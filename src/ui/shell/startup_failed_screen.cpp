#include "ui/shell/startup_failed_screen.h"

#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

StartupFailedScreen::StartupFailedScreen(const QString& error, QWidget* parent) : QWidget(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setLayoutDirection(Qt::LeftToRight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);

    auto* icon = new QLabel(content);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("error"), 64, QColor(0xFFD32F2F), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);

    auto* title = new QLabel(QStringLiteral("VAXEL POS could not start"), content);
    title->setObjectName(QStringLiteral("failedTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    column->addWidget(title);

    auto* arabic = new QLabel(QStringLiteral("تعذّر تشغيل التطبيق. أرسل صورة لهذه الشاشة إلى الدعم."), content);
    arabic->setAlignment(Qt::AlignCenter);
    arabic->setWordWrap(true);
    column->addWidget(arabic);

    auto* box = new QFrame(content);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setStyleSheet(QStringLiteral("#errorBox { border: 1px solid #BDBDBD; border-radius: 8px; }"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    auto* text = new QLabel(error, box);
    text->setObjectName(QStringLiteral("errorText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    text->setFont(mono);
    boxLayout->addWidget(text);
    column->addWidget(box);
    column->addStretch(1);
    scroll->setWidget(content);
}
