#include "ui/branch_server/branch_server_screen.h"

#include "core/branch_server/local_server_config.h"
#include "core/branch_server/local_server_host.h"
#include "core/branch_server/store_server_service.h"
#include "core/branch_server/terminal_inbox_service.h"
#include "core/branch_server/terminal_pairing.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/common/async_run.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/settings_service.h"
#include "core/cloud_sync/cloud_enrollment.h"
#include "ui/branch_server/device_token_dialog.h"
#include "ui/branch_server/lan_addresses.h"
#include "ui/branch_server/text_prompt_dialog.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/style_property.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

using W = SettingsWidgets;

QFrame* branchCard(const char* name)
{
    auto* frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("surface", QStringLiteral("panel"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    return frame;
}

QVBoxLayout* columnOf(QWidget* card) { return static_cast<QVBoxLayout*>(card->layout()); }

QPushButton* iconButton(const QString& text, const char* name, const QString& icon, bool outlined)
{
    auto* button = new QPushButton(LiteralText::of(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("iconName", icon);
    if (outlined) {
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; }"
                                             "QPushButton:disabled { color: %2; border-color: %2; }")
                                  .arg(W::kBlue.name(), W::kGrey.name()));
    }
    button->setIcon(MaterialIcons::icon(icon, 18, outlined ? W::kBlue : QColor(Qt::white)));
    return button;
}

void colourLabel(QLabel* label, const QColor& colour, bool bold)
{
    label->setStyleSheet(QStringLiteral("color: %1;%2").arg(colour.name(), bold ? " font-weight: bold;" : ""));
}

}  // namespace

BranchServerScreen::BranchServerScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      cloudHost_(services.enrollment.cloudHost())
{
    setObjectName(QStringLiteral("branchServerScreen"));
    pages_ = new QStackedWidget(this);
    pages_->addWidget(BusyRing::loadingPage(W::kBlue, 36, pages_));
    pages_->addWidget(buildPage());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
    refresh();
    load();
}

int BranchServerScreen::portOf(const QString& text)
{
    bool whole = false;
    const int port = text.trimmed().toInt(&whole);
    return whole ? port : kDefaultPort;
}

template <typename Work, typename Done>
void BranchServerScreen::launch(Work&& work, Done&& done, std::function<void(const QString&)> failed)
{
    ++pending_;
    AsyncRun::run(
        this, std::forward<Work>(work),
        [this, done = std::forward<Done>(done)](auto&&... value) mutable {
            --pending_;
            done(std::forward<decltype(value)>(value)...);
        },
        [this, failed = std::move(failed)](const QString& message) {
            --pending_;
            failed(message);
        });
}

void BranchServerScreen::failedWith(const QString& prefix, const QString& message)
{
    SnackBar::showColored(this, prefix + message, W::kRed);
}

// ---------------------------------------------------------------- building

