#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class SimpleDatabaseService;

// The one-button set-up of the unit categories (UomInitialization): it
// checks whether any category is stored and, when none is, offers to add the
// standard ones and give every unit without a category the Unit category.
// After a check that failed it offers the check again, never the set-up
// over a table it could not read. Its texts are English in every language.
// The check and the set-up run off the UI thread.
class UomInitializationScreen : public QWidget {
    Q_OBJECT
public:
    explicit UomInitializationScreen(SimpleDatabaseService& store, QWidget* parent = nullptr);
    // Waits for a check or set-up still running: it uses the store.
    ~UomInitializationScreen() override;

    bool initialized() const { return initialized_; }
    bool loading() const { return loading_; }
    QString status() const { return status_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* readyLabel() const { return ready_; }
    QPushButton* initializeButton() const { return initialize_; }
    QPushButton* checkAgainButton() const { return checkAgain_; }
    QPushButton* goBackButton() const { return goBack_; }

    void checkStatus();
    void initialize();

Q_SIGNALS:
    // A check or the set-up has ended.
    void settled();

private:
    void build();
    void buildButtons();
    QWidget* buildInfo();
    void showState();
    void settle(const QString& status);

    SimpleDatabaseService& store_;
    bool initialized_ = false;
    bool loading_ = false;
    bool checkFailed_ = false;
    QString status_ = QStringLiteral("Not initialized");
    QFuture<void> work_;
    QLabel* icon_;
    QLabel* statusLabel_;
    QWidget* spinner_;
    QLabel* ready_;
    QPushButton* initialize_;
    QPushButton* checkAgain_;
    QPushButton* goBack_;
};
