/*
 * Builds a scrolling page of settings cards, fills it from a SettingsFormState and reads the
 * edited values back into one. The build methods create the widgets once and register a function
 * in translators_ for texts that follow the language; retranslate() runs those functions and then
 * the show methods, which redraw whatever depends on form_. setForm() stores the state and copies
 * it into the fields, while form() lays the field contents over a copy of that state. Choices made
 * elsewhere leave as signals, and setCountry() and setLogoPath() put their results in. The build
 * must be complete before setForm() or retranslate() runs, since both reach into widgets of many
 * cards.
 */
#include "ui/settings/general_settings_tab.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/countries_data.h"
#include "ui/printing/zatca_integration_badge.h"
#include "ui/settings/settings_section.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/layout_builder.h"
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
using namespace LayoutBuilder;

// Wraps a getter of the localizations so that it can be stored. The getter is kept, not its text,
// so each call reads the language of the object passed in at that moment.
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
    // A push button sizes itself by its own text and icon and takes no account of a layout inside
    // it, so the room for the two-line row has to be given here.
    button->setMinimumHeight(56);
    // The selector names this one button, for example "QPushButton#countrySelector", so the
    // padding does not spread to other buttons.
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; padding: 6px 8px; }").arg(name));
    return button;
}

// The label's font is copied, changed and set again, because font() gives only read access.
void setBold(QLabel* label)
{
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
}

// The arrow points towards the end of the reading direction: right in a left-to-right layout, left
// in a right-to-left one.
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
    // The pixmap is sized in device pixels but painted in logical ones. With a diameter of 80 and
    // a ratio of 2 it holds 160 by 160 pixels, while the painter still works in an 80 by 80
    // square.
    QPixmap round(QSize(diameter, diameter) * ratio);
    round.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents; without this fill the corners outside the circle could
    // show garbage.
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, diameter, diameter));
    painter.setClipPath(clip);
    // Expanding makes the shorter side fit and lets the longer one overflow, so the circle has no
    // empty bands. A 400 by 200 picture, drawn at diameter 80 and ratio 2, becomes 320 by 160.
    const QPixmap scaled =
        source.scaled(QSize(diameter, diameter) * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The source rectangle cuts the middle out of the scaled picture. For 320 by 160 it starts at
    // x = (320 - 160) / 2 = 80 and y = 0 and takes 160 by 160 pixels.
    painter.drawPixmap(QRectF(0, 0, diameter, diameter), scaled,
                       QRectF((scaled.width() - diameter * ratio) / 2, (scaled.height() - diameter * ratio) / 2,
                              diameter * ratio, diameter * ratio));
    return round;
}

using Texts = const AppLocalizations*;
using TextOf = std::function<QString(Texts)>;
// What runs at every change of language.
using Translators = std::vector<std::function<void(Texts)>>;

// The label starts without text and gets it when the registered function first runs. That function
// holds the bare pointer, so use this only for labels that live as long as the tab. Rows that are
// rebuilt, such as those of showTaxes(), set their text directly instead; a stored function would
// be left pointing at a deleted label.
QLabel* translatedLabel(Translators& translators, QWidget* parent, TextOf text, const char* role = nullptr)
{
    auto* label = W::label(parent);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    translators.push_back([label, text = std::move(text)](Texts texts) { label->setText(text(texts)); });
    return label;
}

// The bold font is set once and stays, as the registered function changes only the text.
QLabel* translatedHeading(Translators& translators, QWidget* parent, TextOf text)
{
    auto* heading = translatedLabel(translators, parent, std::move(text));
    setBold(heading);
    return heading;
}

QCheckBox* translatedBox(Translators& translators, QWidget* parent, const QString& name, TextOf text)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    translators.push_back([box, text = std::move(text)](Texts texts) { box->setText(text(texts)); });
    return box;
}

// The button comes without a text; setForm() fills it with the address to show, and the caller
// connects the click.
QPushButton* linkButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(MaterialIcons::icon(QStringLiteral("open_in_new"), 16, W::kBlue));
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { color: #1976D2; text-decoration: underline;"
                                         " text-align: left; padding: 2px 0px; font-weight: normal; }")
                              .arg(name));
    return button;
}

// The switch has no default case, so a compiler that warns about unhandled enumerators can point
// here when a field is added. A value outside the enumeration gives an empty caption.
QString companyCaption(Texts texts, SettingsFormState::CompanyField field)
{
    using F = SettingsFormState::CompanyField;
    switch (field) {
        case F::name:
            return texts->businessName();
        case F::vat:
            return texts->settingsVatRegistrationNumber();
        case F::registry:
            return texts->settingsCommercialRegistration();
        case F::address:
            return texts->businessAddress();
        case F::phone:
            return texts->phoneNumber();
        case F::email:
            return texts->emailAddress();
        case F::website:
            return texts->website();
    }
    return {};
}

