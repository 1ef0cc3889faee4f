#pragma once

#include "core/catalog/scale_barcode_parser.h"
#include "core/catalog/scan_buffer.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class VaxelPOSScreen;

// The selling screen's one key handler: every key pressed while the focus is
// inside the screen passes here first and is taken by the first rule that
// fits (TillKeyRules): F2 checkout, the F-keys F4 to F9 whatever field has
// the focus, nothing more while the search or delivery-fee field has it, the
// arrow keys over the cart lines, the digits, point, Backspace and Enter of
// the selected line's numpad input, and every other key to the scanner
// buffer. A scanned code is looked up as a scale barcode (a weight of 0 is
// refused), a unit barcode, a product barcode, then an internal reference.
//
// Threads: the UI thread.
class TillKeyboard : public QObject {
    Q_OBJECT
public:
    explicit TillKeyboard(VaxelPOSScreen& screen);
    ~TillKeyboard() override;

    // One key press (or repeat); true when it was used up here.
    bool handleKey(const QKeyEvent& event);
    // A code the scanner finished, as it was typed.
    void processScannedBarcode(const QString& code);

    // The scale barcodes as the till's settings have them now.
    ScaleBarcodeParser scaleParser() const;
    const ScanBuffer& scanBuffer() const { return buffer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool textFieldFocused() const;
    void leaveSearchField();

    QPointer<VaxelPOSScreen> screen_;
    ScanBuffer buffer_;
};
