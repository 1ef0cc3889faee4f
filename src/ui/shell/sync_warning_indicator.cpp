/*
 * Shows the sync state as an icon with a count bubble and runs a manual sync on a tap. A timer
 * calls reload, which fetches the counts on a worker; applyLook then turns counts, syncing flag
 * and colour into one Look through lookOf. Painting, size hint and tap handling read that stored
 * Look, so a change of state has to go through applyLook to become visible. A manual sync sets the
 * syncing flag, which overrides the counts until the sync ends, and then reads them again.
 */
#include "ui/shell/sync_warning_indicator.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/widgets/material_icons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

const QColor kIndicatorRed(0xD3, 0x2F, 0x2F);
const QColor kIndicatorGrey(0x9E, 0x9E, 0x9E);
const QColor kIndicatorBlue(0x19, 0x76, 0xD2);
const QColor kIndicatorOrange(0xFF, 0x98, 0x00);

// A function-local static is created on first use, so registering does not depend on the order in
// which other statics are initialised.
SyncWarningIndicator::Backend& registeredIndicatorBackend()
{
    static SyncWarningIndicator::Backend backend;
    return backend;
}

}  // namespace

void SyncWarningIndicator::registerBackend(Backend backend) { registeredIndicatorBackend() = std::move(backend); }

// Takes a copy of the backend registered at this moment; a later registration does not reach an
// indicator that already exists.
SyncWarningIndicator::SyncWarningIndicator(const QColor& color, int size, QWidget* parent)
    : SyncWarningIndicator(registeredIndicatorBackend(), color, size, parent)
{}

SyncWarningIndicator::SyncWarningIndicator(Backend backend, const QColor& color, int size, QWidget* parent)
    : QWidget(parent),
      backend_(std::move(backend)),
      color_(color),
      size_(size)
{
    setObjectName(QStringLiteral("syncWarningIndicator"));
    setCursor(Qt::PointingHandCursor);
    // With the counts still empty this hides the widget, also when the constructor returns on the
    // next line without a loader.
    applyLook();
    if (!backend_.load) return;
    refresh_ = new QTimer(this);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, &SyncWarningIndicator::reload);
    // Hidden while all is sent, the indicator keeps looking.
    refresh_->start();
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(kSpinMs);
    // Loops until stop() is called, since a sync has no known length.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toReal();
        update();
    });
    reload();
}

SyncWarningIndicator::~SyncWarningIndicator() = default;

// The colour matters only for the pending state, but the look is computed again and lookChanged
// emitted in any case.
void SyncWarningIndicator::setColor(const QColor& color)
{
    color_ = color;
    applyLook();
}

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted, giving 0
// for black and 1 for white.
double relativeLuminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white; the order of the
// arguments does not matter.
double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// A tie goes to white. The indicator's orange has a luminance of about 0.44, so white reaches a
// contrast of about 2.2 and the dark ink about 7.5: dark wins. On its red, white wins with about
// 5.0 against 3.2.
QColor SyncWarningIndicator::bubbleInk(const QColor& bubble)
{
    const QColor light(Qt::white);
    const QColor dark(0x21, 0x21, 0x21);
    return contrast(bubble, light) >= contrast(bubble, dark) ? light : dark;
}

// Decides in a fixed order: a running sync first, then the health if there is one, and the plain
// pending and failed counts last. It is static and has no widget to take a language from, so the
// caller passes in the text for permanent failures.
SyncWarningIndicator::Look SyncWarningIndicator::lookOf(const Backend::Counts& counts, bool syncing,
                                                        const QColor& pendingColor, const QString& permanentFailure)
{
    Look look;
    const QColor pending = pendingColor.isValid() ? pendingColor : kIndicatorOrange;
    if (syncing) {
        look.visible = true;
        look.icon = QStringLiteral("sync");
        look.color = kIndicatorBlue;
        look.tooltip = AppLocalizations::in(nullptr).syncingEllipsis();
        return look;
    }
    if (const std::optional<PosSyncHealth>& h = counts.health) {
        // With 2 queued and 1 accepted, waiting is 3: in the syncing state the bubble shows 3 and
        // the tooltip gets both 3 and 1.
        const int waiting = h->queued + h->accepted;
        const int broken = h->dead + h->failed;
        switch (h->state()) {
            case PosSyncUiState::synced:
                return look;
            case PosSyncUiState::error:
                look.icon = QStringLiteral("sync_problem");
                look.color = kIndicatorRed;
                look.bubble = broken;
                // One dead operation is enough to turn the tap from a sync into opening the
                // inventory, though the bubble still counts dead and failed together.
                if (h->dead > 0) {
                    look.tooltip = permanentFailure;
                    look.opensInventory = true;
                } else {
                    look.tooltip = AppLocalizations::in(nullptr).operationsFailedOnServer(broken);
                }
                break;
            case PosSyncUiState::offline:
                look.icon = QStringLiteral("cloud_off");
                look.color = kIndicatorGrey;
                if (waiting < 1) {
                    look.tooltip = AppLocalizations::in(nullptr).offlineCannotConfirm();
                } else {
                    look.tooltip = AppLocalizations::in(nullptr).offlineOperationsWaiting(waiting);
                    look.bubble = waiting;
                }
                break;
            case PosSyncUiState::syncing:
                look.icon = QStringLiteral("cloud_upload");
                look.color = pending;
                look.bubble = waiting;
                if (h->accepted < 1) {
                    look.tooltip = AppLocalizations::in(nullptr).operationsPendingSync(waiting);
                } else {
                    const auto accepted = static_cast<qint64>(h->accepted);
                    look.tooltip = AppLocalizations::in(nullptr).operationsAwaitingPosting(waiting, accepted);
                }
                break;
        }
        look.visible = true;
        return look;
    }
    // Reached only without health. With 2 pending and 1 failed the bubble shows 3, but the icon is
    // red and the tooltip speaks of the 1 failed event.
    if (counts.pending + counts.failed == 0) return look;
    look.visible = true;
    look.bubble = counts.pending + counts.failed;
    if (counts.failed > 0) {
        look.icon = QStringLiteral("sync_problem");
        look.color = kIndicatorRed;
        const auto failed = static_cast<qint64>(counts.failed);
        look.tooltip = AppLocalizations::in(nullptr).eventsFailedToSync(failed);
    } else {
        look.icon = QStringLiteral("cloud_upload");
        look.color = pending;
        const auto pendingOrders = static_cast<qint64>(counts.pending);
        look.tooltip = AppLocalizations::in(nullptr).ordersPendingSync(pendingOrders);
    }
    return look;
}

