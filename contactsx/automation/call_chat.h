// The automation objects of a call (ICall) and of a chat (IChat): the same members over a
// CCall or a CChat of the model. They are registered but have no class object; only the
// controls make them.
//
// Threads: the apartment of the control that made the object.
#pragma once

#include "TolvoContactsX.h"
#include "contactsx/automation/model_wrapper.h"

namespace COM {

class CCall : public TModelObject<CCall, ICall, TCX::Obj::CCall> {};
class CChat : public TModelObject<CChat, IChat, TCX::Obj::CChat> {};

}  // namespace COM