// Shows one company value that cannot be edited here, marked with a lock. A blank value is
// replaced by a small italic note, so that the row does not look like a caption with its value
// lost. The texts are fixed at creation; showCompanyProfile() rebuilds the rows when the language
// changes.
QWidget* readOnlyRow(QWidget* parent, Texts texts, const SettingsFormState::CompanyRow& row)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("readOnlyField"));
    auto* caption = W::label(frame, companyCaption(texts, row.field));
    caption->setProperty("role", QStringLiteral("small"));
    auto* shown = W::label(frame, row.blank() ? texts->settingsNotSetInOdoo() : row.value);
    shown->setObjectName(QStringLiteral("readOnlyValue"));
    if (row.blank()) {
        shown->setProperty("role", QStringLiteral("small"));
        QFont italic = shown->font();
        italic.setItalic(true);
        shown->setFont(italic);
    }
    Row{Stretched{Column{caption, shown}.spacing(2), 1}, W::icon(frame, QStringLiteral("lock"), 16, W::kGrey)}
        .margins(4, 2, 4, 2)
        .attachTo(frame);
    return frame;
}

// The second line tells whether the tax is already inside the price or added on top, following
// priceInclude. A tax with an empty name gets a substitute text, so the row still has a first
// line.
QWidget* erpTaxRow(QWidget* parent, Texts texts, const ErpSaleTax& tax)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("erpTaxRow"));
    auto* how = W::label(row, tax.priceInclude ? texts->settingsTaxIncludedInPrice() : texts->settingsTaxAddedOnTop());
    how->setProperty("role", QStringLiteral("secondary"));
    auto* rate = W::label(row, SettingsFormState::rateText(tax.rate));
    rate->setObjectName(QStringLiteral("erpTaxRate"));
    setBold(rate);
    Row{
        Stretched{Column{W::label(row, tax.name.isEmpty() ? texts->settingsTaxUnnamed() : tax.name), how}.spacing(0),
                  1},
        rate,
    }
        .noMargins()
        .attachTo(row);
    return row;
}

}  // namespace

// build() only registers the translated texts, so retranslate() has to follow it; without that
// call the labels, boxes and card titles would stay blank until the first change of language.
GeneralSettingsTab::GeneralSettingsTab(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("generalSettingsTab"));
    setFrameShape(QFrame::NoFrame);
    // The page follows the width of the viewport, so the two columns share the room there is
    // instead of keeping their preferred size.
    setWidgetResizable(true);
    build();
    retranslate();
}

// Stores the function without running it. Whatever is registered after the constructor has
// finished shows nothing until the next retranslate().
void GeneralSettingsTab::onTexts(std::function<void(Texts)> apply) { translators_.push_back(std::move(apply)); }

QLabel* GeneralSettingsTab::chevronIcon(QWidget* parent)
{
    auto* arrow = W::icon(parent, chevron(this), 20, W::kGrey);
    // The direction is asked again on each run, because a change of language can also turn the
    // layout round; a picture set once would then point backwards.
    onTexts([this, arrow](Texts) {
        arrow->setPixmap(MaterialIcons::pixmap(chevron(this), 20, W::kGrey, devicePixelRatioF()));
    });
    return arrow;
}

// Makes a card whose title follows the language. The caller adds the rows and places the card in a
// column.
SettingsSection* GeneralSettingsTab::section(QWidget* page, const QString& icon, const QColor& color, TextOf title)
{
    auto* section = new SettingsSection(icon, color, page);
    onTexts([section, title = std::move(title)](Texts texts) { section->setTitle(title(texts)); });
    return section;
}

// Hands back two things: the new field through the edit reference, normally a member of the tab,
// and the layout holding caption and field as the result. The widgets already belong to parent;
// the layout has to be placed by the caller.
QLayout* GeneralSettingsTab::lineField(QLineEdit*& edit, QWidget* parent, const QString& name, const QString& icon,
                                       TextOf label)
{
    auto* caption = translatedLabel(translators_, parent, std::move(label), "secondary");
    edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(38);
    edit->addAction(MaterialIcons::icon(icon, 18, W::kGrey), QLineEdit::LeadingPosition);
    return Column{caption, edit}.spacing(4).make();
}

// The counterpart of lineField() for text of several lines, with the icon beside the caption
// rather than inside the field. It also gives the field back through the reference and leaves
// placing the layout to the caller.
QLayout* GeneralSettingsTab::textArea(QPlainTextEdit*& edit, QWidget* parent, const QString& name, const QString& icon,
                                      int lines, int spacing, TextOf label)
{
    auto* mark = W::icon(parent, icon, 16, W::kGrey);
    auto* caption = translatedLabel(translators_, parent, std::move(label), "secondary");
    edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    // Tab then moves on to the next field, as it does in the single-line fields, instead of typing
    // a tab character into the address or the footer.
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // The height comes from the font at build time: with a line spacing of 16 pixels, two lines
    // give 16 * 2 + 30 = 62. Longer text scrolls inside the field.
    edit->setFixedHeight(lineHeight * lines + 30);
    return Column{Row{mark, Stretched{caption, 1}}.spacing(6), edit}.spacing(spacing).make();
}