void SyncWarningIndicator::applyLook()
{
    QString permanent;
    if (counts_.health) {
        const int broken = counts_.health->dead + counts_.health->failed;
        permanent = AppLocalizations::in(this).syncPermanentlyFailed(broken);
    }
    // The look is stored before the calls below, because sizeHint and paintEvent read it. The
    // geometry update is needed since the hint changes between nothing and the full size.
    look_ = lookOf(counts_, syncing_, color_, permanent);
    setToolTip(look_.tooltip);
    setVisible(look_.visible);
    updateGeometry();
    update();
    Q_EMIT lookChanged();
}

void SyncWarningIndicator::reload()
{
    // One read at a time: a timer tick during a slow read is dropped, not queued.
    if (!backend_.load || loading_) return;
    loading_ = true;
    AsyncRun::run(
        this, [load = backend_.load] { return load(); },
        [this](Backend::Counts counts) {
            loading_ = false;
            counts_ = counts;
            applyLook();
        },
        [this](const QString&) {
            loading_ = false;
            // A failed read clears the counts, so old numbers do not stay on screen; unless a sync
            // is running, the indicator hides until a later read succeeds.
            counts_ = Backend::Counts{};
            applyLook();
        });
}

void SyncWarningIndicator::activate()
{
    if (syncing_ || !look_.visible) return;
    if (look_.opensInventory) {
        if (backend_.openInventory) backend_.openInventory(this);
        return;
    }
    if (!backend_.syncNow) return;
    // Set before applyLook, which then shows the blue sync icon, and it makes further taps return
    // early until the sync has finished.
    syncing_ = true;
    if (spin_) spin_->start();
    applyLook();
    // Shared by success and failure, so the flag and the animation are reset either way. The flag
    // is cleared before applyLook, or the look would stay on syncing.
    const auto finished = [this] {
        if (spin_) spin_->stop();
        angle_ = 0;
        syncing_ = false;
        applyLook();
        reload();
    };
    AsyncRun::run(
        this,
        [sync = backend_.syncNow] {
            try {
                sync();
            } catch (const std::exception&) {
                // Failures of a manual sync show in the counts.
            }
        },
        finished, [finished](const QString&) { finished(); });
}

// Leaves 4 pixels around the icon: a size of 24 gives 32 by 32.
QSize SyncWarningIndicator::sizeHint() const { return look_.visible ? QSize(size_ + 8, size_ + 8) : QSize(0, 0); }

void SyncWarningIndicator::paintEvent(QPaintEvent*)
{
    if (!look_.visible) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap icon = MaterialIcons::pixmap(look_.icon, size_, look_.color, devicePixelRatioF());
    const QPointF centre(width() / 2.0, height() / 2.0);
    p.save();
    // Moving the origin to the centre makes the icon turn about its middle; the restore below puts
    // the bubble back into unrotated widget coordinates.
    p.translate(centre);
    // The icon turns against the clock's hands, as a sync arrow reads.
    if (syncing_) p.rotate(-angle_);
    p.drawPixmap(QPointF(-size_ / 2.0, -size_ / 2.0), icon);
    p.restore();
    if (look_.bubble <= 0 || syncing_) return;
    QFont font = this->font();
    font.setPixelSize(9);
    font.setBold(true);
    const QString number = QString::number(look_.bubble);
    // At least as wide as high, so a single narrow digit sits in a circle. Text 5 wide gives 11
    // and is raised to 14; text 20 wide gives a pill of 26.
    const qreal w = std::max(14.0, QFontMetricsF(font).horizontalAdvance(number) + 6);
    const QRectF bubble(width() - w, 0, w, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(look_.color);
    p.drawRoundedRect(bubble, 7, 7);
    p.setPen(bubbleInk(look_.color));
    p.setFont(font);
    p.drawText(bubble, Qt::AlignCenter, number);
}

void SyncWarningIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the widget does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) activate();
    QWidget::mouseReleaseEvent(event);
}
