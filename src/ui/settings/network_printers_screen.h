#pragma once

#include "core/printing/network_printer.h"
#include "ui/widgets/list_pages.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class ConfirmationDialog;
class NetworkPrinterDialog;
class NetworkPrinterService;
class PrintQueue;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The back-office page on which the network printers are listed, added,
// edited, tested and deleted, one card each in stored order. A connection
// test runs on the print queue; its answer is shown only while the page is.
class NetworkPrintersScreen : public QWidget {
    Q_OBJECT
public:
    NetworkPrintersScreen(NetworkPrinterService& printers, PrintQueue& queue, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::vector<NetworkPrinter>& printers() const { return printers_; }
    QPushButton* newButton() const { return new_; }
    QToolButton* refreshButton() const { return refresh_; }
    QList<QFrame*> cards() const { return cards_; }
    // The empty state, or null while printers are listed.
    QWidget* emptyState() const;
    // The dialogs open now, or null.
    NetworkPrinterDialog* printerDialog() const;
    ConfirmationDialog* deleteDialog() const;

    // The card menu's entries.
    void editPrinter(const NetworkPrinter& printer) { showPrinterDialog(printer); }
    void testConnection(const NetworkPrinter& printer);
    void deletePrinter(const NetworkPrinter& printer);

Q_SIGNALS:
    void loaded();
    void testEnded(bool ok);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void loadPrinters();
    void showPrinters();
    void showPrinterDialog(const std::optional<NetworkPrinter>& printer = std::nullopt);
    QFrame* card(const NetworkPrinter& printer);

    NetworkPrinterService& service_;
    PrintQueue& queue_;
    std::vector<NetworkPrinter> printers_;
    bool loading_ = true;

    QPushButton* new_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ListPages::Empty empty_;
    QVBoxLayout* list_ = nullptr;
    QList<QFrame*> cards_;
    QPointer<NetworkPrinterDialog> dialog_;
    QPointer<ConfirmationDialog> deleteDialog_;
};