QWidget* BranchServerScreen::buildPage()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("branchServerBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addWidget(buildCloudCard());

    fold_ = W::textButton(body, QString(), "lanFoldButton");
    connect(fold_, &QPushButton::clicked, this, [this] {
        unfolded_ = !unfolded_;
        refresh();
    });
    auto* foldRow = new QHBoxLayout;
    foldRow->addWidget(fold_);
    foldRow->addStretch(1);
    column->addLayout(foldRow);

    lanSection_ = new QWidget(body);
    lanSection_->setObjectName(QStringLiteral("lanSection"));
    auto* lan = new QVBoxLayout(lanSection_);
    lan->setContentsMargins(0, 0, 0, 0);
    lan->setSpacing(16);
    lan->addWidget(buildServerCard());
    lan->addWidget(buildDevicesCard());
    lan->addWidget(buildConnectCard());
    column->addWidget(lanSection_);
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* BranchServerScreen::buildCloudCard()
{
    QFrame* card = branchCard("cloudSyncCard");
    QVBoxLayout* column = columnOf(card);
    cloudTitle_ = W::heading(card, AppLocalizations::in(this).branchCloudSyncTitle(cloudHost_), 16);
    cloudTitle_->setObjectName(QStringLiteral("cloudSyncTitle"));
    column->addWidget(cloudTitle_);

    enrolledBox_ = new QWidget(card);
    auto* enrolled = new QVBoxLayout(enrolledBox_);
    enrolled->setContentsMargins(0, 0, 0, 0);
    enrolled->setSpacing(10);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(W::icon(enrolledBox_, QStringLiteral("cloud_done"), 24, W::kGreen), 0, Qt::AlignVCenter);
    enrolmentLine_ = W::label(enrolledBox_);
    enrolmentLine_->setObjectName(QStringLiteral("enrolmentLine"));
    QFont bold = enrolmentLine_->font();
    bold.setBold(true);
    enrolmentLine_->setFont(bold);
    line->addWidget(enrolmentLine_, 1);
    enrolled->addLayout(line);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    syncNow_ = iconButton(AppLocalizations::in(this).syncNow(), "syncNowButton", QStringLiteral("sync"), true);
    connect(syncNow_, &QPushButton::clicked, this, &BranchServerScreen::forceCloudSyncNow);
    unenroll_ = W::textButton(enrolledBox_, AppLocalizations::in(this).removeEnrollment(), "removeEnrollmentButton");
    unenroll_->setIcon(MaterialIcons::icon(QStringLiteral("link_off"), 18, W::kBlue));
    connect(unenroll_, &QPushButton::clicked, this, &BranchServerScreen::unenrollCloud);
    actions->addWidget(syncNow_);
    actions->addWidget(unenroll_);
    actions->addStretch(1);
    enrolled->addLayout(actions);
    column->addWidget(enrolledBox_);

    notEnrolledBox_ = new QWidget(card);
    auto* notEnrolled = new QVBoxLayout(notEnrolledBox_);
    notEnrolled->setContentsMargins(0, 0, 0, 0);
    notEnrolled->setSpacing(10);
    notEnrolledText_ = W::label(notEnrolledBox_, AppLocalizations::in(this).branchNotEnrolled(), "secondary");
    notEnrolledText_->setObjectName(QStringLiteral("notEnrolledText"));
    notEnrolled->addWidget(notEnrolledText_);
    auto* enrollRow = new QHBoxLayout;
    enrollRow->setSpacing(8);
    enroll_ =
        iconButton(AppLocalizations::in(this).enrollAction(), "enrollButton", QStringLiteral("cloud_upload"), false);
    connect(enroll_, &QPushButton::clicked, this, &BranchServerScreen::enrollCloud);
    enrollSpinner_ = new BusyRing(W::kBlue, 18, notEnrolledBox_);
    enrollSpinner_->hide();
    enrollRow->addWidget(enrollSpinner_);
    enrollRow->addWidget(enroll_);
    enrollRow->addStretch(1);
    notEnrolled->addLayout(enrollRow);
    column->addWidget(notEnrolledBox_);
    return card;
}

QWidget* BranchServerScreen::buildServerCard()
{
    QFrame* card = branchCard("branchServerCard");
    QVBoxLayout* column = columnOf(card);
    column->addWidget(W::heading(card, AppLocalizations::in(this).branchServerRunThisMachine(), 16));

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::heading(card, AppLocalizations::in(this).branchServerEnabled(), 14));
    status_ = W::label(card);
    status_->setObjectName(QStringLiteral("serverStatus"));
    texts->addWidget(status_);
    switchRow->addLayout(texts, 1);
    switch_ = new QCheckBox(card);
    switch_->setObjectName(QStringLiteral("branchServerSwitch"));
    switch_->setAccessibleName(AppLocalizations::in(this).branchServerEnabled());
    connect(switch_, &QCheckBox::clicked, this, &BranchServerScreen::applyServerState);
    switchRow->addWidget(switch_, 0, Qt::AlignVCenter);
    column->addLayout(switchRow);

    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(10);
    auto* portBox = new QVBoxLayout;
    portBox->setSpacing(4);
    QLabel* portLabel = W::label(card, AppLocalizations::in(this).branchServerPort(), "secondary");
    portBox->addWidget(portLabel);
    port_ = new QLineEdit(card);
    port_->setObjectName(QStringLiteral("portField"));
    port_->setAccessibleName(AppLocalizations::in(this).branchServerPort());
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), port_));
    port_->setInputMethodHints(Qt::ImhDigitsOnly);
    port_->setLayoutDirection(Qt::LeftToRight);
    port_->setMaximumWidth(160);
    portLabel->setBuddy(port_);
    connect(port_, &QLineEdit::textChanged, this, [this] { refresh(); });
    portBox->addWidget(port_);
    portRow->addLayout(portBox);
    restart_ = iconButton(AppLocalizations::in(this).branchServerApplyRestart(), "restartButton",
                          QStringLiteral("restart_alt"), true);
    connect(restart_, &QPushButton::clicked, this, &BranchServerScreen::restartServer);
    portRow->addWidget(restart_, 0, Qt::AlignBottom);
    portRow->addStretch(1);
    column->addLayout(portRow);

    addresses_ = W::label(card, QString(), "small");
    addresses_->setObjectName(QStringLiteral("lanAddresses"));
    column->addWidget(addresses_);
    return card;
}

