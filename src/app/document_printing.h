#pragma once

class CompositionRoot;

// The A4 documents the other areas' screens print: the shift reports of
// the shift details (offered in the share dialog) and the partner
// statements of the partner ledger and the statement screens (through the
// print dialog).
void registerDocumentPrinting(CompositionRoot& services);
