/*
 * Shows a row of checkable buttons that behave as one choice and translates between buttons and
 * their string values. The button group keeps a single segment checked while the user clicks, and
 * buttons_ pairs each value with its button in display order. setValue, value and segment all
 * search that list.
 */
#include "ui/labels/segmented_choice.h"

#include "ui/widgets/bidi_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedChoice::SegmentedChoice(const QString& objectName, const std::vector<Segment>& segments, QWidget* parent)
    : QWidget(parent),
      group_(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto& s : segments) {
        auto* button = new QPushButton(s.text, this);
        // The name joins the row's name and the value, so the wide label's button is
        // "labelSize_25x50".
        button->setObjectName(objectName + QLatin1Char('_') + s.value);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: palette(text); border: 1px solid palette(mid);"
            " border-radius: 0; padding: 7px 14px; }"
            "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text);"
            " border-color: palette(highlight); }"));
        group_->addButton(button);
        row->addWidget(button, 1);
        buttons_.emplace_back(s.value, button);
        // Connected to clicked, which setChecked does not send, so setValue stays silent. Clicking
        // the segment that is already chosen sends chosen again.
        connect(button, &QPushButton::clicked, this, [this, value = s.value] { Q_EMIT chosen(value); });
    }
}

SegmentedChoice* SegmentedChoice::labelSizes(QWidget* parent)
{
    return new SegmentedChoice(QStringLiteral("labelSize"),
                               {{QStringLiteral("25x50"), BidiText::leftToRight(QStringLiteral("25×50mm"))},
                                {QStringLiteral("25x25"), BidiText::leftToRight(QStringLiteral("25×25mm"))}},
                               parent);
}

void SegmentedChoice::setValue(const QString& value)
{
    QPushButton* match = segment(value);
    // An exclusive group refuses to uncheck its checked button. Without lifting that rule, a value
    // with no segment, such as "30x30", would leave the old segment chosen.
    group_->setExclusive(false);
    for (const auto& [v, button] : buttons_) button->setChecked(button == match);
    group_->setExclusive(true);
}

QString SegmentedChoice::value() const
{
    for (const auto& [v, button] : buttons_) {
        if (button->isChecked()) return v;
    }
    return {};
}

QPushButton* SegmentedChoice::segment(const QString& value) const
{
    for (const auto& [v, button] : buttons_) {
        if (v == value) return button;
    }
    // Null makes setValue uncheck the whole row, because no button equals it.
    return nullptr;
}
