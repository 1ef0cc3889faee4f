#pragma once

#include "core/common/json.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

class AccessDeniedPanel;
class AttributeCard;
class AttributeDialog;
class CatalogCardList;
class ConfirmationDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class SimpleDatabaseService;
class UserService;

// The list of product attributes (such as size or colour) from which the
// product template form builds variants, with a search, and their adding,
// editing and deleting. Managing attributes needs the attributes right,
// asked by every change as it runs.
class AttributesScreen : public QWidget {
    Q_OBJECT
public:
    AttributesScreen(SimpleDatabaseService& store, UserService& users, QWidget* parent = nullptr);

    bool accessDenied() const;
    const std::vector<Json>& attributes() const { return attributes_; }
    bool loading() const { return loading_; }
    QList<AttributeCard*> cards() const;
    QLineEdit* searchField() const;
    QPushButton* addButton() const { return add_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLabel* emptyText() const;
    // The dialog open now, if any.
    AttributeDialog* openDialog() const;
    ConfirmationDialog* openConfirmation() const;

    void loadAttributes();
    void showAttributeDialog(const std::optional<Json>& attribute);
    void deleteAttribute(const Json& attribute);

Q_SIGNALS:
    void attributesLoaded();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void retranslate();
    void showList();
    // The attributes right of the signed-in user; shows the refusal when missing.
    bool allowed();
    std::optional<QString> saveAttribute(const Json& record);

    SimpleDatabaseService& store_;
    UserService& users_;
    std::vector<Json> attributes_;
    bool loading_ = true;
    QStackedLayout* pages_;
    AccessDeniedPanel* denied_;
    QWidget* content_;
    QPushButton* add_;
    QToolButton* refresh_;
    CatalogCardList* view_;
    QPointer<AttributeDialog> dialog_;
    QPointer<ConfirmationDialog> confirmation_;
};
