#pragma once
// Room above a label's text for the marks over the capitals Å, Ä and Ö. In some screen
// fonts these marks reach above the font's ascent, which is all the height a label gives
// its line, and the label's top edge cuts them off ("Oronnr" for "Öronnr").
class QFont;
class QWidget;

// The pixels by which the marks over those capitals reach above the font's ascent; 0 when
// they stay inside it.
int AccentOvershoot(const QFont &font);
// Gives every label under root whose text holds such a capital that much room at its top.
void MakeRoomForAccents(QWidget *root);