QWidget* BranchServerScreen::buildDevicesCard()
{
    QFrame* card = branchCard("pairedTerminalsCard");
    QVBoxLayout* column = columnOf(card);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(W::heading(card, AppLocalizations::in(this).branchServerPairedTerminals(), 16), 1);
    pair_ = iconButton(AppLocalizations::in(this).branchServerPairNewTerminal(), "pairButton",
                       QStringLiteral("add_link"), false);
    connect(pair_, &QPushButton::clicked, this, &BranchServerScreen::pairNewTerminal);
    titleRow->addWidget(pair_);
    column->addLayout(titleRow);
    noDevices_ = W::label(card, AppLocalizations::in(this).branchServerNoTerminals(), "secondary");
    noDevices_->setObjectName(QStringLiteral("noDevicesText"));
    column->addWidget(noDevices_);
    deviceRows_ = new QVBoxLayout;
    deviceRows_->setSpacing(4);
    column->addLayout(deviceRows_);
    return card;
}

QWidget* BranchServerScreen::buildConnectCard()
{
    QFrame* card = branchCard("connectCard");
    QVBoxLayout* column = columnOf(card);
    column->addWidget(W::heading(card, AppLocalizations::in(this).branchServerConnectThisMachine(), 16));

    const auto field = [card, column](const QString& label, const char* name) {
        QLabel* caption = W::label(card, label, "secondary");
        auto* edit = new QLineEdit(card);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(label);
        edit->setLayoutDirection(Qt::LeftToRight);
        caption->setBuddy(edit);
        column->addWidget(caption);
        column->addWidget(edit);
        return edit;
    };
    url_ = field(AppLocalizations::in(this).branchServerServerUrl(), "serverUrlField");
    url_->setPlaceholderText(QStringLiteral("http://192.168.1.20:8080"));
    token_ = field(AppLocalizations::in(this).branchServerDeviceToken(), "deviceTokenField");
    token_->setEchoMode(QLineEdit::Password);

    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    testSpinner_ = new BusyRing(W::kBlue, 18, card);
    testSpinner_->hide();
    test_ = iconButton(AppLocalizations::in(this).branchServerSaveAndTest(), "saveAndTestButton",
                       QStringLiteral("wifi_tethering"), false);
    connect(test_, &QPushButton::clicked, this, &BranchServerScreen::testConnection);
    result_ = W::label(card);
    result_->setObjectName(QStringLiteral("testResult"));
    QFont bold = result_->font();
    bold.setBold(true);
    result_->setFont(bold);
    testRow->addWidget(testSpinner_);
    testRow->addWidget(test_);
    testRow->addWidget(result_, 1);
    column->addLayout(testRow);
    return card;
}

// ---------------------------------------------------------------- state

QPushButton* BranchServerScreen::revokeButton(long long deviceId) const
{
    return findChild<QPushButton*>(QStringLiteral("revokeDevice_%1").arg(deviceId));
}

QLabel* BranchServerScreen::deviceSubtitle(long long deviceId) const
{
    return findChild<QLabel*>(QStringLiteral("deviceSubtitle_%1").arg(deviceId));
}

bool BranchServerScreen::lanInUse() const
{
    return switch_->isChecked() || services_.host.running() || !devices_.empty() || !url_->text().trimmed().isEmpty();
}

void BranchServerScreen::setButtonBusy(QPushButton* button, QWidget* spinner, const QString& icon, bool busy)
{
    button->setEnabled(!busy);
    spinner->setVisible(busy);
    button->setIcon(busy ? QIcon() : MaterialIcons::icon(icon, 18, QColor(Qt::white)));
}

