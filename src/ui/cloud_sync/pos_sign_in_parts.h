#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BrandMark;
class PosButton;
class PosSignInState;
class PosText;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QScrollArea;

// The parts of the cashier sign-in page (PosSignInScreen), each drawn from
// the page's state (PosSignInState) in the copy of its language.

// The kit's colours for what the page draws with the platform's widgets, in
// both themes: the application's style sheet does not reach below it.
namespace PosSignInLook {
QString styleSheet();
QPalette palette(QPalette base);
// A scroll area of the page: no frame, no horizontal bar, and no focus of
// its own (a click beside the fields leaves the keys where they are).
QScrollArea* scrollArea(QWidget* parent);
}  // namespace PosSignInLook

// A widget filled with one colour: the poster band, the offline band, the
// rules between parts. With a green strip, the band ends in it.
class PosSignInBand : public QWidget {
public:
    PosSignInBand(const QColor& fill, int greenStrip, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    int strip_;
};

// The top of the page: the masthead (the mark, the product and its edition,
// terminal and store, the build line) over the poster band with the
// edition's tagline.
class PosSignInTop : public QWidget {
public:
    explicit PosSignInTop(QWidget* parent = nullptr);

    void showState(const PosSignInState& state);
    // The tagline is smaller in one column.
    void setTwoColumns(bool twoColumns);
    // The build line runs left to right: its place at the end follows the page.
    void followDirection();

    BrandMark* mark() const { return mark_; }
    QString identity() const;
    QString build() const;
    QWidget* buildLineWidget() const;

private:
    QWidget* buildMasthead();
    QWidget* buildPoster();

    BrandMark* mark_ = nullptr;
    PosText* productName_ = nullptr;
    PosText* editionLabel_ = nullptr;
    PosText* identityLine_ = nullptr;
    PosText* buildLine_ = nullptr;
    QBoxLayout* end_ = nullptr;
    QLabel* tagline_ = nullptr;
};

// The form: the connection line, the remembered cashier's card or the fresh
// form's heading, hint and e-mail, the password with Show, remember me, the
// submit button, the error, the ways between the two forms and the
// language segment. What its buttons do is the page's.
class PosSignInForm : public QWidget {
public:
    struct Actions {
        std::function<void()> submit;
        // The fresh form (true) or the remembered one.
        std::function<void(bool fresh)> switchTo;
        std::function<void(const QString& languageCode)> language;
    };

    PosSignInForm(Actions actions, QWidget* parent = nullptr);

    // Shows the state's form; when it switched, its first field takes the keys.
    void showForm(const PosSignInState& state, bool switched);
    // The lines drawn from the inputs: the connection, the card, the hint.
    void showState(const PosSignInState& state);
    void showBusyAndError(const PosSignInState& state);
    // The language segment highlights the page's direction.
    void followDirection();
    // The field the form's keys start in.
    QLineEdit* firstField(bool fresh) const;

    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    PosButton* showPasswordButton() const { return showPassword_; }
    QCheckBox* rememberBox() const { return remember_; }
    PosButton* submitButton() const { return submit_; }
    PosButton* useAnotherAccountButton() const { return useAnother_; }
    PosButton* backToRememberedButton() const { return backToRemembered_; }
    PosButton* englishButton() const { return english_; }
    PosButton* arabicButton() const { return arabic_; }
    QString connectionText() const { return connectionText_; }
    QString errorText() const;
    QString rememberedInitial() const;
    QString rememberedName() const;
    QString rememberedMeta() const;

private:
    // Each part of the form on the form's inner column.
    QWidget* buildRememberedCard(QWidget* form);
    QWidget* buildEmail(QWidget* form);
    QWidget* buildPassword(QWidget* form);
    QWidget* buildError(QWidget* form);
    QLayout* buildFooter(QWidget* form);
    void showConnection(const PosSignInState& state);

    Actions actions_;
    bool showingPassword_ = false;
    QBoxLayout* connectionHost_ = nullptr;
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
};

// The ledger panel: the shift left open (when, by whom, orders, taken and
// drafts) and the backend (the web console, terminal, store) with the
// ledger's promise.
class PosSignInLedger : public QWidget {
public:
    explicit PosSignInLedger(QWidget* parent = nullptr);

    void showState(const PosSignInState& state);
    // Its edges: wider in one column, to line up with the form's.
    void setSide(int side);

    // A value by its label as shown; none for a row the panel does not hold.
    std::optional<QString> value(const QString& label) const;
    QWidget* valueWidget(const QString& label) const;
    // Empty without an open shift.
    QString openedLine() const;

private:
    QBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QHash<QString, PosText*> values_;
    PosText* opened_ = nullptr;
};
