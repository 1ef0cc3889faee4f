/*
 * Reports the screens of the running program by polling: a timer looks at the window's texts, and
 * once they stop changing, or the limit is reached, that look is written as a JSON file and a
 * picture. Watch then clicks the next named button and counts afresh, until the list is empty or a
 * button is missing, and ends the event loop with the exit code. ScreenReport::of() only reads
 * widgets and fonts, and each look calls it anew.
 */
#include "screen_report.h"

#include "core/common/atomic_file.h"
#include "core/common/log.h"
#include "core/printing/receipt_fonts.h"
#include "ui/widgets/material_icons.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kPollMs = 250;
// Four looks a quarter of a second apart that see the same texts.
constexpr int kSettledPolls = 4;
// A screen that has not settled after a minute is reported as it stands.
constexpr int kGiveUpPolls = 240;

// Markup is taken out so that the report holds the words as seen: a label whose HTML sets Total in
// bold gives plain Total. Text that is not treated as rich is returned unchanged.
QString shownOf(const QLabel& label)
{
    const QString text = label.text();
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The text a widget shows, empty when it shows none.
QString shownOf(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return shownOf(*label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    if (const auto* box = qobject_cast<const QComboBox*>(&widget)) return box->currentText();
    return {};
}

// QFontInfo names the family that was really matched, so the two can differ when the asked one is
// not installed.
Json fontOf(const QFont& font) { return Json{{"asked", font.family()}, {"found", QFontInfo(font).family()}}; }

// A child of the window, which therefore deletes it. polls_, same_ and lastTexts_ belong to the
// current screen and start over after a press; reports_ and ok_ run through the whole watch.
class Watch : public QObject {
public:
    Watch(QWidget& window, QString folder, QStringList presses)
        : QObject(&window),
          window_(&window),
          folder_(std::move(folder)),
          presses_(std::move(presses))
    {
        connect(&timer_, &QTimer::timeout, this, &Watch::look);
        timer_.start(kPollMs);
    }

private:
    void look()
    {
        if (!window_) return;
        ++polls_;
        Json shown = ScreenReport::of(*window_);
        const Json& texts = shown.at("texts");
        // The first look at a screen only sets the texts to compare with, as lastTexts_ is null
        // then. With steady texts, looks 2 to 5 raise same_ to 4, so the screen settles at the
        // fifth look, about 1.25 seconds after the timer starts. A window without texts does not
        // count as settled and is reported at look 240, after about 60 seconds.
        if (!texts.empty() && texts == lastTexts_) {
            ++same_;
        } else {
            same_ = 0;
            lastTexts_ = texts;
        }
        const bool settled = same_ >= kSettledPolls;
        if (!settled && polls_ < kGiveUpPolls) return;
        shown["settled"] = settled;
        // Once false it stays false: one unsettled screen makes the exit code 1 even if the later
        // ones settle.
        ok_ = ok_ && settled;
        write(shown);
        if (presses_.isEmpty()) {
            finish();
            return;
        }
        const QString name = presses_.takeFirst().trimmed();
        QAbstractButton* button = nullptr;
        // Hidden or disabled buttons of that name are passed over. If several qualify, the last
        // one found is pressed.
        for (QAbstractButton* candidate : window_->findChildren<QAbstractButton*>(name))
            if (candidate->isVisible() && candidate->isEnabled()) button = candidate;
        if (!button) {
            Log::error(QStringLiteral("Screen report: no button ") + name + QStringLiteral(" to press"));
            ok_ = false;
            finish();
            return;
        }
        // Reset before the click, because click() runs the button's handlers before it returns.
        // With lastTexts_ null again, the next look counts as the first of a new screen even if
        // its texts are the same.
        polls_ = 0;
        same_ = 0;
        lastTexts_ = Json();
        button->click();
    }

    void write(const Json& shown)
    {
        ++reports_;
        const QString base = QDir(folder_).filePath(QStringLiteral("screen-%1").arg(reports_));
        // A failure is logged and remembered in ok_, and the watch still goes on to the next
        // press. A picture that cannot be saved does not keep the JSON file from being written.
        try {
            if (!window_->grab().save(base + QStringLiteral(".png"))) {
                Log::error(QStringLiteral("Screen report: cannot write ") + base + QStringLiteral(".png"));
                ok_ = false;
            }
            AtomicFile::write(base + QStringLiteral(".json"), QByteArray::fromStdString(shown.dump(2)));
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Screen report: ") + QString::fromUtf8(e.what()));
            ok_ = false;
        }
    }

    void finish()
    {
        timer_.stop();
        // Makes app.exec() in main return this code, after which main still flushes the mirrors.
        QCoreApplication::exit(ok_ ? 0 : 1);
    }

    QPointer<QWidget> window_;
    QString folder_;
    QStringList presses_;
    QTimer timer_;
    Json lastTexts_;
    int polls_ = 0;
    int same_ = 0;
    int reports_ = 0;
    bool ok_ = true;
};

}  // namespace

void ScreenReport::startFromEnvironment(QWidget& window)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty()) return;
    if (!QDir().mkpath(folder)) {
        Log::error(QStringLiteral("Screen report: cannot make the folder ") + folder);
        return;
    }
    QStringList presses = qEnvironmentVariable(kPressVariable).split(QLatin1Char(','), Qt::SkipEmptyParts);
    new Watch(window, folder, std::move(presses));
}

Json ScreenReport::of(QWidget& window)
{
    Json texts = Json::array();
    Json pictures = Json::array();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // A widget inside a hidden parent is not visible either, so pages behind the current one
        // stay out of the report.
        if (!widget->isVisible()) continue;
        if (const QString text = shownOf(*widget).trimmed(); !text.isEmpty()) {
            Json entry = fontOf(widget->font());
            entry["text"] = text;
            texts.push_back(std::move(entry));
        }
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label && !label->pixmap().isNull()) {
            // Measured in layout units, not stored pixels: a 200 by 100 pixmap with a device pixel
            // ratio of 2 is reported as 100 by 50.
            const QSize size = label->pixmap().deviceIndependentSize().toSize();
            pictures.push_back(Json{{"name", label->objectName()}, {"width", size.width()}, {"height", size.height()}});
        }
    }

    Json fonts = Json::array();
    Json icons = fontOf(MaterialIcons::font(24));
    icons["use"] = "icons";
    fonts.push_back(std::move(icons));
    // Fonts that fail to load become an entry with "error", so the rest of the report is still
    // delivered.
    try {
        const ReceiptFonts::Families printed = ReceiptFonts::load();
        for (const QString& family : {printed.regular, printed.bold}) {
            Json entry = fontOf(QFont(family));
            entry["use"] = "documents";
            fonts.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        fonts.push_back(Json{{"use", "documents"}, {"error", QString::fromUtf8(e.what())}});
    }

    return Json{{"version", QCoreApplication::applicationVersion()},
                {"direction", QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr"},
                {"window", Json{{"width", window.width()}, {"height", window.height()}}},
                {"texts", std::move(texts)},
                {"fonts", std::move(fonts)},
                {"platformFamily", QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()},
                {"pictures", std::move(pictures)}};
}
