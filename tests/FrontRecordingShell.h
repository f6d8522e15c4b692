#pragma once
// A running program's answers to the suite's requests where only the activation is of
// interest (a second copy of the program asks the first to come to the front and ends).
#include "TavoMsgShell.h"

class TFrontRecordingShell : public TZelTaVoProgramShell {
public:
    void BringToFront() override { ++fronts; }
    bool ModalDialogActive() override { return false; }
    bool CloseChildWindows() override { return true; }
    void CloseProgram() override {}
    bool DisconnectDatabase() override { return true; }
    bool RefreshClient() override { return true; }
    bool ClientExists(int) override { return false; }
    bool OpenClient(int) override { return false; }
    int fronts = 0;
};
