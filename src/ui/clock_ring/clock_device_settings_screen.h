#pragma once

#include "core/clock_ring/clock_device_status.h"
#include "core/common/ordered_queue.h"

#include <QWidget>
#include <functional>

class CardDeviceService;
class ClockLampView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SettingsService;

// The clock-ring pad's page of the settings: the device switch (which
// decides whether the page watches the pad), the pad's connection lamp, the
// hand programming of a ring with chosen phase minutes ("Write to ring"),
// and the two settings of timed selling: the switch that makes hourly
// service products timed sessions and the warning minutes of their rings.
// The switches and the warning field save at each change, the phase minutes
// only with "Write to ring". Its texts are fixed English in either language.
//
// Threads: the UI thread; the settings are read and saved in order off it,
// the pad's exchanges run on its service's thread.
class ClockDeviceSettingsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Phase { green, blue, red };

    ClockDeviceSettingsScreen(CardDeviceService& pad, SettingsService& settings, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isWriting() const { return writing_; }
    // Every save asked for so far has ended.
    bool savesSettled() const { return pendingSaves_ == 0; }

    QCheckBox* deviceSwitch() const { return device_; }
    QCheckBox* timedProductSwitch() const { return timedProduct_; }
    ClockLampView* lamp() const { return lamp_; }
    QLabel* lampTitle() const { return lampTitle_; }
    QLabel* lampDetail() const { return lampDetail_; }
    QFrame* phaseCard() const { return phaseCard_; }
    QLineEdit* phaseField(Phase phase) const;
    QPushButton* writeButton() const { return write_; }
    QLabel* connectHint() const { return connectHint_; }
    QWidget* warningBox() const { return warningBox_; }
    QLineEdit* warningField() const { return warning_; }

private:
    struct Loaded {
        bool device = false;
        qint64 green = 1, blue = 0, red = 0;
        bool timedProduct = false;
        qint64 warning = 5;
    };
    QWidget* buildPage();
    QWidget* buildDeviceCard();
    QWidget* buildConnectionCard();
    QWidget* buildPhaseCard();
    QWidget* buildTimedCard();
    QFrame* card();
    QWidget* switchRow(const QString& icon, const QString& title, const QString& line, QCheckBox* box);
    QLineEdit* minutesField(const QString& name, const QColor& colour);
    void loaded(const Loaded& values);
    void deviceToggled(bool on);
    void timedProductToggled(bool on);
    void warningEdited(const QString& text);
    void writeTime();
    // Saves after every earlier save, then runs then; a failure is shown
    // (after orElse).
    void save(std::function<void(SettingsService&)> write, std::function<void()> then = {},
              std::function<void()> orElse = {});
    void failed(const QString& message);
    void refresh();

    CardDeviceService& pad_;
    SettingsService& settings_;
    OrderedQueue saves_;
    int pendingSaves_ = 0;
    ClockDeviceStatus status_;
    bool deviceEnabled_ = false;
    bool loading_ = true;
    bool writing_ = false;
    bool timedOn_ = false;

    QStackedWidget* pages_ = nullptr;
    QCheckBox* device_ = nullptr;
    ClockLampView* lamp_ = nullptr;
    QLabel* lampTitle_ = nullptr;
    QLabel* lampDetail_ = nullptr;
    QFrame* phaseCard_ = nullptr;
    QLineEdit* green_ = nullptr;
    QLineEdit* blue_ = nullptr;
    QLineEdit* red_ = nullptr;
    QPushButton* write_ = nullptr;
    QWidget* writingSpinner_ = nullptr;
    QLabel* connectHint_ = nullptr;
    QCheckBox* timedProduct_ = nullptr;
    QWidget* warningBox_ = nullptr;
    QLineEdit* warning_ = nullptr;
};
