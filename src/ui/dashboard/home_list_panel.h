#pragma once

#include "core/common/json.h"
#include "ui/dashboard/home_look.h"

#include <QFuture>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QTableWidget;
class QToolButton;

// What the dashboard's two list panels share: a card with its title, a
// refresh button and a table of rows read off the UI thread, when the panel
// is first shown and on each press of refresh (which keeps the table in
// place meanwhile); a failed read is logged with its own words and keeps the
// rows shown. The panel of a kind fills in the table.
class HomeListPanel : public QWidget {
    Q_OBJECT
public:
    // Waits for the read still running.
    ~HomeListPanel() override;

    bool isLoading() const { return loading_; }
    const std::vector<Json>& rows() const { return rows_; }
    QTableWidget* table() const { return panel_.table; }
    QToolButton* refreshButton() const { return panel_.refresh; }
    QLabel* emptyLabel() const { return panel_.empty; }

    // Reads the rows again, unless a read is running.
    void reload();

Q_SIGNALS:
    // A read has ended.
    void loaded();

protected:
    // read runs off the UI thread and must not touch the panel.
    HomeListPanel(const QString& name, int columns, bool stretchLast, std::function<std::vector<Json>()> read,
                  QString failure, QWidget* parent);

    // Shows rows() in the table (and the right page).
    virtual void showRows() = 0;
    // Shows the page that fits: the ring, the table or the empty text.
    void showPage();

    void showEvent(QShowEvent* event) override;

    HomeLook::Panel panel_;
    std::vector<Json> rows_;

private:
    std::function<std::vector<Json>()> read_;
    QString failure_;
    bool started_ = false;
    bool loading_ = true;
    bool reading_ = false;
    std::vector<QFuture<void>> reads_;
};
