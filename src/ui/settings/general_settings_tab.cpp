#include "ui/settings/general_settings_tab.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/countries_data.h"
#include "ui/printing/zatca_integration_badge.h"
#include "ui/settings/settings_section.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

std::function<QString(const L*)> textOf(QString (L::*read)() const)
{
    return [read](const L* texts) { return (texts->*read)(); };
}

// A flat button that holds a row of its own widgets.
QPushButton* rowButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(56);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; padding: 6px 8px; }").arg(name));
    return button;
}

QString chevron(const QWidget* widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                        : QStringLiteral("chevron_right");
}

// A round picture of the logo file, or none when it cannot be read.
QPixmap roundLogo(const QString& path, int diameter, qreal ratio)
{
    const QPixmap source(path);
    if (source.isNull()) return {};
    QPixmap round(QSize(diameter, diameter) * ratio);
    round.setDevicePixelRatio(ratio);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, diameter, diameter));
    painter.setClipPath(clip);
    const QPixmap scaled =
        source.scaled(QSize(diameter, diameter) * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap(QRectF(0, 0, diameter, diameter), scaled,
                       QRectF((scaled.width() - diameter * ratio) / 2, (scaled.height() - diameter * ratio) / 2,
                              diameter * ratio, diameter * ratio));
    return round;
}

}  // namespace

