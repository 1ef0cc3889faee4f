#pragma once

#include <QString>

// Whether a receipt carries the tax authority's QR code, and which one:
// none, the one built on the till from the receipt's own figures (local), or
// the signed one the cloud returns for an accepted sale (signed; no receipt
// carries it yet).
// (Capitalised: "signed" is a C++ keyword.)
enum class ZatcaReceiptState { None, Local, Signed };

// "ZatcaReceiptState." and the value's name.
QString toString(ZatcaReceiptState state);
