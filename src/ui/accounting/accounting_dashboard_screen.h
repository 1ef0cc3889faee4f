#pragma once

#include "core/common/async_task.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <vector>

class AccountingReportService;
class QBoxLayout;
class CurrencyFormat;
class QFrame;
class QLabel;
class QStackedWidget;
class QToolButton;

// The accounting application's first page: six figures of the till's own
// ledger on cards that are not buttons: income, expense and net profit over
// all time, and the asset, liability and equity totals of the balance sheet as
// of now, under a notice that these are operational figures and that the ERP
// keeps the books of record. It only reads, off the UI thread, on creation
// and from its refresh button.
class AccountingDashboardScreen : public QWidget {
    Q_OBJECT
public:
    // The six figures, 0 until the first load ends.
    struct Figures {
        double income = 0;
        double expense = 0;
        double netProfit = 0;
        double assets = 0;
        double liabilities = 0;
        double equity = 0;
    };

    AccountingDashboardScreen(AccountingReportService& reports, CurrencyFormat& currency, QWidget* parent = nullptr);
    // Waits for a load still running: it reads the services this screen was given.
    ~AccountingDashboardScreen() override;

    bool isLoading() const { return loading_; }
    const Figures& figures() const { return figures_; }
    QToolButton* refreshButton() const { return refresh_; }
    // The card of a figure by its name ("income", "expense", "netProfit",
    // "assets", "liabilities", "equity"), and the amount it shows.
    QFrame* card(const QString& name) const;
    QLabel* amountLabel(const QString& name) const;

    // The amount as the cards write it: "," between thousands, "." and two
    // decimals, after the symbol and one blank; a minus sign goes in front of
    // the symbol.
    static QString cardAmount(double amount, const QString& symbol);

    // Reads the figures again (the refresh button does this).
    void reload();

Q_SIGNALS:
    // Each load has ended, with its figures or its failure shown.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Card {
        QString name;
        QString icon;
        QColor color;
        QString (*titleText)(const QObject* context) = nullptr;
        QFrame* frame = nullptr;
        QLabel* glyph = nullptr;
        QLabel* title = nullptr;
        QLabel* amount = nullptr;
    };

    void build();
    QFrame* buildBar(QWidget* content);
    void buildNotice(QWidget* column);
    // Three cards side by side, or one above the other where the screen is
    // too narrow for their amounts.
    QWidget* cardRow(std::initializer_list<const char*> names, QWidget* parent);
    void retranslate();
    void showFigures();
    void arrangeRows();
    void paintCard(Card& card, const QColor& color);
    const Card* find(const QString& name) const;

    AccountingReportService& reports_;
    CurrencyFormat& currency_;
    Figures figures_;
    bool loading_ = true;
    AsyncTask running_;

    QStackedWidget* pages_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QFrame* notice_ = nullptr;
    QLabel* noticeText_ = nullptr;
    QLabel* profitHeading_ = nullptr;
    QLabel* sheetHeading_ = nullptr;
    std::vector<Card> cards_;
    std::vector<QBoxLayout*> cardRows_;
};
