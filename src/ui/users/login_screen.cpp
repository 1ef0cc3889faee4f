/*
 * Signs a user in by two steps: a worker checks the credentials, then the UI thread completes the
 * sign-in and shows one message. handleLogin() validates the fields, stores or forgets the name
 * and starts the worker; finishLogin() receives its Attempt, and after a success land() replaces
 * the page a moment later. loading_ spans the time from the click to the answer and keeps out a
 * second attempt. The widgets are built once, and retranslate() fills in their texts then and
 * after each language change. The default user and roles are prepared by a separate worker that
 * signing in does not wait for.
 */
#include "ui/users/login_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/l10n/app_localizations.h"
#include "core/shell/notification_service.h"
#include "core/users/access_rights.h"
#include "core/users/role_service.h"
#include "core/users/user_service.h"
#include "ui/shell/app_footer.h"
#include "ui/shell/desktop_helper.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/users/restricted_shift_page.h"
#include "ui/users/users_look.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <algorithm>

// Outside the namespace below, since Q_INIT_RESOURCE cannot be used inside one.
static void initLoginResources() { Q_INIT_RESOURCE(ui); }

namespace {

constexpr int kEntranceMs = 800;
constexpr int kWelcomeMs = 1000;
// Shorter than kWelcomeMs: the page is replaced 300 ms after a successful sign-in, while the
// greeting is set to last 1000 ms.
constexpr int kLandingDelayMs = 300;
const QColor kFailureColor(0xFFD32F2F);
const QColor kSuccessColor(0xFF388E3C);

QToolButton* windowButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(MaterialIcons::icon(icon, 18, Qt::white));
    button->setIconSize(QSize(18, 18));
    // The radius of 18 px in the style sheet is half this size, which makes the button a circle;
    // change the two together.
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(255, 255, 255, 50); border: none;"
                       " border-radius: 18px; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 90); }"));
    return button;
}

// The two languages, each named in its own.
QComboBox* makeLanguageBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("languageBox"));
    const QIcon globe = MaterialIcons::icon(QStringLiteral("language"), 18, QColor(0xFF0F89F9));
    // The order counts: retranslate() selects English as index 0 and Arabic as index 1. The data
    // beside each name is the code handed to the language callback.
    box->addItem(globe, AppLocalizations::english().languageEnglish(), QStringLiteral("en"));
    box->addItem(globe, AppLocalizations::arabic().languageArabic(), QStringLiteral("ar"));
    // Arabic letters stand taller than Latin ones: every entry of the list is as tall as the
    // taller of the two scripts needs, so that neither is cut (a list popup, which takes the
    // entries' own heights).
    box->setStyleSheet(QStringLiteral("QComboBox#languageBox { combobox-popup: 0; }"));
    // The box follows the page's direction: forced left to right in an Arabic window, the
    // styled box clipped the Arabic name to its last letters.
    QFont arabic = box->font();
    arabic.setFamily(QString::fromLatin1(OdooTheme::kArabicFamily));
    // With font heights of 16 and 22 px, for example, every entry becomes 22 + 12 = 34 px tall.
    const int entryHeight = std::max(QFontMetrics(box->font()).height(), QFontMetrics(arabic).height()) + 12;
    for (int i = 0; i < box->count(); ++i) box->setItemData(i, QSize(0, entryHeight), Qt::SizeHintRole);
    return box;
}

QLabel* secondaryLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

// A tall line edit with its icon at the start.
QLineEdit* credentialField(const QString& name, const QString& icon, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMinimumHeight(40);
    field->addAction(MaterialIcons::icon(icon, 20, QColor(0xFF888888)), QLineEdit::LeadingPosition);
    return field;
}

}  // namespace

