#pragma once
// Qt's own texts in Swedish: the file and print dialogs, the standard buttons of dialogs
// and message boxes, the context menus of edit fields. Every program installs them at
// start, so that nothing a farmer meets is left in English.
class QTranslator;

// Loads Qt's Swedish catalogue from Qt's translations folder, with the suite's own
// catalogue of the texts it lacks, and installs them in the running application. The
// translator belongs to the application; nullptr when neither catalogue could be loaded
// (the texts then stay as Qt has them).
QTranslator *InstallQtSwedish();
