// Ferbo's answers to the requests of the other programs of the suite: the message handler
// decodes each request and asks the main window through these calls.
#include "FerboMainForm.h"

#include "DbDef.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "MainFrameShell.h"
#include "TavoMsgh.h"

#include <memory>

namespace Ferbo {

namespace {

class TFerboShell : public TMainFrameShell {
public:
    explicit TFerboShell(TMainForm &form) : TMainFrameShell(form), m_form(form) {}

    bool DisconnectDatabase() override
    {
        TDbGlobals &db = m_form.Db();
        if (TDataModule1 *data = m_form.DataModule()) {
            data->CloseTables();
            data->Animal.Close();
            data->Animal2.Close();
        }
        return db.CloseCommonDb() && db.CloseHerdDb();
    }
    bool RefreshClient() override
    {
        reconnectCommon();
        if (TDataModule1 *data = m_form.DataModule()) data->OpenTables(2);
        m_form.ShowHerdInStatus();
        return m_form.ReadOtherSettings();
    }
    bool ClientExists(int herd) override
    {
        reconnectCommon();
        TDataModule1 *data = m_form.DataModule();
        return data && data->HerdRegistered(QString::number(herd));
    }
    bool OpenClient(int herd) override
    {
        reconnectCommon();
        return m_form.SelectHerd(QString::number(herd), false);
    }
    // Nobody in the suite sends it; a request to close the forms is treated like the
    // question whether they may be closed.
    bool AnswerCloseFormsAsPrepare() const override { return true; }

private:
    // After another program's restore (request 6) the common database is opened again by
    // the first request that needs it.
    void reconnectCommon()
    {
        TDbGlobals &db = m_form.Db();
        if (!db.CommonConnection().isOpen()) db.OpenCommonDb(false);
    }

    TMainForm &m_form;
};

} // namespace

bool TMainForm::InstallAppMessageHook() { return InstallProgramShell(std::make_unique<TFerboShell>(*this)); }

} // namespace Ferbo