LoginScreen::LoginScreen(LanguageCallback setLocale, Services services, QWidget* parent)
    : QWidget(parent),
      setLocale_(std::move(setLocale)),
      services_(services)
{
    initLoginResources();
    // build() must come first: retranslate() writes into the widgets it makes, and setEntrance()
    // below works on its column.
    build();
    retranslate();

    // 1. The entrance: a fade over the first 65 %, a slide up from 30 % on.
    entrance_ = new QVariantAnimation(this);
    entrance_->setStartValue(0.0);
    entrance_->setEndValue(1.0);
    entrance_->setDuration(kEntranceMs);
    connect(entrance_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setEntrance(value.toDouble()); });
    // Sets the first frame by hand, so the column is already transparent and lowered when the page
    // is first painted.
    setEntrance(0.0);
    entrance_->start();

    // 2. The remembered user.
    try {
        // Without a stored name the field stays empty and the box keeps its state. A failing store
        // is only logged, because signing in by hand does not depend on it.
        if (const auto remembered = services_.preferences.getString(QString::fromLatin1(kRememberedUsernameKey))) {
            username_->setText(*remembered);
            remember_->setChecked(true);
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error loading remembered user: ") + PosError::displayOf(e));
    }

    // 3. The default administrator, then the system roles, without waiting.
    AsyncRun::run(
        this,
        [users = &services_.users, roles = &services_.roles] {
            // The worker holds pointers to the two services and touches no widget; the services
            // must live until it has finished. Since failures are caught here, defaultsReady tells
            // that the preparation is over, not that it succeeded.
            try {
                users->initializeDefaultUser();
                roles->initializeDefaultRoles();
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("Error initializing default user and roles: ") + PosError::displayOf(e));
            }
        },
        [this] { Q_EMIT defaultsReady(); });
}

void LoginScreen::build()
{
    using namespace LayoutBuilder;
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* holder = new QWidget(scroll);
    column_ = new QWidget(holder);
    // The column sits in the middle of a holder that fills the scroll area, so a tall window
    // centres it and a low one lets it scroll.
    Row{Aligned{column_, Qt::AlignHCenter | Qt::AlignVCenter}}.margins(16, 12, 16, 12).attachTo(holder);
    scroll->setWidget(holder);
    Column{scroll}.noMargins().attachTo(this);

    QLayout* windowRow = buildWindowRow();
    auto* logo = new QLabel(column_);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png"))
                        .scaledToHeight(100 * devicePixelRatioF(), Qt::SmoothTransformation));
    logo->setFixedHeight(100);
    logo->setAlignment(Qt::AlignCenter);
    // Creates username_, password_ and login_, which the connections below need.
    QWidget* card = buildCard();
    version_ = new QLabel(column_);
    version_->setObjectName(QStringLiteral("versionLine"));
    version_->setAlignment(Qt::AlignCenter);
    version_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 180);"));
    Column{
        windowRow,
        logo,
        card,
        version_,
        Aligned{new AppFooter(QColor(255, 255, 255, 153), 13, column_), Qt::AlignHCenter},
    }
        .noMargins()
        .spacing(10)
        .attachTo(column_);

    // The username's next action moves on; Enter in the password signs in.
    connect(username_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
    connect(password_, &QLineEdit::returnPressed, this, &LoginScreen::handleLogin);
    connect(login_, &QPushButton::clicked, this, &LoginScreen::handleLogin);
    // Gives the column its first width, before a resize event has arrived.
    fitColumn();
}

QLayout* LoginScreen::buildWindowRow()
{
    minimize_ = windowButton(QStringLiteral("remove"), column_);
    minimize_->setObjectName(QStringLiteral("minimizeButton"));
    connect(minimize_, &QToolButton::clicked, this, [] { DesktopHelper::minimizeApp(); });
    close_ = windowButton(QStringLiteral("close"), column_);
    close_->setObjectName(QStringLiteral("closeButton"));
    connect(close_, &QToolButton::clicked, this, [] { DesktopHelper::closeApp(); });
    language_ = makeLanguageBox(column_);
    // activated comes only from a choice made by the user. With currentIndexChanged, the
    // setCurrentIndex() in retranslate() would call the language callback again.
    connect(language_, &QComboBox::activated, this, [this](int index) {
        if (setLocale_) setLocale_(language_->itemData(index).toString());
    });
    return LayoutBuilder::Row{minimize_, close_, LayoutBuilder::Stretch{}, language_}.make();
}

