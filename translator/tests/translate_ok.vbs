' Creates the translator as a script would, loads English from the built-in table and
' translates one key.
Dim t
Set t = CreateObject("TolvoLanguageTranslation.CSVTableTranslator")
t.Load "en", ""
WScript.Echo t.LanguageID & ": " & t.Translate("LNGOK")