void BranchServerScreen::refresh()
{
    pages_->setCurrentIndex(loading_ ? 0 : 1);

    enrolledBox_->setVisible(enrolled_);
    notEnrolledBox_->setVisible(!enrolled_);
    enrolmentLine_->setText(AppLocalizations::in(this).branchEnrolledLine(branchName_, tenantCode_));
    setButtonBusy(enroll_, enrollSpinner_, QStringLiteral("cloud_upload"), enrolling_);
    syncNow_->setEnabled(!syncing_);
    unenroll_->setEnabled(!syncing_);

    const bool inUse = lanInUse();
    fold_->setVisible(!inUse);
    fold_->setText(unfolded_ ? AppLocalizations::in(this).hideLanTerminalSetup()
                             : AppLocalizations::in(this).lanTerminalSetupNotInUse());
    fold_->setIcon(
        MaterialIcons::icon(unfolded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 18, W::kBlue));
    lanSection_->setVisible(inUse || unfolded_);

    const std::optional<LocalServerConfig> running = services_.host.config();
    if (services_.host.running() && running) {
        status_->setText(AppLocalizations::in(this).branchServerRunningOnPort(running->port == 0 ? services_.host.port()
                                                                                                 : running->port));
        colourLabel(status_, W::kGreen, true);
    } else {
        status_->setText(AppLocalizations::in(this).branchServerStopped());
        colourLabel(status_, W::kGrey, true);
    }
    switch_->setEnabled(!serverBusy_);
    restart_->setVisible(switch_->isChecked());
    restart_->setEnabled(!serverBusy_);
    port_->setEnabled(!serverBusy_);

    QStringList entries;
    const int port = portOf(port_->text());
    for (const QString& address : lanAddresses_)
        entries << BidiText::leftToRight(QStringLiteral("http://%1:%2").arg(address).arg(port));
    addresses_->setVisible(!entries.isEmpty());
    addresses_->setText(
        AppLocalizations::in(this).branchServerTerminalsConnectTo(entries.join(QStringLiteral("  ·  "))));

    setButtonBusy(test_, testSpinner_, QStringLiteral("wifi_tethering"), testing_);
    result_->setVisible(testResultText_.has_value());
    if (testResultText_) {
        result_->setText(*testResultText_);
        const bool connected = testResultText_->startsWith(QStringLiteral("Connected"));
        // A failure takes the theme's error colour from the style sheet's role.
        StyleProperty::set(result_, "role", connected ? QString() : QStringLiteral("error"));
        result_->setStyleSheet(connected ? QStringLiteral("color: %1;").arg(W::kGreen.name()) : QString());
    }
    LeadingAlignment::apply(this);
}

void BranchServerScreen::refreshDevices()
{
    // The rows go at once (no action of theirs is running now), so that no
    // stale row of a device stays findable until a later pass.
    while (QLayoutItem* item = deviceRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    noDevices_->setVisible(devices_.empty());
    for (const PairedDevice& device : devices_) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("deviceRow_%1").arg(device.id));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(12);
        layout->addWidget(W::icon(row, device.active ? QStringLiteral("tablet") : QStringLiteral("link_off"), 24,
                                  device.active ? W::kGreen : W::kGrey),
                          0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(W::label(row, BidiText::ownDirection(device.name)));
        QString subtitle = AppLocalizations::in(this).branchServerRevoked();
        if (device.active) {
            subtitle = device.lastSeenAt
                           ? AppLocalizations::in(this).branchServerLastSeen(BidiText::leftToRight(*device.lastSeenAt))
                           : AppLocalizations::in(this).branchServerNeverConnected();
        }
        QLabel* line = W::label(row, subtitle, "secondary");
        line->setObjectName(QStringLiteral("deviceSubtitle_%1").arg(device.id));
        texts->addWidget(line);
        layout->addLayout(texts, 1);
        if (device.active) {
            auto* revoke = new QPushButton(row);
            revoke->setObjectName(QStringLiteral("revokeDevice_%1").arg(device.id));
            revoke->setFlat(true);
            revoke->setCursor(Qt::PointingHandCursor);
            revoke->setIcon(MaterialIcons::icon(QStringLiteral("block"), 20, W::kRed));
            revoke->setToolTip(AppLocalizations::in(this).branchServerRevokeAccess());
            revoke->setAccessibleName(AppLocalizations::in(this).branchServerRevokeAccess());
            connect(revoke, &QPushButton::clicked, this, [this, device] { revokeDevice(device); });
            layout->addWidget(revoke, 0, Qt::AlignVCenter);
        }
        deviceRows_->addWidget(row);
    }
}

