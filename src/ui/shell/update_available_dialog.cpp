/*
 * Builds a modal dialog from an update notice: a heading, scrolling release notes and two buttons.
 * Its answer is the dialog result alone, accepted for the download and rejected for later; the
 * caller has to act on it, since nothing here starts a download.
 */
#include "ui/shell/update_available_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/shell/update_notice.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/plain_label.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

UpdateAvailableDialog::UpdateAvailableDialog(const UpdateNotice& notice, QWidget* parent)
    : QDialog(parent),
      later_(new QPushButton(AppLocalizations::in(parent).updateLater(), this)),
      download_(new QPushButton(AppLocalizations::in(parent).updateDownload(), this))
{
    setObjectName(QStringLiteral("updateAvailableDialog"));
    setModal(true);
    // A notice without a version still gets a title, built with an empty string.
    const QString title = AppLocalizations::in(this).updateAvailableTitle(notice.version.value_or(QString()));
    setWindowTitle(title);

    QLabel* heading = PlainLabel::heading(title, this, true);
    heading->setObjectName(QStringLiteral("dialogTitle"));

    // Made without a parent; the scroll area takes ownership in setWidget below.
    auto* content = new QWidget;
    QLabel* whatsNew = nullptr;
    QLabel* text = nullptr;
    if (notice.releaseNotes) {
        whatsNew = new QLabel(AppLocalizations::in(this).updateWhatsNew(), content);
        whatsNew->setObjectName(QStringLiteral("whatsNew"));
        whatsNew->setTextFormat(Qt::PlainText);
        QFont bold = whatsNew->font();
        bold.setBold(true);
        whatsNew->setFont(bold);
        text = new QLabel(*notice.releaseNotes, content);
        text->setObjectName(QStringLiteral("releaseNotes"));
        // Keeps markup in the notes visible as typed instead of rendering it.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
    }
    using namespace LayoutBuilder;
    Column{whatsNew, text, Stretch{}}.noMargins().attachTo(content);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    later_->setObjectName(QStringLiteral("laterButton"));
    download_->setObjectName(QStringLiteral("downloadButton"));
    later_->setFlat(true);
    // Enter therefore chooses the download, while Escape rejects the dialog just as the later
    // button does.
    download_->setDefault(true);
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
    connect(download_, &QPushButton::clicked, this, &QDialog::accept);

    // The scroll area has the stretch, so long notes scroll while heading and buttons keep their
    // place.
    Column{heading, Stretched{scroll, 1}, Row{Stretch{}, later_, download_}}
        .margins(24, 20, 16, 12)
        .spacing(12)
        .attachTo(this);
    setMinimumSize(380, 220);
}
