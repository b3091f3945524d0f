// The modal result of a button closes its form (with the forms library).

#include "controls/zeb_button.h"

namespace zeb {

void TZebCustomButton::ApplyModalResult() {}

}  // namespace zeb
