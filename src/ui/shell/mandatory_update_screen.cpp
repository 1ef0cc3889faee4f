/*
 * Shows a full-page notice with two ways on, downloading the update or leaving the program, over a
 * painted blue gradient. The constructor copies the state of the version check once and builds the
 * page from it, so a later change of state does not alter a page already built. The buttons work
 * through the service and the replaceable exit handler, and the key handling swallows the back
 * keys. The service is held by reference and must outlive the page.
 */
#include "ui/shell/mandatory_update_screen.h"

#include "core/l10n/app_localizations.h"
#include "core/shell/version_check_service.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/line_icons.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {

// Forces plain text, so that markup in the release notes is shown literally instead of being
// interpreted. The centring is a default, which both panels override for their texts.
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
    // Lets the page itself take the keyboard focus by Tab or click, so that keyPressEvent is
    // reached without a focused button.
    setFocusPolicy(Qt::StrongFocus);
    // The rules match by object name, so renaming one of these objects, here or in the panel
    // builders, drops its styling without an error. Labels are transparent to let the gradient
    // through.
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
    // The circle needs a sheet of its own: a widget's own sheet wins over an inherited one, and
    // the page's sheet makes labels transparent. The radius of 60 is half the 120-pixel side,
    // which turns the square into a circle.
    iconCircle->setStyleSheet(
        QStringLiteral("#iconCircle { background: rgba(255, 255, 255, 0.2); border-radius: 60px; }"));
    iconCircle->setPixmap(LineIcons::pixmap(LineIcons::Kind::systemUpdate, 64, Qt::white, devicePixelRatioF()));
    QLabel* title = plainLabel(AppLocalizations::in(this).updateRequired(), this, QStringLiteral("updateTitle"));
    QLabel* subtitle =
        plainLabel(AppLocalizations::in(this).updateMandatoryAvailable(), this, QStringLiteral("updateSubtitle"));
    // Stays null when the check reported no version; the notes are likewise not created when they
    // are absent or empty.
    QLabel* newVersion = state.latestVersion
                             ? plainLabel(AppLocalizations::in(this).updateNewVersion(*state.latestVersion), this,
                                          QStringLiteral("newVersion"))
                             : nullptr;
    QWidget* notes = state.releaseNotes && !state.releaseNotes->isEmpty() ? notesPanel(*state.releaseNotes) : nullptr;
    QWidget* warning = warningPanel();

    download_->setObjectName(QStringLiteral("downloadButton"));
    download_->setIcon(LineIcons::icon(LineIcons::Kind::download, 22, QColor(0x15, 0x65, 0xC0)));
    download_->setIconSize(QSize(22, 22));
    download_->setCursor(Qt::PointingHandCursor);
    download_->setMinimumHeight(52);
    // Only hands the request to the service; nothing here closes the page or disables the button.
    connect(download_, &QPushButton::clicked, this, [this] { service_.downloadUpdate(); });
    exit_->setObjectName(QStringLiteral("exitButton"));
    exit_->setCursor(Qt::PointingHandCursor);
    // The handler is read at the click, so one set after construction takes effect; an empty one
    // makes the button do nothing.
    connect(exit_, &QPushButton::clicked, this, [this] {
        if (exitHandler_) exitHandler_();
    });

    using namespace LayoutBuilder;
    // Keeps the content between 360 and 520 pixels wide, while the stretches around it take up the
    // rest of a large window.
    auto* holder = new QWidget(this);
    holder->setMaximumWidth(520);
    holder->setMinimumWidth(360);
    Column{
        Aligned{iconCircle, Qt::AlignHCenter},
        Space{8},
        title,
        subtitle,
        newVersion,
        notes,
        warning,
        Space{8},
        download_,
        Aligned{exit_, Qt::AlignHCenter},
    }
        .spacing(14)
        .attachTo(holder);
    Column{Stretch{}, Row{Stretch{}, Stretched{holder, 2}, Stretch{}}, Stretch{}}.margins(24).attachTo(this);
}

QWidget* MandatoryUpdateScreen::notesPanel(const QString& releaseNotes)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("notesPanel"));
    auto* heading = plainLabel(AppLocalizations::in(this).updateWhatsNew(), panel, QStringLiteral("whatsNew"));
    // Leading follows the layout direction: the left edge in English, the right edge in Arabic.
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto* notes = plainLabel(releaseNotes, panel, QStringLiteral("releaseNotes"));
    notes->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    LayoutBuilder::Column{heading, notes}.margins(16, 12, 16, 12).attachTo(panel);
    return panel;
}

QWidget* MandatoryUpdateScreen::warningPanel()
{
    auto* warning = new QFrame(this);
    warning->setObjectName(QStringLiteral("warningPanel"));
    auto* infoIcon = new QLabel(warning);
    infoIcon->setPixmap(LineIcons::pixmap(LineIcons::Kind::info, 22, Qt::white, devicePixelRatioF()));
    auto* text = plainLabel(AppLocalizations::in(this).updateMustUpdate(), warning, QStringLiteral("warningText"));
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The text has the only stretch in the row, so spare width goes to it and not to the icon.
    LayoutBuilder::Row{infoIcon, LayoutBuilder::Stretched{text, 1}}.margins(14, 10, 14, 10).attachTo(warning);
    return warning;
}

void MandatoryUpdateScreen::keyPressEvent(QKeyEvent* event)
{
    // The page cannot be left by the back action.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back || event->matches(QKeySequence::Back)) {
        // Accepting ends the event here; ignored, it would travel on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MandatoryUpdateScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Runs from corner to corner of the current size, so the colours stretch along with the
    // window.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
    gradient.setColorAt(1, QColor(0x0D, 0x47, 0xA1));
    painter.fillRect(rect(), gradient);
}
