#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Sharing a short text on this desktop: onto the clipboard, or into a new
// e-mail of the desktop's mail program (a mailto: link with its subject and
// text, opened through the desktop).
class ReportShare {
public:
    using Opener = std::function<bool(const QUrl&)>;

    ReportShare() = delete;

    static void copy(const QString& text);
    static QUrl mailLink(const QString& subject, const QString& text);
    static bool mail(const QString& subject, const QString& text);

    // How links are opened (the desktop's handler unless set; tests set their
    // own). An empty opener restores the desktop's.
    static void setOpener(Opener opener);
};
