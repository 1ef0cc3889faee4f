/*
 * Shows the page where a till is enrolled with a code, and runs the enrolment off the UI thread.
 * The constructor builds the page, then the card with its error box and buttons, and fills in the
 * translated texts last. A click or Enter leads to enroll, which marks the page busy and hands a
 * copy of the code to the enrolment service. Success starts the first pulls and calls onEnrolled_;
 * a failure goes through failed to the error box. While busy_ is set, neither another enrolment
 * nor the local sign-in can start.
 */
#include "ui/cloud_sync/enrollment_screen.h"

#include "core/cloud_sync/cloud_enrollment.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/widgets/layout_builder.h"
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

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below. It makes sure the resources are registered even when they are linked in from a static
// library.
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

// The page's own dark look, in either theme.
QString enrolStyleSheet()
{
    // The six colours replace their numbers wherever these recur: %1 becomes "#14171f" both for
    // the page and for the code field. The rules find their widgets by object name, so renaming a
    // widget without changing its rule here loses its look.
    return QStringLiteral(
               "#enrollmentScreen { background: %1; }"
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
             kEnrolError.name());
}

}  // namespace

EnrollmentScreen::EnrollmentScreen(CloudEnrollment& enrollment, Action onEnrolled, Action onContinueLocally,
                                   QWidget* parent)
    : QWidget(parent),
      enrollment_(enrollment),
      onEnrolled_(std::move(onEnrolled)),
      onContinueLocally_(std::move(onContinueLocally))
{
    // Has to come before buildCard, which loads the logo from these resources.
    initPosCloudResources();
    setObjectName(QStringLiteral("enrollmentScreen"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(enrolStyleSheet());
    // The order matters: buildPage creates the card_ that buildCard fills, and retranslate writes
    // to labels and buttons that buildCard makes.
    buildPage();
    buildCard();
    // Whoever gives the focus to the screen thereby gives it to the code field.
    setFocusProxy(code_);
    code_->setFocus();
    retranslate();
}

void EnrollmentScreen::buildPage()
{
    using namespace LayoutBuilder;
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area and the widgets inside it would otherwise paint their own background over
    // the page colour.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    Column{scroll}.noMargins().attachTo(this);

    // The card in the middle of the page, scrolling when the window is short.
    auto* body = new QWidget;
    card_ = new QWidget(body);
    card_->setObjectName(QStringLiteral("enrollmentCard"));
    card_->setAttribute(Qt::WA_StyledBackground, true);
    card_->setFixedWidth(kEnrolCardWidth);
    // Equal stretches on all four sides keep the card in the middle of whatever room is left.
    Column{Stretch{0}, Row{Stretch{0}, card_, Stretch{0}}, Stretch{0}}.margins(kEnrolMargin).attachTo(body);
    // The scroll area takes ownership of body, which was made without a parent.
    scroll->setWidget(body);
}

void EnrollmentScreen::buildCard()
{
    QWidget* card = card_;
    auto* logo = new QLabel(card);
    logo->setObjectName(QStringLiteral("enrollmentLogo"));
    const QPixmap picture(QStringLiteral(":/pos_cloud/logo.png"));
    // A picture that fails to load leaves the label blank; the fixed height below still holds its
    // place, so the card keeps its layout.
    if (!picture.isNull()) logo->setPixmap(picture.scaledToHeight(88, Qt::SmoothTransformation));
    logo->setFixedHeight(88);
    logo->setAlignment(Qt::AlignCenter);
    QLabel* title = enrolText(card, QStringLiteral("Vaxel POS"), "enrollmentTitle");
    QFont big = title->font();
    big.setBold(true);
    big.setPixelSize(26);
    title->setFont(big);
    intro_ = enrolText(card, QString(), "enrollmentLine");

    caption_ = new QLabel(card);
    caption_->setObjectName(QStringLiteral("codeLabel"));
    caption_->setTextFormat(Qt::PlainText);
    code_ = new QLineEdit(card);
    code_->setObjectName(QStringLiteral("enrollmentCode"));
    code_->addAction(MaterialIcons::icon(QStringLiteral("qr_code_2"), 20, kEnrolMuted), QLineEdit::LeadingPosition);
    // A code reads left to right in either language.
    code_->setLayoutDirection(Qt::LeftToRight);
    caption_->setBuddy(code_);
    // A plain widget has no default button of its own, so Enter in the field has to start the
    // enrolment itself.
    connect(code_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) enroll();
    });
    // Both calls create widgets that the column below places, so they have to come first.
    buildErrorBox();
    buildButtons();

    using namespace LayoutBuilder;
    Column{logo,  title,     intro_,   Space{8}, caption_,
           code_, errorBox_, Space{4}, enroll_,  Aligned{local_, Qt::AlignHCenter}}
        .spacing(12)
        .margins(32, 32, 32, 28)
        .attachTo(card);
}

