/*
 * Leads the user through a row of pages: welcome, company data, administrator password, payments,
 * product import and an end page. The constructor fixes the list of pages once and fills the stack
 * in the same order, so one index serves the list, the stack and the progress bar. The company and
 * password pages store their input in a background task and turn the page from its success
 * handler. Input fields are found again by object name, not through members. Finishing and
 * skipping both end in close(), which stores the shown flag and then runs the caller's callback.
 */
#include "ui/settings/setup_wizard_screen.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/settings_form_state.h"
#include "core/settings/settings_service.h"
#include "core/users/user_service.h"
#include "ui/settings/background_task.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

constexpr int kWizardMessageMs = 4000;

// Holds the one registered import step, empty until registerProductImport() fills it. The static
// is created at the first call, so the registration does not depend on the order in which other
// statics are set up.
std::optional<ProductImportStep>& registeredImport()
{
    static std::optional<ProductImportStep> step;
    return step;
}

QPushButton* actionButton(QWidget* parent, const QString& text, const char* name, bool flat = false)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(flat);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    return button;
}

// A labelled one-line field with an icon and an optional help line.
QLineEdit* addField(QWidget* parent, QVBoxLayout* into, const QString& label, const QString& icon, const char* name,
                    const QString& help = {})
{
    // The box is filled before it joins the target layout, so label, field and help line move as
    // one block with their own tight spacing of 3.
    auto* box = new QVBoxLayout;
    box->setSpacing(3);
    box->addWidget(W::label(parent, label, "secondary"));
    auto* edit = new QLineEdit(parent);
    // The name is the key under which field() finds this edit when its page is saved, so it must
    // be the same in both places and used once in the wizard.
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumHeight(38);
    edit->addAction(MaterialIcons::icon(icon, 18, W::kGrey), QLineEdit::LeadingPosition);
    box->addWidget(edit);
    if (!help.isEmpty()) box->addWidget(W::label(parent, help, "small"));
    into->addLayout(box);
    return edit;
}

// A page: its title and line at the top, its content, then its buttons.
struct PageFrame {
    QWidget* page;
    // The layout of an inner widget, not of the page itself. Builders get that widget with
    // content->parentWidget() and use it as the parent of what they add.
    QVBoxLayout* content;
    QHBoxLayout* buttons;
};

// Puts the content in an inner widget and the button row below it in the page's own column. With
// scrolling set, just the inner widget goes into the scroll area, so the buttons stay in view
// however long the form is. An empty title or line adds no label, which the welcome and end pages
// use to lay out their own texts.
PageFrame pageFrame(QWidget* parent, const QString& title, const QString& line, bool scrolling = false)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    auto* inner = new QWidget(page);
    auto* content = new QVBoxLayout(inner);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    if (!title.isEmpty()) content->addWidget(W::heading(inner, title, 22));
    if (!line.isEmpty()) content->addWidget(W::label(inner, line, "secondary"));
    if (scrolling) {
        auto* scroll = new QScrollArea(page);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // Without this the scroll area and its viewport would paint their own background over the
        // panel colour of the card.
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->setWidget(inner);
        column->addWidget(scroll, 1);
    } else {
        column->addWidget(inner, 1);
    }
    // Starts empty; a page that adds no buttons here simply has no button row.
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    return {page, content, buttons};
}

}  // namespace

// Passing an empty optional removes the step again. A wizard that is already open keeps its pages,
// since their list is made in the constructor.
void SetupWizardScreen::registerProductImport(std::optional<ProductImportStep> step)
{
    registeredImport() = std::move(step);
}

// Anything but a stored true counts as due, so a till where the flag was never written shows the
// wizard.
bool SetupWizardScreen::isDue(const PreferencesStore& preferences)
{
    return preferences.getBool(QString::fromLatin1(kShownKey)) != true;
}

