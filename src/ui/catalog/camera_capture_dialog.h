#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QCamera;
class QImage;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoSink;

// Takes a product photo with the computer's default camera (Qt Multimedia):
// the camera's picture runs in the dialog until Capture takes one, which is
// kept as a JPEG of at most 1920 × 1920 at quality 85 in the temporary
// folder; Cancel takes none. A camera that fails says why and offers only
// Cancel. Only offered where a camera exists (available()); a program built
// without Qt Multimedia has none.
//
// Threads: the UI thread.
class CameraCaptureDialog : public QDialog {
    Q_OBJECT
public:
    explicit CameraCaptureDialog(QWidget* parent = nullptr);
    ~CameraCaptureDialog() override;

    // Whether the computer has a camera (the first call starts the
    // platform's media layer, once per run).
    static bool available();
    // Keeps the picture as the form takes a picked one: scaled down to 1920
    // on its longest side when larger, as a JPEG at quality 85 under a fresh
    // name in the temporary folder; its path, none when it cannot be written.
    static std::optional<QString> keep(const QImage& photo);

    // The kept photo after Capture; none before, and after Cancel.
    const std::optional<QString>& photoPath() const { return photoPath_; }
    QPushButton* captureButton() const { return capture_; }
    QLabel* statusLine() const { return status_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Says why no photo can be taken and takes Capture away; the camera's
    // own reasons follow "The camera could not be used: ".
    void showFailure(const QString& why, bool fromCamera = true);
    void stopCamera();

    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QImageCapture* imageCapture_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QLabel* view_;
    QLabel* status_;
    QPushButton* capture_;
    QPushButton* cancel_;
    std::optional<QString> photoPath_;
};
