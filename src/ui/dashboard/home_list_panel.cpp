/*
 * Drives one read at a time for a list panel: the first show or a refresh starts it, the worker's
 * result replaces rows_ or a failure leaves them alone, and either way showRows() runs before
 * loaded() is emitted.
 */
#include "ui/dashboard/home_list_panel.h"

#include "core/common/async_run.h"
#include "core/common/log.h"

#include <QStackedWidget>
#include <QToolButton>

HomeListPanel::HomeListPanel(const QString& name, int columns, bool stretchLast,
                             std::function<std::vector<Json>()> read, QString failure, QWidget* parent)
    : QWidget(parent),
      read_(std::move(read)),
      failure_(std::move(failure))
{
    panel_ = HomeLook::panel(this, name, columns, stretchLast);
    connect(panel_.refresh, &QToolButton::clicked, this, &HomeListPanel::reload);
}

HomeListPanel::~HomeListPanel()
{
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

void HomeListPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    reload();
}

void HomeListPanel::reload()
{
    if (reading_) return;
    reading_ = true;
    std::erase_if(reads_, [](const QFuture<void>& r) { return r.isFinished(); });
    // loading_ never goes back to true, so the ring shows only before the first read ends.
    const auto ended = [this] {
        loading_ = false;
        reading_ = false;
        showRows();
        Q_EMIT loaded();
    };
    reads_.push_back(AsyncRun::run(
        this, read_,
        [this, ended](std::vector<Json> rows) {
            rows_ = std::move(rows);
            ended();
        },
        [this, ended](const QString& message) {
            Log::warn(failure_ + message);
            ended();
        }));
}

// A first read that fails leaves rows_ empty with loading_ false, so index 2, the empty text,
// shows.
void HomeListPanel::showPage() { panel_.pages->setCurrentIndex(loading_ ? 0 : rows_.empty() ? 2 : 1); }
