#include "ui/shell/update_available_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/shell/update_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

UpdateAvailableDialog::UpdateAvailableDialog(const UpdateNotice& notice, QWidget* parent)
    : QDialog(parent),
      later_(new QPushButton(AppLocalizations::in(parent).updateLater(), this)),
      download_(new QPushButton(AppLocalizations::in(parent).updateDownload(), this))
{
    setObjectName(QStringLiteral("updateAvailableDialog"));
    setModal(true);
    const QString title = AppLocalizations::in(this).updateAvailableTitle(notice.version.value_or(QString()));
    setWindowTitle(title);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.2);
    heading->setFont(headingFont);

    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    if (notice.releaseNotes) {
        auto* whatsNew = new QLabel(AppLocalizations::in(this).updateWhatsNew(), content);
        whatsNew->setObjectName(QStringLiteral("whatsNew"));
        whatsNew->setTextFormat(Qt::PlainText);
        QFont bold = whatsNew->font();
        bold.setBold(true);
        whatsNew->setFont(bold);
        auto* text = new QLabel(*notice.releaseNotes, content);
        text->setObjectName(QStringLiteral("releaseNotes"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        contentColumn->addWidget(whatsNew);
        contentColumn->addWidget(text);
    }
    contentColumn->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    later_->setObjectName(QStringLiteral("laterButton"));
    download_->setObjectName(QStringLiteral("downloadButton"));
    later_->setFlat(true);
    download_->setDefault(true);
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
    connect(download_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(later_);
    buttons->addWidget(download_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(12);
    column->addWidget(heading);
    column->addWidget(scroll, 1);
    column->addLayout(buttons);
    setMinimumSize(380, 220);
}
