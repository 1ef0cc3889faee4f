/*
 * Offers three ways to pass stock counts to or from a file, and a way to leave. The constructor
 * does all the work: importExportEntry() makes a button for each choice, entries_ keeps them in
 * order, and an array in the same order gives each its Choice. A click accepts the dialog and
 * emits chosen(); acting on the choice is left to the listener.
 */
#include "ui/inventory/stock_adjustment_import_export_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

QPushButton* importExportEntry(QWidget* parent, const char* name, const char* icon, const QString& title,
                               const QString& subtitle)
{
    auto* entry = new QPushButton(parent);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                        " border-radius: 8px; padding: 0; }"
                                        " QPushButton:hover { background: %2; }")
                             .arg(CatalogLook::colors().divider.name(), CatalogLook::css(CatalogLook::kBlue, 0.08)));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* glyph = new QLabel(entry);
    glyph->setPixmap(MaterialIcons::pixmap(QString::fromLatin1(icon), 24, CatalogLook::kBlue));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* heading = PlainLabel::make(title, entry);
    heading->setProperty("role", QStringLiteral("heading"));
    QLabel* line = PlainLabel::make(subtitle, entry);
    line->setProperty("role", QStringLiteral("secondary"));
    // The labels lie on top of the button, so they let the mouse through; otherwise a click on the
    // text would not reach the button as directly as one beside it.
    for (QLabel* label : {heading, line}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    // A QPushButton takes its size hint from its own text and icon, both empty here, and not from
    // the layout inside it, so without this the labels would be squeezed. Lines of 18 and 15
    // pixels give 18 + 15 + 24 = 57, where the 24 covers margins of 16, the gap of 2 and 6 to
    // spare.
    entry->setMinimumHeight(heading->sizeHint().height() + line->sizeHint().height() + 24);
    return entry;
}

}  // namespace

StockAdjustmentImportExportDialog::StockAdjustmentImportExportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("stockAdjustmentImportExportDialog"));
    CatalogLook::followTheme(this, objectName(), true);
    setWindowTitle(L::in(this).importExportStockAdjustment());
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 12);
    QLabel* title = PlainLabel::make(L::in(this).importExportStockAdjustment(), this);
    title->setProperty("role", QStringLiteral("title"));
    column->addWidget(title);
    entries_ << importExportEntry(this, "downloadTemplateEntry", "download", L::in(this).downloadTemplate(),
                                  L::in(this).getBlankCsvTemplate())
             << importExportEntry(this, "importEntry", "upload_file", L::in(this).importFromCsv(),
                                  L::in(this).updateQuantitiesFromFile())
             << importExportEntry(this, "exportEntry", "file_download", L::in(this).exportToCsv(),
                                  L::in(this).exportCurrentInventory());
    // Matched to entries_ by position, so both lists must keep the same order and length.
    const Choice choices[] = {Choice::downloadTemplate, Choice::importFromCsv, Choice::exportToCsv};
    for (int i = 0; i < entries_.size(); ++i) {
        column->addWidget(entries_[i]);
        // The choice is copied into the lambda because the array is gone once the constructor
        // returns.
        connect(entries_[i], &QPushButton::clicked, this, [this, choice = choices[i]] {
            // Hiding the dialog first means that a listener opening a window of its own does so
            // with this one out of the way.
            accept();
            Q_EMIT chosen(choice);
        });
    }
    auto* buttons = new QDialogButtonBox(this);
    close_ = buttons->addButton(L::in(this).buttonClose(), QDialogButtonBox::RejectRole);
    close_->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    LeadingAlignment::apply(this);
}
