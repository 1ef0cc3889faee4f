#pragma once

#include "ui/cloud_sync/pos_sign_in_state.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BrandMark;
class PosButton;
class PosSignInForm;
class PosSignInLedger;
class PosSignInTop;
class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QScrollArea;
class QStackedLayout;

// The page on which a cashier signs in to an enrolled till, drawn in the
// till's design kit: the terminal, the connection to the backend, the shift
// left open, and a form that is either fresh (e-mail, password, remember me)
// or remembered (the last cashier's card and a password). Its rules are its
// state's (PosSignInState); submitting hands e-mail, password and the
// remember choice to the caller, which signs in and tells the page through
// setInputs whether it is busy and which error to show.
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
    const PosSignInInputs& inputs() const { return state_.inputs(); }

    // Which form is shown, and whether the two columns stand side by side.
    bool isFresh() const { return state_.isFresh(); }
    bool isTwoColumns() const { return twoColumns_; }
    // True when either field holds any text.
    bool typing() const;

    QLineEdit* emailField() const;
    QLineEdit* passwordField() const;
    PosButton* showPasswordButton() const;
    QCheckBox* rememberBox() const;
    PosButton* submitButton() const;
    PosButton* useAnotherAccountButton() const;
    PosButton* backToRememberedButton() const;
    PosButton* englishButton() const;
    PosButton* arabicButton() const;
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
    BrandMark* mark() const;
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
    void buildArrangements();
    void arrange(bool twoColumns);
    // A way between the two forms: the password typed so far goes.
    void switchForm(bool fresh);
    void submitNow();
    void showState();
    // What follows the page's direction: the language segment, the masthead's end.
    void followDirection();

    PosSignInState state_;
    Submit onSubmit_;
    LanguageCallback onLocaleChanged_;
    bool twoColumns_ = false;

    PosSignInTop* top_ = nullptr;
    PosSignInForm* form_ = nullptr;
    PosSignInLedger* ledger_ = nullptr;

    // The two arrangements: side by side, or one scrolling column.
    QStackedLayout* arrangements_ = nullptr;
    QWidget* sideBySide_ = nullptr;
    QBoxLayout* sideBySideTop_ = nullptr;
    QScrollArea* formScroll_ = nullptr;
    QScrollArea* ledgerScroll_ = nullptr;
    QScrollArea* columnScroll_ = nullptr;
    QBoxLayout* column_ = nullptr;
    QWidget* columnRule_ = nullptr;
};
