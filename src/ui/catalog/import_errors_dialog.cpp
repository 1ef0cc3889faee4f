/*
 * Lays out one row per message, an icon beside a selectable text, with the errors ahead of the
 * warnings, in a scroll area above a Close button. The rows are made once, in the constructor; a
 * language change rewrites only the window title and the button. The texts are read back from the
 * labels themselves, found by the object name the constructor gives them.
 */
#include "ui/catalog/import_errors_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kErrorRed(0xFFD32F2F);
const QColor kWarningOrange(0xFFEF6C00);

}  // namespace

ImportErrorsDialog::ImportErrorsDialog(QWidget* parent, const QStringList& errors, const QStringList& warnings)
    : QDialog(parent),
      errors_(errors),
      warnings_(warnings),
      close_(new QPushButton(this))
{
    setObjectName(QStringLiteral("importErrorsDialog"));
    setMinimumWidth(420);

    // Has no parent until the scroll area takes ownership of it in setWidget.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(8);
    const auto addLine = [&](const QString& error, const char* iconName, const QColor& color) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(MaterialIcons::pixmap(QString::fromLatin1(iconName), 20, color, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignTop);
        // Each line in its own direction: a cell of the file in it keeps its order in Arabic.
        auto* text = new QLabel(BidiText::ownDirectionIn(this, error));
        // lines() searches for this name; the icon labels carry none, so they stay out of its
        // result.
        text->setObjectName(QStringLiteral("importErrorLine"));
        // A message holding something like <b> is shown literally instead of being read as markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(icon);
        row->addWidget(text, 1);
        rows->addLayout(row);
    };
    for (const QString& error : errors_) addLine(error, "error", kErrorRed);
    for (const QString& warning : warnings_) addLine(warning, "warning", kWarningOrange);
    rows->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    // Lets the list follow the width of the viewport, so that long lines wrap.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(300);

    close_->setObjectName(QStringLiteral("importErrorsClose"));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    retranslate();
}

QStringList ImportErrorsDialog::lines() const
{
    QStringList out;
    // The search is recursive, which it must be, as the labels sit inside the scroll area's
    // widget.
    for (const QLabel* label : findChildren<QLabel*>(QStringLiteral("importErrorLine")))
        out.push_back(BidiText::withoutMarks(label->text()));
    return out;
}

void ImportErrorsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void ImportErrorsDialog::retranslate()
{
    setWindowTitle(AppLocalizations::in(this).importErrors());
    close_->setText(AppLocalizations::in(this).buttonClose());
}
