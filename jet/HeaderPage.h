#pragma once
// Page 0 of a Jet 4 file, the database definition page: "Standard Jet DB", the version, and a
// block of 128 bytes masked with RC4 under a fixed key that holds the code page, the page
// encoding key, the (masked) password, the sort order and the creation date.

#include <cstdint>
#include <vector>

namespace korv::jet {

// RC4 of data under key, in place (masking and unmasking are the same).
void rc4(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t size);

// The header page of a new database created at creationDate (an OLE date).
std::vector<std::uint8_t> makeHeaderPage(double creationDate);

// Unmasks the masked block of a header page read from a file, in place.
void unmaskHeaderPage(std::uint8_t* page);

// Now as an OLE date (days since 30 December 1899), or the time SOURCE_DATE_EPOCH names when
// it is set, so that a build can make the same file twice.
double oleDateNow();

} // namespace korv::jet
