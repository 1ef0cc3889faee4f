#pragma once

#include "core/common/json.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

// One attribute on the attributes screen: its type, name and required tag,
// and, once expanded, its values with the edit and delete buttons.
class AttributeCard : public QFrame {
    Q_OBJECT
public:
    AttributeCard(const Json& attribute, QWidget* parent = nullptr);

    const Json& attribute() const { return attribute_; }
    bool expanded() const;
    void setExpanded(bool expanded);

    QToolButton* expandButton() const { return expand_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* typeBadge() const { return type_; }
    QLabel* requiredTag() const { return required_; }

Q_SIGNALS:
    void editRequested(const Json& attribute);
    void deleteRequested(const Json& attribute);

private:
    Json attribute_;
    QToolButton* expand_;
    QLabel* type_;
    QLabel* required_ = nullptr;
    QWidget* content_;
    QPushButton* edit_;
    QPushButton* delete_;
};
