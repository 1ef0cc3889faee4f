#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

// Two centred contact lines: the product's web site and the support
// address, each opening the browser or the mail program when tapped.
class AppFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kWebHost = "vaxelpos.com";
    static constexpr const char* kSupportEmail = "support@vaxelpos.com";

    AppFooter(const QColor& color, int textSize, QWidget* parent = nullptr);

    QPushButton* webLink() const { return web_; }
    QPushButton* mailLink() const { return mail_; }

private:
    QPushButton* web_;
    QPushButton* mail_;
};
