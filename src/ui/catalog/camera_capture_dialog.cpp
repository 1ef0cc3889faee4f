/*
 * Drives a modal photo dialog over one capture session. The constructor builds the widgets and,
 * when a default camera exists, joins the camera, the still capture and a video sink; showing the
 * dialog then starts the camera. Frames reaching the sink are painted into the view, and the still
 * capture's readiness switches the Capture button. A click requests one image, which is scaled and
 * written to disk before the dialog accepts with its path in photoPath_. Errors lead to
 * showFailure(), which leaves the dialog open with Cancel alone.
 */
#include "ui/catalog/camera_capture_dialog.h"

#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#if VAXEL_CAMERA
#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace {

using L = AppLocalizations;
constexpr int kPhotoLargestSide = 1920;
constexpr int kPhotoQuality = 85;
const QSize kViewSize(480, 360);

}  // namespace

CameraCaptureDialog::CameraCaptureDialog(QWidget* parent)
    : QDialog(parent),
      view_(new QLabel(this)),
      status_(new QLabel(this)),
      capture_(new QPushButton(this)),
      cancel_(new QPushButton(this))
{
    setObjectName(QStringLiteral("cameraCaptureDialog"));
    setWindowTitle(L::in(this).takePhoto());
    CatalogLook::followTheme(this, objectName(), true);
    setModal(true);

    view_->setObjectName(QStringLiteral("cameraView"));
    view_->setFixedSize(kViewSize);
    view_->setAlignment(Qt::AlignCenter);
    view_->setStyleSheet(QStringLiteral("QLabel { background: black; border-radius: 6px; }"));
    view_->setPixmap(MaterialIcons::pixmap(QStringLiteral("photo_camera"), 48, CatalogLook::kGrey));
    status_->setObjectName(QStringLiteral("cameraStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setText(L::in(this).startingCamera());
    capture_->setObjectName(QStringLiteral("captureButton"));
    capture_->setText(L::in(this).capturePhoto());
    capture_->setIcon(MaterialIcons::icon(QStringLiteral("photo_camera"), 18, Qt::white));
    // Capture stays disabled until readyForCaptureChanged reports that the session can take a
    // picture.
    capture_->setEnabled(false);
    capture_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setText(L::in(this).cancel());
    cancel_->setFlat(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(cancel_);
    buttons->addWidget(capture_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(view_, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

#if VAXEL_CAMERA
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    // Returning here leaves camera_ and the other capture pointers null, which is why showEvent()
    // and stopCamera() test camera_ first.
    if (device.isNull()) {
        showFailure(L::in(this).noCameraAvailable(), false);
        return;
    }
    session_ = new QMediaCaptureSession(this);
    camera_ = new QCamera(device, this);
    imageCapture_ = new QImageCapture(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setImageCapture(imageCapture_);
    session_->setVideoSink(sink_);
    // Each frame is fitted inside the fixed view without distortion: 1920 × 1080 becomes 480 ×
    // 270, centred with 45 black pixels above and below. A frame that gives no image is skipped,
    // so the last picture stays.
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        const QImage image = frame.toImage();
        if (!image.isNull())
            view_->setPixmap(
                QPixmap::fromImage(image.scaled(kViewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
    connect(imageCapture_, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        capture_->setEnabled(ready);
        if (ready) status_->clear();
    });
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& why) { showFailure(why); });
    connect(imageCapture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& why) { showFailure(why); });
    // The path is stored before accept(), so it is there for whoever reacts to the dialog
    // finishing. If writing fails the dialog stays open without a photo; passing true puts this
    // English text through the same wording as the camera's own reasons.
    connect(imageCapture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& photo) {
        photoPath_ = keep(photo);
        if (!photoPath_) {
            showFailure(QStringLiteral("The photo could not be written to the temporary folder"), true);
            return;
        }
        accept();
    });
    connect(capture_, &QPushButton::clicked, this, [this] {
        // Disabled at once so that a second click cannot request another picture while this one is
        // on its way.
        capture_->setEnabled(false);
        imageCapture_->capture();
    });
#else
    // Built without Qt Multimedia: no camera can be reached.
    showFailure(L::in(this).noCameraAvailable(), false);
#endif
}

CameraCaptureDialog::~CameraCaptureDialog() { stopCamera(); }

bool CameraCaptureDialog::available()
{
#if VAXEL_CAMERA
    return !QMediaDevices::videoInputs().isEmpty();
#else
    return false;
#endif
}

std::optional<QString> CameraCaptureDialog::keep(const QImage& photo)
{
    if (photo.isNull()) return std::nullopt;
    // Only a larger picture is scaled, since scaling would also enlarge a small one: 4000 × 3000
    // becomes 1920 × 1440, while 1000 × 800 is kept as it is.
    const QImage fitted =
        photo.width() > kPhotoLargestSide || photo.height() > kPhotoLargestSide
            ? photo.scaled(kPhotoLargestSide, kPhotoLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : photo;
    const QString path =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("vaxel_photo_%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!fitted.save(path, "JPEG", kPhotoQuality)) return std::nullopt;
    return path;
}

void CameraCaptureDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
#if VAXEL_CAMERA
    // A show event can come more than once in the dialog's life, so a camera that already runs is
    // left alone.
    if (camera_ && !camera_->isActive()) camera_->start();
#endif
}

void CameraCaptureDialog::stopCamera()
{
#if VAXEL_CAMERA
    if (camera_) camera_->stop();
#endif
}

void CameraCaptureDialog::done(int result)
{
    // Both accept() and reject() pass through here. The camera stops and a path from anything but
    // acceptance is dropped before the base class announces the result, so listeners see the final
    // state.
    stopCamera();
    if (result != QDialog::Accepted) photoPath_.reset();
    QDialog::done(result);
}

// With fromCamera false, why is already a translated sentence and is shown unchanged; otherwise it
// is set inside the translated camera failure text.
void CameraCaptureDialog::showFailure(const QString& why, bool fromCamera)
{
    Log::warn(QStringLiteral("Camera: ") + why);
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // The camera's own words (English) keep their order inside Arabic text.
    const QString reason = fromCamera ? BidiText::ownDirectionIn(this, why) : why;
    status_->setText(!fromCamera ? why : texts->cameraFailed(reason));
    capture_->setEnabled(false);
    // Hiding matters besides disabling: a later readiness signal may enable the button again, but
    // it stays out of reach.
    capture_->setVisible(false);
}