// Builds a button that leads to another settings page: icon, title with a line below, and an
// arrow. The click is left unconnected, so the caller decides which page is asked for.
QPushButton* GeneralSettingsTab::pageRow(QWidget* parent, const QString& name, const QString& icon, TextOf title,
                                         TextOf line)
{
    auto* row = rowButton(parent, name);
    auto* heading = translatedHeading(translators_, row, std::move(title));
    Row{
        W::icon(row, icon, 24, W::kBlue),
        Stretched{Column{heading, translatedLabel(translators_, row, std::move(line), "secondary")}.spacing(2), 1},
        chevronIcon(row),
    }
        .margins(8, 6, 8, 6)
        .spacing(12)
        .attachTo(row);
    return row;
}

void GeneralSettingsTab::build()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("generalSettingsPage"));
    setWidget(page);
    QPushButton* logo = buildLogo(page);
    auto* logoCaption = translatedLabel(translators_, page, textOf(&L::companyLogo), "secondary");
    logoCaption->setAlignment(Qt::AlignCenter);
    QWidget* country = buildCountry(page);
    QWidget* taxes = buildTaxes(page);
    QWidget* scale = buildScale(page);
    QWidget* business = buildBusiness(page);
    QWidget* support = buildSupport(page);
    QWidget* receipt = buildReceipt(page);
    QWidget* tests = buildTests(page);
    // Returns nothing but sets printing_ and devices_, so it must run before the column below
    // reads those two members.
    buildPages(page);
    Column{
        Aligned{logo, Qt::AlignHCenter},
        Aligned{logoCaption, Qt::AlignHCenter},
        Row{
            Stretched{Column{country, taxes, scale, Stretch{}}.spacing(16), 1},
            Stretched{Column{business, support, receipt, tests, printing_, devices_, Stretch{}}.spacing(16), 1},
        }
            .spacing(16),
        buildDangerZone(page),
        Stretch{},
    }
        .spacing(16)
        .margins(24, 20, 24, 24)
        .attachTo(page);
    // Puts the starting values into the fields and sets which parts are visible. It comes last
    // because setForm() touches widgets from nearly every build method above, and their pointers
    // must be set by then.
    setForm(form_);
}

QPushButton* GeneralSettingsTab::buildLogo(QWidget* page)
{
    logo_ = new QPushButton(page);
    logo_->setObjectName(QStringLiteral("logoButton"));
    logo_->setFixedSize(80, 80);
    logo_->setIconSize(QSize(80, 80));
    logo_->setCursor(Qt::PointingHandCursor);
    // A radius of 40, half of the 80 pixel side, turns the background into a circle that matches
    // the picture cut by roundLogo(). The icon itself is chosen by showLogo().
    logo_->setStyleSheet(
        QStringLiteral("QPushButton#logoButton { background: rgba(25, 118, 210, 30);"
                       " border-radius: 40px; padding: 0; }"));
    connect(logo_, &QPushButton::clicked, this, &GeneralSettingsTab::logoRequested);
    return logo_;
}

// Creates both forms of the country row, the locked one for a country that comes from the ERP and
// the button for choosing one. showCountry() makes exactly one of them visible and fills the
// currency card below.
QWidget* GeneralSettingsTab::buildCountry(QWidget* page)
{
    SettingsSection* country = section(page, QStringLiteral("public"), W::kBlue, textOf(&L::countryCurrency));
    CountryPart& part = country_;
    part.erp = new QWidget(country);
    part.erp->setObjectName(QStringLiteral("odooCountryRow"));
    part.erpValue = W::label(part.erp);
    Row{
        Stretched{Column{translatedLabel(translators_, part.erp, textOf(&L::selectedCountry), "small"), part.erpValue,
                         translatedLabel(translators_, part.erp, textOf(&L::settingsSourceOdoo), "secondary")}
                      .spacing(2),
                  1},
        W::icon(part.erp, QStringLiteral("lock"), 18, W::kGrey),
    }
        .margins(8, 6, 8, 6)
        .attachTo(part.erp);

    part.selector = rowButton(country, QStringLiteral("countrySelector"));
    part.value = W::label(part.selector);
    part.value->setObjectName(QStringLiteral("countryValue"));
    Row{
        Stretched{Column{translatedLabel(translators_, part.selector, textOf(&L::selectedCountry), "small"), part.value}
                      .spacing(2),
                  1},
        chevronIcon(part.selector),
    }
        .margins(8, 6, 8, 6)
        .attachTo(part.selector);
    // The click only asks for a choice. The row keeps showing the old country until setCountry()
    // is called with a new one.
    connect(part.selector, &QPushButton::clicked, this, &GeneralSettingsTab::countryRequested);

    part.currencyCard = new QFrame(country);
    part.currencyCard->setObjectName(QStringLiteral("currencyCard"));
    part.currencyCard->setStyleSheet(
        QStringLiteral("#currencyCard { background: rgba(25, 118, 210, 20); border-radius: 8px; }"
                       "#currencyCard QLabel { background: transparent; }"));
    auto* heading = translatedHeading(translators_, part.currencyCard, textOf(&L::currencyInformation));
    part.currencyLines = W::label(part.currencyCard);
    part.currencyLines->setObjectName(QStringLiteral("currencyLines"));
    Column{heading, part.currencyLines}.margins(12, 10, 12, 10).spacing(4).attachTo(part.currencyCard);
    country->addRows({part.erp, part.selector, part.currencyCard});
    return country;
}

