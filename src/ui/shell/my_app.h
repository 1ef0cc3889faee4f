#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class LocalizationsScope;
class MainWindow;
class Navigator;
class NotificationService;
class PreferencesStore;
class ScreenService;
class QWidget;

// The root of the user interface: the window's page stack with its home
// route, the theme of the current mode, and the language the user chose
// last (language_code), with Arabic laid out right to left in Noto Kufi
// Arabic; the fields that the mouse wheel turns take it only with the
// focus (WheelFocusGuard). Changing the language or the theme redraws in place: the pages on
// the stack stay.
class MyApp : public QObject {
    Q_OBJECT
public:
    // Builds the home route "/"; called afresh at every return home.
    using HomeBuilder = std::function<QWidget*(MyApp& app)>;

    // The screen's measures go to screen once the home is drawn.
    MyApp(MainWindow& window, NotificationService& notifications, PreferencesStore& preferences, ScreenService& screen,
          HomeBuilder home, QObject* parent = nullptr);
    ~MyApp() override;

    // Reads the saved language, puts on the theme and shows the home.
    void start();

    // Stores the language code under language_code and switches every
    // screen to it. When the store fails the language stays as it was.
    void setLocale(const QString& languageCode);

    QString languageCode() const { return languageCode_; }
    bool isArabic() const { return languageCode_ == QStringLiteral("ar"); }
    Navigator* navigator() const { return navigator_; }
    NotificationService& notifications() const { return notifications_; }

private:
    void applyLook();

    MainWindow& window_;
    NotificationService& notifications_;
    PreferencesStore& preferences_;
    ScreenService& screen_;
    HomeBuilder home_;
    std::optional<QString> chosen_;
    QString languageCode_ = QStringLiteral("en");
    QPointer<LocalizationsScope> scope_;
    Navigator* navigator_ = nullptr;
};