// Makes the card's widgets and keeps them as members, without their texts, which retranslate()
// supplies. The error labels sit directly below their fields, so validate() only has to show or
// hide them.
QWidget* LoginScreen::buildCard()
{
    auto* card = new QFrame(column_);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setProperty("surface", QStringLiteral("panel"));
    title_ = new QLabel(card);
    title_->setObjectName(QStringLiteral("loginTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(26);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    subtitle_ = secondaryLabel(card);
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);

    usernameLabel_ = secondaryLabel(card);
    username_ = credentialField(QStringLiteral("usernameField"), QStringLiteral("person"), card);
    usernameError_ = UsersLook::errorLabel(card);
    usernameError_->setObjectName(QStringLiteral("usernameError"));
    passwordLabel_ = secondaryLabel(card);
    password_ = credentialField(QStringLiteral("passwordField"), QStringLiteral("lock"), card);
    password_->setEchoMode(QLineEdit::Password);
    eye_ = password_->addAction(MaterialIcons::icon(QStringLiteral("visibility"), 20, QColor(0xFF888888)),
                                QLineEdit::TrailingPosition);
    eye_->setObjectName(QStringLiteral("passwordEye"));
    connect(eye_, &QAction::triggered, this, &LoginScreen::togglePasswordShown);
    passwordError_ = UsersLook::errorLabel(card);
    passwordError_->setObjectName(QStringLiteral("passwordError"));

    remember_ = new QCheckBox(card);
    remember_->setObjectName(QStringLiteral("rememberBox"));
    login_ = new QPushButton(card);
    login_->setObjectName(QStringLiteral("loginButton"));
    // The fixed height keeps the button from changing size when setLoading() takes its text away.
    login_->setFixedHeight(56);
    login_->setCursor(Qt::PointingHandCursor);
    ring_ = new BusyRing(Qt::white, 22, login_);
    ring_->hide();
    // A layout inside the button keeps the ring centred at whatever width the card gives it.
    LayoutBuilder::Row{LayoutBuilder::Aligned{ring_, Qt::AlignCenter}}.noMargins().attachTo(login_);

    using LayoutBuilder::Space;
    LayoutBuilder::Column{
        title_,         subtitle_, Space{10},      usernameLabel_, username_, usernameError_, Space{4},
        passwordLabel_, password_, passwordError_, Space{4},       remember_, Space{8},       login_,
    }
        .margins(32, 22, 32, 22)
        .spacing(4)
        .attachTo(card);
    return card;
}

void LoginScreen::retranslate()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    minimize_->setToolTip(texts->windowMinimize());
    close_->setToolTip(texts->buttonClose());
    // Every locale other than Arabic is shown as English. The indexes follow the order in which
    // makeLanguageBox() adds its entries.
    language_->setCurrentIndex(texts->locale().language() == QLocale::Arabic ? 1 : 0);
    title_->setText(texts->welcomeBack());
    subtitle_->setText(texts->welcomeBackSubtitle());
    usernameLabel_->setText(texts->username());
    username_->setPlaceholderText(texts->usernameHint());
    passwordLabel_->setText(texts->password());
    password_->setPlaceholderText(texts->passwordHint());
    remember_->setText(texts->rememberMe());
    // During an attempt the ring stands in place of the text. setLoading(false) writes the label
    // afterwards, in the language that holds by then.
    if (!loading_) login_->setText(texts->login().toUpper());
    version_->setText(texts->version(QCoreApplication::applicationVersion()));
    // Only an error on show needs the new language now; validate() writes the text afresh whenever
    // it shows one.
    if (usernameError_->isVisible()) usernameError_->setText(texts->validationRequired(texts->username()));
    if (passwordError_->isVisible()) passwordError_->setText(texts->validationRequired(texts->password()));
}

void LoginScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// The limit is exclusive: a window 800 px wide gets a column of 400, one of 801 px gets 450.
void LoginScreen::fitColumn() { column_->setFixedWidth(width() > 800 ? 450 : 400); }

void LoginScreen::resizeEvent(QResizeEvent* event)
{
    fitColumn();
    QWidget::resizeEvent(event);
}

