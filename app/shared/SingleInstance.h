#pragma once
// Screens of which only one may be open at a time, and what the dispatcher leaves for the screen it
// opens. The dispatchers raise the counters when a screen opened; the screens lower them and set
// the captions when they open and close.
#include <QString>

extern int gvReceiptScreens;
extern QString gvReceiptScreenCaption;
extern int gvPdcScreens;
extern QString gvPdcScreenCaption;
extern int gvTranCode;    // transaction code left for a receipt-kind screen
extern int gvPdTranCode;  // for a post-dated cheque screen
extern int gvPjTranCode;  // for the recurring-voucher template screen
// Captions of the open job screen of each mode (empty when none), written by the job screens.
extern QString gvSP_SeaImpCaption;
extern QString gvSP_SeaExpCaption;
extern QString gvSP_AirImpCaption;
extern QString gvSP_AirExpCaption;
extern QString gvSP_MiscCaption;

// Start-up clears the counters and the pending caption.
void ResetSingleInstanceState();