GeneralSettingsTab::GeneralSettingsTab(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("generalSettingsTab"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    build();
    retranslate();
}

void GeneralSettingsTab::onTexts(std::function<void(Texts)> apply) { translators_.push_back(std::move(apply)); }

QLabel* GeneralSettingsTab::translatedLabel(QWidget* parent, std::function<QString(Texts)> text, const char* role)
{
    auto* label = W::label(parent);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    onTexts([label, text = std::move(text)](Texts texts) { label->setText(text(texts)); });
    return label;
}

SettingsSection* GeneralSettingsTab::addSection(QVBoxLayout* column, const QString& icon, const QColor& color,
                                                std::function<QString(Texts)> title)
{
    auto* section = new SettingsSection(icon, color, widget());
    onTexts([section, title = std::move(title)](Texts texts) { section->setTitle(title(texts)); });
    column->addWidget(section);
    return section;
}

QLineEdit* GeneralSettingsTab::addLineField(QVBoxLayout* into, const QString& name, const QString& icon,
                                            std::function<QString(Texts)> label)
{
    QWidget* parent = into->parentWidget();
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(translatedLabel(parent, std::move(label), "secondary"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(38);
    edit->addAction(MaterialIcons::icon(icon, 18, W::kGrey), QLineEdit::LeadingPosition);
    box->addWidget(edit);
    into->addLayout(box);
    return edit;
}

QPlainTextEdit* GeneralSettingsTab::addTextArea(QVBoxLayout* into, const QString& name, const QString& icon, int lines,
                                                std::function<QString(Texts)> label)
{
    QWidget* parent = into->parentWidget();
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(W::icon(parent, icon, 16, W::kGrey));
    heading->addWidget(translatedLabel(parent, std::move(label), "secondary"), 1);
    into->addLayout(heading);
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(lineHeight * lines + 30);
    into->addWidget(edit);
    return edit;
}

QPushButton* GeneralSettingsTab::addPageRow(QVBoxLayout* into, const QString& name, const QString& icon,
                                            std::function<QString(Texts)> title, std::function<QString(Texts)> line)
{
    auto* row = rowButton(into->parentWidget(), name);
    auto* inside = new QHBoxLayout(row);
    inside->setContentsMargins(8, 6, 8, 6);
    inside->setSpacing(12);
    inside->addWidget(W::icon(row, icon, 24, W::kBlue));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = translatedLabel(row, std::move(title));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    texts->addWidget(heading);
    texts->addWidget(translatedLabel(row, std::move(line), "secondary"));
    inside->addLayout(texts, 1);
    auto* arrow = W::icon(row, chevron(this), 20, W::kGrey);
    inside->addWidget(arrow);
    onTexts([this, arrow](Texts) {
        arrow->setPixmap(MaterialIcons::pixmap(chevron(this), 20, W::kGrey, devicePixelRatioF()));
    });
    into->addWidget(row);
    return row;
}

void GeneralSettingsTab::build()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("generalSettingsPage"));
    setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    // The logo, centred.
    logo_ = new QPushButton(page);
    logo_->setObjectName(QStringLiteral("logoButton"));
    logo_->setFixedSize(80, 80);
    logo_->setIconSize(QSize(80, 80));
    logo_->setCursor(Qt::PointingHandCursor);
    logo_->setStyleSheet(
        QStringLiteral("QPushButton#logoButton { background: rgba(25, 118, 210, 30);"
                       " border-radius: 40px; padding: 0; }"));
    connect(logo_, &QPushButton::clicked, this, &GeneralSettingsTab::logoRequested);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    logoCaption_ = translatedLabel(page, textOf(&L::companyLogo), "secondary");
    logoCaption_->setAlignment(Qt::AlignCenter);
    column->addWidget(logoCaption_, 0, Qt::AlignHCenter);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    column->addLayout(columns);

    // ---- Country & Currency
    SettingsSection* country = addSection(left, QStringLiteral("public"), W::kBlue, textOf(&L::countryCurrency));
    QVBoxLayout* countryBody = country->body();
    odooCountry_ = new QWidget(country);
    odooCountry_->setObjectName(QStringLiteral("odooCountryRow"));
    {
        auto* row = new QHBoxLayout(odooCountry_);
        row->setContentsMargins(8, 6, 8, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(translatedLabel(odooCountry_, textOf(&L::selectedCountry), "small"));
        odooCountryValue_ = W::label(odooCountry_);
        texts->addWidget(odooCountryValue_);
        texts->addWidget(translatedLabel(odooCountry_, textOf(&L::settingsSourceOdoo), "secondary"));
        row->addLayout(texts, 1);
        row->addWidget(W::icon(odooCountry_, QStringLiteral("lock"), 18, W::kGrey));
    }
    countryBody->addWidget(odooCountry_);
    countrySelector_ = rowButton(country, QStringLiteral("countrySelector"));
    {
        auto* row = new QHBoxLayout(countrySelector_);
        row->setContentsMargins(8, 6, 8, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(translatedLabel(countrySelector_, textOf(&L::selectedCountry), "small"));
        countryValue_ = W::label(countrySelector_);
        countryValue_->setObjectName(QStringLiteral("countryValue"));
        texts->addWidget(countryValue_);
        row->addLayout(texts, 1);
        auto* arrow = W::icon(countrySelector_, chevron(this), 20, W::kGrey);
        row->addWidget(arrow);
        onTexts([this, arrow](Texts) {
            arrow->setPixmap(MaterialIcons::pixmap(chevron(this), 20, W::kGrey, devicePixelRatioF()));
        });
    }
    connect(countrySelector_, &QPushButton::clicked, this, &GeneralSettingsTab::countryRequested);
    countryBody->addWidget(countrySelector_);
    currencyCard_ = new QFrame(country);
    currencyCard_->setObjectName(QStringLiteral("currencyCard"));
    currencyCard_->setStyleSheet(
        QStringLiteral("#currencyCard { background: rgba(25, 118, 210, 20); border-radius: 8px; }"
                       "#currencyCard QLabel { background: transparent; }"));
    {
        auto* card = new QVBoxLayout(currencyCard_);
        card->setContentsMargins(12, 10, 12, 10);
        card->setSpacing(4);
        auto* heading = translatedLabel(currencyCard_, textOf(&L::currencyInformation));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        card->addWidget(heading);
        currencyLines_ = W::label(currencyCard_);
        currencyLines_->setObjectName(QStringLiteral("currencyLines"));
        card->addWidget(currencyLines_);
    }
    countryBody->addWidget(currencyCard_);

    // ---- Tax Settings
    SettingsSection* tax = addSection(left, QStringLiteral("receipt_long"), W::kGreen, textOf(&L::taxSettings));
    QVBoxLayout* taxBody = tax->body();
    {
        auto* how = translatedLabel(tax, textOf(&L::settingsTaxHowCharged));
        QFont bold = how->font();
        bold.setBold(true);
        how->setFont(bold);
        taxBody->addWidget(how);
        // What the till charges: the ERP's taxes when they are there, else
        // the default rate.
        taxRule_ = translatedLabel(
            tax, [this](Texts texts) { return taxRuleText(texts); }, "secondary");
        taxRule_->setObjectName(QStringLiteral("taxRule"));
        taxRule_->setWordWrap(true);
        taxBody->addWidget(taxRule_);
        taxBody->addWidget(W::divider(tax));
    }
    erpTaxes_ = new QWidget(tax);
    erpTaxes_->setObjectName(QStringLiteral("erpTaxes"));
    {
        auto* taxes = new QVBoxLayout(erpTaxes_);
        taxes->setContentsMargins(0, 0, 0, 0);
        auto* heading = translatedLabel(erpTaxes_, textOf(&L::settingsTaxesFromOdoo));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        taxes->addWidget(heading);
        erpTaxRows_ = new QVBoxLayout;
        erpTaxRows_->setSpacing(6);
        taxes->addLayout(erpTaxRows_);
    }
    taxBody->addWidget(erpTaxes_);
    taxEnabled_ = new QCheckBox(tax);
    taxEnabled_->setObjectName(QStringLiteral("taxEnabledBox"));
    onTexts([this](Texts texts) { taxEnabled_->setText(texts->settingsChargeDefaultTax()); });
    taxBody->addWidget(taxEnabled_);
    taxRateBox_ = new QWidget(tax);
    {
        auto* box = new QVBoxLayout(taxRateBox_);
        box->setContentsMargins(0, 0, 0, 0);
        taxRate_ =
            addLineField(box, QStringLiteral("taxRateField"), QStringLiteral("percent"), textOf(&L::taxRatePercent));
        taxRate_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    taxBody->addWidget(taxRateBox_);
    taxIncluded_ = new QCheckBox(tax);
    taxIncluded_->setObjectName(QStringLiteral("taxIncludedBox"));
    onTexts([this](Texts texts) { taxIncluded_->setText(texts->taxIncluded()); });
    taxBody->addWidget(taxIncluded_);
    taxBody->addWidget(translatedLabel(tax, textOf(&L::taxIncludedDescription), "secondary"));
    zatcaPart_ = new QWidget(tax);
    zatcaPart_->setObjectName(QStringLiteral("zatcaPart"));
    {
        auto* part = new QVBoxLayout(zatcaPart_);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(8);
        part->addWidget(W::divider(zatcaPart_));
        zatcaBadgeSlot_ = new QVBoxLayout;
        part->addLayout(zatcaBadgeSlot_);
        zatca_ = new QCheckBox(zatcaPart_);
        zatca_->setObjectName(QStringLiteral("zatcaBox"));
        onTexts([this](Texts texts) { zatca_->setText(texts->settingsEnableZatca()); });
        part->addWidget(zatca_);
        part->addWidget(translatedLabel(zatcaPart_, textOf(&L::settingsEnableZatcaDesc), "secondary"));
    }
    taxBody->addWidget(zatcaPart_);

    // ---- Scale Integration
    SettingsSection* scale = addSection(left, QStringLiteral("scale"), W::kOrange, textOf(&L::scaleIntegration));
    QVBoxLayout* scaleBody = scale->body();
    scale_ = new QCheckBox(scale);
    scale_->setObjectName(QStringLiteral("scaleBox"));
    onTexts([this](Texts texts) { scale_->setText(texts->enableBarcodeScale()); });
    connect(scale_, &QCheckBox::toggled, this, &GeneralSettingsTab::showScaleFields);
    scaleBody->addWidget(scale_);
    scaleBody->addWidget(translatedLabel(scale, textOf(&L::enableBarcodeScaleDesc), "secondary"));
    scaleFields_ = new QWidget(scale);
    scaleFields_->setObjectName(QStringLiteral("scaleFields"));
    {
        auto* fields = new QVBoxLayout(scaleFields_);
        fields->setContentsMargins(0, 4, 0, 0);
        fields->setSpacing(10);
        prefixes_ = addLineField(fields, QStringLiteral("prefixesField"), QStringLiteral("qr_code_scanner"),
                                 textOf(&L::barcodePrefixes));
        prefixes_->setPlaceholderText(QStringLiteral("20, 21"));
        auto* prefixesHint = translatedLabel(scaleFields_, textOf(&L::barcodePrefixesDesc), "secondary");
        QFont italic = prefixesHint->font();
        italic.setItalic(true);
        prefixesHint->setFont(italic);
        fields->addWidget(prefixesHint);
        codeDigits_ = addLineField(fields, QStringLiteral("codeDigitsField"), QStringLiteral("pin"),
                                   textOf(&L::productCodeDigits));
        codeDigits_->setPlaceholderText(QStringLiteral("5"));
        codeDigits_->setInputMethodHints(Qt::ImhDigitsOnly);
        fields->addWidget(translatedLabel(scaleFields_, textOf(&L::productCodeDigitsHint), "secondary"));
        auto* pair = new QHBoxLayout;
        pair->setSpacing(12);
        auto* weightBox = new QVBoxLayout;
        auto* divisorBox = new QVBoxLayout;
        pair->addLayout(weightBox, 1);
        pair->addLayout(divisorBox, 1);
        fields->addLayout(pair);
        // The two halves need a parent widget for their fields.
        auto* weightHost = new QWidget(scaleFields_);
        auto* divisorHost = new QWidget(scaleFields_);
        weightBox->addWidget(weightHost);
        divisorBox->addWidget(divisorHost);
        auto* weightColumn = new QVBoxLayout(weightHost);
        weightColumn->setContentsMargins(0, 0, 0, 0);
        auto* divisorColumn = new QVBoxLayout(divisorHost);
        divisorColumn->setContentsMargins(0, 0, 0, 0);
        weightDigits_ = addLineField(weightColumn, QStringLiteral("weightDigitsField"), QStringLiteral("scale"),
                                     textOf(&L::weightDigits));
        weightDigits_->setInputMethodHints(Qt::ImhDigitsOnly);
        weightDivisor_ = addLineField(divisorColumn, QStringLiteral("weightDivisorField"), QStringLiteral("functions"),
                                      textOf(&L::weightDivisor));
        weightDivisor_->setInputMethodHints(Qt::ImhDigitsOnly);
        auto* explanation = new QFrame(scaleFields_);
        explanation->setObjectName(QStringLiteral("scaleExplanation"));
        explanation->setStyleSheet(
            QStringLiteral("#scaleExplanation { background: rgba(25, 118, 210, 22); border-radius: 8px; }"
                           "#scaleExplanation QLabel { background: transparent; }"));
        auto* box = new QVBoxLayout(explanation);
        box->setContentsMargins(12, 10, 12, 10);
        auto* heading = translatedLabel(explanation, textOf(&L::howItWorks));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        box->addWidget(heading);
        auto* body = translatedLabel(explanation, [](Texts texts) { return texts->scaleExplanation().trimmed(); });
        body->setObjectName(QStringLiteral("scaleExplanationText"));
        box->addWidget(body);
        fields->addWidget(explanation);
    }
    scaleBody->addWidget(scaleFields_);
    left->addStretch(1);

    // ---- Business Information
    SettingsSection* business =
        addSection(right, QStringLiteral("business"), W::kPurple, textOf(&L::businessInformation));
    localBusiness_ = new QWidget(business);
    {
        auto* fields = new QVBoxLayout(localBusiness_);
        fields->setContentsMargins(0, 0, 0, 0);
        fields->setSpacing(10);
        businessName_ = addLineField(fields, QStringLiteral("businessNameField"), QStringLiteral("store"),
                                     textOf(&L::businessName));
        vatNumber_ = addLineField(fields, QStringLiteral("vatNumberField"), QStringLiteral("badge"),
                                  textOf(&L::settingsVatRegistrationNumber));
        vatNumber_->setInputMethodHints(Qt::ImhDigitsOnly);
        businessAddress_ = addTextArea(fields, QStringLiteral("businessAddressField"), QStringLiteral("location_on"), 2,
                                       textOf(&L::businessAddress));
        businessPhone_ = addLineField(fields, QStringLiteral("businessPhoneField"), QStringLiteral("phone"),
                                      textOf(&L::phoneNumber));
        businessPhone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        businessEmail_ = addLineField(fields, QStringLiteral("businessEmailField"), QStringLiteral("email"),
                                      textOf(&L::emailAddress));
        businessEmail_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    }
    business->body()->addWidget(localBusiness_);
    odooBusiness_ = new QWidget(business);
    odooBusiness_->setObjectName(QStringLiteral("odooBusiness"));
    odooBusinessRows_ = new QVBoxLayout(odooBusiness_);
    odooBusinessRows_->setContentsMargins(0, 0, 0, 0);
    odooBusinessRows_->setSpacing(8);
    business->body()->addWidget(odooBusiness_);

    // ---- Support Information
    SettingsSection* support =
        addSection(right, QStringLiteral("support_agent"), W::kTeal, textOf(&L::supportInformation));
    auto link = [this, support](const QString& name, std::function<QString(Texts)> label) {
        auto* caption = translatedLabel(support, std::move(label), "small");
        support->body()->addWidget(caption);
        auto* button = new QPushButton(support);
        button->setObjectName(name);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(MaterialIcons::icon(QStringLiteral("open_in_new"), 16, W::kBlue));
        button->setStyleSheet(QStringLiteral("QPushButton#%1 { color: #1976D2; text-decoration: underline;"
                                             " text-align: left; padding: 2px 0px; font-weight: normal; }")
                                  .arg(name));
        support->body()->addWidget(button, 0, Qt::AlignLeading);
        return button;
    };
    websiteLink_ = link(QStringLiteral("websiteLink"), textOf(&L::website));
    supportLink_ = link(QStringLiteral("supportEmailLink"), textOf(&L::supportEmail));
    connect(websiteLink_, &QPushButton::clicked, this, [this] {
        const QString site = form_.website.isEmpty() ? QString::fromLatin1(SettingsFormState::kWebsite) : form_.website;
        Q_EMIT linkRequested(QStringLiteral("https://") + site);
    });
    connect(supportLink_, &QPushButton::clicked, this, [this] {
        const QString mail =
            form_.supportEmail.isEmpty() ? QString::fromLatin1(SettingsFormState::kSupportEmail) : form_.supportEmail;
        Q_EMIT linkRequested(QStringLiteral("mailto:") + mail);
    });

    // ---- Receipt Settings
    SettingsSection* receipt = addSection(right, QStringLiteral("receipt"), W::kBlue, textOf(&L::receiptSettings));
    receiptFooter_ = addTextArea(receipt->body(), QStringLiteral("receiptFooterField"), QStringLiteral("notes"), 3,
                                 textOf(&L::receiptFooter));
    onTexts([this](Texts texts) { receiptFooter_->setPlaceholderText(texts->thankYouForYourBusiness()); });

    // ---- Test Notifications
    SettingsSection* tests =
        addSection(right, QStringLiteral("notifications_active"), W::kOrange, textOf(&L::testNotifications));
    auto* testButton = new QPushButton(tests);
    testButton->setObjectName(QStringLiteral("testNotificationsButton"));
    testButton->setIcon(MaterialIcons::icon(QStringLiteral("science"), 18, Qt::white));
    testButton->setCursor(Qt::PointingHandCursor);
    onTexts([testButton](Texts texts) { testButton->setText(texts->createTestNotifications()); });
    connect(testButton, &QPushButton::clicked, this, &GeneralSettingsTab::testNotificationsRequested);
    tests->body()->addWidget(testButton);
    tests->body()->addWidget(translatedLabel(tests, textOf(&L::createsTestNotificationsHint), "secondary"));

    // ---- The pages of other areas, once they are registered.
    printing_ = addSection(right, QStringLiteral("print"), W::kGrey, textOf(&L::printingAndLabels));
    connect(addPageRow(printing_->body(), QStringLiteral("labelSettingsRow"), QStringLiteral("qr_code"),
                       textOf(&L::barcodeLabelSettings), textOf(&L::configureLabelSettings)),
            &QPushButton::clicked, this,
            [this] { Q_EMIT pageRequested(SettingsSections::Section::printingAndLabels); });
    devices_ = addSection(right, QStringLiteral("devices"), W::kGrey, textOf(&L::settingsDevices));
    connect(addPageRow(devices_->body(), QStringLiteral("clockDeviceRow"), QStringLiteral("schedule"),
                       textOf(&L::settingsClockDevice), textOf(&L::settingsClockDeviceDesc)),
            &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(SettingsSections::Section::devices); });
    right->addStretch(1);

    // ---- Danger Zone
    dangerZone_ = new QFrame(page);
    dangerZone_->setObjectName(QStringLiteral("dangerZone"));
    dangerZone_->setStyleSheet(
        QStringLiteral("#dangerZone { background: rgba(211, 47, 47, 22); border: 1px solid #D32F2F;"
                       " border-radius: 12px; }"
                       "#dangerZone QLabel { background: transparent; border: none; }"
                       "#dangerZone QLabel#dangerTitle { color: #D32F2F; }"
                       "#dangerZone QPushButton { background: #D32F2F; color: white; }"
                       "#dangerZone QPushButton:hover { background: #E53935; }"));
    {
        auto* zone = new QVBoxLayout(dangerZone_);
        zone->setContentsMargins(20, 16, 20, 16);
        zone->setSpacing(10);
        auto* heading = new QHBoxLayout;
        heading->addWidget(W::icon(dangerZone_, QStringLiteral("warning"), 22, W::kRed));
        auto* title = translatedLabel(dangerZone_, textOf(&L::dangerZone));
        title->setObjectName(QStringLiteral("dangerTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPixelSize(16);
        title->setFont(bold);
        heading->addWidget(title, 1);
        zone->addLayout(heading);
        zone->addWidget(translatedLabel(dangerZone_, textOf(&L::resetAllTransactionsWarning)));
        auto* reset = new QPushButton(dangerZone_);
        reset->setObjectName(QStringLiteral("resetAppDataButton"));
        reset->setIcon(MaterialIcons::icon(QStringLiteral("delete_forever"), 18, Qt::white));
        reset->setCursor(Qt::PointingHandCursor);
        reset->setMinimumHeight(40);
        onTexts([reset](Texts texts) { reset->setText(texts->resetAllAppData()); });
        connect(reset, &QPushButton::clicked, this, &GeneralSettingsTab::resetRequested);
        zone->addWidget(reset);
    }
    dangerZone_->hide();
    column->addWidget(dangerZone_);
    column->addStretch(1);

    setForm(form_);
}

void GeneralSettingsTab::retranslate()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    for (const auto& translate : translators_) translate(texts);
    showCountry();
    showCompanyProfile();
    showTaxes();
    LeadingAlignment::apply(this);
}

void GeneralSettingsTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QScrollArea::changeEvent(event);
}

void GeneralSettingsTab::setForm(const SettingsFormState& form)
{
    form_ = form;
    businessName_->setText(form.businessName);
    businessAddress_->setPlainText(form.businessAddress);
    businessPhone_->setText(form.businessPhone);
    businessEmail_->setText(form.businessEmail);
    vatNumber_->setText(form.vatNumber);
    taxRate_->setText(form.taxRate);
    receiptFooter_->setPlainText(form.receiptFooter);
    websiteLink_->setText(form.website.isEmpty() ? QString::fromLatin1(SettingsFormState::kWebsite) : form.website);
    supportLink_->setText(form.supportEmail.isEmpty() ? QString::fromLatin1(SettingsFormState::kSupportEmail)
                                                      : form.supportEmail);
    prefixes_->setText(form.scalePrefixes);
    codeDigits_->setText(form.productCodeDigits);
    weightDigits_->setText(form.weightDigits);
    weightDivisor_->setText(form.weightDivisor);
    taxIncluded_->setChecked(form.taxIncluded);
    taxEnabled_->setChecked(form.taxEnabled);
    zatca_->setChecked(form.zatca);
    scale_->setChecked(form.barcodeScale);
    printing_->setVisible(static_cast<bool>(SettingsSections::pageOf(SettingsSections::Section::printingAndLabels)));
    devices_->setVisible(static_cast<bool>(SettingsSections::pageOf(SettingsSections::Section::devices)));
    showLogo();
    showCountry();
    showCompanyProfile();
    showTaxes();
    showZatca();
    showScaleFields();
    LeadingAlignment::apply(this);
}

SettingsFormState GeneralSettingsTab::form() const
{
    SettingsFormState form = form_;
    form.businessName = businessName_->text();
    form.businessAddress = businessAddress_->toPlainText();
    form.businessPhone = businessPhone_->text();
    form.businessEmail = businessEmail_->text();
    form.vatNumber = vatNumber_->text();
    form.taxRate = taxRate_->text();
    form.receiptFooter = receiptFooter_->toPlainText();
    form.scalePrefixes = prefixes_->text();
    form.productCodeDigits = codeDigits_->text();
    form.weightDigits = weightDigits_->text();
    form.weightDivisor = weightDivisor_->text();
    form.taxIncluded = taxIncluded_->isChecked();
    form.taxEnabled = taxEnabled_->isChecked();
    form.zatca = zatca_->isChecked();
    form.barcodeScale = scale_->isChecked();
    return form;
}

void GeneralSettingsTab::setCountry(const CountryCurrency& country)
{
    form_.country = country;
    showCountry();
    showZatca();
    LeadingAlignment::apply(this);
}

void GeneralSettingsTab::setLogoPath(const QString& path)
{
    form_.logoPath = path;
    showLogo();
}

void GeneralSettingsTab::setDangerZoneShown(bool shown) { dangerZone_->setVisible(shown); }

void GeneralSettingsTab::showLogo()
{
    const QPixmap picture = form_.logoPath ? roundLogo(*form_.logoPath, 80, devicePixelRatioF()) : QPixmap();
    logo_->setIcon(picture.isNull() ? MaterialIcons::icon(QStringLiteral("add_a_photo"), 32, W::kBlue)
                                    : QIcon(picture));
    logo_->setIconSize(picture.isNull() ? QSize(32, 32) : QSize(80, 80));
}

void GeneralSettingsTab::showCountry()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool fromOdoo = form_.companyProfile && !form_.companyProfile->countryName.isEmpty();
    odooCountry_->setVisible(fromOdoo);
    countrySelector_->setVisible(!fromOdoo);
    if (fromOdoo) {
        const auto entry = CountriesData::findByCountryCode(form_.companyProfile->countryCode);
        const QString flag = !form_.companyProfile->countryCode.isEmpty() && entry ? entry->flag : QStringLiteral("🌐");
        odooCountryValue_->setText(flag + QStringLiteral("  ") + form_.companyProfile->countryName);
    }
    countryValue_->setText(form_.country ? form_.country->flag + QStringLiteral("  ") + form_.country->countryName
                                         : texts->selectACountry());
    currencyCard_->setVisible(form_.country.has_value());
    if (!form_.country) return;
    QStringList lines;
    auto line = [&texts](QString (L::*read)(const QString&) const, const QString& value) {
        return (texts->*read)(value);
    };
    if (!form_.serverCurrencyCode) {
        lines << line(&L::settingsCurrencyCode, form_.country->currencyCode)
              << line(&L::settingsCurrencyName, form_.country->currencyName)
              << line(&L::settingsCurrencySymbol, form_.country->currencySymbol) << texts->settingsSourceLocalDefault();
    } else {
        lines << line(&L::settingsCurrencyCode, *form_.serverCurrencyCode)
              << line(&L::settingsCurrencySymbol, form_.currencySymbol.value_or(*form_.serverCurrencyCode))
              << texts->settingsSourceOdoo();
    }
    currencyLines_->setText(lines.join(QLatin1Char('\n')));
}

void GeneralSettingsTab::showCompanyProfile()
{
    const bool fromOdoo = form_.companyProfile.has_value();
    localBusiness_->setVisible(!fromOdoo);
    odooBusiness_->setVisible(fromOdoo);
    W::clearLayout(odooBusinessRows_);
    if (!fromOdoo) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const OdooCompanyProfile& profile = *form_.companyProfile;

    auto* banner = new QFrame(odooBusiness_);
    banner->setObjectName(QStringLiteral("odooBanner"));
    banner->setStyleSheet(
        QStringLiteral("#odooBanner { background: rgba(25, 118, 210, 25); border-radius: 8px; }"
                       "#odooBanner QLabel { background: transparent; }"));
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    bannerRow->addWidget(W::icon(banner, QStringLiteral("cloud"), 20, W::kBlue), 0, Qt::AlignTop);
    bannerRow->addWidget(W::label(banner, texts->settingsCompanyFromOdoo()), 1);
    odooBusinessRows_->addWidget(banner);

    auto readOnly = [&](const QString& label, const QString& value) {
        auto* row = new QFrame(odooBusiness_);
        row->setObjectName(QStringLiteral("readOnlyField"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 2, 4, 2);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* caption = W::label(row, label);
        caption->setProperty("role", QStringLiteral("small"));
        column->addWidget(caption);
        const bool empty = value.trimmed().isEmpty();
        auto* shown = W::label(row, empty ? texts->settingsNotSetInOdoo() : value);
        shown->setObjectName(QStringLiteral("readOnlyValue"));
        if (empty) {
            shown->setProperty("role", QStringLiteral("small"));
            QFont italic = shown->font();
            italic.setItalic(true);
            shown->setFont(italic);
        }
        column->addWidget(shown);
        layout->addLayout(column, 1);
        layout->addWidget(W::icon(row, QStringLiteral("lock"), 16, W::kGrey));
        odooBusinessRows_->addWidget(row);
    };
    readOnly(texts->businessName(), profile.name);
    readOnly(texts->settingsVatRegistrationNumber(), profile.vat);
    if (!profile.companyRegistry.isEmpty()) readOnly(texts->settingsCommercialRegistration(), profile.companyRegistry);
    readOnly(texts->businessAddress(), profile.addressLine());
    readOnly(texts->phoneNumber(), profile.phone);
    readOnly(texts->emailAddress(), profile.email);
    if (!profile.website.isEmpty()) readOnly(texts->website(), profile.website);
}

QString GeneralSettingsTab::taxRuleText(Texts texts) const
{
    if (!form_.saleTaxes.empty()) {
        return texts->settingsTaxFromOdooDesc();
    }
    return texts->settingsTaxDefaultRateDesc();
}

void GeneralSettingsTab::showTaxes()
{
    const bool fromOdoo = !form_.saleTaxes.empty();
    // With the ERP's taxes each product is charged its own; the default
    // rate serves a till without them.
    taxRule_->setText(taxRuleText(&AppLocalizations::in(this)));
    taxEnabled_->setVisible(!fromOdoo);
    taxRateBox_->setVisible(!fromOdoo);
    erpTaxes_->setVisible(fromOdoo);
    W::clearLayout(erpTaxRows_);
    if (!fromOdoo) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    for (const SaleTax& tax : form_.saleTaxes) {
        auto* row = new QWidget(erpTaxes_);
        row->setObjectName(QStringLiteral("erpTaxRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(W::label(row, tax.name.isEmpty() ? texts->settingsTaxUnnamed() : tax.name));
        auto* how =
            W::label(row, tax.priceInclude ? texts->settingsTaxIncludedInPrice() : texts->settingsTaxAddedOnTop());
        how->setProperty("role", QStringLiteral("secondary"));
        column->addWidget(how);
        layout->addLayout(column, 1);
        auto* rate = W::label(row, SettingsFormState::formatRate(tax.rate) + QStringLiteral("%"));
        rate->setObjectName(QStringLiteral("erpTaxRate"));
        QFont bold = rate->font();
        bold.setBold(true);
        rate->setFont(bold);
        layout->addWidget(rate);
        erpTaxRows_->addWidget(row);
    }
}

void GeneralSettingsTab::showZatca()
{
    zatcaPart_->setVisible(form_.showZatcaSection());
    W::clearLayout(zatcaBadgeSlot_);
    if (form_.companyProfile && form_.companyProfile->zatcaEnabled) {
        const QString vat = form_.companyProfile->vat.isEmpty() ? vatNumber_->text() : form_.companyProfile->vat;
        zatcaBadgeSlot_->addWidget(new ZatcaIntegrationBadge(form_.companyProfile->name, vat, zatcaPart_));
    }
}

void GeneralSettingsTab::showScaleFields() { scaleFields_->setVisible(scale_->isChecked()); }

QLineEdit* GeneralSettingsTab::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

QPlainTextEdit* GeneralSettingsTab::textArea(const QString& objectName) const
{
    return findChild<QPlainTextEdit*>(objectName);
}

QCheckBox* GeneralSettingsTab::checkBox(const QString& objectName) const { return findChild<QCheckBox*>(objectName); }

QPushButton* GeneralSettingsTab::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

QWidget* GeneralSettingsTab::part(const QString& objectName) const { return findChild<QWidget*>(objectName); }
