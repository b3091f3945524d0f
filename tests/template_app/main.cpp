// The template application's main module and main form under a test server
// module, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> template_test_app <port>
// The main form is the template's, with one handler added: a click on the
// image shows, as the panel's caption, the values the server-side controls
// hold ("edit|memo|checked|combo"), so that a test sees what reached the server.
#include <cstdlib>
#include <memory>

#include "app/main_form.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_image.h"
#include "controls/zeb_memo.h"
#include "controls/zeb_panel.h"
#include "forms/zeb_form_create.h"
#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"

namespace zeb::templatetest {
namespace {

class TTemplateServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TTemplateServerModule)
 public:
  explicit TTemplateServerModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}
  void FirstInit() override {
    InitServerModule(this);
    if (const char* Folder = std::getenv("ZEB_TEST_FOLDER")) {
      SetProcessPath(Folder);
      DeriveStartPath();
      SetFrameworkFilesRoot(Folder);
    }
    if (const char* PortText = std::getenv("ZEB_TEST_PORT")) Port = static_cast<uint16_t>(std::atoi(PortText));
    Title = "Template Test";
    ExtJSVersion = "6.2.0";
    SetExtRoot("ext-6.2.0");
    SetZebRoot("zeb-0.99.95.1296");
  }
};

const TPublishedClass& TTemplateServerModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TTemplateServerModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

// The template's form (its description is found through the base class) and
// a click on the image that writes the values into the panel's caption.
class TReportingMainForm : public TMainForm {
  ZEB_PUBLISHED_CLASS(TReportingMainForm)
 public:
  explicit TReportingMainForm(TComponent* AOwner) : TMainForm(AOwner) {
    Bind(Panel, "ZebPanel1");
    Bind(Image, "ZebImage1");
    Bind(Edit, "ZebEdit1");
    Bind(Memo, "ZebMemo1");
    Bind(Check, "ZebCheckBox1");
    Bind(Combo, "ZebComboBox2");
    OnCreate = [this](TObject*) {
      Image->OnClick = [this](TObject*) {
        Panel->SetCaption(Edit->Text() + "|" + Memo->Lines().Text() + "|" +
                          (Check->Checked() ? "checked" : "unchecked") + "|" + Combo->Text());
      };
    };
  }
  TZebPanel* Panel = nullptr;
  TZebImage* Image = nullptr;
  TZebEdit* Edit = nullptr;
  TZebMemo* Memo = nullptr;
  TZebCheckBox* Check = nullptr;
  TZebComboBox* Combo = nullptr;
};

const TPublishedClass& TReportingMainForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TReportingMainForm>(TMainForm::StaticPublished()).Build();
  return Table;
}

}  // namespace
}  // namespace zeb::templatetest

int main(int argc, char** argv) {
  if (argc > 1) setenv("ZEB_TEST_PORT", argv[1], 1);
  zeb::RegisterServerModuleClass(zeb::ZebClassOf<zeb::templatetest::TTemplateServerModule>());
  // Replaces the template's registration of TMainForm (made before main runs).
  zeb::RegisterAppFormClass(zeb::ZebDescribedClassOf<zeb::templatetest::TReportingMainForm>());
  zeb::RegisterSessionLayerFactory(
      [](zeb::TZebGUIServerModule& Module) { return std::make_unique<zeb::TZebSessionLayer>(Module); });
  return zeb::ZebRunApplication();
}
