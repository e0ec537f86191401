' Creates the translator as a script would, loads English from the built-in table and
' translates one key, given as text and as a variable (which a script passes by reference).
Dim t, key
Set t = CreateObject("TolvoLanguageTranslation.CSVTableTranslator")
t.Load "en", ""
key = "LNGOK"
WScript.Echo t.LanguageID & ": " & t.Translate("LNGOK") & " " & t.TranslateEx(key)
