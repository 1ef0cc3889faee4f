#pragma once

#include "core/common/json.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class CatalogCardList;
class ConfirmationDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SimpleDatabaseService;
class UomCategoryDialog;
class UomListCard;

// The unit categories: a search over both names, sorted by sequence,
// adding, editing and deleting them. Each change is one locked
// read-change-write of the category table (UomCategoryStore). Deleting a
// category leaves its units as they are.
class UomCategoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit UomCategoryScreen(SimpleDatabaseService& store, QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    const std::vector<Json>& shownCategories() const { return shown_; }
    QList<UomListCard*> cards() const;
    QLineEdit* searchField() const;
    QLabel* emptyTitle() const;
    QLabel* emptyLine() const;
    QPushButton* newButton() const { return new_; }
    QToolButton* refreshButton() const { return refresh_; }
    UomCategoryDialog* openDialog() const;
    ConfirmationDialog* openConfirmation() const;

    void loadCategories();
    void showCategoryDialog(const std::optional<Json>& category);
    void deleteCategory(const Json& category);

Q_SIGNALS:
    void categoriesLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void filterCategories();
    void showList();
    void saveCategory(std::optional<long long> id, const QString& name, const QString& nameAr, int sequence);

    SimpleDatabaseService& store_;
    std::vector<Json> all_;
    std::vector<Json> shown_;
    bool loading_ = true;
    QPushButton* new_;
    QToolButton* refresh_;
    CatalogCardList* view_;
    QPointer<UomCategoryDialog> dialog_;
    QPointer<ConfirmationDialog> confirmation_;
};
