/*
 * Builds the widgets of a list screen and hands them over as plain pointers, owned by the parent
 * through Qt's object tree. No state is kept here: the card column, the cards, the chips and the
 * function that stops the search delay live in the caller's variables. The card column and the
 * card replacement depend on each other, since new cards are placed relative to the stretch that
 * closes the column.
 */
#include "ui/widgets/list_pages.h"

#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QWidget* ListPages::loading(const QColor& ringColor, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new BusyRing(ringColor, 36, page), 0, Qt::AlignCenter);
    return page;
}

QScrollArea* ListPages::scrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QScrollArea* ListPages::cardColumn(QWidget* parent, const QMargins& margins, int spacing, QVBoxLayout*& list)
{
    QScrollArea* scroll = scrollArea(parent);
    auto* content = new QWidget;
    list = new QVBoxLayout(content);
    list->setContentsMargins(margins);
    list->setSpacing(spacing);
    // Takes up the spare height, so that a few cards stay together at the top. It has to remain
    // the last item, because replaceCards inserts just before it.
    list->addStretch(1);
    // The scroll area takes ownership of the content, which is why that was made without a parent.
    // The layout is set before this call, as QScrollArea requires.
    scroll->setWidget(content);
    return scroll;
}

namespace {

QLabel* listPagesText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

ListPages::Empty ListPages::emptyPage(QWidget* parent, const QString& objectName, const QString& icon,
                                      const QColor& iconColor)
{
    Empty parts;
    parts.page = new QWidget(parent);
    parts.page->setObjectName(objectName);
    auto* column = new QVBoxLayout(parts.page);
    // The spare height is shared one part above to two below: of 300 spare pixels, 100 go above
    // the icon and 200 under the hint.
    column->addStretch(1);
    column->addWidget(MaterialIcons::label(parts.page, icon, 72, iconColor), 0, Qt::AlignHCenter);
    parts.title = listPagesText(parts.page);
    QFont bold = parts.title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    parts.title->setFont(bold);
    parts.hint = listPagesText(parts.page);
    parts.hint->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(parts.title);
    column->addWidget(parts.hint);
    column->addStretch(2);
    return parts;
}

QToolButton* ListPages::refreshButton(QWidget* parent, const QColor& color)
{
    auto* refresh = new QToolButton(parent);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, color));
    refresh->setAutoRaise(true);
    return refresh;
}

// The fresh list must hold none of the old cards, since every old card is marked for deletion.
void ListPages::replaceCards(QVBoxLayout* list, QList<QFrame*>& cards, const QList<QFrame*>& fresh)
{
    for (QFrame* card : cards) {
        // deleteLater only takes effect back in the event loop. Until then the old card would
        // still be seen and take up room, so it is hidden and taken out of the layout first.
        card->hide();
        list->removeWidget(card);
        card->deleteLater();
    }
    // With only the stretch left, count() is 1 and the first card goes in at 0, the second at 1,
    // and so on: the order of fresh is kept and the stretch stays last.
    for (QFrame* card : fresh) list->insertWidget(list->count() - 1, card);
    cards = fresh;
}

QScrollArea* ListPages::filterChips(QWidget* parent, const std::vector<QString>& keys, const QString& checked,
                                    const QColor& accent, std::map<QString, QPushButton*>& chips,
                                    std::function<void(const QString& key)> choose)
{
    auto* host = new QWidget;
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(16, 4, 16, 8);
    row->setSpacing(8);
    // Each arg() fills the lowest marker still open, so the calls must stay in the order red,
    // green, blue, name. The 55 is an alpha out of 255, roughly a fifth opaque.
    const QString style = QStringLiteral(
                              "QPushButton { border: 1px solid palette(mid); border-radius: 14px;"
                              " padding: 4px 14px; background: transparent; color: palette(text); }"
                              "QPushButton:checked { background: rgba(%1, %2, %3, 55);"
                              " border-color: %4; font-weight: 600; }")
                              .arg(accent.red())
                              .arg(accent.green())
                              .arg(accent.blue())
                              .arg(accent.name());
    for (const QString& key : keys) {
        auto* chip = new QPushButton(host);
        chip->setObjectName(QStringLiteral("filterChip_") + key);
        chip->setCheckable(true);
        chip->setChecked(key == checked);
        chip->setStyleSheet(style);
        // Listens to clicked, which setChecked does not emit, so checking a chip from code never
        // calls choose. The chips are not exclusive: a click toggles that chip alone, and
        // unchecking the others is left to whoever holds `chips`.
        QObject::connect(chip, &QPushButton::clicked, chip, [choose, key] { choose(key); });
        // The map is not emptied first: an entry for the same key is overwritten, and other
        // entries stay.
        chips[key] = chip;
        row->addWidget(chip);
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea(parent);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);
    // Measured once the row is filled, as the hint comes from the chips. The fixed height keeps
    // the area from growing into spare vertical room.
    scroll->setFixedHeight(host->sizeHint().height() + 4);
    return scroll;
}

QLineEdit* ListPages::searchField(QWidget* parent, int delayMs, std::function<void()> apply,
                                  std::function<void()>& stopDelay)
{
    auto* field = new QLineEdit(parent);
    field->setClearButtonEnabled(true);
    field->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, QColor(0xFF757575)), QLineEdit::LeadingPosition);
    // The timer belongs to the field and dies with it, so stopDelay, which holds a bare pointer to
    // it, must not be called after the field is gone.
    auto* delay = new QTimer(field);
    delay->setSingleShot(true);
    delay->setInterval(delayMs);
    stopDelay = [delay] { delay->stop(); };
    QObject::connect(delay, &QTimer::timeout, field, apply);
    QObject::connect(field, &QLineEdit::textChanged, field, [delay, apply](const QString& typed) {
        // Cleared: at once, as the clear button asks.
        if (typed.isEmpty()) {
            apply();
        } else {
            // Starting a running timer restarts it. With a delay of 300 ms, keystrokes at 0, 200
            // and 400 ms lead to one apply, at 700 ms.
            delay->start();
        }
    });
    return field;
}
