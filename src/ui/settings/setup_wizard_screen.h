#pragma once

#include "ui/settings/file_pickers.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class PreferencesStore;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class SettingsService;
class UserService;

// The product template and CSV import page of the setup wizard, filled in
// by the application with the catalogue's template file and CSV import; while
// it is not, the wizard has no such page.
struct ProductImportStep {
    // The text of the product template file; throws PosError when there is none.
    std::function<QString()> templateText;
    // Imports the products of a CSV file and answers the message to show.
    // Blocks (it runs off the UI thread).
    std::function<QString(const QString& csvPath)> importFile;
};

// The first-run guide of the back office: a welcome, the company details,
// the administrator's password, the payment methods, the product import
// (when it is registered) and a closing page. Finishing or skipping it
// stores setup_wizard_shown, after which it is not offered again.
//
// Every field it shows is saved: the company page writes each of its fields
// when Next is pressed, and the password page sets the signed-in
// administrator's password for real (typed twice, stored hashed). The
// password page is shown only to a signed-in administrator. Its texts are
// English in both languages, so it is laid out left to right.
class SetupWizardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kShownKey = "setup_wizard_shown";
    static constexpr const char* kTemplateName = "product_template.csv";

    enum class Page { intro, company, admin, payments, import, done };

    struct Services {
        SettingsService& settings;
        PreferencesStore& preferences;
        UserService& users;
        FilePickers pickers;
    };

    // Fills in the import page (none removes it).
    static void registerProductImport(std::optional<ProductImportStep> step);
    // Whether the wizard is still to be offered: setup_wizard_shown is not true.
    static bool isDue(const PreferencesStore& preferences);

    SetupWizardScreen(Services services, std::function<void()> onComplete, std::function<void()> onSkip,
                      QWidget* parent = nullptr);

    const QList<Page>& pages() const { return pages_; }
    Page currentPage() const { return pages_.at(current_); }
    // The progress bar's value over its maximum, as shown.
    int progressValue() const;
    int progressMaximum() const;

    void nextPage();
    void previousPage();
    void finishWizard();
    void skipWizard();

    // Tests.
    QLineEdit* field(const QString& objectName) const;
    QPlainTextEdit* textArea(const QString& objectName) const;
    QPushButton* button(const QString& objectName) const;

Q_SIGNALS:
    // The company page's save has ended.
    void companySaveFinished(bool saved);
    // The password page's change has ended.
    void passwordFinished(bool changed);
    // The template was written, or failed.
    void templateFinished(bool saved);
    // The product import has ended.
    void importFinished();

private:
    QWidget* buildIntro();
    QWidget* buildCompany();
    QWidget* buildAdmin();
    QWidget* buildPayments();
    QWidget* buildImport();
    QWidget* buildDone();
    void showPage(int index);
    void saveCompanyData();
    void updateAdminPassword();
    void downloadTemplate();
    void uploadCsv();
    void pickLogo();
    void setBusy(bool busy);
    void message(const QString& text, bool good);
    void close(const std::function<void()>& callback);

    Services services_;
    std::function<void()> onComplete_;
    std::function<void()> onSkip_;
    std::optional<ProductImportStep> import_;
    QList<Page> pages_;
    int current_ = 0;
    std::optional<QString> logoPath_;

    QStackedWidget* stack_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* logo_ = nullptr;
};
