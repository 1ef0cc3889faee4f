#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class CurrencyFormat;
class QLabel;
class QLineEdit;
class QPushButton;
class UserService;
struct PosSession;

// The open dialog of the shift selection screen and the shift list: the
// signed-in user's name (read-only) and the opening cash. Confirming checks
// the opening cash and gives the request below; without a signed-in user it
// refuses ("Sign in before opening a session."). Cancelling (or Escape)
// gives none. A click outside the dialog leaves it open.
class SessionSelectionOpenDialog : public QDialog {
    Q_OBJECT
public:
    struct Result {
        // PosSessionService::generateSessionName of the user name, made when confirmed.
        QString name;
        // The signed-in user's id.
        long long userId = 0;
        QString userName;
        double cashBalance = 0;
    };

    static constexpr const char* kSignInFirst = "Sign in before opening a session.";

    SessionSelectionOpenDialog(UserService& users, CurrencyFormat& currency, QWidget* parent = nullptr);

    // The open of a shift as both screens ask for it. Once the cloud has no
    // shift of this branch still open (OpenShiftGuards), opens the dialog
    // over the screen and hands it to shown; once it is confirmed and the
    // cashier sign-in lets it go on, hands the new shift (opened now) to
    // done. A stop at any step hands none. The dialog deletes itself when
    // closed; nothing is called once the screen is gone.
    static void openShift(UserService& users, CurrencyFormat& currency, QWidget* screen,
                          std::function<void(SessionSelectionOpenDialog*)> shown,
                          std::function<void(std::optional<PosSession>)> done);

    // The request of a confirmed dialog; none before or after a cancel.
    const std::optional<Result>& result() const { return result_; }

    QLineEdit* userNameField() const { return userName_; }
    QLineEdit* openingCashField() const { return openingCash_; }
    // The check's message under the opening cash; empty while it passes.
    QString openingCashError() const;
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    // The dialog over the screen; done as for openShift.
    static SessionSelectionOpenDialog* askForShift(UserService& users, CurrencyFormat& currency, QWidget* screen,
                                                   std::function<void(std::optional<PosSession>)> done);

    void confirm();
    // The message of a failed check, empty when the text is a usable amount.
    QString check(const QString& text) const;

    UserService& users_;
    QLineEdit* userName_;
    QLineEdit* openingCash_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* confirm_;
    std::optional<Result> result_;
};
