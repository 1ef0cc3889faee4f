#pragma once

#include "core/printing/network_printer.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class NetworkPrinterService;
class PrintQueue;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form of one network printer: a new one, or the one given to edit.
// Add or Save stores it and accepts; a failed write keeps the form open and
// shows its error. An address that is neither an IP address nor a host name,
// or a port outside 1 to 65535, is refused under its field, on save and
// before a test. When editing, Test Printer tries the values typed (saved or
// not) on the print queue; the answer is shown only while the form is up.
class NetworkPrinterDialog : public QDialog {
    Q_OBJECT
public:
    NetworkPrinterDialog(NetworkPrinterService& printers, PrintQueue& queue, std::optional<NetworkPrinter> printer,
                         QWidget* parent = nullptr);

    // The printer the fields describe (the edited one's id; no dates).
    NetworkPrinter typedPrinter() const;

    QLineEdit* nameField() const { return name_; }
    QLineEdit* addressField() const { return address_; }
    QLineEdit* portField() const { return port_; }
    QComboBox* paperWidthChoice() const { return paperWidth_; }
    QCheckBox* activeSwitch() const { return active_; }
    QPushButton* saveButton() const { return save_; }
    // Null for a new printer.
    QPushButton* testButton() const { return test_; }
    // The test choice dialog open now, or null.
    QDialog* testChoice() const;

Q_SIGNALS:
    // After a connection test or a test page has answered.
    void testEnded(bool ok);

private:
    void save();
    // Shows the refusals under the fields; true when the address and port can be used.
    bool checkAddress();
    void showTestChoice();
    void runTest(bool page);

    NetworkPrinterService& printers_;
    PrintQueue& queue_;
    std::optional<NetworkPrinter> edited_;
    QLineEdit* name_;
    QLineEdit* address_;
    QLabel* addressError_;
    QLineEdit* port_;
    QLabel* portError_;
    QComboBox* paperWidth_;
    QPlainTextEdit* description_;
    QCheckBox* active_;
    QPushButton* save_;
    QPushButton* test_ = nullptr;
    // Null once the choice is gone (a QPointer: the choice may go while this
    // dialog is being destroyed, its children first).
    QPointer<QDialog> testChoice_;
};
