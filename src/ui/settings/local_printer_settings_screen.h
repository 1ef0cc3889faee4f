#pragma once

#include "core/common/json.h"
#include "core/printing/network_printer.h"
#include "core/printing/system_printer.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class LocalPrinterService;
class NetworkPrinterService;
class PrintQueue;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SettingsService;

// The back-office page on which the receipt printer of this till is set:
// printing on or off and after each payment, right-to-left receipts, shift
// reports as receipts, a system or a network printer and which one, the
// paper width and the copies. Nothing is stored until Save (or Test Print,
// which saves first). Save is offered only once the settings were read, so
// that a failed read never writes the defaults over the chosen printer.
// Listing the system printers and the test print run on the print queue;
// their answers are dropped when the page has gone.
class LocalPrinterSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // What the page holds while it is shown.
    struct State {
        bool enabled = false;
        bool autoPrint = false;
        int paperWidth = 80;  // 58, 80 or 210
        int copies = 1;       // 1 to 5
        std::optional<QString> printerName;
        bool useNetworkPrinter = false;
        std::optional<int> networkPrinterId;
        bool receiptRtl = false;
        bool reportsAsReceipts = false;

        // From the stored row and the two preferences.
        static State fromStored(const Json& row, bool receiptRtl, const QString& printerType);
        // The row Save writes: its seven keys in their order.
        Json row() const;
    };

    static constexpr int kMinCopies = 1;
    static constexpr int kMaxCopies = 5;

    LocalPrinterSettingsScreen(LocalPrinterService& printers, NetworkPrinterService& networkPrinters,
                               SettingsService& settings, PrintQueue& queue, QWidget* parent = nullptr);

    const State& state() const { return state_; }
    bool isLoading() const { return loading_; }
    bool settingsRead() const { return read_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* testPrintButton() const { return testPrint_; }
    QToolButton* refreshButton() const { return refresh_; }

Q_SIGNALS:
    // After each read of the settings (done or failed) and of the printer lists.
    void settingsLoaded();
    void printersLoaded();
    // After Save has run its steps (done or failed), and after a test print's answer.
    void saved();
    void testPrintEnded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildFrame();
    void retranslate();
    // Builds the cards of the state again.
    void showState();
    void loadSettings();
    void loadPrinters();
    // False when a step failed (its snack bar shown).
    bool saveSettings();
    void testPrint();
    // Changes the state and shows it.
    void change(const std::function<void(State&)>& edit);

    QWidget* localPrinterCard();
    QWidget* layoutCard();
    QWidget* printerTypeCard();
    QWidget* systemPrintersCard();
    QWidget* networkPrintersCard();
    QWidget* paperCard();
    QWidget* infoCard();

    LocalPrinterService& printers_;
    NetworkPrinterService& networkPrinters_;
    SettingsService& settings_;
    PrintQueue& queue_;
    State state_;
    bool loading_ = true;
    bool read_ = false;
    std::vector<SystemPrinter> systemPrinters_;
    std::vector<NetworkPrinter> activeNetworkPrinters_;

    QPushButton* save_ = nullptr;
    QPushButton* testPrint_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
};
