#include "ui/accounting/ledger_look.h"

#include "ui/shell/navigator.h"
#include "ui/widgets/material_icons.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

const QColor LedgerLook::kPurple{0xFF9C27B0};
const QColor LedgerLook::kDeepPurple{0xFF673AB7};
const QColor LedgerLook::kBlue{0xFF2196F3};
const QColor LedgerLook::kGreen{0xFF4CAF50};
const QColor LedgerLook::kRed{0xFFF44336};
const QColor LedgerLook::kOrange{0xFFFF9800};
const QColor LedgerLook::kTeal{0xFF009688};
const QColor LedgerLook::kGrey{0xFF9E9E9E};

QLabel* LedgerLook::badge(QWidget* parent, const QColor& color, const QString& text, const QString& icon)
{
    auto* badge = new QLabel(parent);
    badge->setObjectName(QStringLiteral("cardBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setTextFormat(Qt::PlainText);
    if (icon.isEmpty()) {
        badge->setText(text);
        QFont bold = badge->font();
        bold.setBold(true);
        bold.setPixelSize(16);
        badge->setFont(bold);
    } else {
        badge->setPixmap(MaterialIcons::pixmap(icon, 22, Qt::white, parent ? parent->devicePixelRatioF() : 1.0));
    }
    badge->setStyleSheet(
        QStringLiteral("QLabel#cardBadge { background: %1; color: white; border-radius: 20px; }").arg(color.name()));
    return badge;
}

LedgerLook::FormBar LedgerLook::formBar(QWidget* parent, bool withRefresh)
{
    FormBar parts;
    parts.bar = new QFrame(parent);
    parts.bar->setObjectName(QStringLiteral("formBar"));
    auto* row = new QHBoxLayout(parts.bar);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    parts.save = new QPushButton(parts.bar);
    parts.save->setObjectName(QStringLiteral("saveButton"));
    parts.save->setIcon(MaterialIcons::icon(QStringLiteral("save"), 18, Qt::white));
    parts.outlined = new QPushButton(parts.bar);
    parts.outlined->setObjectName(QStringLiteral("cancelButton"));
    parts.outlined->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: palette(text);"
                       " border: 1px solid palette(mid); }"
                       "QPushButton:hover { border-color: palette(highlight); }"));
    row->addWidget(parts.save);
    row->addWidget(parts.outlined);
    row->addStretch(1);
    if (withRefresh) {
        parts.refresh = new QToolButton(parts.bar);
        parts.refresh->setObjectName(QStringLiteral("refreshButton"));
        parts.refresh->setAutoRaise(true);
        parts.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
        parts.refresh->setIconSize(QSize(20, 20));
        row->addWidget(parts.refresh);
    }
    return parts;
}

QLabel* LedgerLook::caption(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

QLabel* LedgerLook::errorLine(QWidget* parent, const QString& objectName)
{
    auto* line = new QLabel(parent);
    line->setObjectName(objectName);
    line->setTextFormat(Qt::PlainText);
    line->setProperty("role", QStringLiteral("error"));
    line->hide();
    return line;
}

void LedgerLook::setError(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

void LedgerLook::closePage(QWidget* form)
{
    Navigator* navigator = Navigator::of(form);
    if (!navigator) return;
    for (QWidget* page = form; page; page = page->parentWidget()) {
        if (navigator->pages().contains(page)) {
            if (navigator->top() == page && navigator->depth() > 1) navigator->pop();
            return;
        }
    }
}
