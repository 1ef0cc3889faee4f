#include "ui/cloud_sync/enrollment_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/cloud_sync/cloud_enrollment.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/widgets/material_icons.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

static void initPosCloudResources() { Q_INIT_RESOURCE(pos_cloud); }

namespace {

using L = AppLocalizations;

constexpr int kEnrolCardWidth = 420;
constexpr int kEnrolMargin = 24;
const QColor kEnrolPage(0x14, 0x17, 0x1F);
const QColor kEnrolCard(0x1E, 0x23, 0x2E);
const QColor kEnrolText(0xF2, 0xF4, 0xF8);
const QColor kEnrolMuted(0xA7, 0xB0, 0xC0);
const QColor kEnrolAccent(0x3B, 0x82, 0xF6);
const QColor kEnrolError(0xF8, 0x71, 0x71);

QLabel* enrolText(QWidget* owner, const QString& text, const char* objectName)
{
    QLabel* label = CloudDialogParts::body(owner, text, objectName);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

EnrollmentScreen::EnrollmentScreen(CloudEnrollment& enrollment, Action onEnrolled, Action onContinueLocally,
                                   QWidget* parent)
    : QWidget(parent),
      enrollment_(enrollment),
      onEnrolled_(std::move(onEnrolled)),
      onContinueLocally_(std::move(onContinueLocally))
{
    initPosCloudResources();
    setObjectName(QStringLiteral("enrollmentScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#enrollmentScreen { background: %1; }"
                       "#enrollmentCard { background: %2; border-radius: 14px; }"
                       "#enrollmentCard QLabel { color: %3; background: transparent; }"
                       "#enrollmentCard QLabel#enrollmentLine, #enrollmentCard QLabel#codeLabel { color: %4; }"
                       "QLineEdit#enrollmentCode { background: %1; color: %3; border: 1px solid #3A4252;"
                       " border-radius: 8px; padding: 10px 8px; font-size: 15px; }"
                       "QLineEdit#enrollmentCode:focus { border-color: %5; }"
                       "#enrollmentErrorBox { background: rgba(248, 113, 113, 0.14);"
                       " border: 1px solid rgba(248, 113, 113, 0.55); border-radius: 8px; }"
                       "#enrollmentCard QLabel#enrollmentError { color: %6; }"
                       "QPushButton#enrollButton { background: %5; color: white; border: none;"
                       " border-radius: 8px; font-size: 15px; font-weight: 600; }"
                       "QPushButton#enrollButton:disabled { background: #2C4A7A; }"
                       "QPushButton#localSignInButton { background: transparent; color: %4; border: none;"
                       " padding: 6px; }"
                       "QPushButton#localSignInButton:hover { color: %3; }"
                       "QPushButton#localSignInButton:disabled { color: #596173; }")
            .arg(kEnrolPage.name(), kEnrolCard.name(), kEnrolText.name(), kEnrolMuted.name(), kEnrolAccent.name(),
                 kEnrolError.name()));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto* body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    centre->setContentsMargins(kEnrolMargin, kEnrolMargin, kEnrolMargin, kEnrolMargin);
    centre->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    card_ = new QWidget(body);
    card_->setObjectName(QStringLiteral("enrollmentCard"));
    card_->setAttribute(Qt::WA_StyledBackground, true);
    card_->setFixedWidth(kEnrolCardWidth);
    row->addWidget(card_);
    row->addStretch();
    centre->addLayout(row);
    centre->addStretch();
    scroll->setWidget(body);
    QWidget* card = card_;

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(12);

    auto* logo = new QLabel(card);
    logo->setObjectName(QStringLiteral("enrollmentLogo"));
    const QPixmap picture(QStringLiteral(":/pos_cloud/logo.png"));
    if (!picture.isNull()) logo->setPixmap(picture.scaledToHeight(88, Qt::SmoothTransformation));
    logo->setFixedHeight(88);
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);

    QLabel* title = enrolText(card, QStringLiteral("Vaxel POS"), "enrollmentTitle");
    QFont big = title->font();
    big.setBold(true);
    big.setPixelSize(26);
    title->setFont(big);
    column->addWidget(title);
    intro_ = enrolText(card, QString(), "enrollmentLine");
    column->addWidget(intro_);
    column->addSpacing(8);

    caption_ = new QLabel(card);
    caption_->setObjectName(QStringLiteral("codeLabel"));
    caption_->setTextFormat(Qt::PlainText);
    column->addWidget(caption_);
    code_ = new QLineEdit(card);
    code_->setObjectName(QStringLiteral("enrollmentCode"));
    code_->addAction(MaterialIcons::icon(QStringLiteral("qr_code_2"), 20, kEnrolMuted), QLineEdit::LeadingPosition);
    // A code reads left to right in either language.
    code_->setLayoutDirection(Qt::LeftToRight);
    caption_->setBuddy(code_);
    column->addWidget(code_);
    connect(code_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) enroll();
    });

    errorBox_ = new QWidget(card);
    errorBox_->setObjectName(QStringLiteral("enrollmentErrorBox"));
    errorBox_->setAttribute(Qt::WA_StyledBackground, true);
    auto* errorRow = new QVBoxLayout(errorBox_);
    errorRow->setContentsMargins(12, 10, 12, 10);
    error_ = CloudDialogParts::body(errorBox_, QString(), "enrollmentError");
    errorRow->addWidget(error_);
    hint_ = CloudDialogParts::body(errorBox_, QString(), "enrollmentHint");
    hint_->hide();
    errorRow->addWidget(hint_);
    errorBox_->hide();
    column->addWidget(errorBox_);

    enroll_ = new BusyButton(QString(), card);
    enroll_->setObjectName(QStringLiteral("enrollButton"));
    enroll_->setFixedHeight(50);
    enroll_->setCursor(Qt::PointingHandCursor);
    connect(enroll_, &QPushButton::clicked, this, [this] {
        if (!busy_) enroll();
    });
    column->addSpacing(4);
    column->addWidget(enroll_);

    local_ = new QPushButton(card);
    local_->setObjectName(QStringLiteral("localSignInButton"));
    local_->setCursor(Qt::PointingHandCursor);
    connect(local_, &QPushButton::clicked, this, [this] {
        if (!busy_ && onContinueLocally_) onContinueLocally_();
    });
    column->addWidget(local_, 0, Qt::AlignHCenter);

    setFocusProxy(code_);
    code_->setFocus();
    retranslate();
}

