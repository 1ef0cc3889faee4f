/*
 * Builds the shared pieces of the list screens as plain structs of pointers, with the widgets
 * owned by their Qt parents and not by the structs. A screen asks for a bar, a search panel or a
 * list, places it in its own layout and connects the buttons and the timer itself, since most
 * builders only set up looks and names. The import dialog is the exception: it takes callbacks and
 * runs them after closing. The template download reports its progress and outcome through snack
 * bars over the host.
 */
#include "ui/catalog/catalog_list_parts.h"

#include "core/common/pos_error.h"
#include "core/csv/csv_template_files.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

constexpr int kDownloadingMessageMs = 2000;
// Wide enough that the instructions wrap inside it, in either language.
constexpr int kImportDialogMinimumWidth = 480;

// Shared by both bars, so Refresh has the same object name and look in each; the click is left for
// the screen to connect.
QToolButton* catalogListRefreshButton(QWidget* bar)
{
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setProperty("plain", true);
    refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    refresh->setIconSize(QSize(20, 20));
    return refresh;
}

// Shows an icon alone, so the tooltip is what names the action.
QToolButton* catalogCardButton(const QString& icon, const QColor& color, const QString& tip, QWidget* card)
{
    auto* button = new QToolButton(card);
    button->setProperty("plain", true);
    button->setIcon(MaterialIcons::icon(icon, 20, color));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    return button;
}

}  // namespace

// The Import button gets its icon and name here but no text, which the screen has to set. Widgets
// inserted at index 1 of the row land between Import and the stretch.
CatalogListParts::Toolbar CatalogListParts::toolbar(QWidget* parent)
{
    Toolbar parts;
    parts.bar = new QFrame(parent);
    parts.bar->setProperty("box", true);
    parts.row = new QHBoxLayout(parts.bar);
    parts.row->setContentsMargins(16, 8, 16, 8);
    parts.row->setSpacing(8);
    parts.import = new QPushButton(parts.bar);
    parts.import->setObjectName(QStringLiteral("importButton"));
    parts.import->setProperty("outlined", true);
    parts.import->setIcon(MaterialIcons::icon(QStringLiteral("upload_file"), 18, CatalogLook::kBlue));
    parts.refresh = catalogListRefreshButton(parts.bar);
    parts.row->addWidget(parts.import);
    parts.row->addStretch(1);
    parts.row->addWidget(parts.refresh);
    return parts;
}

CatalogListParts::AddBar CatalogListParts::addBar(QWidget* parent, const QString& addName,
                                                  const std::function<void(AddBar&)>& between)
{
    AddBar parts;
    parts.bar = new QFrame(parent);
    parts.bar->setProperty("box", true);
    parts.row = new QHBoxLayout(parts.bar);
    parts.row->setContentsMargins(16, 8, 16, 8);
    parts.add = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white), QString(), parts.bar);
    parts.add->setObjectName(addName);
    parts.row->addWidget(parts.add);
    // At this moment the row holds only Add, so whatever the callback appends lands right after it
    // and before the stretch. Refresh is made afterwards to come last in the Tab order;
    // parts.refresh is therefore still null inside the callback.
    if (between) between(parts);
    parts.row->addStretch(1);
    parts.refresh = catalogListRefreshButton(parts.bar);
    parts.row->addWidget(parts.refresh);
    return parts;
}

QLabel* CatalogListParts::cardIcon(const QString& icon, QWidget* card)
{
    auto* label = new QLabel(card);
    label->setFixedSize(44, 44);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(MaterialIcons::pixmap(icon, 24, CatalogLook::kBlue));
    label->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(CatalogLook::css(CatalogLook::kBlue, 0.12)));
    return label;
}

CatalogListParts::CardActions CatalogListParts::cardActions(QFrame* card, QHBoxLayout* row)
{
    CardActions parts;
    parts.edit = catalogCardButton(QStringLiteral("edit"), CatalogLook::kBlue, L::in(card).paymentMethodsEdit(), card);
    parts.remove =
        catalogCardButton(QStringLiteral("delete"), CatalogLook::kRed, L::in(card).productTemplatesDelete(), card);
    row->addWidget(parts.edit);
    row->addWidget(parts.remove);
    // Applied once both buttons are in the row, so the alignment pass covers the card with them
    // included.
    LeadingAlignment::apply(card);
    return parts;
}

QPushButton* CatalogListParts::SearchPanel::addChip(const QString& objectName, const char* key, const QString& value,
                                                    std::function<void()> clicked) const
{
    auto* chip = new QPushButton(chipsHost);
    chip->setObjectName(objectName);
    chip->setCheckable(true);
    chip->setProperty("chip", true);
    chip->setProperty(key, value);
    // The chip is also the context of the connection, so the callback is released together with
    // it.
    QObject::connect(chip, &QPushButton::clicked, chip, std::move(clicked));
    // The stretch must remain the last item, as the index is counted from it: an empty row has
    // count 1 and the chip goes to 0; with two chips the count is 3 and the new one goes to 2.
    chipsRow->insertWidget(chipsRow->count() - 1, chip);
    return chip;
}

