' A script host with a collection it created itself: Add, Count, Item, Remove, RemoveAll,
' and For Each over the enumerator. The script engine reports E_INVALIDARG as its error 5.
Option Explicit
Dim c, c2, u, n, text
Set c = CreateObject("TCX.UserCollection")
Set c2 = CreateObject("TCX.UserCollection.1")
text = "count " & c.Count
c.Assign c2
text = text & " " & c.Count
n = 0
For Each u In c
    n = n + 1
Next
text = text & " each " & n
On Error Resume Next
c.Remove 0
text = text & " remove " & Hex(Err.Number)
Err.Clear
Set u = c.Item(1)
text = text & " item " & Hex(Err.Number)
WScript.Echo text
