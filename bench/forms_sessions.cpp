// Sessions of an application with a real main module and a main form of ten
// controls (the forms library end to end), against the in-process server on
// a loopback port:
//   (a) the resident memory that 1,000 idle sessions add;
//   (b) new sessions per second (each builds its main form and its start-up
//       page) over 50 kept-alive connections;
//   (c) event round trips per second on 50 live sessions: a click whose
//       handler changes a label.
// Usage: bench_forms_sessions [seconds per phase, default 5]

#include <string>

#include "bench/bench_server.h"
#include "bench/session_load.h"
#include "forms/zeb_form.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"

namespace zeb {
namespace {

class TBenchButton : public TZebControl {
  ZEB_PUBLISHED_CLASS(TBenchButton)
 public:
  explicit TBenchButton(TComponent* Owner) : TZebControl(Owner) {}
  void ConfigJSClasses(bool) override { FJSObjectList.SetDefaultJSClassName("Ext.button.Button"); }
  void InternalSetCaption(const std::string& Value) override {
    TZebControl::InternalSetCaption(Value);
    JSProperty("text", Value, GetJSMainControl(), "setText");
  }
};

const TPublishedClass& TBenchButton::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TBenchButton>(TZebControl::StaticPublished()).Build();
  return T;
}

class TBenchModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TBenchModule)
 public:
  explicit TBenchModule(TComponent* Owner) : TZebGUIMainModule(Owner) {}
};

const TPublishedClass& TBenchModule::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TBenchModule>(TZebGUIMainModule::StaticPublished()).Build();
  return T;
}

// Ten controls: nine buttons and a label that counts the clicks of the first.
class TBenchForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TBenchForm)
 public:
  explicit TBenchForm(TComponent* Owner) : TZebForm(Owner, zebNoDescription) {
    SetCaption("Bench");
    SetClientWidth(400);
    SetClientHeight(300);
    auto* Label = new TBenchButton(this);
    Label->SetName("Counter");
    Label->SetBounds(10, 10, 200, 24);
    Label->SetParentComponent(this);
    for (int I = 1; I <= 9; ++I) {
      auto* B = new TBenchButton(this);
      B->SetName("Button" + std::to_string(I));
      B->SetCaption("Button " + std::to_string(I));
      B->SetBounds(10 + (I % 3) * 120, 40 + (I / 3) * 40, 110, 26);
      B->SetParentComponent(this);
      if (I == 1)
        B->OnClick = [this, Label](TObject*) { Label->SetCaption("clicked " + std::to_string(++FClicks)); };
    }
  }

 private:
  int FClicks = 0;
};

const TPublishedClass& TBenchForm::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TBenchForm>(TZebForm::StaticPublished()).Build();
  return T;
}

ZEB_REGISTER_MAIN_MODULE(TBenchModule);
ZEB_REGISTER_FORM(TBenchForm);

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  return zeb::RunClickSessionsBenchmark(argc, argv, 1000, " with a ten-control form", false,
                                        std::regex(R"re(_cdo_\("Button1",(O[0-9A-F]+))re"), "clicked");
}
