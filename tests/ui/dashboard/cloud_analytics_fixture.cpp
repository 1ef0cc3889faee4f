/*
 * Collects the texts of named labels that are not hidden under a widget, stripped of direction
 * marks; the single-text form gives an empty string when none matches.
 */
#include "cloud_analytics_fixture.h"

#include "ui/widgets/bidi_text.h"

QString CloudAnalyticsScreenTest::labelText(const QWidget* under, const char* name)
{
    const QStringList texts = labelTexts(under, name);
    return texts.isEmpty() ? QString() : texts.first();
}

QStringList CloudAnalyticsScreenTest::labelTexts(const QWidget* under, const char* name)
{
    QStringList out;
    for (const QLabel* label : under->findChildren<QLabel*>(QString::fromLatin1(name)))
        if (label->isVisibleTo(under)) out << BidiText::withoutMarks(label->text());
    return out;
}
