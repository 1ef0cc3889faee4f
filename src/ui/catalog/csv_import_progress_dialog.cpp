#include "ui/catalog/csv_import_progress_dialog.h"

#include "core/l10n/app_localizations.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CsvImportProgressDialog::CsvImportProgressDialog(QWidget* parent)
    : QDialog(parent),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("csvImportProgressDialog"));
    setModal(true);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    label_->setTextFormat(Qt::PlainText);
    bar_->setObjectName(QStringLiteral("csvImportProgress"));
    bar_->setRange(0, 0);
    bar_->setTextVisible(true);
    bar_->setMinimumWidth(280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    retranslate();
}

void CsvImportProgressDialog::setProgress(int done, int total)
{
    bar_->setRange(0, std::max(0, total));
    bar_->setValue(std::clamp(done, 0, std::max(0, total)));
}

int CsvImportProgressDialog::value() const { return bar_->value(); }

int CsvImportProgressDialog::maximum() const { return bar_->maximum(); }

void CsvImportProgressDialog::finish()
{
    finishing_ = true;
    done(QDialog::Accepted);
    deleteLater();
}

void CsvImportProgressDialog::closeEvent(QCloseEvent* event)
{
    if (finishing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void CsvImportProgressDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void CsvImportProgressDialog::retranslate() { label_->setText(AppLocalizations::in(this).importing()); }
