#include "ui/shell/mandatory_update_screen.h"

#include "core/l10n/app_localizations.h"
#include "core/shell/version_check_service.h"
#include "ui/widgets/line_icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

MandatoryUpdateScreen::MandatoryUpdateScreen(VersionCheckService& service, QWidget* parent)
    : QWidget(parent),
      service_(service),
      download_(new QPushButton(AppLocalizations::in(parent).updateDownload(), this)),
      exit_(new QPushButton(AppLocalizations::in(parent).updateExitApp(), this)),
      exitHandler_([] { QApplication::quit(); })
{
    setObjectName(QStringLiteral("mandatoryUpdateScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral(
        "#mandatoryUpdateScreen QLabel { color: white; background: transparent; }"
        "#updateTitle { font-size: 28px; font-weight: bold; }"
        "#updateSubtitle { font-size: 16px; color: rgba(255, 255, 255, 0.9); }"
        "#newVersion { font-size: 15px; }"
        "#notesPanel { background: rgba(255, 255, 255, 0.15); border-radius: 10px; }"
        "#whatsNew { font-weight: bold; font-size: 15px; }"
        "#warningPanel { background: rgba(245, 124, 0, 0.9); border: 1px solid #FFB74D; border-radius: 10px; }"
        "#downloadButton { background: white; color: #1565C0; font-size: 16px; font-weight: bold;"
        " border: none; border-radius: 8px; padding: 12px; }"
        "#exitButton { background: transparent; color: white; border: none; font-size: 14px; padding: 8px; }"));

    const VersionCheckState state = service_.state();

    auto* iconCircle = new QLabel(this);
    iconCircle->setObjectName(QStringLiteral("iconCircle"));
    iconCircle->setFixedSize(120, 120);
    iconCircle->setAlignment(Qt::AlignCenter);
    iconCircle->setStyleSheet(
        QStringLiteral("#iconCircle { background: rgba(255, 255, 255, 0.2); border-radius: 60px; }"));
    iconCircle->setPixmap(LineIcons::pixmap(LineIcons::Kind::systemUpdate, 64, Qt::white, devicePixelRatioF()));

    auto* column = new QVBoxLayout;
    column->setSpacing(14);
    column->addWidget(iconCircle, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(plainLabel(AppLocalizations::in(this).updateRequired(), this, QStringLiteral("updateTitle")));
    column->addWidget(
        plainLabel(AppLocalizations::in(this).updateMandatoryAvailable(), this, QStringLiteral("updateSubtitle")));
    if (state.latestVersion)
        column->addWidget(plainLabel(AppLocalizations::in(this).updateNewVersion(*state.latestVersion), this,
                                     QStringLiteral("newVersion")));
    if (state.releaseNotes && !state.releaseNotes->isEmpty()) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("notesPanel"));
        auto* panelColumn = new QVBoxLayout(panel);
        panelColumn->setContentsMargins(16, 12, 16, 12);
        auto* heading = plainLabel(AppLocalizations::in(this).updateWhatsNew(), panel, QStringLiteral("whatsNew"));
        heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        auto* notes = plainLabel(*state.releaseNotes, panel, QStringLiteral("releaseNotes"));
        notes->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        panelColumn->addWidget(heading);
        panelColumn->addWidget(notes);
        column->addWidget(panel);
    }
    auto* warning = new QFrame(this);
    warning->setObjectName(QStringLiteral("warningPanel"));
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(14, 10, 14, 10);
    auto* infoIcon = new QLabel(warning);
    infoIcon->setPixmap(LineIcons::pixmap(LineIcons::Kind::info, 22, Qt::white, devicePixelRatioF()));
    auto* warningText =
        plainLabel(AppLocalizations::in(this).updateMustUpdate(), warning, QStringLiteral("warningText"));
    warningText->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    warningRow->addWidget(infoIcon);
    warningRow->addWidget(warningText, 1);
    column->addWidget(warning);
    column->addSpacing(8);

    download_->setObjectName(QStringLiteral("downloadButton"));
    download_->setIcon(LineIcons::icon(LineIcons::Kind::download, 22, QColor(0x15, 0x65, 0xC0)));
    download_->setIconSize(QSize(22, 22));
    download_->setCursor(Qt::PointingHandCursor);
    download_->setMinimumHeight(52);
    connect(download_, &QPushButton::clicked, this, [this] { service_.downloadUpdate(); });
    exit_->setObjectName(QStringLiteral("exitButton"));
    exit_->setCursor(Qt::PointingHandCursor);
    connect(exit_, &QPushButton::clicked, this, [this] {
        if (exitHandler_) exitHandler_();
    });
    column->addWidget(download_);
    column->addWidget(exit_, 0, Qt::AlignHCenter);

    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    auto* holder = new QWidget(this);
    holder->setLayout(column);
    holder->setMaximumWidth(520);
    holder->setMinimumWidth(360);
    centred->addWidget(holder, 2);
    centred->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
}

void MandatoryUpdateScreen::keyPressEvent(QKeyEvent* event)
{
    // The page cannot be left by the back action.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back || event->matches(QKeySequence::Back)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MandatoryUpdateScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
    gradient.setColorAt(1, QColor(0x0D, 0x47, 0xA1));
    painter.fillRect(rect(), gradient);
}
