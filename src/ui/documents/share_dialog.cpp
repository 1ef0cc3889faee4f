/*
 * Builds a small dialog around one large button that saves a copy of a document and reveals it. A
 * click starts a background job that copies the file, shows the copy and returns its path. The
 * callbacks then either close the dialog and name the path over the parent, or show the error and
 * enable the button again. The close button works during the job, so both callbacks check that the
 * dialog is still visible before they show anything.
 */
#include "ui/documents/share_dialog.h"

#include "core/common/async_run.h"
#include "core/documents/downloads_copy.h"
#include "core/l10n/app_localizations.h"
#include "ui/documents/file_location_opener.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

const QColor kShareOrange{0xFB, 0x8C, 0x00};
const QColor kShareOrangeLight{0xFF, 0xF3, 0xE0};
const QColor kShareErrorRed{0xD3, 0x2F, 0x2F};

}  // namespace

// The order must follow the struct's fields: first the clock, then the function that shows the
// file.
ShareDialog::Services ShareDialog::Services::standard()
{
    return {[] { return QDateTime::currentMSecsSinceEpoch(); }, &FileLocationOpener::show};
}

// The title is only drawn here, while the file is kept for the click. The clock and the file
// manager come in as services, so a caller can put others in their place.
ShareDialog::ShareDialog(QString file, QString title, QWidget* parent, Services services)
    : QDialog(parent),
      file_(std::move(file)),
      services_(std::move(services)),
      option_(new QPushButton(this)),
      close_(new QPushButton(this))
{
    setObjectName(QStringLiteral("shareDialog"));
    setWindowTitle(AppLocalizations::in(this).shareDocument());
    setModal(true);
    setMaximumSize(400, 600);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    const QColor primary = palette().color(QPalette::Highlight);
    auto* top = new QHBoxLayout;
    top->addWidget(MaterialIcons::label(this, QStringLiteral("share"), 28, primary));
    top->addSpacing(12);
    auto* heading = PlainLabel::make(AppLocalizations::in(this).shareDocument(), this,
                                     QStringLiteral("font-size: 18px; font-weight: 700;"));
    top->addWidget(heading, 1);
    close_->setObjectName(QStringLiteral("shareCloseButton"));
    close_->setFlat(true);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 20, palette().color(QPalette::WindowText)));
    close_->setToolTip(AppLocalizations::in(this).buttonClose());
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(close_);
    column->addLayout(top);
    column->addSpacing(8);
    auto* name = PlainLabel::make(title, this, QStringLiteral("color: #757575;"), true);
    name->setObjectName(QStringLiteral("shareTitle"));
    column->addWidget(name);
    column->addSpacing(15);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    column->addWidget(divider);
    column->addSpacing(16);

    option_->setObjectName(QStringLiteral("openFileLocationOption"));
    option_->setCursor(Qt::PointingHandCursor);
    option_->setStyleSheet(
        QStringLiteral("QPushButton#openFileLocationOption { border: 1px solid #E0E0E0;"
                       " border-radius: 12px; background: transparent; text-align: left; }"
                       "QPushButton#openFileLocationOption:hover { background: rgba(0,0,0,0.04); }"));
    // The button has no text or icon of its own: a layout set on it holds labels that make up the
    // tile.
    auto* tile = new QHBoxLayout(option_);
    tile->setContentsMargins(16, 16, 16, 16);
    auto* icon = MaterialIcons::label(option_, QStringLiteral("folder_open"), 24, kShareOrange);
    // The 24 pixel icon is centred in a 44 pixel square, which leaves 10 pixels of the light
    // background on each side.
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(kShareOrangeLight.name()));
    tile->addWidget(icon);
    tile->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(PlainLabel::make(AppLocalizations::in(this).openFileLocation(), option_,
                                      QStringLiteral("font-size: 16px; font-weight: 600;")));
    texts->addWidget(PlainLabel::make(AppLocalizations::in(this).viewPdfInDownloadsFolder(), option_,
                                      QStringLiteral("font-size: 12px; color: #757575;")));
    tile->addLayout(texts, 1);
    // The arrow points the way the text reads, so it is mirrored by hand for right-to-left
    // layouts.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    tile->addWidget(MaterialIcons::label(option_, rtl ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"),
                                         20, QColor(0x9E, 0x9E, 0x9E)));
    // The labels cover most of the button, so they let mouse events through and the press and
    // hover belong to the button.
    for (QLabel* label : option_->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A QPushButton takes its size hint from its own text and icon and ignores a layout set on it.
    // Without this minimum the tile would be squeezed: the icon and the margins alone need 44 + 16
    // + 16 = 76 pixels.
    option_->setMinimumHeight(tile->sizeHint().height());
    connect(option_, &QPushButton::clicked, this, &ShareDialog::openFileLocation);
    column->addWidget(option_);
    LeadingAlignment::apply(this);
}

void ShareDialog::openFileLocation()
{
    if (busy_) return;
    busy_ = true;
    option_->setEnabled(false);
    // The parent may be destroyed while the job runs; the pointer then turns null and the dialog
    // itself carries the message.
    QPointer<QWidget> host = parentWidget();
    AsyncRun::run(
        this,
        [file = file_, now = services_.now, showInFolder = services_.showInFolder] {
            const QString shown = DownloadsCopy::copy(file, now());
            // The copy is shown, not the original, and the same path is returned for the message.
            showInFolder(shown);
            return shown;
        },
        [this, host](const QString& path) {
            busy_ = false;
            // The user closed the dialog in the meantime. The copy has been made, but nothing more
            // is said about it.
            if (!isVisible()) return;
            // The dialog closes first, so the message appears over the window below. The lines
            // after it may still use this, because WA_DeleteOnClose deletes later, from the event
            // loop.
            accept();
            SnackBar::showMessage(host ? host.data() : this, AppLocalizations::in(this).pdfSavedTo(path));
        },
        [this](const QString& message) {
            busy_ = false;
            // The dialog stays open after an error, and the button can be pressed again.
            option_->setEnabled(true);
            if (!isVisible()) return;
            SnackBar::showColored(this, AppLocalizations::in(this).errorMessage(message), kShareErrorRed);
        });
}

// Nobody needs to keep or delete the dialog: it deletes itself on closing. open() makes it modal
// to its window and returns at once, without waiting for an answer.
void ShareDialog::offer(QWidget* over, const QString& file, const QString& title)
{
    auto* share = new ShareDialog(file, title, over);
    share->setAttribute(Qt::WA_DeleteOnClose);
    share->open();
}