// ---------------------------------------------------------------- load

void BranchServerScreen::load()
{
    launch(
        [s = services_] {
            Loaded values;
            values.devices = s.pairing.list();
            values.enabled = s.settings.getBranchServerEnabled();
            values.port = static_cast<int>(s.settings.getBranchServerPort());
            values.url = s.settings.getStoreServerUrl().value_or(QString());
            values.token = s.settings.getStoreServerDeviceToken().value_or(QString());
            values.addresses = LanAddresses::find();
            values.enrolled = s.credentials.enrolled();
            values.branchName = s.credentials.readBranchName().value_or(QString());
            values.tenantCode = s.credentials.readTenantCode().value_or(QString());
            return values;
        },
        [this](Loaded values) { loaded(std::move(values)); },
        [this](const QString& message) {
            loading_ = false;
            refresh();
            failedWith(AppLocalizations::in(this).errorPrefix(), message);
        });
}

void BranchServerScreen::loaded(Loaded values)
{
    loading_ = false;
    switch_->setChecked(values.enabled);
    port_->setText(QString::number(values.port));
    url_->setText(values.url);
    token_->setText(values.token);
    devices_ = std::move(values.devices);
    lanAddresses_ = values.addresses;
    enrolled_ = values.enrolled;
    branchName_ = values.branchName;
    tenantCode_ = values.tenantCode;
    refreshDevices();
    refresh();
}

// ---------------------------------------------------------------- the server

void BranchServerScreen::applyServerState(bool enabled)
{
    switch_->setChecked(enabled);
    runServer(enabled, false);
}

void BranchServerScreen::restartServer() { runServer(true, true); }

void BranchServerScreen::runServer(bool enabled, bool restart)
{
    const int port = portOf(port_->text());
    // The inbox stops first; the host follows off the UI thread.
    if (services_.host.running() && (restart || !enabled)) services_.inbox.stop();
    serverBusy_ = true;
    ++pending_;
    refresh();
    const QPointer<BranchServerScreen> screen(this);
    // The inbox is the receiver: a server started after the screen closed still gets its inbox.
    AsyncRun::run(
        &services_.inbox,
        [s = services_, enabled, restart, port] {
            s.settings.setBranchServerEnabled(enabled);
            s.settings.setBranchServerPort(port);
            if (restart) s.host.stop();
            if (enabled && !s.host.running()) {
                s.store.initialize();
                s.host.start(LocalServerConfig{s.store.dataDirectoryPath(), port, s.store.branch().branchId(),
                                               QStringLiteral("dev")});
            } else if (!enabled && s.host.running()) {
                s.host.stop();
            }
            return s.host.running();
        },
        [screen, &inbox = services_.inbox](bool running) {
            if (running) inbox.start();
            if (!screen) return;
            --screen->pending_;
            screen->serverBusy_ = false;
            screen->refresh();
        },
        [screen, &settings = services_.settings](const QString& message) {
            if (!screen) return;
            --screen->pending_;
            screen->serverBusy_ = false;
            screen->switch_->setChecked(false);
            screen->refresh();
            screen->failedWith(AppLocalizations::in(screen).branchServerServerErrorPrefix(), message);
            ++screen->pending_;
            AsyncRun::run(
                screen.data(), [&settings] { settings.setBranchServerEnabled(false); },
                [screen] { --screen->pending_; },
                [screen](const QString& why) {
                    --screen->pending_;
                    screen->failedWith(AppLocalizations::in(screen).errorPrefix(), why);
                });
        });
}

// ---------------------------------------------------------------- terminals

void BranchServerScreen::pairNewTerminal()
{
    auto* dialog = new TextPromptDialog(this, {AppLocalizations::in(this).branchServerPairTitle(), QString(),
                                               AppLocalizations::in(this).branchServerTerminalName(),
                                               AppLocalizations::in(this).branchServerTerminalNameHint(),
                                               AppLocalizations::in(this).branchServerPair()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QString name = dialog->answer();
        if (name.isEmpty()) return;
        pair_->setEnabled(false);
        launch([&pairing = services_.pairing, name] { return pairing.pair(name); },
               [this, name](const ApiClientService::Pairing& pairing) {
                   pair_->setEnabled(true);
                   auto* shown = new DeviceTokenDialog(this, name, pairing.token);
                   shown->setAttribute(Qt::WA_DeleteOnClose);
                   shown->open();
                   load();
               },
               [this](const QString& message) {
                   pair_->setEnabled(true);
                   failedWith(AppLocalizations::in(this).errorPrefix(), message);
               });
    });
    dialog->open();
}