SetupWizardScreen::SetupWizardScreen(Services services, std::function<void()> onComplete, std::function<void()> onSkip,
                                     QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      onComplete_(std::move(onComplete)),
      onSkip_(std::move(onSkip)),
      import_(registeredImport())
{
    setObjectName(QStringLiteral("setupWizardScreen"));
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes it do so. The rule below names the object, so it does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#setupWizardScreen { background: palette(window); }"));

    const auto user = services_.users.currentUser();
    // The order here is the order on screen. An administrator with an import step registered gets
    // all six pages; any other user without one gets four: intro, company, payments, done. The
    // password page is left out for others because its save refuses anyone who is not an
    // administrator.
    pages_ = {Page::intro, Page::company};
    if (user && user->isAdmin) pages_ << Page::admin;
    pages_ << Page::payments;
    // A registered step without an import function gets no page, as its upload button could do
    // nothing.
    if (import_ && import_->importFile) pages_ << Page::import;
    pages_ << Page::done;

    // The card takes the room it is given up to 900 by 700, centred.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* middle = new QHBoxLayout;
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("wizardCard"));
    card->setProperty("surface", QStringLiteral("panel"));
    card->setMaximumSize(900, 700);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    middle->addStretch(1);
    // With 100 parts against 1 on either side the card takes nearly all the width. Once it reaches
    // its maximum, the two stretches share what is left over and so keep it in the middle. The
    // vertical layout works the same way.
    middle->addWidget(card, 100);
    middle->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(middle, 100);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(card);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 14, 16, 10);
    headerRow->addWidget(W::heading(header, AppLocalizations::in(this).settingsWizardTitle(), 18), 1);
    // Skip sits in the header, outside the stack, so one button serves every page.
    auto* skip = actionButton(header, AppLocalizations::in(this).settingsWizardSkip(), "skipButton", true);
    connect(skip, &QPushButton::clicked, this, &SetupWizardScreen::skipWizard);
    headerRow->addWidget(skip);
    column->addWidget(header);

    progress_ = new QProgressBar(card);
    progress_->setObjectName(QStringLiteral("wizardProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    // The range runs to the number of pages while showPage() sets index + 1, so with six pages the
    // first shows 1 of 6 and the last fills the bar.
    progress_->setRange(0, static_cast<int>(pages_.size()));
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: palette(mid); border: none; }"
                       "QProgressBar::chunk { background: palette(highlight); }"));
    column->addWidget(progress_);

    // Must exist before the loop, since the builders use stack_ as the parent of their pages.
    stack_ = new QStackedWidget(card);
    // Adding in the order of pages_ keeps stack index and list index equal, which showPage()
    // relies on. A new kind of page needs both an entry in the list and a case here.
    for (Page page : pages_) {
        switch (page) {
            case Page::intro:
                stack_->addWidget(buildIntro());
                break;
            case Page::company:
                stack_->addWidget(buildCompany());
                break;
            case Page::admin:
                stack_->addWidget(buildAdmin());
                break;
            case Page::payments:
                stack_->addWidget(buildPayments());
                break;
            case Page::import:
                stack_->addWidget(buildImport());
                break;
            case Page::done:
                stack_->addWidget(buildDone());
                break;
        }
    }
    column->addWidget(stack_, 1);
    showPage(0);
}

int SetupWizardScreen::progressValue() const { return progress_->value(); }

int SetupWizardScreen::progressMaximum() const { return progress_->maximum(); }

// The single place that changes the page, so that current_, the visible widget and the bar move
// together. The index must lie within pages_; the callers check that before they call.
void SetupWizardScreen::showPage(int index)
{
    current_ = index;
    stack_->setCurrentIndex(index);
    progress_->setValue(index + 1);
}

// Past the last page the wizard finishes instead. With four pages, current_ 2 leads to page 3, and
// from 3 the sum 4 reaches the size and finishWizard() runs.
void SetupWizardScreen::nextPage()
{
    if (current_ + 1 >= pages_.size()) {
        finishWizard();
        return;
    }
    showPage(current_ + 1);
}

void SetupWizardScreen::previousPage()
{
    if (current_ > 0) showPage(current_ - 1);
}

// Stores the flag first and runs the callback last, even when storing failed. An empty callback is
// allowed and does nothing. Since skipping comes through here as well, a skipped wizard is no
// longer due either.
void SetupWizardScreen::close(const std::function<void()>& callback)
{
    try {
        services_.preferences.setBool(QString::fromLatin1(kShownKey), true);
    } catch (const std::exception& e) {
        // The wizard comes back at the next opening; the user is not held here.
        Log::fail(QStringLiteral("Could not store that the setup wizard was shown: ") + PosError::displayOf(e));
    }
    if (callback) callback();
}

void SetupWizardScreen::finishWizard() { close(onComplete_); }

void SetupWizardScreen::skipWizard() { close(onSkip_); }

