#pragma once
// The printed registers of a voucher type over the register rows (RegisterData.h), pipeline
// "RegisterPipeline": receipts and payments with their cheques and the first three documents
// settled, debit and credit notes without cheques, and every other type one group per voucher.
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString RegisterPipeline = QStringLiteral("RegisterPipeline");

std::unique_ptr<report::ReportLayout> ReceiptRegisterLayout();
std::unique_ptr<report::ReportLayout> CreditNoteRegisterLayout();
std::unique_ptr<report::ReportLayout> InvoiceRegisterLayout();
// The layout a type prints with: 3 and 4 receipts, 10 and 11 credit notes, else invoices.
std::unique_ptr<report::ReportLayout> RegisterLayoutFor(int tranCode);