// Creates the widgets for both sources of tax side by side, the list of ERP taxes and the default
// rate with its box. showTaxes() switches between them, so a change of source needs no rebuilding.
QWidget* GeneralSettingsTab::buildTaxes(QWidget* page)
{
    SettingsSection* tax = section(page, QStringLiteral("receipt_long"), W::kGreen, textOf(&L::taxSettings));
    auto* how = translatedHeading(translators_, tax, textOf(&L::settingsTaxHowCharged));
    // What the till charges: the ERP's taxes when they are there, else the
    // default rate.
    tax_.rule = translatedLabel(
        translators_, tax, [this](Texts texts) { return taxRuleText(texts); }, "secondary");
    tax_.rule->setObjectName(QStringLiteral("taxRule"));
    tax_.rule->setWordWrap(true);
    auto* divider = W::divider(tax);

    tax_.erpTaxes = new QWidget(tax);
    tax_.erpTaxes->setObjectName(QStringLiteral("erpTaxes"));
    // Stays empty here; showTaxes() fills it with one row per tax and empties it before each
    // refill.
    tax_.erpTaxRows = new QVBoxLayout;
    tax_.erpTaxRows->setSpacing(6);
    Column{translatedHeading(translators_, tax_.erpTaxes, textOf(&L::settingsTaxesFromOdoo)), tax_.erpTaxRows}
        .noMargins()
        .attachTo(tax_.erpTaxes);

    tax_.enabled =
        translatedBox(translators_, tax, QStringLiteral("taxEnabledBox"), textOf(&L::settingsChargeDefaultTax));
    tax_.rateBox = new QWidget(tax);
    QLayout* rate = lineField(tax_.rate, tax_.rateBox, QStringLiteral("taxRateField"), QStringLiteral("percent"),
                              textOf(&L::taxRatePercent));
    // This steers on-screen keyboards only. A hardware keyboard can still type letters, and form()
    // returns the text as it stands, so whoever uses the rate has to parse and check it.
    tax_.rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    Column{rate}.noMargins().attachTo(tax_.rateBox);
    // This box and its line stay visible with either source of taxes, as showTaxes() hides only
    // the default-rate box and the rate field.
    tax_.included = translatedBox(translators_, tax, QStringLiteral("taxIncludedBox"), textOf(&L::taxIncluded));
    auto* includedLine = translatedLabel(translators_, tax, textOf(&L::taxIncludedDescription), "secondary");
    tax->addRows({how, tax_.rule, divider, tax_.erpTaxes, tax_.enabled, tax_.rateBox, tax_.included, includedLine,
                  buildZatca(tax)});
    return tax;
}

// The part is a widget of its own so that showZatca() can hide the divider, badge, box and
// description in one step.
QWidget* GeneralSettingsTab::buildZatca(QWidget* parent)
{
    tax_.zatcaPart = new QWidget(parent);
    tax_.zatcaPart->setObjectName(QStringLiteral("zatcaPart"));
    auto* divider = W::divider(tax_.zatcaPart);
    // Holds the place of the badge between divider and box. showZatca() puts a badge in when the
    // form yields one, otherwise the slot stays empty.
    tax_.zatcaBadgeSlot = new QVBoxLayout;
    tax_.zatca =
        translatedBox(translators_, tax_.zatcaPart, QStringLiteral("zatcaBox"), textOf(&L::settingsEnableZatca));
    Column{
        divider,
        tax_.zatcaBadgeSlot,
        tax_.zatca,
        translatedLabel(translators_, tax_.zatcaPart, textOf(&L::settingsEnableZatcaDesc), "secondary"),
    }
        .noMargins()
        .spacing(8)
        .attachTo(tax_.zatcaPart);
    return tax_.zatcaPart;
}

QWidget* GeneralSettingsTab::buildScale(QWidget* page)
{
    SettingsSection* scale = section(page, QStringLiteral("scale"), W::kOrange, textOf(&L::scaleIntegration));
    scale_.enabled = translatedBox(translators_, scale, QStringLiteral("scaleBox"), textOf(&L::enableBarcodeScale));
    // The connection is made before scale_.fields exists, so the box must not be switched until
    // buildScaleFields() below has run; showScaleFields() would otherwise use a pointer that is
    // not yet set.
    connect(scale_.enabled, &QCheckBox::toggled, this, &GeneralSettingsTab::showScaleFields);
    auto* line = translatedLabel(translators_, scale, textOf(&L::enableBarcodeScaleDesc), "secondary");
    scale->addRows({scale_.enabled, line, buildScaleFields(scale)});
    return scale;
}