// Draws one frame of the entrance from a linear progress between 0 and 1. At 0.5 the fade has run
// 0.5 / 0.65 = 0.77 of its way and gives an opacity of about 0.99; the slide has run 0.2 / 0.7 =
// 0.29 and eases to about 0.74. With a size hint 600 px high, the offset is 0.05 * 600 * 0.26,
// rounded to 8 px.
void LoginScreen::setEntrance(double progress)
{
    const double fade = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::min(progress / 0.65, 1.0));
    const double slide =
        QEasingCurve(QEasingCurve::OutQuart).valueForProgress(std::clamp((progress - 0.3) / 0.7, 0.0, 1.0));
    // At the end the effect is removed, not left at full opacity, because a widget with an effect
    // is drawn through an extra pixmap at each repaint. Removing it also deletes it.
    if (progress >= 1.0) {
        column_->setGraphicsEffect(nullptr);
        column_->setContentsMargins(0, 0, 0, 0);
        return;
    }
    // The column owns the effect, so it is looked up for each frame instead of kept as a member
    // that could outlive it; the first frame creates it.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(column_->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(column_);
        column_->setGraphicsEffect(effect);
    }
    effect->setOpacity(fade);
    const int offset = qRound(0.05 * column_->sizeHint().height() * (1.0 - slide));
    // The slide is a shrinking top margin. The column's position belongs to the holder's layout,
    // which would undo a direct move.
    column_->setContentsMargins(0, offset, 0, 0);
}

void LoginScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0.0, QColor(0xFF0F89F9));
    gradient.setColorAt(1.0, QColor(0xFF02C099));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 22));
    // Both circles scale with the longer side and run past the edges. At 1200 x 800 big is 600:
    // one circle has its centre at (1050, 120) and a radius of 300, the other its centre at (120,
    // 700) and a radius of 200.
    const int big = std::max(width(), height()) / 2;
    painter.drawEllipse(QPoint(width() - big / 4, big / 5), big / 2, big / 2);
    painter.drawEllipse(QPoint(big / 5, height() - big / 6), big / 3, big / 3);
}

void LoginScreen::togglePasswordShown()
{
    passwordHidden_ = !passwordHidden_;
    password_->setEchoMode(passwordHidden_ ? QLineEdit::Password : QLineEdit::Normal);
    // The icon stands for what the next tap does: visibility while the password is hidden,
    // visibility_off while it can be read.
    eye_->setIcon(MaterialIcons::icon(passwordHidden_ ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                      20, QColor(0xFF888888)));
}

bool LoginScreen::validate()
{
    const AppLocalizations& texts = AppLocalizations::in(this);
    // Shows or hides one field's error and tells whether the field is filled. The name is passed
    // as a member function, so the message uses the same wording as the label above the field.
    auto check = [&texts](QLineEdit* field, QLabel* error, QString (AppLocalizations::*name)() const) {
        const bool empty = field->text().isEmpty();
        error->setVisible(empty);
        if (empty) error->setText(texts.validationRequired((texts.*name)()));
        return !empty;
    };
    // Both fields are checked before the results are joined. Calling check() on each side of the
    // && would skip the password when the username is empty and show only one of two errors.
    const bool userOk = check(username_, usernameError_, &AppLocalizations::username);
    const bool passwordOk = check(password_, passwordError_, &AppLocalizations::password);
    return userOk && passwordOk;
}

// Keeps the flag, the button and the ring in step. Change loading_ only through here, since
// handleLogin() and retranslate() both rely on it matching what is on show.
void LoginScreen::setLoading(bool loading)
{
    loading_ = loading;
    login_->setEnabled(!loading);
    ring_->setVisible(loading);
    if (loading)
        login_->setText(QString());
    else
        login_->setText(AppLocalizations::in(this).login().toUpper());
}

