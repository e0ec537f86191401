// CTEC: the members of the parts of the component that are not built yet (the actions).
// Each answers E_NOTIMPL until its part is built.
#include "emailcomponent/core/tec.h"

STDMETHODIMP CTEC::get_TolvoQuickLaunchActions(TActionType, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_TolvoDropDownActions(TActionType, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_TolvoActions(TActionType, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_DDActionsForContact(VARIANT, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_ActionsForContact(VARIANT, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::get_DDContactCollActions(IABContactsCollection*, ITolvoActionCollection**) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TExecuteTolvoAction(TActionType, TActionID, VARIANT, VARIANT) { return E_NOTIMPL; }
STDMETHODIMP CTEC::TDetermineActionTypes(VARIANT, SAFEARRAY**) { return E_NOTIMPL; }
