/*
 * Shows the product's picture in a fixed square and lets the user replace or remove it. The form
 * state decides what is shown: each action writes into it, then calls showState() and emits
 * edited, in that order, so listeners find box and state in agreement. showState() remembers the
 * reference on show in pictureShown_, so repeated calls do not load it again. Stored pictures and
 * URLs come through the thumbnails; while one is lacking the placeholder stands in, and arrived
 * runs showState() once more.
 */
#include "ui/catalog/product_image_box.h"

#include "core/catalog/product_template_form_state.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/camera_capture_dialog.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_thumbnails.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
// The longest side, in pixels, that pickWithDialog() passes on unscaled; the quality below is on
// Qt's scale of 0 to 100.
constexpr int kLargestSide = 1920;
constexpr int kQuality = 85;

// One picker serves all boxes; while it is empty, pickImage() uses pickWithDialog().
ProductImageBox::Picker& registeredPicker()
{
    static ProductImageBox::Picker picker;
    return picker;
}

ProductImageBox::CameraCheck& registeredCameraCheck()
{
    static ProductImageBox::CameraCheck check;
    return check;
}

}  // namespace

ProductImageBox::ProductImageBox(ProductTemplateFormState& state, ImageStorageService& images, QWidget* parent)
    : QFrame(parent),
      state_(state),
      images_(images),
      thumbnails_(new ProductThumbnails(images, kSize, this)),
      picture_(new QLabel(this))
{
    setObjectName(QStringLiteral("productImageBox"));
    setProperty("box", true);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    picture_->setObjectName(QStringLiteral("productPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture_);
    auto* badge = new QLabel(this);
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcons::pixmap(QStringLiteral("photo_camera"), 16, Qt::white));
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 14px; }").arg(CatalogLook::kBlue.name()));
    // The badge is outside the layout and placed by hand: 28 wide and starting 32 before the edge,
    // it leaves a gap of 4. Its radius of 14 is half its side, which makes it a circle.
    badge->move(kSize - 32, kSize - 32);
    // Asks again for the picture the state names now, so a late arrival for an earlier reference
    // is not put on show.
    connect(thumbnails_, &ProductThumbnails::arrived, this, [this] { showState(); });
    showState();
}

void ProductImageBox::setPicker(Picker picker) { registeredPicker() = std::move(picker); }

void ProductImageBox::setCameraCheck(CameraCheck check) { registeredCameraCheck() = std::move(check); }

bool ProductImageBox::cameraAvailable()
{
    const CameraCheck& check = registeredCameraCheck();
    // A registered check has the last word, also when it says no; the dialog is asked only without
    // one.
    return check ? check() : CameraCaptureDialog::available();
}

// Returns nothing when the user cancels and throws PosError when there is no camera or the file
// cannot be read. A picture within the limit comes back as its own path, a larger one as the path
// of a scaled JPEG copy in the temporary folder.
std::optional<QString> ProductImageBox::pickWithDialog(Source source, QWidget* parent)
{
    if (source == Source::camera) {
        if (!CameraCaptureDialog::available())
            throw PosError(QStringLiteral("No camera is available on this computer"));
        CameraCaptureDialog camera(parent);
        if (camera.exec() != QDialog::Accepted) return std::nullopt;
        return camera.photoPath();
    }
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
    if (path.isEmpty()) return std::nullopt;
    QImageReader reader(path);
    // Usually needs only the file's header, so a file that is no picture is turned away before any
    // decoding.
    const QSize size = reader.size();
    if (!size.isValid()) throw PosError(QStringLiteral("The file is not a picture: ") + path);
    if (size.width() <= kLargestSide && size.height() <= kLargestSide) return path;
    // A larger picture is brought down to the largest side.
    reader.setScaledSize(size.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio));
    // A picture of 4000 x 3000 is read as 1920 x 1440: the longer side sets the factor, 0.48, for
    // both.
    const QImage image = reader.read();
    // Named after a hash of the source path, so picking the same file again rewrites its copy
    // instead of adding another.
    const QString scaled = QDir(QDir::tempPath()).filePath(QStringLiteral("vaxel_picked_%1.jpg").arg(qHash(path)));
    if (image.isNull() || !image.save(scaled, "JPEG", kQuality))
        throw PosError(QStringLiteral("The picture could not be read: ") + path);
    return scaled;
}

bool ProductImageBox::showsPicture() const { return !pictureShown_.isEmpty(); }

