#pragma once
// The suite's reversible scrambler for the credentials stored per herd (the web-service
// user and password in yr_besreg). It keeps the values out of plain sight in the
// database; it is no encryption. Every program of the suite must use the same key so that
// each reads what another wrote.
//
// The key is not built into this routine: the program's settings object reads it from
// the installation settings and passes it in, falling back to ScramblerDefaultKey when
// the installation names none. Stored values were always written with that default, so it
// must not change while such values exist.
#include <QString>

// The installation default of the scrambler key (16 printable ASCII characters).
inline constexpr char ScramblerDefaultKey[] = "7kQ#vR2m$Lp9&Wt4";

// Mode "E": the text (Windows-1252 characters) scrambled into upper-case hexadecimal
// digits, a random start byte first, then one pair per character.
// Mode "D": the plain text of such digits (either case).
// Any other mode, also "e", "d" or an empty one, gives an empty text.
// Throws ConvertError in mode "D" when a pair is not hexadecimal or when the text holds
// no scrambled character (two digits or fewer), and TavoError on an empty key.
QString ScrambleText(const QString &mode, const QString &text, const QString &key);
