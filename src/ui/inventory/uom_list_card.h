#pragma once

#include "core/common/json.h"

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

// One row of the unit screens' lists: an icon, a title, a line under it,
// and the edit and delete buttons, for one unit or unit category record.
class UomListCard : public QFrame {
    Q_OBJECT
public:
    UomListCard(const Json& record, const QString& icon, const QString& title, const QString& line,
                QWidget* parent = nullptr);

    const Json& record() const { return record_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* lineLabel() const { return line_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }

Q_SIGNALS:
    void editRequested(const Json& record);
    void deleteRequested(const Json& record);

private:
    Json record_;
    QLabel* title_;
    QLabel* line_;
    QToolButton* edit_;
    QToolButton* delete_;
};
