#pragma once

#include "core/payments/payment_line.h"
#include "core/payments/payment_method.h"
#include "core/printing/network_printer.h"

#include <QFuture>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class CheckoutPayment;
class CurrencyFormat;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The payment dialog's methods: a tile per offered method, three to a row,
// the chosen one marked, and a note on the tiles of methods that need a
// customer; with none offered, the words that say so and, where the dialog
// has one, the way to the payment methods screen.
class PaymentMethodTiles : public QWidget {
public:
    // chosen runs with the position of the tile pressed; leave closes the
    // dialog before the way to the methods screen opens it.
    PaymentMethodTiles(std::function<void(int index)> chosen, std::function<void()> leave, QWidget* parent);

    // The tiles of payment's methods, its chosen one marked; hasCustomer
    // says which note a method that needs a customer shows.
    void redraw(const CheckoutPayment& payment, bool hasCustomer);
    // The words shown while no method is offered (empty: the usual ones),
    // and what opens the methods screen (none: it is not offered); shown
    // now when offered is true.
    void setHelp(const QString& text, std::function<void()> open, bool offered);

    const std::vector<QPushButton*>& tiles() const { return tiles_; }
    QLabel* emptyLabel() const { return none_; }
    QPushButton* openButton() const { return open_; }

private:
    std::function<void(int index)> chosen_;
    std::function<void()> help_;
    QGridLayout* grid_;
    std::vector<QPushButton*> tiles_;
    QLabel* none_;
    QPushButton* open_;
};

// The payment dialog's split: its title and the button that opens the split
// dialog ("Split" or the count of lines to edit), the hint while there is no
// split, else its lines with their amounts.
class PaymentSplitCard : public QWidget {
public:
    PaymentSplitCard(const CurrencyFormat& currency, std::function<void()> open, QWidget* parent);

    void redraw(const std::vector<PaymentLine>& lines);
    QPushButton* button() const { return button_; }

private:
    const CurrencyFormat& currency_;
    QFrame* card_;
    QPushButton* button_;
    QLabel* hint_;
    QVBoxLayout* lines_;
};

// The payment dialog's printer line, shown while receipt printing is on:
// the network printer by name and address when one is used, else the
// system's printer. It holds what was read of the printer settings.
class LocalPrinterService;
class NetworkPrinterService;

class PaymentPrinterRow : public QWidget {
public:
    // What was read of the printer settings, off the UI thread.
    struct Info {
        bool enabled = false;
        bool network = false;
        bool hasPrinters = false;
        std::optional<NetworkPrinter> printer;
        std::optional<QString> error;
    };

    explicit PaymentPrinterRow(QWidget* parent);

    // Reads the printer settings off the UI thread, shows them and then runs
    // done; the returned future ends when the read has.
    QFuture<void> load(LocalPrinterService& printer, NetworkPrinterService& network, std::function<void()> done);
    void setInfo(Info info);
    const Info& info() const { return info_; }
    bool isLoaded() const { return loaded_; }
    QLabel* bar() const { return bar_; }

private:
    Info info_;
    bool loaded_ = false;
    QLabel* bar_;
};
