#include "ui/catalog/csv_exchange_dialog.h"

#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

CsvExchangeDialog::CsvExchangeDialog(QWidget* parent, const Wording& wording) : QDialog(parent)
{
    CatalogLook::followTheme(this, QStringLiteral("csvExchangeDialog"), true);
    setModal(true);
    setWindowTitle(wording.title);
    QVBoxLayout* column = CatalogLook::dialogColumn(this, 8);
    template_ = addEntry(Choice::downloadTemplate, QStringLiteral("download"), CatalogLook::kGreen,
                         L::in(this).downloadTemplate(), L::in(this).getCsvTemplateFile());
    import_ = addEntry(Choice::importFile, QStringLiteral("upload"), CatalogLook::kBlue, L::in(this).importFromCsv(),
                       wording.importLine);
    export_ = addEntry(Choice::exportFile, QStringLiteral("download"), CatalogLook::kOrange, L::in(this).exportToCsv(),
                       wording.exportLine);
    auto* buttons = new QHBoxLayout;
    close_ = new QPushButton(L::in(this).buttonClose(), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setFlat(true);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    column->addSpacing(8);
    column->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    LeadingAlignment::apply(this);
    setMinimumWidth(380);
}

QPushButton* CsvExchangeDialog::addEntry(Choice choice, const QString& icon, const QColor& color, const QString& title,
                                         const QString& line)
{
    auto* entry = new QPushButton(this);
    entry->setFlat(true);
    entry->setMinimumHeight(56);
    entry->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(12);
    auto* iconLabel = new QLabel(entry);
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 24, color));
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* titleLabel = new QLabel(title, entry);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* lineLabel = new QLabel(line, entry);
    lineLabel->setProperty("role", QStringLiteral("secondary"));
    lineLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(lineLabel);
    row->addWidget(iconLabel);
    row->addLayout(texts, 1);
    layout()->addWidget(entry);
    connect(entry, &QPushButton::clicked, this, [this, choice] {
        chosen_ = choice;
        accept();
    });
    return entry;
}

QPushButton* CsvExchangeDialog::entry(Choice choice) const
{
    switch (choice) {
        case Choice::downloadTemplate:
            return template_;
        case Choice::importFile:
            return import_;
        case Choice::exportFile:
            return export_;
        case Choice::none:
            break;
    }
    return nullptr;
}

void CsvExchangeDialog::openThen(Actions actions)
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QDialog::finished, this, [this, actions = std::move(actions)] {
        std::function<void()> run;
        switch (chosen_) {
            case Choice::downloadTemplate:
                run = actions.downloadTemplate;
                break;
            case Choice::importFile:
                run = actions.importFile;
                break;
            case Choice::exportFile:
                run = actions.exportFile;
                break;
            case Choice::none:
                break;
        }
        if (run && parentWidget()) QMetaObject::invokeMethod(parentWidget(), run, Qt::QueuedConnection);
    });
    open();
}
