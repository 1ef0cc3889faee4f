#pragma once

#include "core/documents/pdf_report_service.h"
#include "core/documents/pdf_service.h"
#include "core/settings/settings_services.h"

// The A4 documents' part of the service graph (see CommonServices).
struct DocumentsServices : virtual SettingsServices {
    PdfService pdfs{settings};
    PdfReportService reports{settings};
};
