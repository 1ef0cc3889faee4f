#pragma once

#include "core/users/user.h"
#include "ui/shell/frame_services.h"

#include <QDate>
#include <QList>
#include <QTime>
#include <QWidget>
#include <optional>

class AppIcon;
class CloudStatusFeed;
class NotificationBellIcon;
class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;
class SettingsService;
class SyncWarningIndicator;
struct MenuItem;

// The home of the back office on a till that is not enrolled: a tile for
// each application the signed-in user may open, in rows of two, under a bar
// with the brand, a live clock, the cloud and sync indicators, the bell, a
// light/dark switch and the signed-in user.
class AppLauncherScreen : public QWidget {
    Q_OBJECT
public:
    AppLauncherScreen(FrameServices frame, SettingsService& settings, QWidget* parent = nullptr);

    // Makes this screen, over these services, the launcher that
    // Navigator::goToLauncher shows.
    static void registerAsLauncher(FrameServices frame, SettingsService& settings);
    // The cloud status the launchers' cloud icon follows (the cloud sync
    // registers it; without one an enrolled till shows the cloud offline).
    static void followCloudStatus(CloudStatusFeed* feed);

    // The clock's two lines in the interface's language (ClockTexts):
    // "3:05 PM" and "Mon 14 Dec", in Arabic with the Arabic marks and names.
    static QString clockTime(const QTime& time, bool arabic = false);
    static QString clockDate(const QDate& date, bool arabic = false);

    bool isDark() const { return dark_; }
    QList<AppIcon*> tiles() const;
    // The tiles row by row.
    QList<QList<AppIcon*>> rows() const;
    QToolButton* themeButton() const { return themeButton_; }
    // Null when nobody is signed in.
    QWidget* userChip() const { return userChip_; }
    QString clockText() const;

    // The tap on a tile.
    void openEntry(const MenuItem& entry);
    // The light/dark switch.
    void toggleTheme();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildTopBar(QVBoxLayout* column);
    QWidget* buildUserChip();
    void rebuildTiles();
    void applyLook();
    void tick();
    QColor textColor() const;
    void showCloudStatus();
    static CloudStatusFeed*& cloudStatusFeed();

    FrameServices frame_;
    SettingsService& settings_;
    bool dark_ = false;
    std::optional<User> user_;

    QLabel* brand_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* cloud_ = nullptr;
    SyncWarningIndicator* sync_ = nullptr;
    NotificationBellIcon* bell_ = nullptr;
    QToolButton* themeButton_ = nullptr;
    QWidget* userChip_ = nullptr;
    QLabel* footer_ = nullptr;
    QWidget* tileBlock_ = nullptr;
    QVBoxLayout* tileRows_ = nullptr;
    QTimer* clock_ = nullptr;
    bool shown_ = false;
};
