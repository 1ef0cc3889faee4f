#pragma once

#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/cloud_seams/pos_terminal_identity.h"
#include "core/cloud_sync/pos_backend_facts.h"
#include "core/cloud_sync/pos_open_shift_summary.h"
#include "ui/pos_kit/pos_backend_state.h"
#include "ui/pos_kit/pos_enums.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BrandMark;
class PosButton;
class PosText;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// What the cashier login hands the sign-in page on every rebuild.
struct PosSignInInputs {
    PosTerminalIdentity identity;
    PosBackendState backend;
    PosEdition edition = PosEdition::retail;
    std::optional<PosRememberedCashier> remembered;
    std::optional<PosOpenShiftSummary> openShift;
    std::optional<PosBackendFacts> facts;
    std::optional<QString> error;
    bool busy = false;
};

// The page on which a cashier signs in to an enrolled till, drawn in the
// till's design kit: the terminal, the connection to the backend, the shift
// left open, and a form that is either fresh (e-mail, password, remember me)
// or remembered (the last cashier's card and a password). It holds no logic
// beyond the form: submitting hands e-mail, password and the remember choice
// to the caller, which signs in and tells the page through setInputs whether
// it is busy and which error to show.
//
// From 980 wide the form and the ledger panel stand side by side, each
// scrolling by itself; below that one column scrolls. Right to left in
// Arabic, except the e-mail field, the build line and the ledger values.
// The age of the last contact and the last-seen line are reckoned from the
// program's clock whenever the caller rebuilds the page.
//
// Threads: the UI thread.
class PosSignInScreen : public QWidget {
public:
    using Submit = std::function<void(const QString& email, const QString& password, bool remember)>;
    using LanguageCallback = std::function<void(const QString& languageCode)>;

    static constexpr int kTwoColumnWidth = 980;

    PosSignInScreen(PosSignInInputs inputs, Submit submit, LanguageCallback onLocaleChanged, QWidget* parent = nullptr);

    // The caller's rebuild: busy, error, backend state, a remembered cashier that arrived late.
    // Keeps the screen's own state (form, typed text, show password, remember).
    void setInputs(PosSignInInputs inputs);
    const PosSignInInputs& inputs() const { return inputs_; }

    // Which form is shown, and whether the two columns stand side by side.
    bool isFresh() const { return fresh_; }
    bool isTwoColumns() const { return twoColumns_; }
    // True when either field holds any text.
    bool typing() const;

    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    PosButton* showPasswordButton() const { return showPassword_; }
    QCheckBox* rememberBox() const { return remember_; }
    PosButton* submitButton() const { return submit_; }
    PosButton* useAnotherAccountButton() const { return useAnother_; }
    PosButton* backToRememberedButton() const { return backToRemembered_; }
    PosButton* englishButton() const { return english_; }
    PosButton* arabicButton() const { return arabic_; }
    // The connection line as read: the label and the age, or the offline
    // title and its explanation.
    QString connectionText() const;
    // The error under the form; empty when none is shown.
    QString errorText() const;
    // The remembered cashier's card: the initial, the name and the meta line.
    QString rememberedInitial() const;
    QString rememberedName() const;
    QString rememberedMeta() const;
    // The masthead's end: terminal and store, and the build line.
    QString mastheadIdentity() const;
    QString mastheadBuild() const;
    QWidget* buildLineWidget() const;
    BrandMark* mark() const { return mark_; }
    // The ledger panel's values by label ("Taken", "Odoo", …) as shown; none
    // for a row the panel does not hold.
    std::optional<QString> ledgerValue(const QString& label) const;
    // The ledger panel's opened line; empty without an open shift.
    QString openedLine() const;
    // The widget a value of the ledger is laid out in (for its direction).
    QWidget* ledgerValueWidget(const QString& label) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMasthead();
    QWidget* buildPoster();
    QWidget* buildForm();
    QWidget* buildLedger();
    void arrange(bool twoColumns);
    void showForm(bool fresh);
    void submitNow();
    void refreshMasthead();
    void refreshConnection();
    void refreshRemembered();
    void refreshBusyAndError();
    void refreshLedger();
    // What follows the page's direction: the language segment, the masthead's end.
    void refreshDirection();

    PosSignInInputs inputs_;
    Submit onSubmit_;
    LanguageCallback onLocaleChanged_;
    bool fresh_ = true;
    bool showingPassword_ = false;
    bool twoColumns_ = false;

    // The two arrangements: side by side, or one scrolling column.
    QStackedLayout* arrangements_ = nullptr;
    QWidget* sideBySide_ = nullptr;
    QVBoxLayout* sideBySideTop_ = nullptr;
    QScrollArea* formScroll_ = nullptr;
    QScrollArea* ledgerScroll_ = nullptr;
    QScrollArea* columnScroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* columnRule_ = nullptr;
    QWidget* endRule_ = nullptr;

    QWidget* top_ = nullptr;
    QWidget* formPane_ = nullptr;
    QWidget* ledgerPane_ = nullptr;

    BrandMark* mark_ = nullptr;
    PosText* productName_ = nullptr;
    PosText* editionLabel_ = nullptr;
    PosText* identityLine_ = nullptr;
    PosText* buildLine_ = nullptr;
    QVBoxLayout* mastheadEnd_ = nullptr;
    QLabel* tagline_ = nullptr;

    QVBoxLayout* connectionHost_ = nullptr;
    QWidget* connectionContent_ = nullptr;
    QString connectionText_;

    QWidget* rememberedCard_ = nullptr;
    QWidget* rememberedRule_ = nullptr;
    QWidget* initialSquare_ = nullptr;
    PosText* rememberedName_ = nullptr;
    PosText* rememberedMeta_ = nullptr;
    QWidget* freshHeading_ = nullptr;
    QLabel* freshHint_ = nullptr;
    QWidget* emailBlock_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* password_ = nullptr;
    PosButton* showPassword_ = nullptr;
    QCheckBox* remember_ = nullptr;
    PosButton* submit_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    PosButton* backToRemembered_ = nullptr;
    PosButton* useAnother_ = nullptr;
    PosButton* english_ = nullptr;
    PosButton* arabic_ = nullptr;

    QVBoxLayout* ledgerColumn_ = nullptr;
    QWidget* ledgerContent_ = nullptr;
    QHash<QString, PosText*> ledgerValues_;
    PosText* openedLine_ = nullptr;
};
