' A script fills an address book through the main object and finds its contacts again by
' name, as a late-bound caller does; each line shows what a finder gave.
Option Explicit
Dim tec, book, john, mary, number, contact, names
Set tec = CreateObject("TolvoEmailComponent.TEC")
tec.Initialize "Tolvo Toolbar for Outlook", "ScriptAddressBook", ""
Set book = tec.CreateABContactsCollection

Set john = tec.CreateABContact
john.FullName = "John Smith"
john.AddEmail "john@example.com"
john.TolvoName = "TOLVO:john.smith"
john.ID = "abc"
Set number = john.CreatePhoneNumber
number.NumberToCall = "+4930123456"
john.PhoneNumbers.Add number
book.Add john

Set mary = tec.CreateABContact
mary.FullName = "Mary Jones"
mary.Emails.Add "mary@example.com"
book.Add mary
book.Add mary

WScript.Echo "Count: " & book.Count
WScript.Echo "TolvoName: " & john.TolvoName
WScript.Echo "FindByEmail: " & book.FindByEmail("JOHN@EXAMPLE.COM").FullName
WScript.Echo "FindByTolvoName: " & book.FindByTolvoName("tolvo:John.Smith").FullName
WScript.Echo "FindByTolvoName(tolvo:) is Nothing: " & (book.FindByTolvoName("tolvo:") Is Nothing)
WScript.Echo "FindByID: " & book.FindByID("ABC").FullName
WScript.Echo "FindByName: " & book.FindByName("jones, mary").FullName
WScript.Echo "FindByNameANSI: " & book.FindByNameANSI("john sm...").FullName
WScript.Echo "FindFirstByPhoneNumber: " & book.FindFirstByPhoneNumber("+4930123456").FullName
WScript.Echo "FindByPhoneNumber: " & book.FindByPhoneNumber("+4930123456").Count

mary.Emails.Remove 1
mary.AddEmail "john@example.com"
book.Remove 1
WScript.Echo "After edits: " & book.FindByEmail("john@example.com").FullName

names = ""
For Each contact In book
    names = names & contact.FullName & ";"
Next
WScript.Echo "Enumerated: " & names
book.DeleteByContact mary
WScript.Echo "DeleteByContact: " & book.Count
tec.Disconnect