void LoginScreen::handleLogin()
{
    // Enter in the password field still arrives while the button is disabled, so the flag has to
    // stop a second attempt here.
    if (loading_ || !validate()) return;
    setLoading(true);
    // Spaces around the name are dropped, so " till1 " is checked and remembered as "till1". The
    // password is taken exactly as typed, since a space may be part of it.
    const QString username = username_->text().trimmed();
    const QString password = password_->text();
    try {
        // Before the credentials are checked, also for an attempt that fails.
        const QString key = QString::fromLatin1(kRememberedUsernameKey);
        if (remember_->isChecked())
            services_.preferences.setString(key, username);
        else
            services_.preferences.remove(key);
    } catch (const std::exception& e) {
        // A store that fails ends the attempt before the credentials are checked. The button has
        // to be released and the signal sent here, because finishLogin() will not run.
        setLoading(false);
        SnackBar::showColored(this, AppLocalizations::in(this).loginError(PosError::messageOf(e)), kFailureColor);
        Q_EMIT signInFinished(false);
        return;
    }
    // The worker only checks the password; the user is signed in here, on the
    // UI thread, once the answer is back.
    AsyncRun::run(
        this,
        [users = &services_.users, username, password] {
            // The result and a failure travel back in the same Attempt: an exception becomes its
            // error text, which finishLogin() shows on the UI thread.
            Attempt attempt;
            try {
                UserService::SignInCheck check = users->checkSignIn(username, password);
                attempt.user = std::move(check.user);
                attempt.wait = check.wait;
            } catch (const std::exception& e) {
                attempt.error = PosError::messageOf(e);
            }
            return attempt;
        },
        [this](Attempt attempt) { finishLogin(std::move(attempt)); });
}

void LoginScreen::finishLogin(Attempt attempt)
{
    // Comes before the outcome is looked at, so the form can be used again whichever branch
    // follows.
    setLoading(false);
    std::optional<User> signedIn;
    if (attempt.error.isEmpty() && attempt.user) {
        try {
            // This step can fail after a correct password. An exception joins the worker's errors
            // in the test below, and an empty result ends in the message for invalid credentials.
            signedIn = services_.users.signInAuthenticated(*attempt.user);
        } catch (const std::exception& e) {
            attempt.error = PosError::messageOf(e);
        }
    }
    // The first match wins. The wait is tested before the missing user, otherwise someone who only
    // has to wait would be told that the credentials are wrong.
    if (!attempt.error.isEmpty()) {
        SnackBar::showColored(this, AppLocalizations::in(this).loginError(attempt.error), kFailureColor);
    } else if (attempt.wait.count() > 0) {
        // Rounds up to whole seconds: 1 ms gives 1, 1000 ms still gives 1 and 1001 ms gives 2.
        // Plain division would announce 0 seconds for a wait of 400 ms.
        const int seconds = static_cast<int>((attempt.wait.count() + 999) / 1000);
        const AppLocalizations* texts = &AppLocalizations::in(this);
        SnackBar::showColored(this, texts->signInTryAgainIn(seconds), kFailureColor);
    } else if (!signedIn) {
        SnackBar::showColored(this, AppLocalizations::in(this).invalidCredentials(), kFailureColor);
    } else {
        SnackBar::showColored(this, AppLocalizations::in(this).welcomeBackNamed(signedIn->name), kSuccessColor,
                              kWelcomeMs);
        // The page may be gone by then; the timer dies with it.
        QTimer::singleShot(kLandingDelayMs, this, &LoginScreen::land);
    }
    // Sent once for each finished check, whatever its result. After a success it comes before
    // land(), so listeners still find the login page in place.
    Q_EMIT signInFinished(signedIn.has_value());
}

void LoginScreen::land()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // Asked again instead of carried over from finishLogin(), since the user may have changed
    // during the delay; with nobody signed in, a null pointer is passed on.
    const std::optional<User> user = services_.users.currentUser();
    // Only the launcher value opens the launcher. A value added to SignInLanding later would lead
    // to the restricted shift page unless it is handled below.
    const AccessRights::SignInLanding landing = AccessRights::landingAfterSignIn(user ? &*user : nullptr);
    // The login page sits inside the home page: the whole home is replaced.
    navigator->replaceTop(
        landing == AccessRights::SignInLanding::launcher
            ? Navigator::buildLauncher()
            : new RestrictedShiftPage(FrameServices{services_.users, services_.notifications, services_.versions}));
}
