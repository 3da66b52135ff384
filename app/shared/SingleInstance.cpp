/*
 * Holds the counters, captions and transaction codes that dispatchers and screens share, with a
 * reset that touches just the two counters and gvFormCaption.
 */
#include "app/shared/SingleInstance.h"

#include "app/shared/Session.h"

int gvReceiptScreens = 0;
QString gvReceiptScreenCaption;
int gvPdcScreens = 0;
QString gvPdcScreenCaption;
int gvTranCode = 0;
int gvPdTranCode = 0;
int gvPjTranCode = 0;
QString gvSP_SeaImpCaption;
QString gvSP_SeaExpCaption;
QString gvSP_AirImpCaption;
QString gvSP_AirExpCaption;
QString gvSP_MiscCaption;

void ResetSingleInstanceState()
{
    gvReceiptScreens = 0;
    gvPdcScreens = 0;
    gvFormCaption.clear();
}
