' A script calls TCall by name without its optional contact: the call must reach the
' method with no contact (it answers E_FAIL without an attached client) instead of
' crashing the host with the automation's "missing" marker taken for a contact.
Option Explicit
Dim tec
Set tec = CreateObject("TolvoEmailComponent.TEC")
tec.Initialize "Tolvo Toolbar for Outlook", "ScriptTCall", ""
On Error Resume Next
tec.TCall "+4930123456"
WScript.Echo "TCall: " & Hex(Err.Number)
On Error GoTo 0
tec.Disconnect
