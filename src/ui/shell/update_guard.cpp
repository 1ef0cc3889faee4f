/*
 * Holds the child behind a stack of pages until a version check has answered. The constructor
 * shows the waiting page and starts the check on a worker; onChecked then picks the child, with or
 * without a notification, or the blocking page. The flags change together with the page, and
 * settled is emitted after both, so a listener sees the final state.
 */
#include "ui/shell/update_guard.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/shell/notification_service.h"
#include "core/shell/update_notice.h"
#include "core/shell/version_check_service.h"
#include "ui/shell/mandatory_update_screen.h"

#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

UpdateGuard::UpdateGuard(QWidget* child, VersionCheckService& versions, NotificationService& notifications,
                         QWidget* parent)
    : QWidget(parent),
      versions_(versions),
      notifications_(notifications),
      child_(child),
      stack_(new QStackedLayout(this)),
      waitingPage_(new QWidget(this))
{
    setObjectName(QStringLiteral("updateGuard"));
    auto* spinner = new QProgressBar(waitingPage_);
    spinner->setObjectName(QStringLiteral("checkingIndicator"));
    // An empty range makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    auto* column = new QVBoxLayout(waitingPage_);
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
    stack_->addWidget(waitingPage_);
    // The child may be null; then the stack has no page for it and showChild changes only the
    // flags.
    if (child_) {
        child_->setParent(this);
        stack_->addWidget(child_);
    }
    stack_->setCurrentWidget(waitingPage_);

    // The worker gets the service pointer and not the widget; the service must outlive the check.
    VersionCheckService* service = &versions_;
    AsyncRun::run(
        this, [service] { return service->checkForUpdates(true); }, [this](bool available) { onChecked(available); });
}

void UpdateGuard::onChecked(bool updateAvailable)
{
    try {
        if (!updateAvailable) {
            showChild();
            Log::ok(QStringLiteral("Update Guard: No updates available"));
        } else if (const VersionCheckState state = versions_.state(); state.isMandatory) {
            blocked_ = true;
            checking_ = false;
            blockingPage_ = new MandatoryUpdateScreen(versions_, this);
            stack_->addWidget(blockingPage_);
            stack_->setCurrentWidget(blockingPage_);
            blockingPage_->setFocus();
            Log::line(QStringLiteral("🔒 Update Guard: Mandatory update detected - BLOCKING UI"));
        } else {
            // The state declared in the condition above is still in scope here, so both branches
            // judge the same reading.
            const UpdateNotice notice = UpdateNotice::of(state);
            const AppLocalizations& texts = AppLocalizations::in(this);
            notifications_.addSystemNotification(
                texts.updateAvailableNotificationTitle(),
                texts.updateAvailableNotificationBody(notice.version.value_or(QString()),
                                                      notice.releaseNotes.value_or(QString())),
                notice.toJson());
            showChild();
            Log::line(QString(QChar(0xFFFD)) + QStringLiteral(" Update Guard: Optional update notification created"));
        }
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Update Guard: Error checking updates: ") + QString::fromUtf8(e.what()));
        // An exception while handling the answer lets the user through to the child: showChild
        // also clears a block that was set before the blocking page failed to build.
        showChild();
    }
    Q_EMIT settled();
}

void UpdateGuard::showChild()
{
    checking_ = false;
    blocked_ = false;
    if (child_) stack_->setCurrentWidget(child_);
}
