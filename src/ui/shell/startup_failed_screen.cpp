/*
 * Builds the whole page once, in the constructor, and keeps no state afterwards. An outer layout
 * without margins holds a scroll area, whose content is a column with the heading, the Arabic line
 * and the boxed error text. Locale and direction are set on the page itself, so they do not follow
 * the application's language.
 */
#include "ui/shell/startup_failed_screen.h"

#include "core/l10n/app_localizations.h"
#include "ui/shell/fallback_heading.h"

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
    // Equal stretches at both ends centre a short error vertically; a long one uses up the space
    // and scrolls.
    column->addStretch(1);

    FallbackHeading::add(column, content, QStringLiteral("error"), QColor(0xFFD32F2F),
                         AppLocalizations::english().appStartFailedTitle(), QStringLiteral("failedTitle"));

    auto* arabic = new QLabel(AppLocalizations::arabic().appStartFailedMessage(), content);
    // Set explicitly, because the label would otherwise inherit the page's left-to-right
    // direction.
    arabic->setLayoutDirection(Qt::RightToLeft);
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
    // Otherwise QLabel could take an error containing tags for rich text and hide them.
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
