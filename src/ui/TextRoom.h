#pragma once
// Room for texts that the screen font draws larger than a widget's plain measure gives.
class QFont;
class QWidget;

// The marks over the capitals Å, Ä and Ö reach, in some screen fonts, above the font's
// ascent, which is all the height a label gives its line: the label's top edge cuts them
// off ("Oronnr" for "Öronnr").
// The pixels by which those marks reach above the font's ascent; 0 when they stay inside.
int AccentOvershoot(const QFont &font);
// Gives every label under root whose text holds such a capital that much room at its top.
void MakeRoomForAccents(QWidget *root);

// A window at least as wide as its title bar needs for the whole caption beside the icon
// and the buttons, so that the caption is not shortened in its middle.
void FitWidthToTitle(QWidget *window);
