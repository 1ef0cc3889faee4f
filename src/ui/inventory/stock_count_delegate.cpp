/*
 * Paints the cells of the stock count by hand and supplies the line edit that stands over a Count
 * cell. Painting reads the model's display text, plus its raw number where the sign decides the
 * tint. Typing runs the other way: each edit emits commitData, the view answers with setModelData,
 * and the model decides whether the text becomes the count. The drawn box and the editor take
 * their geometry from one helper, so the field covers the outline it replaces.
 */
#include "ui/inventory/stock_count_delegate.h"

#include "ui/catalog/catalog_look.h"
#include "ui/inventory/stock_count_model.h"
#include "ui/widgets/bidi_text.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

namespace {

// The box a count or a difference stands in, inside its cell.
QRectF stockCountBox(const QRect& cell) { return QRectF(cell.adjusted(8, 12, -8, -12)); }

// The tint follows the number as it is written, not its exact value. A difference of 0.004 or
// -0.004 is written "0.00" and stays grey, while 0.01 is green and -0.01 is red.
QColor differenceColor(double difference)
{
    if (StockCountModel::twoDecimals(difference) == QLatin1String("0.00") || difference == 0.0)
        return CatalogLook::kGrey;
    return difference > 0 ? CatalogLook::kGreen : CatalogLook::kRed;
}

}  // namespace

QSize StockCountDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width stays what the base class works out from the text; the height is fixed. A cell 60
    // high leaves a box of 36 after the insets of 12 above and below.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
}

// Draws the whole cell without calling the base class, so selection, hover and focus get no look
// of their own here. The painter's state is saved once at the top, and both ways out, the early
// return for the good's column and the end, have to restore it.
void StockCountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(option.rect, colors.card);
    painter->setPen(colors.divider);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const int column = index.column();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (column == StockCountModel::kGood) {
        const QRect area = option.rect.adjusted(12, 8, -12, -8);
        const QString code = index.data(StockCountModel::CodeRole).toString();
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(colors.text);
        // The text is cut with the metrics of the bold font it is drawn in; those of the normal
        // font would measure it too narrow and let long names run past the cell.
        const QFontMetrics metrics(bold);
        // Without a code the name is centred in the whole area. With one it takes the upper half:
        // a cell 60 high gives an area of 44, so 22 for the name and 22 for the code.
        const QRect nameRect(area.left(), area.top(), area.width(), code.isEmpty() ? area.height() : area.height() / 2);
        painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, area.width()));
        if (!code.isEmpty()) {
            QFont small = option.font;
            small.setPointSizeF(option.font.pointSizeF() * 0.85);
            painter->setFont(small);
            painter->setPen(colors.secondaryText);
            const QRect codeRect(area.left(), area.top() + area.height() / 2, area.width(), area.height() / 2);
            painter->drawText(
                codeRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                QFontMetrics(small).elidedText(BidiText::leftToRight(code), Qt::ElideRight, area.width()));
        }
        painter->restore();
        return;
    }
    const QRectF box = stockCountBox(option.rect);
    QFont font = option.font;
    if (column == StockCountModel::kCount) {
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        painter->fillPath(path, colors.fieldFill);
        QColor outline = colors.secondaryText;
        outline.setAlphaF(0.6);
        painter->setPen(QPen(outline, 1));
        painter->drawPath(path);
        painter->setPen(colors.text);
    } else if (column == StockCountModel::kDifference) {
        // Takes the number from ValueRole rather than from the text, which is rounded and carries
        // a sign even at zero.
        const QColor tint = differenceColor(index.data(StockCountModel::ValueRole).toDouble());
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        // The fill is a copy of the tint, so thinning it to 12% leaves the outline and the text at
        // full strength.
        QColor fill = tint;
        fill.setAlphaF(0.12);
        painter->fillPath(path, fill);
        painter->setPen(QPen(tint, 1));
        painter->drawPath(path);
        font.setBold(true);
        painter->setPen(tint);
    } else {
        painter->setPen(colors.text);
    }
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, BidiText::leftToRight(text));
    painter->restore();
}

// A null editor keeps the other columns from being edited. The field listens to textEdited, which
// fires for the user's typing and not for setText, so filling the field in setEditorData does not
// commit back to the model. The cast is needed because this method is const and the signal is not.
QWidget* StockCountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != StockCountModel::kCount) return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("countField"));
    editor->setAlignment(Qt::AlignCenter);
    editor->setLayoutDirection(Qt::LeftToRight);
    editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The pattern also lets through unfinished text such as "", "-" or ".", so a number can be
    // typed from its first character; the model refuses these until they parse. The validator
    // belongs to the editor and goes with it.
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*[.]?[0-9]*")), editor));
    // Every change reaches the count at once, not only when the field is left.
    connect(editor, &QLineEdit::textEdited, this,
            [this, editor] { Q_EMIT const_cast<StockCountDelegate*>(this)->commitData(editor); });
    return editor;
}

// The view may call this again while the field is open, so it must not disturb typing. A field
// whose number equals the count is left alone: "7.0" for a count of 7 does not turn into "7.00".
// Unfinished text such as "-" has no number but is marked as modified, and stays too. An untouched
// field is filled and selected, so the first key replaces the old count.
void StockCountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field) return;
    // A field holding what was typed keeps it while it stands for the count.
    bool typed = false;
    const double shown = field->text().toDouble(&typed);
    if (typed && shown == index.data(StockCountModel::ValueRole).toDouble()) return;
    if (field->isModified()) return;
    field->setText(index.data(Qt::EditRole).toString());
    field->selectAll();
}

// Passes the raw text on and ignores the answer: when the model refuses it, the count keeps its
// last value and the field keeps what was typed.
void StockCountDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* field = qobject_cast<QLineEdit*>(editor)) model->setData(index, field->text(), Qt::EditRole);
}

void StockCountDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    editor->setGeometry(stockCountBox(option.rect).toRect());
}
