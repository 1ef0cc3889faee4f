#pragma once

#include <functional>

// How far an import has come: done of total steps (rows, then the write).
// Called on the import's thread; a screen hands the figures to its own thread.
using CsvProgress = std::function<void(int done, int total)>;
