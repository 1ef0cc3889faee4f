/*
 * Builds the recurring parts of the product form and hands back pointers to them, so that callers
 * can set texts, connect signals and add children. Each widget belongs to the parent passed in or
 * to a frame made here, and Qt deletes it with that parent; the returned structs own nothing.
 * Titles, notes and buttons come without text, which the caller sets, and sets again when the
 * language changes.
 */
#include "ui/catalog/product_form_widgets.h"

#include "ui/catalog/catalog_look.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/widgets/material_icons.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ProductFormWidgets {

Card card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    // Set before the frame is first shown, because a Qt style sheet that selects on a property is
    // not applied again when the property changes later.
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    QLabel* title = label(frame, "title");
    column->addWidget(title);
    // Made without a parent; addLayout() hands it to the column, and widgets put into it become
    // children of the frame.
    auto* body = new QVBoxLayout;
    body->setSpacing(8);
    column->addLayout(body);
    return Card{frame, title, body};
}

ActionBar actionBar(QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setProperty("box", true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto* save = new QPushButton(bar);
    save->setObjectName(QStringLiteral("saveButton"));
    // Without the :disabled rule the first one would hold in that state too, and a Save that
    // cannot be pressed would look as if it could.
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                       "QPushButton:disabled { background: %2; color: rgba(255, 255, 255, 200); }")
                            .arg(CatalogLook::kBlue.name(), CatalogLook::css(CatalogLook::kBlue, 0.45)));
    auto* discard = new QPushButton(bar);
    discard->setObjectName(QStringLiteral("discardButton"));
    discard->setProperty("outlined", true);
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setProperty("plain", true);
    refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    refresh->setIconSize(QSize(20, 20));
    row->addWidget(save);
    row->addWidget(discard);
    // The stretch pushes refresh to the far end. Callers that add to `row` insert by index to stay
    // on the near side: Save is 0, Discard 1, the stretch 2.
    row->addStretch(1);
    row->addWidget(refresh);
    return ActionBar{bar, row, save, discard, refresh};
}

QLabel* label(QWidget* parent, const char* role)
{
    auto* l = new QLabel(parent);
    // By default Qt renders text that looks like HTML as markup, which would swallow parts of a
    // name. Wrapping below lets a long translation take a second line.
    l->setTextFormat(Qt::PlainText);
    l->setProperty("role", QString::fromLatin1(role));
    l->setWordWrap(true);
    return l;
}

QLineEdit* numberField(QWidget* parent, const char* objectName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    // Only a hint to on-screen keyboards; whoever reads the field has to check its text.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// Shows no currency symbol until the caller gives one to setPrefix().
PrefixedLineEdit* moneyField(QWidget* parent, const char* objectName)
{
    auto* field = new PrefixedLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

SwitchTile switchTile(QWidget* parent, const char* objectName)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = label(row, "fieldLabel");
    QLabel* subtitle = label(row, "secondary");
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto* toggle = new QCheckBox(row);
    toggle->setObjectName(QString::fromLatin1(objectName));
    // The texts take all the spare width and wrap within it, while the switch keeps its natural
    // size.
    layout->addLayout(texts, 1);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return SwitchTile{row, title, subtitle, toggle};
}

// Returns the row for placing and overwrites `text` with the new label, on which the caller sets
// the note.
QWidget* infoLine(QWidget* parent, QLabel*& text)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(row);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("info"), 16, CatalogLook::kBlue));
    text = label(row, "secondary");
    // Keeps the icon beside the first line when the note wraps.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

}  // namespace ProductFormWidgets

// The line for no vendors and the table both go in unhidden, so choosing which one shows is up to
// the caller.
ProductFormWidgets::Vendors ProductFormWidgets::vendors(QWidget* parent, QVBoxLayout* column, int columns,
                                                        const char* titleRole)
{
    Vendors parts{};
    auto* header = new QHBoxLayout;
    parts.title = label(parent, titleRole);
    parts.addLine = new QPushButton(parent);
    parts.addLine->setObjectName(QStringLiteral("addVendorLineButton"));
    parts.addLine->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, CatalogLook::kBlue));
    CatalogLook::tintTextButton(parts.addLine, CatalogLook::kBlue);
    header->addWidget(parts.title, 1);
    header->addWidget(parts.addLine);
    column->addLayout(header);
    parts.none = label(parent, "secondary");
    parts.none->setObjectName(QStringLiteral("noVendorsText"));
    parts.none->setAlignment(Qt::AlignCenter);
    column->addWidget(parts.none);
    parts.table = new QTableWidget(0, columns, parent);
    parts.table->setObjectName(QStringLiteral("vendorTable"));
    parts.table->verticalHeader()->hide();
    parts.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parts.table->setSelectionMode(QAbstractItemView::NoSelection);
    parts.table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the line above, which sets the mode of all columns and would undo this one.
    // `columns` must be at least 1.
    parts.table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    parts.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With no vertical scroll bar, the caller has to make the table tall enough for its rows.
    parts.table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(parts.table);
    return parts;
}

// Made once for each row, so the object name is shared; the caller places the button in its cell
// and connects it to its own line.
QToolButton* ProductFormWidgets::vendorDeleteButton(QTableWidget* table, const QColor& color)
{
    auto* remove = new QToolButton(table);
    remove->setObjectName(QStringLiteral("deleteVendorButton"));
    remove->setProperty("plain", true);
    remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, color));
    return remove;
}
