#pragma once

#include "core/common/json.h"

#include <QFrame>

class QLabel;
class QToolButton;

// One category on the categories screen: its name ("Unnamed" without one),
// its id, its kitchen printer when it has one, and the edit and delete
// buttons.
class CategoryCard : public QFrame {
    Q_OBJECT
public:
    // printerText: the printer line, empty when the category has no printer.
    CategoryCard(const Json& category, const QString& printerText, QWidget* parent = nullptr);

    const Json& category() const { return category_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* printerLabel() const { return printer_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }

    // The name a card shows for a row.
    static QString shownName(const Json& category);

Q_SIGNALS:
    void editRequested(const Json& category);
    void deleteRequested(const Json& category);

private:
    Json category_;
    QLabel* title_;
    QLabel* printer_ = nullptr;
    QToolButton* edit_;
    QToolButton* delete_;
};
