#pragma once
// Air waybill numbers of the stock: the airline's prefix, "-", the four-digit middle number, a
// blank, the three-digit running number and the check digit ("123-4567 9983"), and the step from
// one number of a block to the next.
#include <QString>

struct AwbSerial
{
    QString middle;   // four digits
    QString running;  // three digits
    QString check;    // one digit, 0 to 6

    QString number(const QString& prefix) const;
    // The next number of the block: the check digit goes up by one and wraps after 6, the running
    // number goes up by one and, after 999, wraps to 000 with the middle number up by one (9999
    // wraps to 0000). A part that is not a whole number where it is stepped throws EZnException.
    void step();
};