// Everything goes into one container, so that showScaleFields() can show or hide the fields, hints
// and explanation together. Hidden fields keep their text and form() still reads them, so
// switching the scale off does not lose the numbers.
QWidget* GeneralSettingsTab::buildScaleFields(QWidget* parent)
{
    auto* fields = new QWidget(parent);
    fields->setObjectName(QStringLiteral("scaleFields"));
    scale_.fields = fields;
    QLayout* prefixes = lineField(scale_.prefixes, fields, QStringLiteral("prefixesField"),
                                  QStringLiteral("qr_code_scanner"), textOf(&L::barcodePrefixes));
    // A placeholder is visible only while the field is empty and is not part of its text; form()
    // then returns an empty string, not "20, 21".
    scale_.prefixes->setPlaceholderText(QStringLiteral("20, 21"));
    auto* prefixesHint = translatedLabel(translators_, fields, textOf(&L::barcodePrefixesDesc), "secondary");
    QFont italic = prefixesHint->font();
    italic.setItalic(true);
    prefixesHint->setFont(italic);
    QLayout* code = lineField(scale_.codeDigits, fields, QStringLiteral("codeDigitsField"), QStringLiteral("pin"),
                              textOf(&L::productCodeDigits));
    scale_.codeDigits->setPlaceholderText(QStringLiteral("5"));
    scale_.codeDigits->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* codeHint = translatedLabel(translators_, fields, textOf(&L::productCodeDigitsHint), "secondary");
    QLayout* weight = lineField(scale_.weightDigits, fields, QStringLiteral("weightDigitsField"),
                                QStringLiteral("scale"), textOf(&L::weightDigits));
    scale_.weightDigits->setInputMethodHints(Qt::ImhDigitsOnly);
    QLayout* divisor = lineField(scale_.weightDivisor, fields, QStringLiteral("weightDivisorField"),
                                 QStringLiteral("functions"), textOf(&L::weightDivisor));
    scale_.weightDivisor->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* explanation = new QFrame(fields);
    explanation->setObjectName(QStringLiteral("scaleExplanation"));
    explanation->setStyleSheet(
        QStringLiteral("#scaleExplanation { background: rgba(25, 118, 210, 22); border-radius: 8px; }"
                       "#scaleExplanation QLabel { background: transparent; }"));
    // The translated text is trimmed, so blank lines around it do not open a gap under the
    // heading.
    auto* body =
        translatedLabel(translators_, explanation, [](Texts texts) { return texts->scaleExplanation().trimmed(); });
    body->setObjectName(QStringLiteral("scaleExplanationText"));
    Column{translatedHeading(translators_, explanation, textOf(&L::howItWorks)), body}
        .margins(12, 10, 12, 10)
        .attachTo(explanation);

    Column{
        prefixes,    prefixesHint, code, codeHint, Row{Stretched{weight, 1}, Stretched{divisor, 1}}.spacing(12),
        explanation,
    }
        .margins(0, 4, 0, 0)
        .spacing(10)
        .attachTo(fields);
    return fields;
}

// Creates the editable fields and an empty container for the ERP's company profile.
// showCompanyProfile() shows one of the two, and the fields stay in existence even while hidden.
QWidget* GeneralSettingsTab::buildBusiness(QWidget* page)
{
    SettingsSection* business = section(page, QStringLiteral("business"), W::kPurple, textOf(&L::businessInformation));
    BusinessPart& part = business_;
    part.local = new QWidget(business);
    QWidget* local = part.local;
    Column{
        lineField(part.name, local, QStringLiteral("businessNameField"), QStringLiteral("store"),
                  textOf(&L::businessName)),
        lineField(part.vat, local, QStringLiteral("vatNumberField"), QStringLiteral("badge"),
                  textOf(&L::settingsVatRegistrationNumber)),
        textArea(part.address, local, QStringLiteral("businessAddressField"), QStringLiteral("location_on"), 2, 10,
                 textOf(&L::businessAddress)),
        lineField(part.phone, local, QStringLiteral("businessPhoneField"), QStringLiteral("phone"),
                  textOf(&L::phoneNumber)),
        lineField(part.email, local, QStringLiteral("businessEmailField"), QStringLiteral("email"),
                  textOf(&L::emailAddress)),
    }
        .noMargins()
        .spacing(10)
        .attachTo(local);
    // These pointers are set by the lineField() calls inside the column above, so the hints can
    // only follow it.
    part.vat->setInputMethodHints(Qt::ImhDigitsOnly);
    part.phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    part.email->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    part.erp = new QWidget(business);
    part.erp->setObjectName(QStringLiteral("odooBusiness"));
    // The layout is kept because showCompanyProfile() adds the banner and the rows to it later and
    // empties it each time.
    part.erpRows = Column{}.noMargins().spacing(8).attachTo(part.erp);
    business->addRows({part.local, part.erp});
    return business;
}

QWidget* GeneralSettingsTab::buildSupport(QWidget* page)
{
    SettingsSection* support = section(page, QStringLiteral("support_agent"), W::kTeal, textOf(&L::supportInformation));
    auto* websiteCaption = translatedLabel(translators_, support, textOf(&L::website), "small");
    websiteLink_ = linkButton(support, QStringLiteral("websiteLink"));
    auto* supportCaption = translatedLabel(translators_, support, textOf(&L::supportEmail), "small");
    supportLink_ = linkButton(support, QStringLiteral("supportEmailLink"));
    // The address is taken from form_ at the moment of the click, so the link follows the latest
    // setForm() without being connected again. The tab opens nothing itself; it emits the address.
    connect(websiteLink_, &QPushButton::clicked, this, [this] { Q_EMIT linkRequested(form_.websiteUrl()); });
    connect(supportLink_, &QPushButton::clicked, this, [this] { Q_EMIT linkRequested(form_.supportEmailUrl()); });
    // The alignment keeps a link as wide as its text; stretched over the card, the empty space
    // beside it would be clickable too.
    support->addRows({websiteCaption, Aligned{websiteLink_, Qt::AlignLeading}, supportCaption,
                      Aligned{supportLink_, Qt::AlignLeading}});
    return support;
}

