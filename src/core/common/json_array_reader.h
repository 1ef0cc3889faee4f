#pragma once

#include "core/common/json.h"
#include "core/common/pos_error.h"

#include <QString>
#include <cstddef>
#include <functional>

// Reads a file that holds one JSON array, one element at a time: only the
// element being read is held in memory, never the whole array, so a table
// file of any size costs as much memory as its largest record. Every array
// and object counts as one level, the array itself as the first; an element
// nested deeper than allowed is handed over without its value (so that no
// later step recurses over it) and reading goes on after it.
class JsonArrayReader {
public:
    // The file cannot be opened.
    class CannotRead : public PosError {
    public:
        using PosError::PosError;
    };

    struct Element {
        std::size_t index = 0;  // position in the array, from 0
        Json value;             // null when tooDeep
        bool tooDeep = false;
    };
    using Sink = std::function<void(Element& element)>;

    JsonArrayReader() = delete;

    // Hands every element of the array in the file to sink, in order, and
    // returns how many there were. Throws JsonText::ParseError when the file
    // is not one JSON array (blank, cut off, malformed, or another kind of
    // value at the top), once the elements before the fault were handed over;
    // CannotRead when it cannot be opened. An exception of sink ends the
    // reading and passes through unchanged.
    static std::size_t read(const QString& path, const Sink& sink, std::size_t maxDepth = JsonText::kMaxDepth);
};