void ProductImageBox::showState()
{
    const auto& f = state_.fields();
    QString reference;
    std::optional<QPixmap> pixmap;
    // Only a picked file is read directly; a selected image that was not picked goes to the
    // thumbnails below, ahead of imageUrl. With neither, `pixmap` stays empty and the placeholder
    // shows.
    if (f.selectedImage && f.imagePicked) {
        // A file the user picked himself.
        reference = *f.selectedImage;
        if (reference != pictureShown_) {
            QImageReader reader(reference);
            // Expanding makes the shorter side reach twice kSize, which leaves showPixmap() detail
            // to scale down from. Were kSize 100, a picture of 800 x 400 would be read as 400 x
            // 200. An unreadable file gives a null image and so the placeholder.
            reader.setScaledSize(reader.size().scaled(kSize * 2, kSize * 2, Qt::KeepAspectRatioByExpanding));
            const QImage image = reader.read();
            if (!image.isNull()) pixmap = QPixmap::fromImage(image);
        } else {
            return;
        }
    } else if (f.selectedImage || !f.imageUrl.isEmpty()) {
        reference = f.selectedImage ? *f.selectedImage : f.imageUrl;
        if (reference == pictureShown_) return;
        pixmap = thumbnails_->picture(reference);
    }
    if (pixmap) {
        pictureShown_ = reference;
        showPixmap(*pixmap);
    } else {
        showPlaceholder();
    }
}

void ProductImageBox::showPixmap(const QPixmap& pixmap)
{
    // The layout's margin of 1 on each side takes 2 from the square.
    const QSize inner(kSize - 2, kSize - 2);
    const QPixmap scaled = pixmap.scaled(inner, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Cuts out the middle. With an inner side of 98, a scaled picture of 196 x 98 is cut from x =
    // 49 and loses 49 columns on either side.
    picture_->setPixmap(scaled.copy((scaled.width() - inner.width()) / 2, (scaled.height() - inner.height()) / 2,
                                    inner.width(), inner.height()));
}

void ProductImageBox::showPlaceholder()
{
    // With the reference cleared, the next showState() does not return early but looks the picture
    // up again, which is how an arrived thumbnail replaces the placeholder.
    pictureShown_.clear();
    picture_->setPixmap(MaterialIcons::pixmap(QStringLiteral("inventory_2"), 48, CatalogLook::kGrey));
}

void ProductImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the box before letting go opens nothing, so a click can still be called off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        QMenu* menu = choices();
        menu->popup(mapToGlobal(QPoint(0, height())));
    }
    QFrame::mouseReleaseEvent(event);
}

// Built anew for each click, so the language, the camera entry and the remove entry fit the
// moment. The menu deletes itself on closing; show it once and do not keep the pointer.
QMenu* ProductImageBox::choices()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("imageChoices"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString& text, const char* icon, const QColor& color, std::function<void()> act) {
        QAction* a = menu->addAction(MaterialIcons::icon(QString::fromLatin1(icon), 18, color), text);
        connect(a, &QAction::triggered, this, std::move(act));
    };
    // A photo only where there is a camera to take it with.
    if (cameraAvailable())
        add(L::in(this).takePhoto(), "photo_camera", CatalogLook::kGrey, [this] { pickImage(Source::camera); });
    add(L::in(this).chooseFromGallery(), "photo_library", CatalogLook::kGrey, [this] { pickImage(Source::gallery); });
    add(L::in(this).enterImageUrl(), "link", CatalogLook::kGrey, [this] { showImageUrlDialog(); });
    const auto& f = state_.fields();
    if (f.selectedImage || !f.imageUrl.isEmpty())
        add(L::in(this).removeImage(), "delete", CatalogLook::kRed, [this] {
            state_.removeImage();
            showState();
            Q_EMIT edited();
        });
    return menu;
}

void ProductImageBox::pickImage(Source source)
{
    // Cancelling leaves before the state is touched and emits nothing. An exception from the
    // picker also leaves the state as it was, and ends in the log and a red message.
    try {
        const Picker& picker = registeredPicker();
        const std::optional<QString> path = picker ? picker(source, this) : pickWithDialog(source, this);
        if (!path) return;
        state_.pickImage(*path);
        showState();
        Q_EMIT edited();
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Error picking image: ") + PosError::messageOf(e);
        Log::line(text);
        SnackBar::showColored(this, text, CatalogLook::kRed);
    }
}

void ProductImageBox::showImageUrlDialog()
{
    // Allows one dialog at a time. Nothing here resets dialog_, so it must turn null by itself
    // when closing deletes the dialog, as a QPointer does.
    if (dialog_) return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("imageUrlDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(L::in(this).enterImageUrl());
    CatalogLook::followTheme(dialog, QStringLiteral("imageUrlDialog"), true);
    dialog->setMinimumWidth(420);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(L::in(this).enterImageUrl(), dialog);
    title->setProperty("role", QStringLiteral("title"));
    auto* field = new QLineEdit(state_.fields().imageUrl, dialog);
    field->setObjectName(QStringLiteral("imageUrlField"));
    field->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    field->setPlaceholderText(QStringLiteral("https://example.com/image.jpg"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::in(this).cancel(), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    auto* ok = new QPushButton(L::in(this).ok(), dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addWidget(title);
    column->addWidget(field);
    column->addLayout(buttons);
    LeadingAlignment::apply(dialog);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this, dialog, field] {
        // The text is read before accept() closes the dialog, since closing also schedules the
        // deletion of the dialog and its field.
        state_.setImageUrl(field->text());
        dialog->accept();
        showState();
        Q_EMIT edited();
    });
    dialog_ = dialog;
    // open() returns at once, so the outcome is handled in the OK handler above and not after this
    // call.
    dialog->open();
}
