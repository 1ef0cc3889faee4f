#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QStackedLayout;

// The sign-in gate of the home page: asks once whether this till is
// enrolled with the cloud service. An enrolled till signs its cashier in
// through the cloud; any other till goes to the local sign-in.
class CashierLoginGate : public QWidget {
    Q_OBJECT
public:
    using LanguageCallback = std::function<void(const QString& languageCode)>;
    using LocalSignIn = std::function<QWidget*()>;
    using CloudSignIn = std::function<QWidget*(LanguageCallback)>;

    CashierLoginGate(LocalSignIn localSignIn, LanguageCallback setLocale, QWidget* parent = nullptr);

    // The cloud cashier sign-in of an enrolled till, registered by the cloud
    // sync; without it every till signs in locally.
    static void setCloudSignIn(CloudSignIn builder);

    QWidget* current() const;

private:
    QStackedLayout* stack_;
};
