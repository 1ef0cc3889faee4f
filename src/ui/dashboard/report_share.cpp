/*
 * Copies text to the clipboard or opens it as a mail link through a replaceable opener. mail()
 * builds its link with mailLink(), then uses the set opener or, without one, the desktop.
 */
#include "ui/dashboard/report_share.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QUrlQuery>

namespace {

// A static inside the function is created on first use, so it does not depend on the
// initialisation order of other files.
ReportShare::Opener& reportOpener()
{
    static ReportShare::Opener opener;
    return opener;
}

}  // namespace

void ReportShare::copy(const QString& text) { QApplication::clipboard()->setText(text); }

QUrl ReportShare::mailLink(const QString& subject, const QString& text)
{
    // Every character outside the unreserved set is percent-encoded, so a
    // "&" or "=" of the text stays text.
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // The parts are already encoded, so the link is parsed strictly and not corrected by Qt.
    return QUrl(QStringLiteral("mailto:?subject=") + encoded(subject) + QStringLiteral("&body=") + encoded(text),
                QUrl::StrictMode);
}

bool ReportShare::mail(const QString& subject, const QString& text)
{
    const QUrl link = mailLink(subject, text);
    // The result is the opener's own answer, as with the desktop's below.
    if (reportOpener()) return reportOpener()(link);
    return QDesktopServices::openUrl(link);
}

void ReportShare::setOpener(Opener opener) { reportOpener() = std::move(opener); }
