#pragma once
// Decompresses a gzip (window bits 31) or zlib-wrapped deflate (15) body, as a
// browser would; "<inflate failed>" when the data is not one whole stream.

#include <string>

namespace zeb::test {

std::string Inflate(const std::string& Data, bool Gzip);

}  // namespace zeb::test