CatalogListParts::SearchPanel CatalogListParts::searchPanel(QWidget* parent, QObject* owner, const QString& fieldName,
                                                            int delayMs)
{
    SearchPanel parts;
    parts.panel = new QWidget(parent);
    auto* column = new QVBoxLayout(parts.panel);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    parts.field = new QLineEdit(parts.panel);
    parts.field->setObjectName(fieldName);
    parts.field->setClearButtonEnabled(true);
    parts.field->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                           QLineEdit::LeadingPosition);
    column->addWidget(parts.field);
    // The timer belongs to owner and not to the panel, so the two can have different lifetimes;
    // the screen connects its timeout to the actual search.
    parts.delay = new QTimer(owner);
    parts.delay->setSingleShot(true);
    parts.delay->setInterval(delayMs);
    // Starting a running timer restarts it, so a burst of typing gives one timeout after the last
    // change. With a delay of 300 ms, changes at 0, 100 and 200 ms fire once, at 500 ms. Setting
    // or clearing the text from code counts as a change too.
    QObject::connect(parts.field, &QLineEdit::textChanged, parts.delay, qOverload<>(&QTimer::start));

    auto* scroll = new QScrollArea(parts.panel);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    parts.chipsHost = new QWidget(scroll);
    parts.chipsRow = new QHBoxLayout(parts.chipsHost);
    parts.chipsRow->setContentsMargins(0, 0, 0, 0);
    parts.chipsRow->setSpacing(8);
    // Keeps the chips packed at the leading side; addChip() relies on this item being there and
    // last.
    parts.chipsRow->addStretch(1);
    scroll->setWidget(parts.chipsHost);
    // The height comes from a throwaway button's size hint, so it follows the current style and
    // font. The 14 pixels on top leave room beyond the chips: a hint of 32 gives a row of 46.
    scroll->setFixedHeight(QPushButton().sizeHint().height() + 14);
    column->addWidget(scroll);
    return parts;
}

// The view takes ownership of neither model nor delegate, so the caller must keep both alive for
// as long as the list uses them.
QListView* CatalogListParts::rows(QWidget* parent, const QString& objectName, QAbstractItemModel* model,
                                  QAbstractItemDelegate* delegate)
{
    auto* list = new QListView(parent);
    list->setObjectName(objectName);
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With scrolling by the pixel this step is counted in pixels, so one arrow step moves the list
    // by 24 of them and not by whole rows.
    list->verticalScrollBar()->setSingleStep(24);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

// Returns at once, without waiting for an answer. The dialog deletes itself after closing, so a
// caller must not hold on to the returned pointer beyond that.
QDialog* CatalogListParts::openImportDialog(QWidget* host, const ImportTexts& texts, std::function<void()> download,
                                            std::function<void()> select)
{
    auto* dialog = new QDialog(host);
    dialog->setObjectName(texts.objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts.title);
    CatalogLook::followTheme(dialog, texts.objectName, true);
    dialog->setMinimumWidth(kImportDialogMinimumWidth);
    auto* column = new QVBoxLayout(dialog);
    // Appends one wrapping paragraph to the column, so the order of the calls below is the order
    // on screen. A null role leaves the label without the property, as for the instructions.
    const auto text = [&](const QString& value, const char* role) {
        QLabel* label = PlainLabel::make(value, dialog);
        if (role) label->setProperty("role", QString::fromLatin1(role));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    text(texts.title, "title");
    text(texts.instructions, nullptr);
    text(L::in(host).requiredColumns(), "fieldLabel");
    text(texts.requiredColumns, "secondary");
    text(L::in(host).optionalColumns(), "fieldLabel");
    text(texts.optionalColumns, "secondary");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::in(host).cancel(), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    auto* downloadButton = new QPushButton(L::in(host).downloadTemplate(), dialog);
    downloadButton->setObjectName(QStringLiteral("downloadTemplateButton"));
    downloadButton->setProperty("outlined", true);
    downloadButton->setIcon(MaterialIcons::icon(QStringLiteral("download"), 18, CatalogLook::kBlue));
    auto* selectButton = new QPushButton(L::in(host).selectCsvFile(), dialog);
    selectButton->setObjectName(QStringLiteral("selectCsvFileButton"));
    selectButton->setIcon(MaterialIcons::icon(QStringLiteral("upload_file"), 18, Qt::white));
    selectButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(downloadButton);
    buttons->addWidget(selectButton);
    column->addLayout(buttons);
    LeadingAlignment::apply(dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog is accepted before the callback runs, so its modality no longer blocks host when
    // the callback shows something there. Its deletion is deferred, which lets this click handler
    // finish first. Select works the same way.
    QObject::connect(downloadButton, &QPushButton::clicked, host, [dialog, download = std::move(download)] {
        dialog->accept();
        download();
    });
    QObject::connect(selectButton, &QPushButton::clicked, host, [dialog, select = std::move(select)] {
        dialog->accept();
        select();
    });
    // Opens the dialog modal to the host's window and returns to the caller, unlike exec(), which
    // would run its own event loop here.
    dialog->open();
    return dialog;
}

// Saving runs directly in this call, between the blue notice and the green or red one that gives
// the outcome. An exception derived from std::exception ends here as a red message and does not
// reach the caller; other types would pass through.
void CatalogListParts::downloadTemplate(QWidget* host, const QString& templateName)
{
    SnackBar::showColored(host, L::in(host).downloadingTemplate(), CatalogLook::kBlue, kDownloadingMessageMs);
    try {
        const QString path = CsvTemplateFiles::saveToDownloads(templateName);
        SnackBar::showColored(host, QStringLiteral("✓ ") + L::in(host).templateSavedTo(path), CatalogLook::kGreen);
    } catch (const std::exception& e) {
        SnackBar::showColored(host, L::in(host).failedToDownloadTemplate(PosError::messageOf(e)), CatalogLook::kRed);
    }
}
