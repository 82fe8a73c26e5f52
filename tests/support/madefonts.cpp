/*
 * Makes many font families from one template by overwriting the family name inside its bytes, then
 * writes the fonts and a fontconfig file into a temporary folder. Replacements must be as long as
 * what they replace, since the offsets stored in the font are not adjusted. The constructor does
 * all the writing and stops at the first failure, so callers check ready() before using the
 * configuration.
 */
#include "madefonts.h"

#include "testsupport.h"

#include <QDir>

namespace korvatest {

namespace {

// Big-endian, as font name records store it: "0i" becomes the bytes 00 30 00 69.
QByteArray utf16(const QByteArray& text)
{
    QByteArray wide;
    for (char c : text)
        wide.append('\0').append(c);
    return wide;
}

// Keeps to four characters only for numbers up to 9999; a longer one is not cut and would shift
// the font's later bytes.
QByteArray numberText(int number)
{
    return QByteArray::number(number).rightJustified(4, '0');
}

} // namespace

QString madeFamilyName(int number, char letter)
{
    return QStringLiteral("Korva %1 %2").arg(QString::fromLatin1(numberText(number)), QString(8, QLatin1Char(letter)));
}

// Each name record holds the family once, in ASCII or in UTF-16.
QByteArray madeFamilyFont(const QByteArray& fixture, int number, char letter)
{
    QByteArray font = fixture;
    const QByteArray letters(8, letter);
    for (const auto& change :
         {qMakePair(QByteArray("0000"), numberText(number)), qMakePair(QByteArray("iiiiiiii"), letters)}) {
        // The zero bytes between the letters keep the ASCII pattern below from matching inside
        // UTF-16 text.
        font.replace(utf16(change.first), utf16(change.second));
        font.replace(change.first, change.second);
    }
    return font;
}

MadeFontFolder::MadeFontFolder(int count, const std::function<char(int)>& letterOf)
{
    const QByteArray fixture = readFile(dataPath(QStringLiteral("fonts/family-template.ttf")));
    const QString fonts = mRoot.filePath(QStringLiteral("fonts"));
    const QString cache = mRoot.filePath(QStringLiteral("cache"));
    if (!mRoot.isValid() || fixture.isEmpty() || !QDir().mkpath(fonts) || !QDir().mkpath(cache))
        return;
    for (int number = 0; number < count; ++number) {
        if (!writeFile(QStringLiteral("%1/family%2.ttf").arg(fonts).arg(number),
                       madeFamilyFont(fixture, number, letterOf(number))))
            return;
    }
    // The folder's own cache comes first, so that nothing is written to
    // the system's.
    const QString config = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                          "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                          "<fontconfig>\n"
                                          "  <cachedir>%1</cachedir>\n"
                                          "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                          "  <dir>%2</dir>\n"
                                          "</fontconfig>\n")
                               .arg(cache.toHtmlEscaped(), fonts.toHtmlEscaped());
    // Written last, so ready() is true only once every font is on disk. The folder is removed with
    // this object, which must outlive the use of its fonts.
    mReady = writeFile(configFile(), config.toUtf8());
}

QString MadeFontFolder::configFile() const
{
    return mRoot.filePath(QStringLiteral("fonts.conf"));
}

} // namespace korvatest
