#pragma once

#include "ui/shell/frame_services.h"
#include "ui/shell/menu_item.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The page the ledger's lists share (chart of accounts, journals, journal
// entries): an action bar with an add button and, at its far end, a refresh
// button; room for a header (a search field) below it; and a body that shows
// a turning ring while the list loads, "No data available" for an empty
// list, or the list's cards. Forms open as pages of their own in the
// accounting frame; deletions are confirmed in a "Confirm Delete" dialog.
//
// The screen that holds the page loads its rows and hands the cards in; the
// page never reads data itself.
class LedgerListPage : public QWidget {
    Q_OBJECT
public:
    // The menu id of the accounting application, whose top menus frame the forms.
    static constexpr const char* kApplicationId = "accounting_app";

    explicit LedgerListPage(QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QToolButton* refreshButton() const { return refresh_; }
    // The add button's text and icon.
    void setAddButton(const QString& text, const QString& icon = QStringLiteral("add"));
    // Puts a widget between the action bar and the body (the page owns it).
    void addHeader(QWidget* header);

    void showLoading();
    bool isLoading() const { return loading_; }
    // The cards in their order (the page owns them); "No data available"
    // when there are none.
    void showCards(const QList<QFrame*>& cards);
    const QList<QFrame*>& cards() const { return cards_; }
    bool showsNoData() const;
    // Adds cards under those shown (the next page of a list).
    void appendCards(const QList<QFrame*>& cards);
    QScrollArea* scrollArea() const { return scroll_; }

    // One card: a round badge (the first letter of a code, or an icon), the
    // title and below it the subtitle, then an edit and a delete button.
    struct Card {
        QColor badgeColor;
        QString badgeText;
        QString badgeIcon;
        QString title;
        QString subtitle;
    };
    QFrame* card(const Card& content, std::function<void()> edit, std::function<void()> remove);

    // Pushes `form` framed in the accounting application with `title` onto
    // the navigator that shows this page; the form is deleted when there is
    // none.
    void openForm(QWidget* form, MenuItem::TitleBuilder title, FrameServices frame);

    // "Confirm Delete", asking whether to delete `name`; `yes` runs when the
    // user confirms. One question at a time.
    void confirmDelete(const QString& name, std::function<void()> yes);
    ConfirmationDialog* deleteDialog() const { return deleteDialog_; }
    // Asks as confirmDelete does; on yes shows the ring, runs `remove` off
    // the UI thread, then `reload`; when it fails, `showAgain` and the error.
    void deleteAfterAsking(const QString& name, std::function<void()> remove, std::function<void()> reload,
                           std::function<void()> showAgain);
    // "Error: " and the message, in red.
    void showError(const QString& message);

Q_SIGNALS:
    void addClicked();
    void refreshClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QPushButton* add_;
    QToolButton* refresh_;
    QVBoxLayout* column_;
    QStackedWidget* body_;
    QLabel* noData_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QList<QFrame*> cards_;
    bool loading_ = true;
    QPointer<ConfirmationDialog> deleteDialog_;
};
