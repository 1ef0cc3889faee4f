#pragma once

// Settings of the whole process that its large reads depend on, made at the
// very start of main, before any thread is started (the program and its
// benchmarks call apply first).
//
// - Memory: every thread allocates from the one main heap. The C library
//   otherwise gives worker threads heaps of their own that grow a page at a
//   time, each page a system call: a worker decoding a table of a hundred
//   thousand records spent most of its time there (about 37,000 calls a
//   read), several times what the same read costs on the main thread.
// - Local time: when TZ is not set, the C library looks at /etc/localtime
//   again on every local-time conversion (one file status call each, several
//   microseconds), so reading the dates of a hundred thousand records took
//   seconds. TZ is set to ":/etc/localtime", the same zone, read once.
//   A TZ that is already set is left alone.
class ProcessTuning {
public:
    static void apply();
};
