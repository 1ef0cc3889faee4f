#pragma once

#include "core/settings/settings_form_state.h"
#include "ui/settings/settings_sections.h"

#include <QScrollArea>
#include <functional>
#include <vector>

class AppLocalizations;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLayout;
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
// what each part shows of them is the form state's. Its choices (the
// country, the logo) go through the screen, which owns the dialogs.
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
    using TextOf = std::function<QString(Texts)>;

    // The country section: the ERP's locked country or the selector, then
    // the currency card.
    struct CountryPart {
        QWidget* erp = nullptr;
        QLabel* erpValue = nullptr;
        QPushButton* selector = nullptr;
        QLabel* value = nullptr;
        QWidget* currencyCard = nullptr;
        QLabel* currencyLines = nullptr;
    };
    // The tax section: the ERP's taxes or the default rate, the ZATCA part.
    struct TaxPart {
        QLabel* rule = nullptr;
        QWidget* erpTaxes = nullptr;
        QVBoxLayout* erpTaxRows = nullptr;
        QCheckBox* enabled = nullptr;
        QWidget* rateBox = nullptr;
        QLineEdit* rate = nullptr;
        QCheckBox* included = nullptr;
        QWidget* zatcaPart = nullptr;
        QVBoxLayout* zatcaBadgeSlot = nullptr;
        QCheckBox* zatca = nullptr;
    };
    struct ScalePart {
        QCheckBox* enabled = nullptr;
        QWidget* fields = nullptr;
        QLineEdit* prefixes = nullptr;
        QLineEdit* codeDigits = nullptr;
        QLineEdit* weightDigits = nullptr;
        QLineEdit* weightDivisor = nullptr;
    };
    // The business section: the local fields, or the ERP's read-only rows.
    struct BusinessPart {
        QWidget* local = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* vat = nullptr;
        QPlainTextEdit* address = nullptr;
        QLineEdit* phone = nullptr;
        QLineEdit* email = nullptr;
        QWidget* erp = nullptr;
        QBoxLayout* erpRows = nullptr;
    };

    void build();
    QPushButton* buildLogo(QWidget* page);
    QWidget* buildCountry(QWidget* page);
    QWidget* buildTaxes(QWidget* page);
    QWidget* buildZatca(QWidget* parent);
    QWidget* buildScale(QWidget* page);
    QWidget* buildScaleFields(QWidget* parent);
    QWidget* buildBusiness(QWidget* page);
    QWidget* buildSupport(QWidget* page);
    QWidget* buildReceipt(QWidget* page);
    QWidget* buildTests(QWidget* page);
    void buildPages(QWidget* page);
    QWidget* buildDangerZone(QWidget* page);
    void retranslate();
    // Runs apply now and at every change of language.
    void onTexts(std::function<void(Texts)> apply);
    QLabel* chevronIcon(QWidget* parent);
    // A caption over a line edit with a leading icon; edit is the new field.
    QLayout* lineField(QLineEdit*& edit, QWidget* parent, const QString& name, const QString& icon, TextOf label);
    QLayout* textArea(QPlainTextEdit*& edit, QWidget* parent, const QString& name, const QString& icon, int lines,
                      int spacing, TextOf label);
    SettingsSection* section(QWidget* page, const QString& icon, const QColor& color, TextOf title);
    QPushButton* pageRow(QWidget* parent, const QString& name, const QString& icon, TextOf title, TextOf line);
    // The line that says how tax is charged, for the taxes the form shows.
    QString taxRuleText(Texts texts) const;
    void showLogo();
    void showCountry();
    void showCompanyProfile();
    void showTaxes();
    void showZatca();
    void showScaleFields();

    SettingsFormState form_;
    std::vector<std::function<void(Texts)>> translators_;

    QPushButton* logo_ = nullptr;
    CountryPart country_;
    TaxPart tax_;
    ScalePart scale_;
    BusinessPart business_;
    QPushButton* websiteLink_ = nullptr;
    QPushButton* supportLink_ = nullptr;
    QPlainTextEdit* receiptFooter_ = nullptr;
    SettingsSection* printing_ = nullptr;
    SettingsSection* devices_ = nullptr;
    QWidget* dangerZone_ = nullptr;
};
