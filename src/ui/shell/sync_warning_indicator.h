#pragma once

#include "core/cloud_seams/pos_sync_health.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

// The health of the cloud outboxes in a top bar, in the bar's colour and
// icon size: on an enrolled till the cloud log with the published cloud
// status, otherwise the older event outbox. An icon tells the state, a
// bubble the count and a tooltip explains it; nothing shows while all is
// sent. A tap syncs at once, except when operations failed for good: then it
// opens the sync inventory.
//
// The counts are read off the UI thread when built and every 10 seconds;
// the sync runs off the UI thread too, the icon turning meanwhile.
//
// Threads: the UI thread.
class SyncWarningIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 10 * 1000;
    static constexpr int kSpinMs = 800;

    // What the indicator reads and starts; the cloud sync registers it.
    struct Backend {
        struct Counts {
            int pending = 0;
            int failed = 0;
            // Enrolled tills only.
            std::optional<PosSyncHealth> health;
        };
        // Blocking: run off the UI thread.
        std::function<Counts()> load;
        // Blocking: the enrolled till's delivery and confirmation, or the
        // financial snapshot and the older outbox's delivery.
        std::function<void()> syncNow;
        // On the UI thread: opens the sync inventory over the indicator.
        std::function<void(QWidget* from)> openInventory;
    };

    // What the indicator shows for counts, syncing or not.
    struct Look {
        bool visible = false;
        QString icon;
        QColor color;
        QString tooltip;
        int bubble = 0;
        bool opensInventory = false;
    };

    static void registerBackend(Backend backend);

    // With the registered backend (none: the indicator stays hidden).
    SyncWarningIndicator(const QColor& color, int size, QWidget* parent = nullptr);
    SyncWarningIndicator(Backend backend, const QColor& color, int size, QWidget* parent = nullptr);
    ~SyncWarningIndicator() override;

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    int iconSize() const { return size_; }
    bool isSyncing() const { return syncing_; }
    bool isLoading() const { return loading_; }
    const Look& look() const { return look_; }

    static Look lookOf(const Backend::Counts& counts, bool syncing, const QColor& pendingColor,
                       const QString& permanentFailure);
    // The colour of the number on a bubble of this colour: white or near
    // black, whichever stands out more (a light theme's text colour makes a
    // white bubble on dark pages).
    static QColor bubbleInk(const QColor& bubble);

    // Reads the counts again.
    void reload();
    // The tap.
    void activate();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The counts or the syncing flag changed what is shown.
    void lookChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyLook();

    Backend backend_;
    QColor color_;
    int size_;
    Backend::Counts counts_;
    bool syncing_ = false;
    bool loading_ = false;
    Look look_;
    QTimer* refresh_ = nullptr;
    QVariantAnimation* spin_ = nullptr;
    qreal angle_ = 0;
};
