/*
 * Defines the application's server module. It has a stored description text, a class registration
 * run during static initialization, and a published table that exposes the start-up handler named
 * by OnBeforeInit. In code, that handler sets the Ext JS version, both roots, the port, the
 * session timeout and the title.
 */
#include "app/zeb_server_module.h"

#include "server/registration.h"

namespace zeb {

namespace {

// The stored values of the application's server module.
constexpr char kZebServerModuleStored[] = R"(object ZebServerModule: TZebServerModule
  OldCreateOrder = False
  OnBeforeInit = ZebGUIServerModuleBeforeInit
  TempFolder = 'temp\'
  Title = 'New Application'
  SuppressErrors = []
  Bindings = <>
  SSL.SSLOptions.RootCertFile = 'root.pem'
  SSL.SSLOptions.CertFile = 'cert.pem'
  SSL.SSLOptions.KeyFile = 'key.pem'
  SSL.SSLOptions.Method = sslvTLSv1_1
  SSL.SSLOptions.SSLVersions = [sslvTLSv1_1]
  SSL.SSLOptions.Mode = sslmUnassigned
  SSL.SSLOptions.VerifyMode = []
  SSL.SSLOptions.VerifyDepth = 0
  ConnectionFailureRecovery.ErrorMessage = 'Connection Error'
  ConnectionFailureRecovery.RetryMessage = 'Retrying...'
end
)";

// Registers the class once during static initialization; the bool exists only so the lambda runs
// at namespace scope.
const bool kRegistered = [] {
  RegisterServerModuleClass(ZebClassOf<TZebServerModule>());
  return true;
}();

}  // namespace

const TPublishedClass& TZebServerModule::StaticPublished() {
  // The Method entry maps the name that the stored OnBeforeInit uses to the member function, so
  // that name has a handler to refer to.
  static const TPublishedClass Table =
      TPublishedBuilder<TZebServerModule>(TZebGUIServerModule::StaticPublished())
          .Method("ZebGUIServerModuleBeforeInit", &TZebServerModule::ZebGUIServerModuleBeforeInit)
          .Build();
  return Table;
}

std::string TZebServerModule::StoredDescription() const { return kZebServerModuleStored; }

void TZebServerModule::ZebGUIServerModuleBeforeInit(TObject* Sender) {
  // The Ext JS build shipped with this server is 6.2.0.
  ExtJSVersion = "6.2.0";
  SetExtRoot("ext-6.2.0");
  SetZebRoot("zeb-0.99.95.1296");
  Port = 8077;
  SessionTimeout = 540000;
  Title = "Title Name";
}

}  // namespace zeb