// Shows the company's own logo when one is stored and can be loaded, otherwise a rocket icon. A
// settings read that fails, an empty path, a file that has gone and a file that is no image all
// lead to the icon, so the wizard opens in each of these cases.
QWidget* SetupWizardScreen::buildIntro()
{
    PageFrame frame = pageFrame(stack_, {}, {});
    frame.content->addStretch(1);
    QLabel* picture = nullptr;
    const std::optional<QString> logo = [this]() -> std::optional<QString> {
        try {
            return services_.settings.getCompanyLogo();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }();
    if (logo && !logo->isEmpty() && QFileInfo::exists(*logo)) {
        const QPixmap image(*logo);
        if (!image.isNull()) {
            picture = new QLabel(frame.page);
            picture->setPixmap(image.scaledToHeight(100 * devicePixelRatioF(), Qt::SmoothTransformation));
            picture->setFixedHeight(100);
        }
    }
    // Still null here means that no logo could be used.
    if (!picture) picture = W::icon(frame.page, QStringLiteral("rocket_launch"), 80, W::kBlue);
    picture->setObjectName(QStringLiteral("introPicture"));
    // The widgets were created on frame.page; adding them to the content layout moves them to its
    // inner widget.
    frame.content->addWidget(picture, 0, Qt::AlignHCenter);
    auto* title = W::heading(frame.page, AppLocalizations::in(this).settingsWizardWelcome(), 26);
    title->setAlignment(Qt::AlignCenter);
    frame.content->addWidget(title);
    auto* text = W::label(frame.page, AppLocalizations::in(this).settingsWizardWelcomeText(), "secondary");
    text->setAlignment(Qt::AlignCenter);
    frame.content->addWidget(text);
    auto* start = actionButton(frame.page, AppLocalizations::in(this).settingsWizardStart(), "startButton");
    start->setMinimumWidth(200);
    connect(start, &QPushButton::clicked, this, &SetupWizardScreen::nextPage);
    frame.content->addSpacing(12);
    frame.content->addWidget(start, 0, Qt::AlignHCenter);
    frame.content->addStretch(1);
    return frame.page;
}

// Builds the form whose values saveCompanyData() collects by object name. It is the one page that
// asks pageFrame() for scrolling, as its fields may need more height than the card has.
QWidget* SetupWizardScreen::buildCompany()
{
    const L& t = L::in(this);
    PageFrame frame = pageFrame(stack_, t.settingsWizardCompanyTitle(), t.settingsWizardCompanyText(), true);
    QWidget* host = frame.content->parentWidget();
    // Kept as a member because pickLogo() swaps its icon for a preview of the chosen image.
    logo_ = new QPushButton(host);
    logo_->setObjectName(QStringLiteral("wizardLogoButton"));
    logo_->setFixedSize(90, 90);
    logo_->setIcon(MaterialIcons::icon(QStringLiteral("add_a_photo"), 32, W::kBlue));
    logo_->setIconSize(QSize(32, 32));
    logo_->setCursor(Qt::PointingHandCursor);
    logo_->setStyleSheet(
        QStringLiteral("QPushButton#wizardLogoButton { background: rgba(25, 118, 210, 30);"
                       " border-radius: 45px; padding: 0; }"));
    connect(logo_, &QPushButton::clicked, this, &SetupWizardScreen::pickLogo);
    frame.content->addWidget(logo_, 0, Qt::AlignHCenter);
    auto* tap = W::label(host, t.settingsWizardUploadLogo(), "small");
    tap->setAlignment(Qt::AlignCenter);
    frame.content->addWidget(tap);

    addField(host, frame.content, t.settingsWizardCompanyName(), QStringLiteral("store"), "companyNameField");
    addField(host, frame.content, t.settingsWizardAddress(), QStringLiteral("location_on"), "addressField");
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    pair->addLayout(left, 1);
    pair->addLayout(right, 1);
    frame.content->addLayout(pair);
    // The hints choose a fitting on-screen keyboard; they do not check what is typed, and the text
    // is stored as it stands.
    addField(host, left, t.settingsWizardPhone(), QStringLiteral("phone"), "phoneField")
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(host, right, t.settingsWizardEmail(), QStringLiteral("email"), "emailField")
        ->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    QLineEdit* taxRate = addField(host, frame.content, t.settingsWizardTaxRate(), QStringLiteral("percent"),
                                  "taxRateField", t.settingsWizardTaxRateHelp());
    // Starting from 0.0 means that a user who leaves the field alone saves a rate of zero, which
    // also switches the tax off.
    taxRate->setText(QStringLiteral("0.0"));
    taxRate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    frame.content->addWidget(W::label(host, t.settingsWizardReceiptFooter(), "secondary"));
    auto* footer = new QPlainTextEdit(host);
    footer->setObjectName(QStringLiteral("receiptFooterField"));
    // Tab moves on to the next control, as in the one-line fields, instead of typing a tab into
    // the footer.
    footer->setTabChangesFocus(true);
    // Room for two lines of text plus 30 pixels for the frame and margins: a line spacing of 17
    // gives 64. More lines can be typed and scroll inside the field.
    footer->setFixedHeight(footer->fontMetrics().lineSpacing() * 2 + 30);
    frame.content->addWidget(footer);
    frame.content->addWidget(W::label(host, t.settingsWizardReceiptFooterHelp(), "small"));
    frame.content->addStretch(1);

    auto* back = actionButton(frame.page, t.settingsWizardBack(), "companyBackButton", true);
    connect(back, &QPushButton::clicked, this, &SetupWizardScreen::previousPage);
    auto* next = actionButton(frame.page, t.settingsWizardNext(), "companyNextButton");
    // Next does not turn the page itself: it starts the save, and the success handler moves on.
    // After a failure the user stays here with the typed values.
    connect(next, &QPushButton::clicked, this, &SetupWizardScreen::saveCompanyData);
    frame.buttons->addWidget(back);
    frame.buttons->addStretch(1);
    frame.buttons->addWidget(next);
    return frame.page;
}

// Builds two hidden-text fields that updateAdminPassword() reads by name. Leaving both empty is a
// valid answer and keeps the present password.
QWidget* SetupWizardScreen::buildAdmin()
{
    const L& t = L::in(this);
    PageFrame frame = pageFrame(stack_, t.settingsWizardAdminTitle(), t.settingsWizardAdminText());
    QWidget* host = frame.content->parentWidget();
    QLineEdit* password = addField(host, frame.content, t.settingsWizardNewPassword(), QStringLiteral("lock"),
                                   "newPasswordField", t.settingsWizardNewPasswordHelp());
    password->setEchoMode(QLineEdit::Password);
    QLineEdit* confirm = addField(host, frame.content, t.settingsWizardConfirmPassword(), QStringLiteral("lock"),
                                  "confirmPasswordField");
    confirm->setEchoMode(QLineEdit::Password);
    frame.content->addStretch(1);
    auto* back = actionButton(frame.page, t.settingsWizardBack(), "adminBackButton", true);
    connect(back, &QPushButton::clicked, this, &SetupWizardScreen::previousPage);
    auto* next = actionButton(frame.page, t.settingsWizardNext(), "adminNextButton");
    connect(next, &QPushButton::clicked, this, &SetupWizardScreen::updateAdminPassword);
    // Enter in the second field does the same as Next; in the first field it does nothing, since
    // the confirmation is still to come.
    connect(confirm, &QLineEdit::returnPressed, this, &SetupWizardScreen::updateAdminPassword);
    frame.buttons->addWidget(back);
    frame.buttons->addStretch(1);
    frame.buttons->addWidget(next);
    return frame.page;
}

// An information page: it reads and stores nothing, so its Next button goes straight to nextPage()
// without a task.
QWidget* SetupWizardScreen::buildPayments()
{
    const L& t = L::in(this);
    PageFrame frame = pageFrame(stack_, t.settingsWizardPaymentsTitle(), t.settingsWizardPaymentsText());
    QWidget* host = frame.content->parentWidget();
    auto* card = new QFrame(host);
    card->setObjectName(QStringLiteral("paymentsCard"));
    card->setStyleSheet(
        QStringLiteral("#paymentsCard { border: 1px solid palette(mid); border-radius: 10px; }"
                       "#paymentsCard QLabel { border: none; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(W::icon(card, QStringLiteral("payments"), 28, W::kBlue));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::heading(card, t.settingsWizardManagePayments(), 15));
    texts->addWidget(W::label(card, t.settingsWizardManagePaymentsLater(), "secondary"));
    row->addLayout(texts, 1);
    row->addWidget(W::icon(card, QStringLiteral("check"), 22, W::kGreen));
    frame.content->addWidget(card);
    frame.content->addStretch(1);
    auto* back = actionButton(frame.page, t.settingsWizardBack(), "paymentsBackButton", true);
    connect(back, &QPushButton::clicked, this, &SetupWizardScreen::previousPage);
    auto* next = actionButton(frame.page, t.settingsWizardNext(), "paymentsNextButton");
    connect(next, &QPushButton::clicked, this, &SetupWizardScreen::nextPage);
    frame.buttons->addWidget(back);
    frame.buttons->addStretch(1);
    frame.buttons->addWidget(next);
    return frame.page;
}

// Offers the template and the upload as two independent actions. Neither turns the page, so a user
// can do both, repeat them or do none before pressing Next.
QWidget* SetupWizardScreen::buildImport()
{
    const L& t = L::in(this);
    PageFrame frame = pageFrame(stack_, t.settingsWizardImportTitle(), t.settingsWizardImportText());
    QWidget* host = frame.content->parentWidget();
    auto* chips = new QHBoxLayout;
    chips->setSpacing(12);
    // Returns the button so that each call can be connected on the spot. Capturing by reference is
    // fine because the lambda is used only while this function runs.
    auto chip = [&](const QString& label, const QString& icon, const char* name) {
        auto* button = actionButton(host, label, name, true);
        button->setIcon(MaterialIcons::icon(icon, 18, W::kBlue));
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 18px;"
                           " padding: 6px 14px; }"));
        chips->addWidget(button);
        return button;
    };
    connect(chip(t.settingsWizardDownloadTemplate(), QStringLiteral("download"), "downloadTemplateButton"),
            &QPushButton::clicked, this, &SetupWizardScreen::downloadTemplate);
    connect(chip(t.settingsWizardUploadCsv(), QStringLiteral("upload"), "uploadCsvButton"), &QPushButton::clicked, this,
            &SetupWizardScreen::uploadCsv);
    chips->addStretch(1);
    frame.content->addLayout(chips);
    frame.content->addStretch(1);
    auto* back = actionButton(frame.page, t.settingsWizardBack(), "importBackButton", true);
    connect(back, &QPushButton::clicked, this, &SetupWizardScreen::previousPage);
    auto* next = actionButton(frame.page, t.settingsWizardNext(), "importNextButton");
    connect(next, &QPushButton::clicked, this, &SetupWizardScreen::nextPage);
    frame.buttons->addWidget(back);
    frame.buttons->addStretch(1);
    frame.buttons->addWidget(next);
    return frame.page;
}

// The last page. Its button calls finishWizard() directly and it has no Back button, so from here
// the wizard can only be ended.
QWidget* SetupWizardScreen::buildDone()
{
    PageFrame frame = pageFrame(stack_, {}, {});
    frame.content->addStretch(1);
    frame.content->addWidget(W::icon(frame.page, QStringLiteral("check_circle"), 96, W::kGreen), 0, Qt::AlignHCenter);
    auto* title = W::heading(frame.page, AppLocalizations::in(this).settingsWizardDoneTitle(), 26);
    title->setAlignment(Qt::AlignCenter);
    frame.content->addWidget(title);
    auto* text = W::label(frame.page, AppLocalizations::in(this).settingsWizardDoneText(), "secondary");
    text->setAlignment(Qt::AlignCenter);
    frame.content->addWidget(text);
    auto* go =
        actionButton(frame.page, AppLocalizations::in(this).settingsWizardGoToDashboard(), "goToDashboardButton");
    go->setMinimumWidth(220);
    go->setStyleSheet(QStringLiteral("QPushButton#goToDashboardButton { background: #388E3C; }"));
    connect(go, &QPushButton::clicked, this, &SetupWizardScreen::finishWizard);
    frame.content->addSpacing(12);
    frame.content->addWidget(go, 0, Qt::AlignHCenter);
    frame.content->addStretch(1);
    return frame.page;
}

void SetupWizardScreen::pickLogo()
{
    // A missing picker is treated like a cancelled one: both give an empty path, and an earlier
    // choice of logo stays as it was.
    const QString path = services_.pickers.image ? services_.pickers.image(this) : QString();
    if (path.isEmpty()) return;
    // Only remembered here; the settings get the path when the company page is saved.
    logoPath_ = path;
    const QPixmap image(path);
    if (!image.isNull()) {
        // The preview is scaled for the pixel density of the screen: at a ratio of 2 the image is
        // fitted into 180 by 180 pixels, with its proportions kept. The icon size of 80 leaves a
        // small rim inside the button of 90.
        logo_->setIcon(
            QIcon(image.scaled(QSize(90, 90) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        logo_->setIconSize(QSize(80, 80));
    }
}

// Disabling the stack disables the fields and buttons of its pages together, so a save cannot be
// started twice. Each handler that ends a task must call this with false, or the pages stay
// locked.
void SetupWizardScreen::setBusy(bool busy) { stack_->setEnabled(!busy); }

void SetupWizardScreen::message(const QString& text, bool good)
{
    SnackBar::showColored(this, text, good ? W::kGreen : W::kRed, kWizardMessageMs);
}

// Reads all fields into a plain struct before the task starts, because Qt widgets may be touched
// only from the UI thread. The task works on its own copy of the struct and reaches the settings
// service by reference, so the service has to outlive the task.
void SetupWizardScreen::saveCompanyData()
{
    struct Company {
        QString name, address, phone, email, footer;
        double taxRate = 0;
        std::optional<QString> logo;
    };
    // Filled by position, so the order must match the members of the struct. The first five are
    // all strings: swapping two of them would still compile and store values under the wrong
    // setting.
    Company company{field(QStringLiteral("companyNameField"))->text(),
                    field(QStringLiteral("addressField"))->text(),
                    field(QStringLiteral("phoneField"))->text(),
                    field(QStringLiteral("emailField"))->text(),
                    textArea(QStringLiteral("receiptFooterField"))->toPlainText(),
                    SettingsFormState::decimalOr(field(QStringLiteral("taxRateField"))->text(), 0.0),
                    logoPath_};
    setBusy(true);
    BackgroundTask::run<bool>(
        this, QString(),
        [&settings = services_.settings, company] {
            // Stored as typed, in this order; a failing write stops the rest.
            settings.setBusinessName(company.name);
            settings.setBusinessAddress(company.address);
            settings.setBusinessPhone(company.phone);
            settings.setBusinessEmail(company.email);
            // Rate and switch are written as a pair: 7.5 stores 7.5 and turns the tax on, while 0
            // stores 0 and turns it off.
            settings.setTaxRate(company.taxRate);
            // A rate typed here is the shop's default tax: it is charged.
            settings.setTaxEnabled(company.taxRate > 0);
            settings.setReceiptFooter(company.footer);
            // Without a picked logo the stored one is left alone.
            if (company.logo) settings.setCompanyLogo(*company.logo);
            return true;
        },
        [this](bool) {
            // The pages are unlocked before the next one appears, and the signal goes out while
            // the company page is still the current one.
            setBusy(false);
            message(AppLocalizations::in(this).settingsWizardCompanySaved(), true);
            Q_EMIT companySaveFinished(true);
            nextPage();
        },
        [this](const QString& error) {
            // The page stays open with its input. Nothing here undoes writes made before the
            // failure; pressing Next again writes all the values from the start.
            setBusy(false);
            const AppLocalizations* texts = &AppLocalizations::in(this);
            message(texts->settingsWizardCompanyNotSaved(error), false);
            Q_EMIT companySaveFinished(false);
        });
}

// Handles three cases: both fields empty moves on without a task and without passwordFinished;
// different texts, including one filled and one empty field, are refused before anything is
// stored; equal texts are saved in the background. The signal is emitted for the last two.
void SetupWizardScreen::updateAdminPassword()
{
    QLineEdit* password = field(QStringLiteral("newPasswordField"));
    QLineEdit* confirm = field(QStringLiteral("confirmPasswordField"));
    if (password->text().isEmpty() && confirm->text().isEmpty()) {
        nextPage();  // the current password stays
        return;
    }
    if (password->text() != confirm->text()) {
        message(AppLocalizations::in(this).settingsWizardPasswordsDiffer(), false);
        Q_EMIT passwordFinished(false);
        return;
    }
    setBusy(true);
    BackgroundTask::run<bool>(
        this, QString(),
        [&users = services_.users, newPassword = password->text()] {
            // The signed-in administrator's own account; the user store hashes
            // the password and checks that an administrator changes it.
            const auto user = users.currentUser();
            // The user is looked up again at the time of the change, not taken from the
            // constructor, because the session may have changed since the wizard opened.
            if (!user || !user->isAdmin || !user->id) throw PosError(QStringLiteral("No administrator is signed in"));
            // A false result is turned into an exception because the success handler ignores its
            // bool: just returning false would be reported as an updated password.
            if (!users.resetPassword(*user->id, newPassword))
                throw PosError(QStringLiteral("The administrator's account is no longer there"));
            return true;
        },
        [this, password, confirm](bool) {
            setBusy(false);
            // Clearing both fields keeps the password from lingering in the form. A user who comes
            // back and presses Next then falls into the case of two empty fields and does not set
            // it a second time.
            password->clear();
            confirm->clear();
            message(AppLocalizations::in(this).settingsWizardPasswordUpdated(), true);
            Q_EMIT passwordFinished(true);
            nextPage();
        },
        [this](const QString& error) {
            setBusy(false);
            const AppLocalizations* texts = &AppLocalizations::in(this);
            message(texts->settingsWizardPasswordNotUpdated(error), false);
            Q_EMIT passwordFinished(false);
        });
}

// Asks for a target and writes the template there directly, without a background task. Cancelling
// the picker, or having none, ends quietly with no message and no signal; after a file was chosen,
// templateFinished is emitted with the outcome.
void SetupWizardScreen::downloadTemplate()
{
    if (!import_) return;
    const QString chosen =
        services_.pickers.saveFile
            ? services_.pickers.saveFile(this, AppLocalizations::in(this).settingsWizardSaveTemplate(),
                                         QString::fromLatin1(kTemplateName), QStringLiteral("csv"))
            : QString();
    if (chosen.isEmpty()) return;
    // A name without the ending gets it: prices becomes prices.csv, while prices.csv stays as it
    // is.
    const QString path = chosen.endsWith(QLatin1String(".csv")) ? chosen : chosen + QStringLiteral(".csv");
    const AppLocalizations* texts = &AppLocalizations::in(this);
    QString error;
    try {
        // A step that offers no template text yields an empty file.
        const QByteArray bytes = import_->templateText ? import_->templateText().toUtf8() : QByteArray();
        QSaveFile file(path);
        // The order matters: QSaveFile writes to a temporary file, and only commit() puts it in
        // place of the target. If opening or writing fails, the chain stops before the commit and
        // a file already there keeps its content.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            error = file.errorString();
    } catch (const std::exception& e) {
        error = PosError::messageOf(e);
    }
    // An empty error text is what marks success here, so each failing path above has to fill it.
    if (!error.isEmpty()) {
        Log::fail(QStringLiteral("Error saving file: ") + error);
        message(texts->settingsWizardErrorSavingFile(error), false);
        Q_EMIT templateFinished(false);
        return;
    }
    message(texts->settingsWizardSavedTo(path), true);
    Q_EMIT templateFinished(true);
}

// Runs the registered import on a chosen file and shows the text it returns. Once past the first
// check, importFinished is emitted in each outcome, including no file chosen, so it tells that the
// attempt is over and not that it succeeded.
void SetupWizardScreen::uploadCsv()
{
    if (!import_ || !import_->importFile) return;
    const QString path =
        services_.pickers.openFile ? services_.pickers.openFile(this, QString(), QStringLiteral("csv")) : QString();
    if (path.isEmpty()) {
        message(AppLocalizations::in(this).settingsWizardNoFileSelected(), false);
        Q_EMIT importFinished();
        return;
    }
    BackgroundTask::run<QString>(
        this, AppLocalizations::in(this).settingsWizardImporting(),
        [importFile = import_->importFile, path] { return importFile(path); },
        [this](const QString& result) {
            SnackBar::showMessage(this, result);
            Q_EMIT importFinished();
        },
        [this](const QString& error) {
            message(error, false);
            Q_EMIT importFinished();
        });
}

// Searches all descendants, so a field is found whichever page is showing. An unknown name gives
// null, and the save methods use the result unchecked: a renamed field has to be renamed there
// too.
QLineEdit* SetupWizardScreen::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

QPlainTextEdit* SetupWizardScreen::textArea(const QString& objectName) const
{
    return findChild<QPlainTextEdit*>(objectName);
}

QPushButton* SetupWizardScreen::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }
