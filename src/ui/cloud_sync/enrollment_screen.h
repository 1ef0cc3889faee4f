#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class CloudEnrollment;
class QLabel;
class QLineEdit;
class QPushButton;

// The page a till that is not enrolled opens on: enrol this machine with the
// one-time code from the operator console, or go on to the local sign-in.
// The enrolment runs off the UI thread ("Enroll" or Enter in the code field,
// one at a time); on success the catalogue pull, the stock pull and one sync
// round start without being waited for, and onEnrolled is called. A failure
// shows "Enrollment failed: " and its text and keeps the code typed; the
// routine has undone what it stored. A code the cloud has as used already
// (its answer to this till's own enrolment may have been lost on the way,
// spending the code) also says so, in the user's language, and asks for a
// new code. The code goes to the cloud only: it is neither logged nor kept
// once the call is over.
//
// Its texts follow the interface's language, and change with it.
class EnrollmentScreen : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    static constexpr const char* kCodeRequired = "Enrollment code is required";
    static constexpr const char* kFailedPrefix = "Enrollment failed: ";

    EnrollmentScreen(CloudEnrollment& enrollment, Action onEnrolled, Action onContinueLocally,
                     QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }
    QLineEdit* codeField() const { return code_; }
    BusyButton* enrollButton() const { return enroll_; }
    QPushButton* localSignInButton() const { return local_; }
    // The error box's text (hidden while no error is set).
    QLabel* errorText() const { return error_; }
    // Under it, what a spent code means (hidden for other errors).
    QLabel* hintText() const { return hint_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildPage();
    void buildCard();
    void buildErrorBox();
    void buildButtons();
    void retranslate();
    void enroll();
    void setBusy(bool busy);
    // Shows "Enrollment failed: " and the message (and the hint under it).
    void failed(const QString& message, const QString& hint = QString());
    void setError(const QString& text, const QString& hint = QString());

    CloudEnrollment& enrollment_;
    Action onEnrolled_;
    Action onContinueLocally_;
    bool busy_ = false;
    QWidget* card_;
    QLabel* intro_;
    QLabel* caption_;
    QLineEdit* code_;
    QWidget* errorBox_;
    QLabel* error_;
    QLabel* hint_;
    BusyButton* enroll_;
    QPushButton* local_;
};
