#pragma once

#include <QByteArray>

// The label documents a preview asks for, made one at a time. Each change
// of the controls is a request; only the newest request's document is kept
// (an older one shows a size or a count the controls no longer hold), and a
// print waits for the document of the controls as they stand.
//
// Threads: the UI thread; the documents themselves are made elsewhere.
class LabelDocumentRequests {
public:
    // A change of the controls: true when its document is to start now,
    // false when one is being made (the newest is made after it).
    bool request();
    // The request whose document starts now.
    int start();
    // A document has been made: true when it is the newest request's, which
    // is kept; false when a newer request is to start now.
    bool made(int request, const QByteArray& document);
    // A document could not be made: true when it was the newest request's;
    // false when a newer request is to start now.
    bool failed(int request);

    // The kept document is the one of the controls as they stand.
    bool isCurrent() const { return documentRequest_ == newest_ && !document_.isEmpty(); }
    // A print waits for the newest document; true when one is to start now.
    bool printWhenMade();
    // Whether a print waits, taking the wait away.
    bool takePrint();

    bool isMaking() const { return making_; }
    // The newest request's document is made or has failed.
    bool isSettled() const { return !making_ && (documentRequest_ == newest_ || failedRequest_ == newest_); }
    const QByteArray& document() const { return document_; }

private:
    QByteArray document_;
    int newest_ = 0;
    int documentRequest_ = 0;
    int failedRequest_ = -1;
    bool making_ = false;
    bool printWaits_ = false;
};
