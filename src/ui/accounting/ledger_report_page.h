#pragma once

#include "core/common/json.h"

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class UserService;

// The page the ledger's reports share (balance sheet, profit and loss,
// general and partner ledger): a bar with the report's buttons at its start
// and a refresh button at its far end; room for a filter below it; and a body
// that shows a turning ring while the report loads, "No data available", the
// report's cards in a scrolling column, or, to a user without the accounting
// right, a refusal in place of the report.
//
// The screen that holds the page loads its report and hands the cards in.
class LedgerReportPage : public QWidget {
    Q_OBJECT
public:
    explicit LedgerReportPage(UserService& users, QWidget* parent = nullptr);

    // Whether the signed-in user holds the accounting right; when not, the
    // page shows the refusal and keeps it.
    bool mayOpen();
    bool showsDenied() const;

    // An outlined button with an icon, put at the bar's start after those before it.
    QPushButton* addBarButton(const QString& icon, const QString& objectName);
    // A widget at the bar's start after those before it (the page owns it).
    void addBarWidget(QWidget* widget);
    QToolButton* refreshButton() const { return refresh_; }
    // Puts a widget between the bar and the body (the page owns it).
    void addHeader(QWidget* header);

    void showLoading();
    bool isLoading() const { return loading_; }
    // Replaces the cards of the column (the page owns them) and shows them.
    void showCards(const QList<QWidget*>& cards);
    void showNoData();
    bool showsNoData() const;
    const QList<QWidget*>& cards() const { return cards_; }
    // Adds cards under those shown.
    void appendCards(const QList<QWidget*>& cards);
    QScrollArea* scrollArea() const { return scroll_; }
    // The column's spacing between cards (24 by default).
    void setCardSpacing(int spacing);

    // "Error: " and the message, in red.
    void showError(const QString& message);

    // A card of a report's section: the title in capitals and the total in
    // bold at 18 pixels, a rule, then a row per account of `rows` ({code,
    // name, balance}): "code - name" at the start, the balance at the end.
    static QFrame* sectionCard(const QString& objectName, const QString& title, double total, const Json& rows);
    // A label of a card (plain text).
    static QLabel* cardLabel(QWidget* parent, const QString& text, const char* objectName, int pixelSize = 0,
                             bool bold = false);

Q_SIGNALS:
    void refreshClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    UserService& users_;
    QVBoxLayout* column_;
    QHBoxLayout* barRow_;
    int barButtons_ = 0;
    QToolButton* refresh_;
    QStackedWidget* body_;
    QLabel* noData_;
    QLabel* denied_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QList<QWidget*> cards_;
    bool loading_ = true;
};
