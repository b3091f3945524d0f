#pragma once
// Registers the value controls (edit, memo, HTML memo, combo box, check box)
// for stored form descriptions ("object Edit1: TZebEdit"). Safe to call more
// than once.

namespace zeb {

void RegisterZebValueControlClasses();

}  // namespace zeb
