#pragma once

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

class ImageStorageService;
class ProductTemplateFormState;
class ProductThumbnails;

class QLabel;
class QLineEdit;
class QMenu;

// The picture box in the header of the product template form: the picked
// file, else the picture of the web address or stored path, else a grey
// box; a tap opens the choices (take a photo, where the computer has a
// camera; choose a file; enter a web address; remove the picture). Only the form's state changes; the form
// stores the picture when it saves. A path that came from data is shown
// only when it lies in the images folder; a web address is fetched through
// the image storage, off the UI thread.
class ProductImageBox : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSize = 120;

    enum class Source { camera, gallery };
    // The platform's picker: one picture of at most 1920 × 1920 at quality
    // 85; the path of the picture, none when the user cancels; throws on a
    // failure.
    using Picker = std::function<std::optional<QString>(Source source, QWidget* parent)>;

    ProductImageBox(ProductTemplateFormState& state, ImageStorageService& images, QWidget* parent = nullptr);

    // Tests put a picker of their own in; an empty one restores the standard one.
    static void setPicker(Picker picker);
    // The standard picker: the camera dialog (CameraCaptureDialog) for a
    // photo, a file dialog for pictures; without a camera a photo throws.
    static std::optional<QString> pickWithDialog(Source source, QWidget* parent);
    // Whether the choices offer a photo: the computer has a camera. Tests
    // may answer it themselves; an empty check restores the real one.
    using CameraCheck = std::function<bool()>;
    static void setCameraCheck(CameraCheck check);
    static bool cameraAvailable();

    // Shows the state's picture.
    void showState();
    // What the box shows: true when a picture, false for the grey box.
    bool showsPicture() const;
    QLabel* pictureLabel() const { return picture_; }

    // The choices, as a tap opens them (removing only while a picture is set).
    QMenu* choices();
    void pickImage(Source source);
    void showImageUrlDialog();
    QDialog* openDialog() const { return dialog_; }

Q_SIGNALS:
    void edited();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPixmap(const QPixmap& pixmap);
    void showPlaceholder();

    ProductTemplateFormState& state_;
    ImageStorageService& images_;
    ProductThumbnails* thumbnails_;
    QLabel* picture_;
    QString pictureShown_;  // the reference whose picture is shown
    QPointer<QDialog> dialog_;
};
