/*
 * Numbers the requests, so that a result overtaken by a newer one is dropped.
 */
#include "core/labels/label_document_requests.h"

bool LabelDocumentRequests::request()
{
    // Counted even while a document is being made; that is how made() and failed() find that
    // document outdated.
    ++newest_;
    return !making_;
}

int LabelDocumentRequests::start()
{
    making_ = true;
    return newest_;
}

bool LabelDocumentRequests::made(int request, const QByteArray& document)
{
    making_ = false;
    if (request != newest_) return false;
    document_ = document;
    documentRequest_ = request;
    return true;
}

bool LabelDocumentRequests::failed(int request)
{
    making_ = false;
    if (request != newest_) return false;
    failedRequest_ = request;
    return true;
}

bool LabelDocumentRequests::printWhenMade()
{
    printWaits_ = true;
    return !making_;
}

bool LabelDocumentRequests::takePrint()
{
    const bool waits = printWaits_;
    printWaits_ = false;
    return waits;
}
