/*
 * Builds a small fixed window with one centred label in a sunken frame. The size is set before the
 * centring, which reads it; the caller fills in the text.
 */
#include "InfoDlg.h"

#include "GaugeDlg.h"

#include <QFrame>
#include <QLabel>

TInfoMsgDlg::TInfoMsgDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(257, 65);
    BevelInfo = new QFrame(this);
    BevelInfo->setFrameShape(QFrame::Box);
    BevelInfo->setFrameShadow(QFrame::Sunken);
    BevelInfo->setGeometry(8, 8, 241, 49);
    LabelInfo = new QLabel(BevelInfo);
    LabelInfo->setAlignment(Qt::AlignCenter);
    LabelInfo->setGeometry(4, 4, 233, 41);
    CenterOnMainWindow(this);
}
