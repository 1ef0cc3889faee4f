#pragma once

#include <QStyledItemDelegate>
#include <functional>

class CurrencyFormat;
struct PosSession;

// Paints the shift list's cards, one per row of SessionListModel: the name
// in bold with the user name beneath and the state label at the end edge
// (green for an open shift, grey otherwise), the start and stop times, the
// opening and closing cash, and for an open shift a full-width red "Close
// Session" button. A click on that button asks for the close; a click
// anywhere else on the card asks for the details.
class SessionCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMargin = 8;

    // The label of a state in the language of the screen.
    using StateLabel = std::function<QString(const QString& state)>;

    SessionCardDelegate(CurrencyFormat& currency, StateLabel stateLabel, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the close button of an open shift's card stands in the row rect.
    static QRect closeButtonRect(const QRect& rowRect);
    // The texts of the card ("Opening:" and the amount...), for the view's owner.
    void setTexts(QString opening, QString closing, QString close);

Q_SIGNALS:
    void closeRequested(int row);
    void detailsRequested(int row);

private:
    CurrencyFormat& currency_;
    StateLabel stateLabel_;
    QString opening_ = QStringLiteral("Opening:");
    QString closing_ = QStringLiteral("Closing:");
    QString close_ = QStringLiteral("Close Session");
};
