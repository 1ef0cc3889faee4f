/*
 * Makes the widgets that small dialogs share, and a button that swaps its label for a turning
 * ring. The functions create children of the given owner: field also places its two widgets in the
 * column, while titleRow, body and errorLine leave it to the caller to add what they return.
 * Colours come from the theme in force when a widget is made.
 */
#include "ui/cloud_sync/cloud_dialog_parts.h"

#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const OdooTheme::Colors& cloudDialogColors() { return OdooTheme::of(ThemeNotifier::instance().mode()); }

}  // namespace

namespace CloudDialogParts {

QBoxLayout* titleRow(QWidget* owner, const QString& icon, const QString& title)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    if (!icon.isEmpty()) {
        auto* mark = new QLabel(owner);
        mark->setPixmap(MaterialIcons::pixmap(icon, 24, cloudDialogColors().primary));
        row->addWidget(mark);
    }
    QLabel* text = PlainLabel::heading(title, owner, true);
    text->setObjectName(QStringLiteral("dialogTitle"));
    row->addWidget(text, 1);
    return row;
}

QLabel* body(QWidget* owner, const QString& text, const char* objectName)
{
    auto* label = new QLabel(text, owner);
    label->setObjectName(QString::fromLatin1(objectName));
    // Without this, QLabel guesses the format and would render text that looks like markup instead
    // of showing it as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* errorLine(QWidget* owner, const char* objectName)
{
    QLabel* line = body(owner, QString(), objectName);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cloudDialogColors().error.name()));
    line->hide();
    return line;
}

void setError(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QLineEdit* field(QWidget* owner, QBoxLayout* column, const QString& label, const char* objectName, bool password)
{
    auto* caption = new QLabel(label, owner);
    caption->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(objectName));
    if (password) edit->setEchoMode(QLineEdit::Password);
    // The buddy lets a shortcut letter marked with "&" in the caption move the focus to the field.
    caption->setBuddy(edit);
    column->addWidget(caption);
    column->addWidget(edit);
    return edit;
}

}  // namespace CloudDialogParts

BusyButton::BusyButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent),
      text_(text),
      ring_(new BusyRing(palette().buttonText().color(), 18, this))
{
    auto* centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(ring_, 0, Qt::AlignCenter);
    ring_->hide();
    // The width is pinned while the label is still there; otherwise the button would shrink when
    // setBusy empties its text.
    setMinimumWidth(sizeHint().width());
}

void BusyButton::setLabel(const QString& text)
{
    text_ = text;
    if (!busy_) setText(text);
    setMinimumWidth(0);
    setMinimumWidth(sizeHint().width());
}

void BusyButton::setBusy(bool busy)
{
    busy_ = busy;
    // text_ keeps the label while the button itself is blank, so the end of the busy state can put
    // it back.
    setText(busy ? QString() : text_);
    ring_->setVisible(busy);
    setEnabled(!busy);
}
