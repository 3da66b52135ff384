#pragma once
// Text files made by hand or by other programs carry no word on their encoding: they are UTF-8
// when their bytes are valid UTF-8 (a leading byte order mark dropped), and otherwise in the ANSI
// code page of the machines they come from, read as Latin-1, which keeps every byte.
#include <QByteArray>
#include <QString>

namespace sys {

QString decodeUtf8OrAnsi(const QByteArray& bytes);

} // namespace sys
