/*
 * Shows one message bar at a time, as a direct child of the host's top-level window. The show
 * functions all lead to one routine that retires the bar found there, then builds, places and
 * raises the new one and starts its timer if it has a duration. The bar on show is found by its
 * object name among the window's children, so no pointer to it is kept.
 */
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const char* const kObjectName = "snackBar";

}  // namespace

SnackBar* SnackBar::showMessage(QWidget* host, const QString& text, const QString& actionText,
                                std::function<void()> action)
{
    return present(host, text, actionText, std::move(action), QColor(0xFF323232), kDurationMs);
}

SnackBar* SnackBar::showColored(QWidget* host, const QString& text, const QColor& background, int durationMs)
{
    return present(host, text, {}, {}, background, durationMs);
}

SnackBar* SnackBar::showColoredUntilDismissed(QWidget* host, const QString& text, const QColor& background,
                                              const QString& actionText, std::function<void()> action)
{
    return present(host, text, actionText, std::move(action), background, 0, Qt::white);
}

SnackBar* SnackBar::present(QWidget* host, const QString& text, const QString& actionText, std::function<void()> action,
                            const QColor& background, int durationMs, const QColor& actionColor)
{
    QWidget* window = host->window();
    if (SnackBar* old = current(host)) {
        old->hide();
        old->deleteLater();
        // The old bar lives on until the event loop deletes it. Without its name, current() cannot
        // return it in place of the new one.
        old->setObjectName(QString());
    }
    auto* bar = new SnackBar(window, text, actionText, std::move(action), background, actionColor);
    bar->place();
    bar->show();
    bar->raise();
    bar->untilDismissed_ = durationMs <= 0;
    // The bar is the timer's context object, so Qt drops the call if the bar is deleted before the
    // time is up.
    if (!bar->untilDismissed_) QTimer::singleShot(durationMs, bar, &SnackBar::dismiss);
    return bar;
}

SnackBar* SnackBar::current(QWidget* host)
{
    return host->window()->findChild<SnackBar*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

SnackBar::SnackBar(QWidget* window, const QString& text, const QString& actionText, std::function<void()> action,
                   const QColor& background, const QColor& actionColor)
    : QFrame(window),
      label_(new QLabel(this)),
      button_(new QPushButton(this)),
      action_(std::move(action))
{
    // Both current() and the style sheet's selectors go by this name, so they have to change
    // together.
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_StyledBackground);
    // Two strings, each with its own %1: the first takes the background, the second the colour of
    // the action.
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: 4px; }").arg(background.name()) +
                  QStringLiteral("#snackBar QLabel { color: white; }"
                                 "#snackBar QPushButton { color: %1; background: transparent; border: none;"
                                 " font-weight: bold; padding: 4px 8px; }")
                      .arg(actionColor.name()));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setText(text);
    button_->setText(actionText);
    button_->setObjectName(QStringLiteral("snackBarAction"));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setVisible(!actionText.isEmpty());
    connect(button_, &QPushButton::clicked, this, &SnackBar::triggerAction);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->addWidget(label_, 1);
    row->addWidget(button_);
    // A child widget is not told when its parent is resized, so the bar watches the window to keep
    // its place at the bottom.
    window->installEventFilter(this);
}

QString SnackBar::text() const { return label_->text(); }

QString SnackBar::actionText() const { return button_->text(); }

void SnackBar::triggerAction()
{
    // The action is moved out first, so a second press before the bar is deleted finds nothing to
    // run. Held in a local, it also outlives the bar's own member while it runs.
    auto action = std::move(action_);
    action_ = nullptr;
    dismiss();
    if (action) action();
}

void SnackBar::dismiss()
{
    hide();
    deleteLater();
}

void SnackBar::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    // A timed bar ignores clicks on its message. The button handles its own presses, so they do
    // not end up here.
    if (untilDismissed_) dismiss();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
}

void SnackBar::place()
{
    const QWidget* window = parentWidget();
    // Leaves 16 pixels on either side, within 200 to 560: a window 400 wide gives 368, one 1000
    // wide gives 560, and one 150 wide still gives 200.
    const int width = std::min(560, std::max(200, window->width() - 32));
    setFixedWidth(width);
    // The width is fixed first, because the height of the wrapped text depends on it, and the move
    // comes last, because it uses that height.
    adjustSize();
    move((window->width() - width) / 2, window->height() - height() - 16);
}
