#pragma once

#include "ui/settings/settings_form_state.h"
#include "ui/settings/settings_sections.h"

#include <QScrollArea>
#include <functional>
#include <vector>

class AppLocalizations;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SettingsSection;

// The General tab of the settings screen: the company logo, then two
// columns of sections (country and currency, taxes and the weighed-barcode
// scale; business details, support links, the receipt footer, the test
// notifications and the pages of other areas), then the Danger Zone when the
// screen shows it. It holds the edited values until the screen saves them;
// its choices (the country, the logo) go through the screen, which owns the
// dialogs.
class GeneralSettingsTab : public QScrollArea {
    Q_OBJECT
public:
    explicit GeneralSettingsTab(QWidget* parent = nullptr);

    // Shows the values of a load; the sections follow it (the ERP company
    // profile, the ERP taxes, the ZATCA part, the scale fields).
    void setForm(const SettingsFormState& form);
    // The values as they are edited now.
    SettingsFormState form() const;

    void setCountry(const CountryCurrency& country);
    void setLogoPath(const QString& path);
    void setDangerZoneShown(bool shown);

    // Tests.
    QLineEdit* field(const QString& objectName) const;
    QPlainTextEdit* textArea(const QString& objectName) const;
    QCheckBox* checkBox(const QString& objectName) const;
    QPushButton* button(const QString& objectName) const;
    QWidget* part(const QString& objectName) const;

Q_SIGNALS:
    void logoRequested();
    void countryRequested();
    void linkRequested(const QString& url);
    void testNotificationsRequested();
    void resetRequested();
    void pageRequested(SettingsSections::Section section);

protected:
    void changeEvent(QEvent* event) override;

private:
    using Texts = const AppLocalizations*;

    void build();
    void retranslate();
    // Runs apply now and at every change of language.
    void onTexts(std::function<void(Texts)> apply);
    QLabel* translatedLabel(QWidget* parent, std::function<QString(Texts)> text, const char* role = nullptr);
    // The line that says how tax is charged, for the taxes the form shows.
    QString taxRuleText(Texts texts) const;
    QLineEdit* addLineField(QVBoxLayout* into, const QString& name, const QString& icon,
                            std::function<QString(Texts)> label);
    QPlainTextEdit* addTextArea(QVBoxLayout* into, const QString& name, const QString& icon, int lines,
                                std::function<QString(Texts)> label);
    SettingsSection* addSection(QVBoxLayout* column, const QString& icon, const QColor& color,
                                std::function<QString(Texts)> title);
    QPushButton* addPageRow(QVBoxLayout* into, const QString& name, const QString& icon,
                            std::function<QString(Texts)> title, std::function<QString(Texts)> line);
    void showLogo();
    void showCountry();
    void showCompanyProfile();
    void showTaxes();
    void showZatca();
    void showScaleFields();

    SettingsFormState form_;
    std::vector<std::function<void(Texts)>> translators_;

    QPushButton* logo_ = nullptr;
    QLabel* logoCaption_ = nullptr;
    QWidget* odooCountry_ = nullptr;
    QLabel* odooCountryValue_ = nullptr;
    QPushButton* countrySelector_ = nullptr;
    QLabel* countryValue_ = nullptr;
    QWidget* currencyCard_ = nullptr;
    QLabel* currencyLines_ = nullptr;
    QWidget* erpTaxes_ = nullptr;
    QVBoxLayout* erpTaxRows_ = nullptr;
    QWidget* taxRateBox_ = nullptr;
    QLineEdit* taxRate_ = nullptr;
    QCheckBox* taxIncluded_ = nullptr;
    QCheckBox* taxEnabled_ = nullptr;
    QLabel* taxRule_ = nullptr;
    QWidget* zatcaPart_ = nullptr;
    QVBoxLayout* zatcaBadgeSlot_ = nullptr;
    QCheckBox* zatca_ = nullptr;
    QCheckBox* scale_ = nullptr;
    QWidget* scaleFields_ = nullptr;
    QLineEdit* prefixes_ = nullptr;
    QLineEdit* codeDigits_ = nullptr;
    QLineEdit* weightDigits_ = nullptr;
    QLineEdit* weightDivisor_ = nullptr;
    QWidget* localBusiness_ = nullptr;
    QLineEdit* businessName_ = nullptr;
    QLineEdit* vatNumber_ = nullptr;
    QPlainTextEdit* businessAddress_ = nullptr;
    QLineEdit* businessPhone_ = nullptr;
    QLineEdit* businessEmail_ = nullptr;
    QWidget* odooBusiness_ = nullptr;
    QVBoxLayout* odooBusinessRows_ = nullptr;
    QPushButton* websiteLink_ = nullptr;
    QPushButton* supportLink_ = nullptr;
    QPlainTextEdit* receiptFooter_ = nullptr;
    SettingsSection* printing_ = nullptr;
    SettingsSection* devices_ = nullptr;
    QWidget* dangerZone_ = nullptr;
};
