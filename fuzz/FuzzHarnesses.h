#pragma once
// One entry per reader that takes bytes from outside: each writes the bytes where the reader
// expects its file, runs the reader over everything it offers, and returns normally for every
// outcome the program handles (a result, or a korv::Error whose message a user can act on).
// Anything else (a crash, a sanitizer report, an error without a usable message) aborts, so
// libFuzzer and the regression test see it.

#include <cstddef>
#include <cstdint>

namespace korv::fuzz {

// The Unbound verse file: line store, language line, title line and every data line.
void unboundVerseFile(const std::uint8_t* data, std::size_t size);
// The bible database file "b_*.txt", read to its end.
void bibleDbFile(const std::uint8_t* data, std::size_t size);
// An XML bible: the load for page 2 and the walk over every verse.
void xmlBibleFile(const std::uint8_t* data, std::size_t size);
// An OSIS bible, read whole as page 2 and the run read it.
void osisBibleFile(const std::uint8_t* data, std::size_t size);
// A USFX bible, read whole.
void usfxBibleFile(const std::uint8_t* data, std::size_t size);
// A USFM book file, read as a folder holding that one book.
void usfmBookFile(const std::uint8_t* data, std::size_t size);
// The settings file, read through the private-profile reader.
void settingsFile(const std::uint8_t* data, std::size_t size);
// book_names.txt of a source folder, read by LoadBookNameLists.
void bookNamesFile(const std::uint8_t* data, std::size_t size);
// HolyBibles/UserBooknames.txt, read by LoadBookNameLists.
void userBookNamesFile(const std::uint8_t* data, std::size_t size);

// The Jet writer: rows made from the bytes (tests/jet/OutsideReaders.h) written to a blank
// database and read back by mdb-export and mdb-count; a difference is a finding. In
// JetWriterHarness.cpp, in the fuzz build only (the regression test of the suite has no
// mdbtools on every platform; tests/jet runs the same rows from fixed seeds).
void jetWriterRows(const std::uint8_t* data, std::size_t size);

} // namespace korv::fuzz
