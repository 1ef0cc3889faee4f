/*
 * Collects the keys of a scan and tells it from typing by the time between keys alone.
 */
#include "core/catalog/scan_buffer.h"

std::optional<QString> ScanBuffer::take(const QString& text, bool isEnter, qint64 nowMs)
{
    // A gap of exactly 100 ms still belongs to the scan; 101 starts anew.
    if (lastKeyMs_ && nowMs - *lastKeyMs_ > kMaxGapMs) buffer_.clear();
    // Keys that add no character move the time too.
    lastKeyMs_ = nowMs;
    if (!isEnter) {
        if (isCodeCharacter(text)) buffer_ += text;
        return std::nullopt;
    }
    if (buffer_.isEmpty()) return std::nullopt;
    QString code = buffer_;
    buffer_.clear();
    return code;
}

bool ScanBuffer::isCodeCharacter(const QString& text)
{
    if (text.size() != 1) return false;
    const char16_t c = text.front().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}
