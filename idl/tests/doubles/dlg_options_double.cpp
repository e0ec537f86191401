/*
 * Records the creation and each DisplayOptions call as text, then lets the scripted answer decide
 * what the caller gets back.
 */
#include "idl/tests/doubles/dlg_options_double.h"

#include "idl/tests/doubles/answers.h"
#include "idl/tests/doubles/call_line.h"
#include "idl/tests/doubles/describe_object.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/bstr.h"

namespace test_doubles {
namespace {
// Keys both the record and the answers, so a test must pass exactly this text to recorded_calls
// and set_result.
const wchar_t kName[] = L"DlgOptionsEMail";
}

HRESULT CDlgOptionsEMailDouble::final_construct() {
    record_call(kName, call_line(L"Create"));
    return S_OK;
}

STDMETHODIMP CDlgOptionsEMailDouble::DisplayOptions(BSTR strTradeMarkName, BSTR strShortName, BSTR strTolvoHandle,
                                                    IDispatch* pPNR, IDispatch* pLangTrans) {
    using kit::com::to_view;
    // Recorded before the answer is looked up, so a call scripted to fail still leaves its line.
    record_call(kName, call_line(L"DisplayOptions",
                                 {quoted(to_view(strTradeMarkName)), quoted(to_view(strShortName)),
                                  quoted(to_view(strTolvoHandle)), describe_object(pPNR), describe_object(pLangTrans)}));
    // A test makes it fail as the real dialog's errors do (0x80040003, 0x80040004).
    return answer_result(kName, L"DisplayOptions");
}

}  // namespace test_doubles
