#pragma once

#include <QStyledItemDelegate>

// Draws one customer of the till's picker: the name in bold, the phone and
// e-mail under it when there are any, a check mark for the current choice
// and an edit button at the trailing edge. A tap on the edit button asks for
// the customer form (editRequested); a tap anywhere else chooses the row.
class PartnerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kButtonSize = 36;

    explicit PartnerRowDelegate(QObject* parent = nullptr);

    // Where the edit button of a row drawn in `rect` lies.
    static QRect editButtonRect(const QRect& rect, Qt::LayoutDirection direction);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void editRequested(const QModelIndex& index);
    void chosen(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
