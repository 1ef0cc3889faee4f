#pragma once

#include "core/common/json.h"
#include "core/data/record_decoder.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The members of one stored record that a reader asks for by name, read from
// the record's text without building the record: each value is decoded the
// first time it is asked for, and a string written without an escape can be
// had as a view into the text, so that a reader of a few fields of many
// records makes no tree of each. What is read is what decoding the whole
// text gives under those names (a repeated name: its last value).
//
// The text must outlive what is read from it, until the next read.
//
// Threads: one thread at a time.
class StoredMembers {
public:
    // names: the members that may be asked for, each by its place in this
    // list; they must outlive the object.
    explicit StoredMembers(std::vector<std::string_view> names);

    // Reads the text of one record; false, with nothing read, when it is not
    // read this way (RecordDecoder::readMembers): decode it whole then.
    bool read(std::string_view text);

    // The member's value; null when the record has none.
    const Json* value(std::size_t name) const;
    // The member's string value as written in the text, when it is a string
    // written without an escape; none otherwise.
    std::optional<std::string_view> plainText(std::size_t name) const;

private:
    struct Slot {
        std::string_view text;  // the value's text; empty when absent
        mutable std::optional<Json> value;
    };

    std::vector<std::string_view> names_;
    std::vector<Slot> slots_;
    std::vector<RecordDecoder::MemberText> members_;
};
