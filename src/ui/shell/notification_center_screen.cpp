/*
 * Shows the messages of a NotificationService as a column of cards below a top bar and a row of
 * filter chips, or a page with a short text when nothing matches. The service holds the messages;
 * the screen keeps only the filter, and rebuild() brings the cards, the chips and the
 * mark-all-read button in line with both. It runs at construction, on the service's changed
 * signal, on a chip click and after a failed delete. Cards report just an id, so the handlers look
 * the message up and copy it before they ask the service to change anything.
 */
#include "ui/shell/notification_center_screen.h"

#include "core/l10n/app_localizations.h"
#include "core/shell/notification_service.h"
#include "core/shell/update_notice.h"
#include "ui/shell/navigator.h"
#include "ui/shell/notification_card.h"
#include "ui/shell/update_available_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The order is tied to MessageSources::all, shifted by one for the leading "all" chip: chip 1
// stands for all[0], chip 3 for all[2]. A new source needs its text at the matching position.
QStringList chipTexts(const AppLocalizations& t)
{
    return {t.all(), t.notificationCenterChipSystem(), t.notificationCenterChipNetwork(),
            t.notificationCenterChipAdmin()};
}

}  // namespace

// listHost_ starts without a parent because buildList() hands it to scroll_, which then owns it.
// It must be declared before list_, which is constructed on it.
NotificationCenterScreen::NotificationCenterScreen(NotificationService& service, DownloadUpdate downloadUpdate,
                                                   QWidget* parent)
    : QWidget(parent),
      service_(service),
      downloadUpdate_(std::move(downloadUpdate)),
      back_(new QToolButton(this)),
      markAllRead_(new QToolButton(this)),
      overflow_(new QToolButton(this)),
      deleteAll_(new QAction(AppLocalizations::in(this).notificationCenterDeleteAll(), this)),
      pages_(new QStackedWidget(this)),
      emptyLabel_(new QLabel(this)),
      scroll_(new QScrollArea(this)),
      listHost_(new QWidget),
      list_(new QVBoxLayout(listHost_))
{
    setObjectName(QStringLiteral("notificationCenterScreen"));
    setWindowTitle(AppLocalizations::in(this).notificationCenterTitle());
    setAttribute(Qt::WA_StyledBackground);
    // These rules find their widgets by the object names and the dynamic "chip" property that the
    // build methods set, so a rename there has to be repeated here.
    setStyleSheet(QStringLiteral(
        "#notificationCenterScreen { background: #FAFAFA; }"
        "#topBar { background: #714B67; }"
        "#topBar QLabel { color: white; font-size: 18px; font-weight: bold; }"
        "#topBar QToolButton { color: white; background: transparent; border: none; padding: 4px 8px; }"
        "#topBar QToolButton::menu-indicator { image: none; }"
        "QPushButton[chip=\"true\"] { background: white; border: 1px solid #D0D0D0; border-radius: 14px;"
        " padding: 4px 14px; }"
        "QPushButton[chip=\"true\"]:checked { background: #E8DDE5; border-color: #714B67; color: #4A2F44; }"
        "#emptyText { color: #888888; font-size: 15px; }"
        "#divider { background: #E6E6E6; }"));

    QWidget* bar = buildBar();
    QWidget* chips = buildChips();
    // The order matters: rebuild() picks the empty page by index 0, and the list by its widget.
    pages_->addWidget(buildEmptyPage());
    pages_->addWidget(buildList());
    LayoutBuilder::Column{bar, chips, LayoutBuilder::Stretched{pages_, 1}}.noMargins().spacing(0).attachTo(this);

    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    connect(refreshKey, &QShortcut::activated, this, [this] {
        // While the empty page is showing, the key does nothing.
        if (pages_->currentWidget() == scroll_) refresh();
    });

    connect(&service_, &NotificationService::changed, this, &NotificationCenterScreen::rebuild);
    // The signal reports later changes only, so the first fill is done by hand. It has to follow
    // the build methods, which create the chips and pages it works on.
    rebuild();
}

