#pragma once

#include "core/delivery/delivery_man.h"

#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class BusyDialog;
class QLineEdit;
class QPushButton;
class ServiceManCreation;

// "Add Service Man": the name (required) and phone of a new service man.
class ServiceManDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServiceManDialog(QWidget* parent = nullptr);

    QString name() const;
    QString phone() const;
    QLineEdit* nameField() const { return name_; }
    QLineEdit* phoneField() const { return phone_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* name_;
    QLineEdit* phone_;
    QPushButton* create_;
    QPushButton* cancel_;
};

// A service man made in the ERP from the till: the dialog, the operation
// recorded and sent, a ring while the ERP is asked every 1.5 s for up to
// 20 s (on the program's clock), then what came of it. Gives the new
// service man once the ERP made him; none when cancelled, refused, or not
// confirmed in time (he then comes with the next catalogue pull). Lives as
// a child of the screen that opened it: when the screen goes, nothing more
// is shown and done is not called.
class AddServiceManFlow : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<DeliveryMan>)>;
    // Runs then after the pause, on context's thread while context lives; a
    // timer by default.
    using Wait = std::function<void(std::chrono::milliseconds pause, QObject* context, std::function<void()> then)>;

    static AddServiceManFlow* start(QWidget* screen, ServiceManCreation& creation, Done done, Wait wait = {});

private:
    AddServiceManFlow(QWidget* screen, ServiceManCreation& creation, Done done, Wait wait);
    void ask();
    void record(const QString& name, const QString& phone);
    void waitForErp();
    void pollOnce();
    void finish(std::optional<DeliveryMan> man, const QString& title, const QString& text);

    QWidget* screen_;
    ServiceManCreation& creation_;
    Done done_;
    Wait wait_;
    QString clientOpId_;
    QString name_;
    QString phone_;
    QDateTime started_;
    QPointer<BusyDialog> busy_;
};
