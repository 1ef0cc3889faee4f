#pragma once

class QWidget;

// A label aligns its text by the text's own direction, so Latin text (a
// name, a number, an English line) in a right-to-left screen would start at
// the left. This puts every label below a widget whose text starts at the
// leading edge at the leading edge of the label's own direction: the right
// in Arabic. Centred and explicitly placed labels are left alone. Call it
// once the labels are there and again when the direction changes.
class LeadingAlignment {
public:
    LeadingAlignment() = delete;
    static void apply(QWidget* root);
};
