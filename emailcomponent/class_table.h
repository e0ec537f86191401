// The module's class table, and how a class puts itself into it.
//
// Every creatable class of the component is one line of class_table.inc:
//
//   TEC_CLASS(PhoneNumber, L"PhoneNumber Class")
//
// which registers CLSID_PhoneNumber under "TolvoEmailComponent.PhoneNumber" and
// "TolvoEmailComponent.PhoneNumber.1" (apartment threading, programmable, the component's
// type library), and asks tec::factory_PhoneNumber() for its class factory. The class's own
// .cpp file defines that function with one line:
//
//   TEC_CLASS_FACTORY(PhoneNumber, kit::com::ClassFactory<CPhoneNumber, true>)
#pragma once

#include <windows.h>
#include <ole2.h>

#define TEC_CLASS(name, description) IClassFactory* factory_##name();
namespace tec {
#include "emailcomponent/class_table.inc"
}  // namespace tec
#undef TEC_CLASS

#define TEC_CLASS_FACTORY(name, ...) \
    IClassFactory* tec::factory_##name() { return static_cast<IClassFactory*>(__VA_ARGS__::get()); }

namespace tec {

// True when the class is in this module's table: a part of the component whose class is
// not built (yet) is left out by the main object instead of failing its initialisation.
bool class_in_table(REFCLSID clsid);

}  // namespace tec
