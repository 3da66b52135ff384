#pragma once
// Installs the printing of shipping vouchers and quotations as the program's shipping report
// module.
void RegisterShippingVoucherPrinting();
