#pragma once
// Creating and registering forms, frames and modules of an application.
//
//   ZEB_REGISTER_MAIN_MODULE(TZebMainModule);   // the session's main module class
//   ZEB_REGISTER_FORM(TMainForm);               // main form (login form: T::IsLoginForm())
//   ZEB_REGISTER_DATA_MODULE(TDataModule1);     // made with every session (or on demand)
//   ZEB_REGISTER_FRAME(TAddressFrame);          // may be named in stored descriptions
//
// Each line goes at namespace scope in the class's .cpp file, which must be
// linked into the executable (not only into a static library).

#include "forms/zeb_described.h"
#include "js/thread_scope.h"
#include "server/registration.h"

namespace zeb {

class TZebGUIApplication;
TComponent* ZebFormOwnerOrApplication(TComponent* Owner);

// Makes a form of class T owned by the current session's application object
// (or Owner) and completes it (stored description, members, OnCreate).
template <class T>
T* ZebCreateForm(TComponent* Owner = nullptr) {
  return ZebCreate<T>(ZebFormOwnerOrApplication(Owner));
}

// A class reference whose factory completes the instance (ZebCreate).
template <class T>
TZebClassRef ZebDescribedClassOf() {
  TZebClassRef Ref = ZebClassOf<T>();
  Ref.Create = [](TComponent* Owner) -> TComponent* { return ZebCreate<T>(Owner); };
  return Ref;
}

// Also names the class for stored descriptions and CreateComponent.
template <class T>
void ZebRegisterDescribedClass() {
  RegisterClass(T::StaticClassName(), [](TComponent* Owner) -> TComponent* { return ZebCreate<T>(Owner); });
}

}  // namespace zeb

#define ZEB_REGISTER_MAIN_MODULE(ClassT)                              \
  static const bool zebMainModuleRegistered_##ClassT = [] {           \
    ::zeb::RegisterMainModuleClass(::zeb::ZebDescribedClassOf<ClassT>()); \
    return true;                                                      \
  }()
#define ZEB_REGISTER_FORM(ClassT)                                     \
  static const bool zebFormRegistered_##ClassT = [] {                 \
    ::zeb::RegisterAppFormClass(::zeb::ZebDescribedClassOf<ClassT>()); \
    ::zeb::ZebRegisterDescribedClass<ClassT>();                       \
    return true;                                                      \
  }()
#define ZEB_REGISTER_DATA_MODULE(ClassT)                              \
  static const bool zebDataModuleRegistered_##ClassT = [] {           \
    ::zeb::RegisterModuleClass(::zeb::ZebDescribedClassOf<ClassT>()); \
    return true;                                                      \
  }()
#define ZEB_REGISTER_FRAME(ClassT)                                    \
  static const bool zebFrameRegistered_##ClassT = [] {                \
    ::zeb::ZebRegisterDescribedClass<ClassT>();                       \
    return true;                                                      \
  }()