void BranchServerScreen::revokeDevice(const PairedDevice& device)
{
    auto* dialog = new ConfirmationDialog(this, AppLocalizations::in(this).branchServerRevokeQuestion(device.name),
                                          AppLocalizations::in(this).branchServerRevokeExplanation(),
                                          AppLocalizations::in(this).cancel(),
                                          AppLocalizations::in(this).branchServerRevoke(), true);
    dialog->confirmButton()->setFlat(false);
    dialog->confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(W::kRed.name()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, id = device.id] {
        launch([&pairing = services_.pairing, id] { (void)pairing.revoke(id); }, [this] { load(); },
               [this](const QString& message) { failedWith(AppLocalizations::in(this).errorPrefix(), message); });
    });
    dialog->open();
}

void BranchServerScreen::testConnection()
{
    testing_ = true;
    testResultText_.reset();
    refresh();
    launch([&client = services_.storeServer, url = url_->text(),
            token = token_->text()] { return client.saveAndTest(url, token); },
           [this](const QString& result) {
               testing_ = false;
               testResultText_ = result;
               refresh();
           },
           [this](const QString& message) {
               testing_ = false;
               testResultText_ = AppLocalizations::in(this).errorPrefix() + message;
               refresh();
           });
}

// ---------------------------------------------------------------- the cloud

void BranchServerScreen::enrollCloud()
{
    auto* dialog = new TextPromptDialog(this, {AppLocalizations::in(this).branchServerEnrollWith(cloudHost_),
                                               AppLocalizations::in(this).branchServerEnrollExplanation(),
                                               AppLocalizations::in(this).branchServerEnrollmentCode(), QString(),
                                               AppLocalizations::in(this).enrollAction()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QString code = dialog->answer();
        if (code.isEmpty()) return;
        enrolling_ = true;
        refresh();
        const QString version = QCoreApplication::applicationVersion();
        launch([&enrollment = services_.enrollment, code, version] { return enrollment.enroll(code, version); },
               [this, version](const CloudEnrollment::Enrolled& enrolled) {
                   enrolling_ = false;
                   enrolled_ = true;
                   branchName_ = enrolled.branchName;
                   tenantCode_ = enrolled.tenantCode;
                   refresh();
                   // The first pulls run on their own; the card does not wait for them.
                   AsyncRun::run(
                       this, [&enrollment = services_.enrollment, version] { enrollment.pullAfterEnrolment(version); },
                       [] {});
               },
               [this](const QString& message) {
                   enrolling_ = false;
                   refresh();
                   failedWith(AppLocalizations::in(this).branchServerEnrollmentFailed(), message);
               });
    });
    dialog->open();
}

void BranchServerScreen::unenrollCloud()
{
    auto* dialog = new ConfirmationDialog(
        this, AppLocalizations::in(this).branchServerRemoveEnrollmentQuestion(),
        AppLocalizations::in(this).branchServerRemoveEnrollmentExplanation(cloudHost_),
        AppLocalizations::in(this).cancel(), AppLocalizations::in(this).branchServerRemove(), true);
    dialog->confirmButton()->setFlat(false);
    dialog->confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(W::kRed.name()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        unenroll_->setEnabled(false);
        launch([&enrollment = services_.enrollment] { enrollment.remove(); },
               [this] {
                   enrolled_ = false;
                   branchName_.clear();
                   tenantCode_.clear();
                   refresh();
               },
               [this](const QString& message) {
                   refresh();
                   failedWith(AppLocalizations::in(this).errorPrefix(), message);
               });
    });
    dialog->open();
}

void BranchServerScreen::forceCloudSyncNow()
{
    syncing_ = true;
    refresh();
    launch([&enrollment = services_.enrollment,
            version = QCoreApplication::applicationVersion()] { enrollment.syncNow(version); },
           [this] {
               syncing_ = false;
               refresh();
               SnackBar::showColored(this, AppLocalizations::in(this).branchServerSyncTriggered(), W::kGreen, 4000);
           },
           [this](const QString& message) {
               syncing_ = false;
               refresh();
               failedWith(AppLocalizations::in(this).errorPrefix(), message);
           });
}
