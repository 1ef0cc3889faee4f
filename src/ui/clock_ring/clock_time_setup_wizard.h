#pragma once

#include "core/clock_ring/clock_device_status.h"
#include "core/clock_ring/ring_issuance.h"
#include "core/clock_ring/ring_setup.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class CardDeviceService;
class ClockLampView;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

// The ring set-up: after a timed session was added to the order, the
// cashier programs one ring per person on the pad, person by person, and
// sees who is done. It watches the pad while it is open (and leaves the
// watch running). Its button closes it with the rings as they stand; closed
// any other way it gives none. Its texts are fixed English in either
// language; the layout follows the direction.
//
// Threads: the UI thread; the pad's exchanges run on its service's thread.
class ClockTimeSetupWizard : public QDialog {
    Q_OBJECT
public:
    ClockTimeSetupWizard(CardDeviceService& pad, int totalMinutes, const QString& productName, int persons,
                         int warningMinutes, RingSetup::Wait wait = {}, QWidget* parent = nullptr);

    using QDialog::show;
    // Modal over parent until it is closed.
    static std::optional<std::vector<RingIssuance>> show(QWidget* parent, CardDeviceService& pad, int totalMinutes,
                                                         const QString& productName, int persons, int warningMinutes,
                                                         RingSetup::Wait wait = {});

    const RingSetup& setup() const { return *setup_; }
    std::optional<std::vector<RingIssuance>> result() const { return result_; }

    ClockLampView* lamp() const { return lamp_; }
    QLabel* sessionLabel() const { return session_; }
    QFrame* banner() const { return banner_; }
    QLabel* bannerLabel() const { return bannerText_; }
    // The person's (from 1) Setup or Redo button, text and error line.
    QPushButton* personButton(int person) const;
    QLabel* personText(int person) const;
    QLabel* personError(int person) const;
    bool personSpinning(int person) const;
    QLabel* countLabel() const { return count_; }
    QPushButton* closeButton() const { return close_; }

    void done(int result) override;

private:
    struct PersonRow {
        QLabel* badge = nullptr;
        QLabel* text = nullptr;
        QLabel* error = nullptr;
        QStackedWidget* control = nullptr;
        QPushButton* button = nullptr;
    };
    void buildBanner();
    QWidget* buildPersons(int persons);
    QWidget* personRow(int person, PersonRow& row);
    void statusArrived(const ClockDeviceStatus& status);
    void refresh();

    CardDeviceService& pad_;
    RingSetup* setup_;
    ClockDeviceStatus status_;
    std::optional<std::vector<RingIssuance>> result_;
    ClockLampView* lamp_ = nullptr;
    QLabel* session_ = nullptr;
    QFrame* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    std::vector<PersonRow> rows_;
    QLabel* count_ = nullptr;
    QPushButton* close_ = nullptr;
};