QWidget* NotificationCenterScreen::buildBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* title = new QLabel(AppLocalizations::in(this).notificationCenterTitle(), bar);
    title->setTextFormat(Qt::PlainText);
    // The buttons were created as children of the screen; under the bar they match the "#topBar
    // QToolButton" rules.
    back_->setParent(bar);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setCursor(Qt::PointingHandCursor);
    // Stays hidden until showEvent() can ask the navigator how deep the page lies.
    back_->setVisible(false);
    updateBackIcon();
    connect(back_, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    markAllRead_->setParent(bar);
    markAllRead_->setObjectName(QStringLiteral("markAllReadButton"));
    markAllRead_->setText(AppLocalizations::in(this).notificationCenterMarkAllRead());
    markAllRead_->setIcon(LineIcons::icon(LineIcons::Kind::doubleTick, 18, Qt::white));
    markAllRead_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    markAllRead_->setCursor(Qt::PointingHandCursor);
    connect(markAllRead_, &QToolButton::clicked, this, &NotificationCenterScreen::onMarkAllRead);

    overflow_->setParent(bar);
    overflow_->setObjectName(QStringLiteral("overflowButton"));
    overflow_->setIcon(LineIcons::icon(LineIcons::Kind::more, 20, Qt::white));
    overflow_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(overflow_);
    deleteAll_->setData(QStringLiteral("delete_all"));
    deleteAll_->setIcon(LineIcons::icon(LineIcons::Kind::deleteForever, 18, QColor(0xD3, 0x2F, 0x2F)));
    menu->addAction(deleteAll_);
    overflow_->setMenu(menu);
    connect(deleteAll_, &QAction::triggered, this, &NotificationCenterScreen::onDeleteAll);

    using namespace LayoutBuilder;
    Row{back_, Space{8}, title, Stretch{}, markAllRead_, overflow_}.margins(8, 10, 8, 10).attachTo(bar);
    return bar;
}

QWidget* NotificationCenterScreen::buildChips()
{
    // Filter chips, scrolling sideways.
    auto* chipHost = new QWidget;
    auto* chipRow = LayoutBuilder::Row{}.margins(12, 8, 12, 8).spacing(8).attachTo(chipHost);
    const QStringList chips = chipTexts(AppLocalizations::in(this));
    for (int i = 0; i < chips.size(); ++i) {
        auto* chip = new QPushButton(chips[i], chipHost);
        chip->setObjectName(QStringLiteral("chip%1").arg(i));
        chip->setProperty("chip", true);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // clicked is not emitted by setChecked(), so rebuild() can set the chips without ending up
        // here again.
        connect(chip, &QPushButton::clicked, this, [this, i] { chooseChip(i); });
        chipRow->addWidget(chip);
        chips_ << chip;
    }
    chipRow->addStretch(1);
    auto* chipScroll = new QScrollArea(this);
    chipScroll->setWidget(chipHost);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Has to come after the loop, because the size hint grows out of the chips in the row.
    chipScroll->setFixedHeight(chipHost->sizeHint().height() + 4);
    chipScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return chipScroll;
}

QWidget* NotificationCenterScreen::buildEmptyPage()
{
    auto* empty = new QWidget;
    auto* emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(
        LineIcons::pixmap(LineIcons::Kind::notificationsOff, 72, QColor(0xBD, 0xBD, 0xBD), devicePixelRatioF()));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLabel_->setParent(empty);
    emptyLabel_->setObjectName(QStringLiteral("emptyText"));
    emptyLabel_->setTextFormat(Qt::PlainText);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    using LayoutBuilder::Stretch;
    LayoutBuilder::Column{Stretch{}, emptyIcon, emptyLabel_, Stretch{2}}.attachTo(empty);
    return empty;
}

