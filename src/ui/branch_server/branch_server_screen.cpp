#include "ui/branch_server/branch_server_screen.h"

#include "core/cloud_sync/cloud_enrollment.h"
#include "core/l10n/app_localizations.h"
#include "ui/branch_server/device_token_dialog.h"
#include "ui/branch_server/lan_addresses.h"
#include "ui/branch_server/text_prompt_dialog.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/style_property.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

using W = SettingsWidgets;
using L = AppLocalizations;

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

void setButtonBusy(QPushButton* button, QWidget* spinner, const QString& icon, bool busy)
{
    button->setEnabled(!busy);
    spinner->setVisible(busy);
    button->setIcon(busy ? QIcon() : MaterialIcons::icon(icon, 18, QColor(Qt::white)));
}

// A question whose answer removes something: its button in red.
ConfirmationDialog* removalQuestion(QWidget* parent, const QString& title, const QString& message,
                                    const QString& action)
{
    auto* dialog = new ConfirmationDialog(parent, title, message, L::in(parent).cancel(), action, true);
    dialog->confirmButton()->setFlat(false);
    dialog->confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(W::kRed.name()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

}  // namespace

BranchServerScreen::BranchServerScreen(Services services, QWidget* parent)
    : QWidget(parent),
      state_(new BranchServerState(services, &LanAddresses::find, this)),
      cloudHost_(services.enrollment.cloudHost())
{
    setObjectName(QStringLiteral("branchServerScreen"));
    pages_ = new QStackedWidget(this);
    pages_->addWidget(BusyRing::loadingPage(W::kBlue, 36, pages_));
    pages_->addWidget(buildPage());
    LayoutBuilder::Column{pages_}.noMargins().attachTo(this);
    connect(state_, &BranchServerState::changed, this, &BranchServerScreen::refresh);
    connect(state_, &BranchServerState::loaded, this, &BranchServerScreen::showLoaded);
    connect(state_, &BranchServerState::failed, this, &BranchServerScreen::showFailure);
    connect(state_, &BranchServerState::paired, this, [this](const QString& name, const QString& token) {
        auto* shown = new DeviceTokenDialog(this, name, token);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->open();
    });
    connect(state_, &BranchServerState::synced, this,
            [this] { SnackBar::showColored(this, L::in(this).branchServerSyncTriggered(), W::kGreen, 4000); });
    refresh();
    state_->load();
}

void BranchServerScreen::showFailure(BranchServerState::Failure failure, const QString& message)
{
    using Failure = BranchServerState::Failure;
    const AppLocalizations& t = L::in(this);
    const QString prefix = failure == Failure::server       ? t.branchServerServerErrorPrefix()
                           : failure == Failure::enrollment ? t.branchServerEnrollmentFailed()
                                                            : t.errorPrefix();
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
    connect(fold_, &QPushButton::clicked, state_, &BranchServerState::toggleLan);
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
    connect(syncNow_, &QPushButton::clicked, state_, &BranchServerState::syncNow);
    unenroll_ = W::textButton(enrolledBox_, AppLocalizations::in(this).removeEnrollment(), "removeEnrollmentButton");
    unenroll_->setIcon(MaterialIcons::icon(QStringLiteral("link_off"), 18, W::kBlue));
    connect(unenroll_, &QPushButton::clicked, this, &BranchServerScreen::askRemoveEnrollment);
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
    connect(enroll_, &QPushButton::clicked, this, &BranchServerScreen::askEnrollment);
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
    connect(switch_, &QCheckBox::clicked, state_, &BranchServerState::setServerEnabled);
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
    connect(port_, &QLineEdit::textChanged, state_, &BranchServerState::setPortText);
    portBox->addWidget(port_);
    portRow->addLayout(portBox);
    restart_ = iconButton(AppLocalizations::in(this).branchServerApplyRestart(), "restartButton",
                          QStringLiteral("restart_alt"), true);
    connect(restart_, &QPushButton::clicked, state_, &BranchServerState::restartServer);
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
    connect(pair_, &QPushButton::clicked, this, &BranchServerScreen::askPairing);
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
    connect(url_, &QLineEdit::textChanged, state_, &BranchServerState::setServerUrl);
    connect(token_, &QLineEdit::textChanged, state_, &BranchServerState::setDeviceToken);

    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    testSpinner_ = new BusyRing(W::kBlue, 18, card);
    testSpinner_->hide();
    test_ = iconButton(AppLocalizations::in(this).branchServerSaveAndTest(), "saveAndTestButton",
                       QStringLiteral("wifi_tethering"), false);
    connect(test_, &QPushButton::clicked, state_, &BranchServerState::testConnection);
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

// ---------------------------------------------------------------- drawing

QPushButton* BranchServerScreen::revokeButton(long long deviceId) const
{
    return findChild<QPushButton*>(QStringLiteral("revokeDevice_%1").arg(deviceId));
}

QLabel* BranchServerScreen::deviceSubtitle(long long deviceId) const
{
    return findChild<QLabel*>(QStringLiteral("deviceSubtitle_%1").arg(deviceId));
}

void BranchServerScreen::showLoaded()
{
    const BranchServerState& s = *state_;
    switch_->setChecked(s.serverEnabled());
    port_->setText(s.portText());
    url_->setText(s.serverUrl());
    token_->setText(s.deviceToken());
    refreshDevices();
}

void BranchServerScreen::refresh()
{
    pages_->setCurrentIndex(state_->isLoading() ? 0 : 1);
    refreshCloud();
    const bool unfolded = state_->lanUnfolded();
    fold_->setVisible(!state_->lanInUse());
    fold_->setText(unfolded ? L::in(this).hideLanTerminalSetup() : L::in(this).lanTerminalSetupNotInUse());
    fold_->setIcon(
        MaterialIcons::icon(unfolded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 18, W::kBlue));
    lanSection_->setVisible(state_->showsLan());
    refreshServer();
    pair_->setEnabled(!state_->isPairing());
    refreshTest();
    LeadingAlignment::apply(this);
}

void BranchServerScreen::refreshCloud()
{
    const BranchServerState& s = *state_;
    enrolledBox_->setVisible(s.enrolled());
    notEnrolledBox_->setVisible(!s.enrolled());
    enrolmentLine_->setText(L::in(this).branchEnrolledLine(s.branchName(), s.tenantCode()));
    setButtonBusy(enroll_, enrollSpinner_, QStringLiteral("cloud_upload"), s.isEnrolling());
    syncNow_->setEnabled(!s.isSyncing());
    unenroll_->setEnabled(!s.isSyncing() && !s.isRemovingEnrollment());
}

void BranchServerScreen::refreshServer()
{
    const BranchServerState& s = *state_;
    if (const std::optional<int> port = s.runningPort()) {
        status_->setText(L::in(this).branchServerRunningOnPort(*port));
        colourLabel(status_, W::kGreen, true);
    } else {
        status_->setText(L::in(this).branchServerStopped());
        colourLabel(status_, W::kGrey, true);
    }
    switch_->setChecked(s.serverEnabled());
    switch_->setEnabled(!s.isServerBusy());
    restart_->setVisible(s.serverEnabled());
    restart_->setEnabled(!s.isServerBusy());
    port_->setEnabled(!s.isServerBusy());
    QStringList entries;
    for (const QString& address : s.terminalAddresses()) entries << BidiText::leftToRight(address);
    addresses_->setVisible(!entries.isEmpty());
    addresses_->setText(L::in(this).branchServerTerminalsConnectTo(entries.join(QStringLiteral("  ·  "))));
}

void BranchServerScreen::refreshTest()
{
    setButtonBusy(test_, testSpinner_, QStringLiteral("wifi_tethering"), state_->isTesting());
    const std::optional<BranchServerState::TestResult>& result = state_->testResult();
    result_->setVisible(result.has_value());
    if (!result) return;
    result_->setText(result->failed ? L::in(this).errorPrefix() + result->text : result->text);
    const bool connected = result->connected();
    // A failure takes the theme's error colour from the style sheet's role.
    StyleProperty::set(result_, "role", connected ? QString() : QStringLiteral("error"));
    result_->setStyleSheet(connected ? QStringLiteral("color: %1;").arg(W::kGreen.name()) : QString());
}

void BranchServerScreen::refreshDevices()
{
    // The rows go at once (no action of theirs is running now), so that no
    // stale row of a device stays findable until a later pass.
    while (QLayoutItem* item = deviceRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    noDevices_->setVisible(state_->devices().empty());
    for (const PairedDevice& device : state_->devices()) deviceRows_->addWidget(deviceRow(device));
}

QWidget* BranchServerScreen::deviceRow(const PairedDevice& device)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("deviceRow_%1").arg(device.id));
    QLabel* icon = W::icon(row, device.active ? QStringLiteral("tablet") : QStringLiteral("link_off"), 24,
                           device.active ? W::kGreen : W::kGrey);
    QLabel* name = W::label(row, BidiText::ownDirection(device.name));
    QString subtitle = L::in(this).branchServerRevoked();
    if (device.active) {
        subtitle = device.lastSeenAt ? L::in(this).branchServerLastSeen(BidiText::leftToRight(*device.lastSeenAt))
                                     : L::in(this).branchServerNeverConnected();
    }
    QLabel* line = W::label(row, subtitle, "secondary");
    line->setObjectName(QStringLiteral("deviceSubtitle_%1").arg(device.id));
    using namespace LayoutBuilder;
    QBoxLayout* layout = Row{Aligned{icon, Qt::AlignVCenter}, Stretched{Column{name, line}.spacing(0), 1}}
                             .spacing(12)
                             .margins(0, 4, 0, 4)
                             .attachTo(row);
    if (!device.active) return row;
    auto* revoke = new QPushButton(row);
    revoke->setObjectName(QStringLiteral("revokeDevice_%1").arg(device.id));
    revoke->setFlat(true);
    revoke->setCursor(Qt::PointingHandCursor);
    revoke->setIcon(MaterialIcons::icon(QStringLiteral("block"), 20, W::kRed));
    revoke->setToolTip(L::in(this).branchServerRevokeAccess());
    revoke->setAccessibleName(L::in(this).branchServerRevokeAccess());
    connect(revoke, &QPushButton::clicked, this, [this, device] { askRevoke(device); });
    layout->addWidget(revoke, 0, Qt::AlignVCenter);
    return row;
}

// ---------------------------------------------------------------- questions

void BranchServerScreen::askPairing()
{
    auto* dialog = new TextPromptDialog(
        this, {L::in(this).branchServerPairTitle(), QString(), L::in(this).branchServerTerminalName(),
               L::in(this).branchServerTerminalNameHint(), L::in(this).branchServerPair()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { state_->pair(dialog->answer()); });
    dialog->open();
}

void BranchServerScreen::askRevoke(const PairedDevice& device)
{
    ConfirmationDialog* dialog =
        removalQuestion(this, L::in(this).branchServerRevokeQuestion(device.name),
                        L::in(this).branchServerRevokeExplanation(), L::in(this).branchServerRevoke());
    connect(dialog, &QDialog::accepted, this, [this, id = device.id] { state_->revoke(id); });
    dialog->open();
}

void BranchServerScreen::askEnrollment()
{
    auto* dialog = new TextPromptDialog(
        this, {L::in(this).branchServerEnrollWith(cloudHost_), L::in(this).branchServerEnrollExplanation(),
               L::in(this).branchServerEnrollmentCode(), QString(), L::in(this).enrollAction()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { state_->enroll(dialog->answer()); });
    dialog->open();
}

void BranchServerScreen::askRemoveEnrollment()
{
    ConfirmationDialog* dialog = removalQuestion(this, L::in(this).branchServerRemoveEnrollmentQuestion(),
                                                 L::in(this).branchServerRemoveEnrollmentExplanation(cloudHost_),
                                                 L::in(this).branchServerRemove());
    connect(dialog, &QDialog::accepted, state_, &BranchServerState::removeEnrollment);
    dialog->open();
}
