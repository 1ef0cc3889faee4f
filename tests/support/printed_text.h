#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <poppler-qt6.h>
#include <vector>

// Reading printed PDFs back in tests: their text as poppler finds it, and
// where each word stands.
namespace PrintedText {

// Arabic presentation forms folded to their letters, the bidirectional marks
// poppler adds dropped, blanks collapsed.
inline QString plain(const QString& text)
{
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.removeIf([](QChar c) {
        const auto u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
    });
    return out.simplified();
}

inline QString of(const QByteArray& pdf)
{
    const auto document = Poppler::Document::loadFromData(pdf);
    QString text;
    for (int i = 0; document && i < document->numPages(); ++i) text += document->page(i)->text(QRectF()) + '\n';
    return plain(text);
}

struct Word {
    QString text;
    QRectF box;  // in points
};

inline std::vector<Word> words(const QByteArray& pdf, int page = 0)
{
    std::vector<Word> out;
    const auto document = Poppler::Document::loadFromData(pdf);
    if (!document || page >= document->numPages()) return out;
    for (const auto& box : document->page(page)->textList()) out.push_back({plain(box->text()), box->boundingBox()});
    return out;
}

// The first word that is exactly text (after plain()); an empty box when none.
inline QRectF boxOf(const std::vector<Word>& all, const QString& text)
{
    for (const auto& w : all) {
        if (w.text == text) return w.box;
    }
    return {};
}

// Where a right-to-left word stands: poppler gives such text letter by
// letter, in the order the letters stand on the page (the word's last letter
// first), so the word is found as a run of pieces that spell it backwards.
// An empty box when none.
inline QRectF boxOfRightToLeft(const std::vector<Word>& all, const QString& text)
{
    QString backwards = text;
    std::reverse(backwards.begin(), backwards.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        QString spelt;
        QRectF box;
        for (std::size_t j = i; j < all.size() && spelt.size() < backwards.size(); ++j) {
            spelt += all[j].text;
            box |= all[j].box;
        }
        if (spelt == backwards) return box;
    }
    return {};
}

// Writes the image as <name>.png when VAXEL_SCREENSHOTS names a folder.
inline void savePicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VAXEL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace PrintedText