QWidget* NotificationCenterScreen::buildList()
{
    list_->setContentsMargins(12, 4, 12, 12);
    list_->setSpacing(0);
    scroll_->setWidget(listHost_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // A wheel event that the cards leave unhandled reaches the viewport before the scroll area
    // acts on it, so eventFilter() can step in here.
    scroll_->viewport()->installEventFilter(this);
    return scroll_;
}

QList<NotificationCard*> NotificationCenterScreen::cards() const
{
    QList<NotificationCard*> out;
    for (int i = 0; i < list_->count(); ++i) {
        // The layout also holds dividers and a closing stretch without a widget; the cast yields
        // null for both, which leaves just the cards.
        if (auto* card = qobject_cast<NotificationCard*>(list_->itemAt(i)->widget())) out << card;
    }
    return out;
}

QString NotificationCenterScreen::emptyText() const
{
    return pages_->currentWidget() == scroll_ ? QString() : emptyLabel_->text();
}

// Rebuilds nothing itself; the view follows the service's changed signal.
void NotificationCenterScreen::refresh() { service_.refresh(); }

// Drops the rows and creates new ones for the messages that pass filter_. Since a card keeps its
// own copy of the message, this is how a new read state shows up, and how a card left dragged
// aside is put back.
void NotificationCenterScreen::rebuild()
{
    markAllRead_->setVisible(service_.unreadCount() > 0);
    for (int i = 0; i < chips_.size(); ++i) {
        // A checkable button toggles itself when clicked, so the state is set again from filter_.
        // With filter_ equal to all[1], chip 2 is checked and the others, chip 0 included, are
        // not.
        const bool selected = i == 0 ? !filter_ : (filter_ && *filter_ == MessageSources::all[i - 1]);
        chips_[i]->setChecked(selected);
    }

    // takeAt() gives up the layout item but leaves its widget alive as a child of listHost_, so
    // each has to be freed separately.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // rebuild() can run inside a signal of one of these cards, as after a failed swipe,
            // and deleting the card at once would destroy it beneath its own mouse handler.
            // deleteLater() waits for the event loop, and hide() takes the widget off the screen
            // until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }

    bool any = false;
    for (const NotificationMessage& message : service_.messages()) {
        if (filter_ && message.source != *filter_) continue;
        // The line goes before a card that has another above it, so skipped messages leave no
        // stray dividers: three matching cards get two.
        if (any) {
            auto* divider = new QFrame(listHost_);
            divider->setObjectName(QStringLiteral("divider"));
            divider->setAttribute(Qt::WA_StyledBackground);
            divider->setFixedHeight(1);
            list_->addWidget(divider);
        }
        auto* card = new NotificationCard(message, listHost_);
        connect(card, &NotificationCard::tapped, this, &NotificationCenterScreen::onTapped);
        connect(card, &NotificationCard::swiped, this, &NotificationCenterScreen::onSwiped);
        list_->addWidget(card);
        any = true;
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out. The loop
    // above removes it again on the next run.
    list_->addStretch(1);

    if (any) {
        pages_->setCurrentWidget(scroll_);
    } else {
        // Set on each empty result, because the text names the source being filtered.
        emptyLabel_->setText(
            filter_ ? AppLocalizations::in(this).notificationCenterNoneOfSource(MessageSources::name(*filter_))
                    : AppLocalizations::in(this).notificationCenterNone());
        pages_->setCurrentIndex(0);
    }
}

void NotificationCenterScreen::chooseChip(int index)
{
    if (index == 0) {
        filter_.reset();
    } else {
        const MessageSource source = MessageSources::all[index - 1];
        // Choosing the selected chip again clears the filter.
        if (filter_ && *filter_ == source)
            filter_.reset();
        else
            filter_ = source;
    }
    // Needed even if the filter did not change: clicking the selected "all" chip has just
    // unchecked it, and rebuild() checks it again.
    rebuild();
}

void NotificationCenterScreen::onTapped(const QString& id)
{
    // The result points to a message that belongs to the service, and null means that the id is no
    // longer known there. The copy below is what the rest of the method uses, as marking the
    // message read may change what the pointer refers to.
    const NotificationMessage* held = service_.find(id);
    if (!held) return;
    const NotificationMessage message = *held;
    // Comes before the action, whose dialog blocks until it is closed.
    if (!message.isRead) service_.markAsRead(id);
    if (message.metadata) runAction(message);
}

// The metadata must be present, because it is dereferenced unchecked; onTapped() tests it before
// calling. Metadata that does not parse as an update notice has no action and ends here quietly.
void NotificationCenterScreen::runAction(const NotificationMessage& message)
{
    const std::optional<UpdateNotice> notice = UpdateNotice::fromJson(*message.metadata);
    if (!notice) return;
    UpdateAvailableDialog dialog(*notice, this);
    // The callback may be empty, and calling an empty std::function throws, hence the test.
    if (dialog.exec() == QDialog::Accepted && downloadUpdate_) downloadUpdate_();
}

void NotificationCenterScreen::onSwiped(const QString& id)
{
    const NotificationMessage* held = service_.find(id);
    if (!held) return;
    // A full copy, since undo has to give the whole message back after the service has dropped it.
    const NotificationMessage removed = *held;
    if (!service_.deleteMessage(id)) {
        // Nothing was removed, but the card still lies where it was dragged; a new one takes its
        // place at offset 0.
        rebuild();
        SnackBar::showMessage(this, AppLocalizations::in(this).notificationCenterDeleteFailed());
        return;
    }
    // Undo can be pressed after this screen has been destroyed. The QPointer is null by then and
    // the action does nothing, where a captured this would dangle.
    QPointer<NotificationCenterScreen> self(this);
    SnackBar::showMessage(this, AppLocalizations::in(this).notificationCenterDeleted(),
                          AppLocalizations::in(this).dataRecoveryUndo(), [self, removed] {
                              if (!self) return;
                              if (!self->service_.restoreMessage(removed))
                                  SnackBar::showMessage(self,
                                                        AppLocalizations::in(self).notificationCenterRestoreFailed());
                          });
}

void NotificationCenterScreen::onMarkAllRead()
{
    // The marking happens in either case; a screen that is not visible only skips the message
    // about it.
    const bool ok = service_.markAllAsRead();
    if (!isVisible()) return;
    SnackBar::showMessage(this, ok ? AppLocalizations::in(this).notificationCenterAllRead()
                                   : AppLocalizations::in(this).notificationCenterMarkReadFailed());
}

void NotificationCenterScreen::onDeleteAll()
{
    QPointer<NotificationCenterScreen> self(this);
    const bool yes = ConfirmationDialog::ask(this, AppLocalizations::in(this).notificationCenterDeleteAllTitle(),
                                             AppLocalizations::in(this).notificationCenterDeleteAllQuestion(),
                                             AppLocalizations::in(this).cancel(),
                                             AppLocalizations::in(this).productTemplatesDelete());
    // The screen can be hidden or destroyed while the question is open. self has to be tested
    // before isVisible(), which already reads from the screen.
    if (!yes || !self || !isVisible()) return;
    // The filter plays no part here: messages of the other sources go too, even when a chip
    // narrows the list.
    const bool ok = service_.deleteAllMessages();
    SnackBar::showMessage(this, ok ? AppLocalizations::in(this).notificationCenterAllDeleted()
                                   : AppLocalizations::in(this).notificationCenterDeleteAllFailed());
}

// There is something to go back to only from the second page on: at depth 1 the button is hidden,
// at depth 2 it shows. Asking on each show covers a screen that was put into a navigator after it
// was built.
void NotificationCenterScreen::showEvent(QShowEvent* event)
{
    Navigator* navigator = Navigator::of(this);
    back_->setVisible(navigator && navigator->depth() > 1);
    QWidget::showEvent(event);
}

// A new direction turns the arrow and a new language changes the tooltip; updateBackIcon() renews
// both.
void NotificationCenterScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange) updateBackIcon();
    QWidget::changeEvent(event);
}

void NotificationCenterScreen::updateBackIcon()
{
    // The arrow points towards the start side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    back_->setIcon(
        MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22, Qt::white));
    back_->setIconSize(QSize(22, 22));
    back_->setToolTip(AppLocalizations::in(this).back());
}

bool NotificationCenterScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Pulling past the top of the list (the wheel turned up while at the top) refreshes it.
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QScrollBar* bar = scroll_->verticalScrollBar();
        // A positive delta means upward. Momentum events, which a touchpad sends after the fingers
        // have lifted, are left out, so a flick that coasts to the top does not refresh. A list
        // too short to scroll is always at its minimum, so there each upward turn counts.
        if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum() && wheel->phase() != Qt::ScrollMomentum) {
            refresh();
            // Consumes the event, so the scroll area does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
