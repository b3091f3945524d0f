#pragma once
// Buttons of the "/?s=freeing" main form that open the dialog form without
// waiting (Show) and give it handlers that free it, or its controls, at each
// step of its life: when it shows, activates, closes, or when its OK button
// (whose modal result closes it) is clicked. "FreeingPlain" opens it with no
// such handler; "Boom" raises from its click handler. Handlers log
// "freeing:<what>" (FormsLog).

namespace zeb::formstest {

class TFormsMainForm;

void AddFreeingButtons(TFormsMainForm& Form);

}  // namespace zeb::formstest
