#ifndef KORVA_TESTSUPPORT_H
#define KORVA_TESTSUPPORT_H

#include <QByteArray>
#include <QString>

namespace korvatest {

// Absolute path of a file below tests/data.
QString dataPath(const QString& relative);

// Whole contents of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Writes bytes to a file, creating or truncating it; false on any failure.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace korvatest

#endif
