#pragma once
// Text, number and date helpers shared by every program.
#include <QString>

// Exactly n characters: the text itself at length n, its first n characters when longer,
// otherwise '0' characters in front of it.
QString PadLeftZeros(const QString &text, int n);