void EnrollmentScreen::retranslate()
{
    intro_->setText(L::in(this).enrollmentIntro());
    caption_->setText(L::in(this).enrollmentCodeLabel());
    enroll_->setLabel(L::in(this).enrollmentEnroll());
    local_->setText(L::in(this).enrollmentUseLocalSignIn());
}

void EnrollmentScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void EnrollmentScreen::resizeEvent(QResizeEvent* event)
{
    // At most 420 wide, narrower when the window is.
    card_->setFixedWidth(std::max(240, std::min(kEnrolCardWidth, width() - 2 * kEnrolMargin)));
    QWidget::resizeEvent(event);
}

void EnrollmentScreen::setBusy(bool busy)
{
    busy_ = busy;
    enroll_->setBusy(busy);
    local_->setEnabled(!busy);
}

void EnrollmentScreen::setError(const QString& text, const QString& hint)
{
    error_->setText(text);
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
    errorBox_->setVisible(!text.isEmpty());
}

void EnrollmentScreen::enroll()
{
    const QString code = code_->text().trimmed();
    if (code.isEmpty()) {
        setError(L::in(this).enrollmentCodeRequired());
        return;
    }
    setBusy(true);
    setError(QString());
    const QString version = QCoreApplication::applicationVersion();
    AsyncRun::run(
        this,
        [&enrollment = enrollment_, code, version]() -> std::optional<QString> {
            try {
                (void)enrollment.enroll(code, version);
                return std::nullopt;
            } catch (const std::exception& e) {
                if (!CloudEnrollment::codeAlreadyUsed(e)) throw;
                return PosError::messageOf(e);
            }
        },
        [this, version](const std::optional<QString>& codeUsed) {
            setBusy(false);
            if (codeUsed) {
                failed(*codeUsed, AppLocalizations::in(this).enrollmentCodeAlreadyUsed());
                return;
            }
            // The first pulls run on their own; neither this screen nor the sign-in waits for them.
            AsyncRun::run(
                QCoreApplication::instance(),
                [&enrollment = enrollment_, version] { enrollment.pullAfterEnrolment(version); }, [] {});
            if (onEnrolled_) onEnrolled_();
        },
        [this](const QString& message) {
            setBusy(false);
            failed(message);
        });
}

void EnrollmentScreen::failed(const QString& message, const QString& hint)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    setError(texts->enrollmentFailed(message), hint);
    // The code stays as typed, ready to be replaced by a new one.
    code_->setFocus();
    code_->selectAll();
}
