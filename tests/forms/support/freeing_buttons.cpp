/*
 * Adds one button per freeing scenario to the main form. Each click creates a fresh dialog form,
 * hands it to a small arming lambda that attaches the handlers under test, and then shows it
 * without waiting. The handlers log a "freeing:" line, then free the dialog or its OK button, or
 * close the dialog, at the event named by the button. "Boom" instead throws from its own click.
 */
#include "forms/support/freeing_buttons.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "forms/support/forms_app.h"
#include "forms/zeb_form_create.h"
#include "server/exceptions.h"

namespace zeb::formstest {

namespace {

// A button on the main form that opens a dialog and lets Arm give it handlers.
void AddButton(TFormsMainForm& Form, const std::string& Name, int Top, std::function<void(TFormsDialog*)> Arm) {
  // Owned by the main form; the Top value alone sets each button's place in the column at left
  // 500.
  auto* B = new TTestButton(&Form);
  B->SetName(Name);
  B->SetParent(Form.WebForm());
  B->SetBounds(500, Top, 120, 24);
  B->SetCaption(Name);
  // Arm is copied into the handler and runs before Show, so the dialog's handlers are in place
  // before any show-time event fires.
  B->OnClick = [Arm](TObject*) {
    auto* Dialog = ZebCreateForm<TFormsDialog>();
    Arm(Dialog);
    Dialog->Show();
  };
}

}  // namespace

void AddFreeingButtons(TFormsMainForm& Form) {
  AddButton(Form, "FreeingPlain", 10, [](TFormsDialog*) {});
  AddButton(Form, "FreeingOnShow", 40, [](TFormsDialog* D) {
    D->OnShow = [D](TObject*) {
      FormsLog("freeing:OnShow");
      D->Free();
    };
  });
  AddButton(Form, "FreeingOnReady", 250, [](TFormsDialog* D) {
    D->OnReady = [D](TObject*) {
      FormsLog("freeing:OnReady");
      D->Free();
    };
  });
  // Freed by its OK button while its OnDestroy ends in a silent abort.
  AddButton(Form, "FreeingByOkAborting", 280, [](TFormsDialog* D) {
    D->OnDestroy = [](TObject*) {
      FormsLog("freeing:OnDestroy");
      throw EZebAbort();
    };
    // Deletes the dialog directly instead of calling Free, so its OnDestroy, and the EZebAbort
    // thrown there, run inside this click.
    D->OkButton->OnClick = [D](TObject*) { delete D; };
  });
  AddButton(Form, "FreeingOnActivate", 70, [](TFormsDialog* D) {
    D->OnActivate = [D](TObject*) {
      FormsLog("freeing:OnActivate");
      delete D;
    };
  });
  AddButton(Form, "FreeingOnClose", 100, [](TFormsDialog* D) {
    D->OnClose = [D](TObject*, TCloseAction&) {
      FormsLog("freeing:OnClose");
      D->Free();
    };
  });
  AddButton(Form, "FreeingByOk", 130, [](TFormsDialog* D) {
    D->OkButton->OnClick = [D](TObject*) {
      FormsLog("freeing:OkClick");
      D->Free();
    };
  });
  AddButton(Form, "FreeingOkButton", 160, [](TFormsDialog* D) {
    D->OkButton->OnClick = [D](TObject*) {
      FormsLog("freeing:OkButton");
      // Frees only the button; the dialog stays open without it.
      delete D->OkButton;
    };
  });
  AddButton(Form, "ClosingByHandler", 190, [](TFormsDialog* D) {
    D->CancelButton->OnClick = [D](TObject*) {
      FormsLog("freeing:Close");
      D->Close();
    };
  });
  // Made by hand rather than with AddButton, so its click opens no dialog and it gets no caption.
  auto* Boom = new TTestButton(&Form);
  Boom->SetName("Boom");
  Boom->SetParent(Form.WebForm());
  Boom->SetBounds(500, 220, 120, 24);
  Boom->OnClick = [](TObject*) { throw std::runtime_error("boom from a handler"); };
}

}  // namespace zeb::formstest