QWidget* GeneralSettingsTab::buildReceipt(QWidget* page)
{
    SettingsSection* receipt = section(page, QStringLiteral("receipt"), W::kBlue, textOf(&L::receiptSettings));
    receipt->addRows({textArea(receiptFooter_, receipt, QStringLiteral("receiptFooterField"), QStringLiteral("notes"),
                               3, 10, textOf(&L::receiptFooter))});
    // Only the placeholder follows the language. A footer the user has typed stays as it is.
    onTexts([this](Texts texts) { receiptFooter_->setPlaceholderText(texts->thankYouForYourBusiness()); });
    return receipt;
}

QWidget* GeneralSettingsTab::buildTests(QWidget* page)
{
    SettingsSection* tests =
        section(page, QStringLiteral("notifications_active"), W::kOrange, textOf(&L::testNotifications));
    auto* testButton = new QPushButton(tests);
    testButton->setObjectName(QStringLiteral("testNotificationsButton"));
    testButton->setIcon(MaterialIcons::icon(QStringLiteral("science"), 18, Qt::white));
    testButton->setCursor(Qt::PointingHandCursor);
    onTexts([testButton](Texts texts) { testButton->setText(texts->createTestNotifications()); });
    connect(testButton, &QPushButton::clicked, this, &GeneralSettingsTab::testNotificationsRequested);
    tests->addRows(
        {testButton, translatedLabel(translators_, tests, textOf(&L::createsTestNotificationsHint), "secondary")});
    return tests;
}

// Both cards are always created, which keeps the column in build() the same; setForm() hides the
// card of a page that is not registered.
void GeneralSettingsTab::buildPages(QWidget* page)
{
    // The pages of other areas, once they are registered.
    printing_ = section(page, QStringLiteral("print"), W::kGrey, textOf(&L::printingAndLabels));
    QPushButton* labels = pageRow(printing_, QStringLiteral("labelSettingsRow"), QStringLiteral("qr_code"),
                                  textOf(&L::barcodeLabelSettings), textOf(&L::configureLabelSettings));
    // The click passes on only which section is wanted; opening the page is up to the receiver of
    // the signal.
    connect(labels, &QPushButton::clicked, this,
            [this] { Q_EMIT pageRequested(SettingsSections::Section::printingAndLabels); });
    printing_->addRows({labels});
    devices_ = section(page, QStringLiteral("devices"), W::kGrey, textOf(&L::settingsDevices));
    QPushButton* clock = pageRow(devices_, QStringLiteral("clockDeviceRow"), QStringLiteral("schedule"),
                                 textOf(&L::settingsClockDevice), textOf(&L::settingsClockDeviceDesc));
    connect(clock, &QPushButton::clicked, this, [this] { Q_EMIT pageRequested(SettingsSections::Section::devices); });
    devices_->addRows({clock});
}