void EnrollmentScreen::buildErrorBox()
{
    errorBox_ = new QWidget(card_);
    errorBox_->setObjectName(QStringLiteral("enrollmentErrorBox"));
    errorBox_->setAttribute(Qt::WA_StyledBackground, true);
    error_ = CloudDialogParts::body(errorBox_, QString(), "enrollmentError");
    hint_ = CloudDialogParts::body(errorBox_, QString(), "enrollmentHint");
    hint_->hide();
    // Message and hint share one frame; a hidden hint takes no room in it.
    LayoutBuilder::Column{error_, hint_}.margins(12, 10, 12, 10).attachTo(errorBox_);
    errorBox_->hide();
}

void EnrollmentScreen::buildButtons()
{
    // Made without a label: retranslate sets it through setLabel, which also fits the minimum
    // width to the text.
    enroll_ = new BusyButton(QString(), card_);
    enroll_->setObjectName(QStringLiteral("enrollButton"));
    enroll_->setFixedHeight(50);
    enroll_->setCursor(Qt::PointingHandCursor);
    connect(enroll_, &QPushButton::clicked, this, [this] {
        if (!busy_) enroll();
    });
    local_ = new QPushButton(card_);
    local_->setObjectName(QStringLiteral("localSignInButton"));
    local_->setCursor(Qt::PointingHandCursor);
    connect(local_, &QPushButton::clicked, this, [this] {
        // The callback may be empty, in which case the button does nothing.
        if (!busy_ && onContinueLocally_) onContinueLocally_();
    });
}

void EnrollmentScreen::retranslate()
{
    intro_->setText(L::in(this).enrollmentIntro());
    caption_->setText(L::in(this).enrollmentCodeLabel());
    // setLabel and not setText: a button that is busy keeps its ring, and the new label appears
    // when the work ends.
    enroll_->setLabel(L::in(this).enrollmentEnroll());
    local_->setText(L::in(this).enrollmentUseLocalSignIn());
}

void EnrollmentScreen::changeEvent(QEvent* event)
{
    // Other changes, such as the style sheet set in the constructor, can arrive here before the
    // labels exist, so only a change of language may touch them.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// The card gets the screen's width less both margins, held between 240 and 420. At 1000 wide that
// is 952, cut to 420; at 400 it is 352; at 250 it would be 202 and is raised to 240. Below 288 the
// card and its margins no longer fit, and the page scrolls sideways.
void EnrollmentScreen::resizeEvent(QResizeEvent* event)
{
    // At most 420 wide, narrower when the window is.
    card_->setFixedWidth(std::max(240, std::min(kEnrolCardWidth, width() - 2 * kEnrolMargin)));
    QWidget::resizeEvent(event);
}

// The code field stays enabled; the check of busy_ in its Enter handler is what stops a second
// enrolment from there.
void EnrollmentScreen::setBusy(bool busy)
{
    busy_ = busy;
    enroll_->setBusy(busy);
    local_->setEnabled(!busy);
}

// An empty text hides the whole box, together with the hint.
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
        // Shown directly, as failed would wrap this text in the message for an enrolment that was
        // tried.
        setError(L::in(this).enrollmentCodeRequired());
        return;
    }
    setBusy(true);
    setError(QString());
    // The version and the code are copied into the work, so typing during the enrolment changes
    // nothing that is sent.
    const QString version = QCoreApplication::applicationVersion();
    AsyncRun::run(
        this,
        [&enrollment = enrollment_, code, version]() -> std::optional<QString> {
            try {
                (void)enrollment.enroll(code, version);
                return std::nullopt;
            } catch (const std::exception& e) {
                // A code that was already used comes back as a value, because the error callback
                // only receives a message and could not tell that a hint belongs to it. Other
                // exceptions are thrown on and reach that callback; an empty result means success.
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
            // The pulls above are tied to the application object and not to this screen, so they
            // do not depend on it staying open. This call comes last because it may take the
            // screen away.
            if (onEnrolled_) onEnrolled_();
        },
        [this](const QString& message) {
            setBusy(false);
            failed(message);
        });
}

// Both callers end the busy state first, so the user can try again at once. The hint is filled
// only for a code that was already used.
void EnrollmentScreen::failed(const QString& message, const QString& hint)
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    setError(texts->enrollmentFailed(message), hint);
    // The code stays as typed, ready to be replaced by a new one.
    code_->setFocus();
    code_->selectAll();
}
