/*
 * Lays out a single question from the texts it is given and ties the accept button to the field's
 * content. The button's state and the caller's result both come from answer(), so they cannot
 * disagree about what counts as blank. The dialog stores no result: the caller reads answer()
 * after acceptance, while the dialog still exists.
 */
#include "ui/branch_server/text_prompt_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextPromptDialog::TextPromptDialog(QWidget* parent, const Texts& texts)
    : QDialog(parent),
      field_(new QLineEdit(this)),
      cancel_(new QPushButton(AppLocalizations::in(parent).cancel(), this)),
      accept_(new QPushButton(texts.acceptText, this))
{
    setObjectName(QStringLiteral("textPromptDialog"));
    setWindowTitle(texts.title);
    setModal(true);
    QLabel* heading = PlainLabel::heading(texts.title, this, true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(12);
    column->addWidget(heading);
    // Skipped altogether when empty, as an empty label would still take up a row and its spacing.
    if (!texts.explanation.isEmpty()) {
        auto* explanation = new QLabel(texts.explanation, this);
        explanation->setTextFormat(Qt::PlainText);
        explanation->setWordWrap(true);
        column->addWidget(explanation);
    }
    auto* label = new QLabel(texts.fieldLabel, this);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("secondary"));
    // Lets a mnemonic in the label's text, if it has one, move the focus to the field.
    label->setBuddy(field_);
    column->addWidget(label);
    field_->setObjectName(QStringLiteral("promptField"));
    field_->setPlaceholderText(texts.hint);
    field_->setAccessibleName(texts.fieldLabel);
    column->addWidget(field_);

    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    accept_->setObjectName(QStringLiteral("acceptButton"));
    accept_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    // A blank answer asks nothing: the answer's button waits for one (Enter too, the
    // default button being disabled).
    accept_->setEnabled(false);
    // textChanged also fires for text set by code, so filling the field beforehand enables the
    // button as typing does.
    connect(field_, &QLineEdit::textChanged, accept_, [this] { accept_->setEnabled(!answer().isEmpty()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(accept_);
    column->addSpacing(4);
    column->addLayout(buttons);
    setMinimumWidth(420);
    LeadingAlignment::apply(this);
    // Requested before the dialog is shown; Qt remembers it and gives the field the focus once the
    // window is active.
    field_->setFocus();
}

// Trims the ends and leaves inner spaces: "  Till 2 " gives "Till 2", and three spaces give an
// empty answer.
QString TextPromptDialog::answer() const { return field_->text().trimmed(); }
