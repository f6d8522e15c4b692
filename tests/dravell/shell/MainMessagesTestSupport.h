#pragma once
// Dravell's main window on a suite installation whose programs talk to each other: the
// messages are on, the sockets live in a runtime folder of the test's own, and other
// programs of the suite are played by helper processes.
#include "DravellTestSupport.h"
#include "SuiteMessagesFixture.h"

#include "MainForm.h"

using namespace Dravell;

class MainMessagesFixture : public TSuiteMessagesFixture<DravellHerdFixture, apDravell> {};