// Builds the framed block with the reset button. The button erases nothing by itself: it emits
// resetRequested, and the receiver has to do the confirming and the work.
QWidget* GeneralSettingsTab::buildDangerZone(QWidget* page)
{
    dangerZone_ = new QFrame(page);
    dangerZone_->setObjectName(QStringLiteral("dangerZone"));
    dangerZone_->setStyleSheet(
        QStringLiteral("#dangerZone { background: rgba(211, 47, 47, 22); border: 1px solid #D32F2F;"
                       " border-radius: 12px; }"
                       "#dangerZone QLabel { background: transparent; border: none; }"
                       "#dangerZone QLabel#dangerTitle { color: #D32F2F; }"
                       "#dangerZone QPushButton { background: #D32F2F; color: white; }"
                       "#dangerZone QPushButton:hover { background: #E53935; }"));
    auto* mark = W::icon(dangerZone_, QStringLiteral("warning"), 22, W::kRed);
    auto* title = translatedLabel(translators_, dangerZone_, textOf(&L::dangerZone));
    title->setObjectName(QStringLiteral("dangerTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    auto* warning = translatedLabel(translators_, dangerZone_, textOf(&L::resetAllTransactionsWarning));
    auto* reset = new QPushButton(dangerZone_);
    reset->setObjectName(QStringLiteral("resetAppDataButton"));
    reset->setIcon(MaterialIcons::icon(QStringLiteral("delete_forever"), 18, Qt::white));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setMinimumHeight(40);
    onTexts([reset](Texts texts) { reset->setText(texts->resetAllAppData()); });
    connect(reset, &QPushButton::clicked, this, &GeneralSettingsTab::resetRequested);
    Column{Row{mark, Stretched{title, 1}}, warning, reset}.margins(20, 16, 20, 16).spacing(10).attachTo(dangerZone_);
    // Hidden from the start, so the reset button appears only after setDangerZoneShown(true).
    // setForm() leaves this state alone.
    dangerZone_->hide();
    return dangerZone_;
}

// Runs the stored functions first, then the show methods whose texts also depend on form_, and the
// alignment last, once the rebuilt rows are in place. The contents of the input fields are not
// touched, so unsaved typing survives a change of language.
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
    // A change of direction counts as well as one of language, because the arrows and the
    // alignment depend on it.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QScrollArea::changeEvent(event);
}

// Replaces everything the fields hold, including edits not yet read through form(). The state is
// stored first, since the show methods at the end work from form_ and not from the parameter.
void GeneralSettingsTab::setForm(const SettingsFormState& form)
{
    form_ = form;
    business_.name->setText(form.businessName);
    business_.address->setPlainText(form.businessAddress);
    business_.phone->setText(form.businessPhone);
    business_.email->setText(form.businessEmail);
    // Must be set before showZatca() below, which reads the number from this field and not from
    // form_.
    business_.vat->setText(form.vatNumber);
    tax_.rate->setText(form.taxRate);
    receiptFooter_->setPlainText(form.receiptFooter);
    // The two links are only shown here, not edited, so form() does not read them back.
    websiteLink_->setText(form.websiteShown());
    supportLink_->setText(form.supportEmailShown());
    scale_.prefixes->setText(form.scalePrefixes);
    scale_.codeDigits->setText(form.productCodeDigits);
    scale_.weightDigits->setText(form.weightDigits);
    scale_.weightDivisor->setText(form.weightDivisor);
    tax_.included->setChecked(form.taxIncluded);
    tax_.enabled->setChecked(form.taxEnabled);
    tax_.zatca->setChecked(form.zatca);
    scale_.enabled->setChecked(form.barcodeScale);
    // Asked again on every call, so a page registered after the tab was built gets its card at the
    // next setForm().
    printing_->setVisible(static_cast<bool>(SettingsSections::pageOf(SettingsSections::Section::printingAndLabels)));
    devices_->setVisible(static_cast<bool>(SettingsSections::pageOf(SettingsSections::Section::devices)));
    showLogo();
    showCountry();
    showCompanyProfile();
    showTaxes();
    showZatca();
    // Called directly because toggled is emitted only when the state changes. The box starts
    // unchecked, so a first form with the scale off would send no signal and leave the fields
    // visible.
    showScaleFields();
    LeadingAlignment::apply(this);
}

// Starts from a copy of form_, so values without an input field here, such as the logo path, the
// country and the ERP's taxes, come through unchanged. The texts are taken over without checking.
// form_ itself is not updated, so the show methods go on using what was last set.
SettingsFormState GeneralSettingsTab::form() const
{
    SettingsFormState form = form_;
    form.businessName = business_.name->text();
    form.businessAddress = business_.address->toPlainText();
    form.businessPhone = business_.phone->text();
    form.businessEmail = business_.email->text();
    form.vatNumber = business_.vat->text();
    form.taxRate = tax_.rate->text();
    form.receiptFooter = receiptFooter_->toPlainText();
    form.scalePrefixes = scale_.prefixes->text();
    form.productCodeDigits = scale_.codeDigits->text();
    form.weightDigits = scale_.weightDigits->text();
    form.weightDivisor = scale_.weightDivisor->text();
    form.taxIncluded = tax_.included->isChecked();
    form.taxEnabled = tax_.enabled->isChecked();
    form.zatca = tax_.zatca->isChecked();
    form.barcodeScale = scale_.enabled->isChecked();
    return form;
}

// Changes this one value and leaves the other fields alone, so typed text is kept where a full
// setForm() would overwrite it. The ZATCA part is redrawn too, as the form decides about it from
// the state that has just changed.
void GeneralSettingsTab::setCountry(const CountryCurrency& country)
{
    form_.country = country;
    showCountry();
    showZatca();
    LeadingAlignment::apply(this);
}

// Like setCountry(), this updates form_ directly, so the next form() carries the new path.
void GeneralSettingsTab::setLogoPath(const QString& path)
{
    form_.logoPath = path;
    showLogo();
}

void GeneralSettingsTab::setDangerZoneShown(bool shown) { dangerZone_->setVisible(shown); }

void GeneralSettingsTab::showLogo()
{
    // No path and a file that cannot be read both end as a null picture, and both fall back to the
    // icon for adding a photo.
    const QPixmap picture = form_.logoPath ? roundLogo(*form_.logoPath, 80, devicePixelRatioF()) : QPixmap();
    logo_->setIcon(picture.isNull() ? MaterialIcons::icon(QStringLiteral("add_a_photo"), 32, W::kBlue)
                                    : QIcon(picture));
    // The size follows the choice: the picture fills the 80 pixel button, while the fallback icon
    // stays at 32 in the middle of the circle.
    logo_->setIconSize(picture.isNull() ? QSize(32, 32) : QSize(80, 80));
}

// Draws the country row and the currency card from form_. It runs after a new form, a new country
// and a change of language, so it sets visibility both ways rather than only hiding.
void GeneralSettingsTab::showCountry()
{
    const AppLocalizations* texts = &AppLocalizations::in(this);
    const bool fromErp = form_.countryFromErp();
    country_.erp->setVisible(fromErp);
    country_.selector->setVisible(!fromErp);
    if (fromErp) country_.erpValue->setText(form_.erpCountryLine());
    // Without a country the button shows the prompt to select one, so the row is never blank.
    country_.value->setText(form_.countryLine().value_or(texts->selectACountry()));
    const auto currency = form_.currency();
    country_.currencyCard->setVisible(currency.has_value());
    // The card is already hidden at this point, so its old text can stay until there is a currency
    // again.
    if (!currency) return;
    // Makes one line each for code, name, symbol and source. The name is optional: with it the
    // card has four lines, without it three.
    QStringList lines{texts->settingsCurrencyCode(currency->code)};
    if (currency->name) lines << texts->settingsCurrencyName(*currency->name);
    lines << texts->settingsCurrencySymbol(currency->symbol)
          << (currency->fromErp ? texts->settingsSourceOdoo() : texts->settingsSourceLocalDefault());
    country_.currencyLines->setText(lines.join(QLatin1Char('\n')));
}

void GeneralSettingsTab::showCompanyProfile()
{
    const bool fromErp = form_.hasCompanyProfile();
    business_.local->setVisible(!fromErp);
    business_.erp->setVisible(fromErp);
    // Emptied before the early return, so that rows of an earlier profile do not remain when a
    // form without one is set, and rows are not doubled when the profile is shown again.
    W::clearLayout(business_.erpRows);
    if (!fromErp) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    auto* banner = new QFrame(business_.erp);
    banner->setObjectName(QStringLiteral("odooBanner"));
    banner->setStyleSheet(
        QStringLiteral("#odooBanner { background: rgba(25, 118, 210, 25); border-radius: 8px; }"
                       "#odooBanner QLabel { background: transparent; }"));
    Row{Aligned{W::icon(banner, QStringLiteral("cloud"), 20, W::kBlue), Qt::AlignTop},
        Stretched{W::label(banner, texts->settingsCompanyFromOdoo()), 1}}
        .margins(12, 10, 12, 10)
        .attachTo(banner);
    business_.erpRows->addWidget(banner);
    // The rows keep the order companyRows() gives; blank ones are included and get their note in
    // readOnlyRow().
    for (const auto& row : form_.companyRows()) business_.erpRows->addWidget(readOnlyRow(business_.erp, texts, row));
}

// Used by the label's stored function and by showTaxes(). The answer depends on form_ as well as
// on the language, so running it on a change of language alone would leave the old rule standing
// after a new form.
QString GeneralSettingsTab::taxRuleText(Texts texts) const
{
    // With the ERP's taxes each product is charged its own; the default
    // rate serves a till without them.
    return form_.taxesFromErp() ? texts->settingsTaxFromOdooDesc() : texts->settingsTaxDefaultRateDesc();
}

// Switches between the ERP's taxes and the default rate. The values of the hidden box and field
// are kept, and form() still returns them.
void GeneralSettingsTab::showTaxes()
{
    const bool fromErp = form_.taxesFromErp();
    const AppLocalizations* texts = &AppLocalizations::in(this);
    tax_.rule->setText(taxRuleText(texts));
    tax_.enabled->setVisible(!fromErp);
    tax_.rateBox->setVisible(!fromErp);
    tax_.erpTaxes->setVisible(fromErp);
    // The rows are made anew each time; without emptying the layout first, every new form or
    // change of language would add the same taxes again.
    W::clearLayout(tax_.erpTaxRows);
    for (const ErpSaleTax& tax : form_.saleTaxes) tax_.erpTaxRows->addWidget(erpTaxRow(tax_.erpTaxes, texts, tax));
}

void GeneralSettingsTab::showZatca()
{
    tax_.zatcaPart->setVisible(form_.showZatcaSection());
    W::clearLayout(tax_.zatcaBadgeSlot);
    // The number comes from the field, so the badge reflects what stands there at the time of the
    // call. When the form yields no badge the slot stays empty.
    if (const auto badge = form_.zatcaBadge(business_.vat->text()))
        tax_.zatcaBadgeSlot->addWidget(new ZatcaIntegrationBadge(badge->companyName, badge->vat, tax_.zatcaPart));
}

// Reads the box rather than form_, so it gives the right answer both for a click by the user and
// for a value set by setForm().
void GeneralSettingsTab::showScaleFields() { scale_.fields->setVisible(scale_.enabled->isChecked()); }

// Searches the whole tab by object name and gives null when no line field bears it. The names set
// in the build methods are therefore the keys for this and the lookups below; renaming a widget
// there breaks its callers without a compile error.
QLineEdit* GeneralSettingsTab::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

// Only the parameters tell this lookup from the textArea() that builds a field.
QPlainTextEdit* GeneralSettingsTab::textArea(const QString& objectName) const
{
    return findChild<QPlainTextEdit*>(objectName);
}

QCheckBox* GeneralSettingsTab::checkBox(const QString& objectName) const { return findChild<QCheckBox*>(objectName); }

QPushButton* GeneralSettingsTab::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

// Matches a widget of whatever type, so it also finds containers such as "zatcaPart" or
// "scaleFields" that the typed lookups above cannot return.
QWidget* GeneralSettingsTab::part(const QString& objectName) const { return findChild<QWidget*>(objectName); }
