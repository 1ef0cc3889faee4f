#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class VersionCheckService;

// The page that blocks the program while a mandatory update is pending: what
// is new, the download and leaving the program. It cannot be left by the back
// action.
class MandatoryUpdateScreen : public QWidget {
    Q_OBJECT
public:
    explicit MandatoryUpdateScreen(VersionCheckService& service, QWidget* parent = nullptr);

    QPushButton* downloadButton() const { return download_; }
    QPushButton* exitButton() const { return exit_; }
    // What "Exit App" does; closes the application unless replaced.
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* notesPanel(const QString& releaseNotes);
    QWidget* warningPanel();

    VersionCheckService& service_;
    QPushButton* download_;
    QPushButton* exit_;
    std::function<void()> exitHandler_;
};
