/*
 * Lays out a modal notice with an icon, a title, the localized body naming the product, and one
 * button. inform() runs it on the stack and returns once it is dismissed; there is no result, so
 * OK and Escape are the same to the caller.
 */
#include "ui/till/out_of_stock_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OutOfStockDialog::OutOfStockDialog(const QString& productName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("outOfStockDialog"));
    setModal(true);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const QString titleText = texts->outOfStockTitle();
    // Kept as a member so that bodyText() gives exactly what the label shows.
    body_ = texts->outOfStockBody(productName);
    setWindowTitle(titleText);

    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("inventory"), 24, QColor(0xF57C00)));
    QLabel* title = PlainLabel::heading(titleText, this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);

    auto* body = new QLabel(body_, this);
    body->setObjectName(QStringLiteral("outOfStockBody"));
    // The body contains a product name. Left to detect the format itself, the label could take a
    // name holding something like "<b>" for rich text and hide the tag; as plain text it appears
    // as written.
    body->setTextFormat(Qt::PlainText);
    // A long name wraps onto further lines instead of stretching the dialog.
    body->setWordWrap(true);

    auto* ok = new QPushButton(texts->ok(), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setFlat(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(16);
    column->addLayout(titleRow);
    column->addWidget(body);
    column->addLayout(buttons);
    setMinimumWidth(380);
    LeadingAlignment::apply(this);
}

void OutOfStockDialog::inform(QWidget* parent, const QString& productName)
{
    OutOfStockDialog dialog(productName, parent);
    dialog.exec();
}
