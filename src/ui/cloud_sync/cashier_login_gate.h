#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

// The first page of the application, behind the update guard: decides once
// per creation what this till shows. While it asks the secure store whether
// the till is enrolled (off the UI thread) it shows a turning ring; then an
// enrolled till shows the cloud cashier sign-in, any other the enrolment
// screen, from which the user enrols (and goes on to the cashier sign-in) or
// chooses the local sign-in. A secure store that cannot be read is not taken
// for a till that is not enrolled: the gate shows its error with "Retry",
// never the local sign-in.
//
// A till whose enrolment changes while the gate is shown keeps its page
// until the gate is made again (a return to the root, a restart). Once the
// user has chosen the local sign-in, a gate made again for this run (after a
// sign-out) shows the local sign-in, not the enrolment screen; an enrolled
// till still shows the cashier sign-in. Without the cloud paths registered
// every till signs in locally at once.
class CashierLoginGate : public QWidget {
    Q_OBJECT
public:
    using LanguageCallback = std::function<void(const QString& languageCode)>;
    using LocalSignIn = std::function<QWidget*()>;
    using Action = std::function<void()>;

    // What the cloud till puts behind the gate, registered once by the
    // application.
    struct CloudPaths {
        // Whether a machine token is stored; throws when the secure store
        // cannot be read. Runs off the UI thread, reaching services only.
        std::function<bool()> isEnrolled;
        // The enrolment screen, given what it calls once the till is enrolled
        // and when the user chooses the local sign-in.
        std::function<QWidget*(Action onEnrolled, Action onContinueLocally)> enrolment;
        // The cloud cashier sign-in, given the language switch.
        std::function<QWidget*(LanguageCallback)> cashierLogin;
    };

    enum class Page { loading, unreadable, enrolment, cashierLogin, localSignIn };

    CashierLoginGate(LocalSignIn localSignIn, LanguageCallback setLocale, QWidget* parent = nullptr);
    ~CashierLoginGate() override;

    static void setCloudPaths(CloudPaths paths);

    Page page() const { return page_; }
    QWidget* current() const;
    // The unreadable store's error and its retry (null on other pages).
    QLabel* errorText() const { return errorText_; }
    QPushButton* retryButton() const { return retry_; }

private:
    void checkEnrollment();
    // Shows the page the three flags (and an unreadable store) call for.
    void decide();
    void showPage(Page page, QWidget* widget);
    QWidget* unreadablePage(const QString& error);

    LocalSignIn localSignIn_;
    LanguageCallback setLocale_;
    QStackedLayout* stack_;
    Page page_ = Page::loading;
    bool loading_ = true;
    bool enrolled_ = false;
    bool continueLocally_ = false;
    std::optional<QString> storeError_;
    QLabel* errorText_ = nullptr;
    QPushButton* retry_ = nullptr;
};
