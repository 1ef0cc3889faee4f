/*
 * Connects the sync services to the user interface: a builder for the inventory screen, the status
 * feed for the launchers, and a backend of three callbacks for the sync indicator. Loading counts
 * and syncing ask anew at each call whether the till is enrolled, and so choose between the cloud
 * outbox and the older one. The callbacks hold copies of the services struct, whose references
 * must outlive them.
 */
#include "ui/cloud_sync/cloud_sync_screens_registration.h"

#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_sync/cloud_sync_service.h"
#include "core/cloud_sync/outbox_delivery.h"
#include "core/cloud_sync/pos_cloud_outbox_service.h"
#include "ui/backup/data_recovery_screen.h"
#include "ui/cloud_sync/pos_inventory_screen.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/sync_warning_indicator.h"

void registerCloudSyncScreens(CloudSyncScreenServices services)
{
    // The builder captures the service itself, since the parameter is gone once this function
    // returns.
    PosInventoryService& inventory = services.inventory;
    MenuScreens::registerScreen(QString::fromLatin1(DataRecoveryScreen::kInventoryScreen),
                                [&inventory] { return new PosInventoryScreen(inventory); });
    AppLauncherScreen::followCloudStatus(&services.status);

    SyncWarningIndicator::Backend backend;
    backend.load = [services] {
        SyncWarningIndicator::Backend::Counts counts;
        if (services.isEnrolled && services.isEnrolled()) {
            const PosCloudOutboxService::Counts c = services.cloudOutbox.counts();
            // With 3 queued, 2 accepted, 1 failed and 1 dead, the indicator gets 5 pending and 2
            // failed; health keeps the four numbers apart.
            counts.pending = c.queued + c.accepted;
            counts.failed = c.dead + c.failed;
            PosSyncHealth health;
            health.connection = connectionOf(services.status.current());
            health.queued = c.queued;
            health.accepted = c.accepted;
            health.failed = c.failed;
            health.dead = c.dead;
            counts.health = health;
        } else {
            const OutboxDelivery::Counts c = services.olderOutbox.counts();
            // Only what can be delivered is pending: nothing is until the older account is signed in.
            const bool signedIn = services.accountToken && !services.accountToken().isEmpty();
            counts.pending = signedIn ? static_cast<int>(c.pending) : 0;
            counts.failed = static_cast<int>(c.deadLetter);
        }
        return counts;
    };
    backend.syncNow = [services] {
        if (services.isEnrolled && services.isEnrolled()) {
            services.cloudOutbox.deliverPending();
            services.cloudOutbox.confirmPending();
            return;
        }
        // The snapshot comes before the delivery and is taken even without a token. The return
        // above keeps an enrolled till out of this older path.
        try {
            if (services.financialSnapshot) services.financialSnapshot();
        } catch (const std::exception&) {
            // The outbox is delivered all the same.
        }
        const QString token = services.accountToken ? services.accountToken() : QString();
        if (!token.isEmpty()) services.account.deliverOutbox(token);
    };
    backend.openInventory = [](QWidget* from) {
        const MenuScreens::Builder build =
            MenuScreens::builderFor(QString::fromLatin1(DataRecoveryScreen::kInventoryScreen));
        Navigator* navigator = Navigator::of(from);
        // Checked before build runs, so no screen is made that has no navigator to go to.
        if (!build || !navigator) return;
        if (QWidget* screen = build()) navigator->push(screen);
    };
    SyncWarningIndicator::registerBackend(std::move(backend));
}
