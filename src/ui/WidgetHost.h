#pragma once
// Binds the windows of the widget library into the seams of the core: the plain message
// box and file dialog for a program that has bound none of its own, the mouse cursor,
// the folder-choice dialog, the information window of the database start, the progress
// window of a backup, the text-list window of the release notes and the message window
// of the web service. Every program calls it once, right after its application object
// exists (TProgramApplication does); the core alone shows no window.
void InstallWidgetHost();
