#pragma once
// Registers every control and component of this library for stored form
// descriptions ("object Panel1: TZebPanel"). It also runs by itself at start-up
// in a program that links the whole library (see app/CMakeLists.txt); a
// program that links only what it uses calls it. Safe to call more than once.

namespace zeb {

void RegisterZebControlClasses();

}  // namespace zeb
